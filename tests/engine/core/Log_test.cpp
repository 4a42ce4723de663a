// The debug log: every line a sink receives is text a terminal or a JSON writer takes as it is.
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(Log, BytesThatAreNotUtf8AndControlBytesBecomeEscapes) {
  struct Case {
    std::string text, shown;
  };
  const Case cases[] = {
      {"plain text, tabs\tand\nbreaks", "plain text, tabs\tand\nbreaks"},
      {"Canvas/\xff\xfe", "Canvas/\\xff\\xfe"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x9a\x80"},
      {"\x1b[2Jgone", "\\x1b[2Jgone"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x7f\r", "\\x7f\\x0d"},
      {"\xc2\x9b"
       "31m",
       "\\u009b31m"},                                // a C1 control, well formed but acted on
      {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong '/'
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"cut \xe2\x82", "cut \\xe2\\x82"},            // a sequence cut short
  };
  log::Capture logs;
  for (const Case& c : cases) {
    EXPECT_EQ(printable(c.text), c.shown) << c.shown;
    EXPECT_EQ(isPrintable(c.text), c.text == c.shown) << c.shown;
    log::error("{}", c.text);
    EXPECT_EQ(logs.records().back().msg, c.shown);
  }
}

}  // namespace
