// Number formats as the game's texts use them, and their errors.
#include "engine/math/Format.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace engine;

namespace {

// Checks number formatting at three levels: formatNumber on single values, formatComposite on
// patterns with numbered items, and the wording of the errors both throw. The separators come from
// a number locale shared by all calls, so the expected commas and points hold only while the
// default is in place. A test that changes the locale has to put it back.
TEST(Format, StandardFormats) {
  struct Case {
    double value;
    const char* format;
    const char* expect;
  };
  // The digits after the letter mean decimals for N and F but a least number of digits for D,
  // where the sign is not counted: -7 with D3 is -007. The values 2.5 and 0.125 are exact in
  // binary, so they are true halves; rounding to even would give 2 and 0.12.
  for (Case c : {Case{0, "n0", "0"},
                 {999, "n0", "999"},
                 {1000, "n0", "1,000"},
                 {1234567, "n0", "1,234,567"},
                 {-1234567, "n0", "-1,234,567"},
                 {2.5, "n0", "3"},  // halves away from zero
                 {-2.5, "n0", "-3"},
                 {-0.4, "n0", "0"},  // no "-0"
                 {1234.5678, "n2", "1,234.57"},
                 {0.125, "N2", "0.13"},
                 {1234.5, "n", "1,234.50"},
                 {1234.5, "F1", "1234.5"},
                 {5, "D2", "05"},
                 {59, "D2", "59"},
                 {123, "D2", "123"},
                 {-7, "D3", "-007"},
                 {0, "D2", "00"},
                 {42, "G", "42"},
                 {42, "", "42"},
                 {0.5, "g", "0.5"},
                 {1e21, "n0", "1,000,000,000,000,000,000,000"}}) {
    EXPECT_EQ(formatNumber(c.value, c.format), c.expect) << c.value << " " << c.format;
  }
}

TEST(Format, CompositePatterns) {
  EXPECT_EQ(formatComposite("{0:D2}:{1:D2}", {1, 30}), "01:30");
  EXPECT_EQ(formatComposite("Score: {0:n0}", {12345}), "Score: 12,345");
  // A doubled brace stands for one literal brace, so this reads as an opening brace, the item {0}
  // and a closing brace.
  EXPECT_EQ(formatComposite("{{{0}}}", {7}), "{7}");
  EXPECT_EQ(formatComposite("[{0,4}|{0,-4}]", {7}), "[   7|7   ]");
  EXPECT_EQ(formatComposite("{1} {0}", {1, 2}), "2 1");
}

TEST(Format, MalformedFormatsAreNamedInTheError) {
  // A call that throws nothing gives "no error", which contains none of the expected fragments, so
  // a missing exception fails the test as well.
  auto message = [](auto f) -> std::string {
    try {
      f();
    } catch (const std::invalid_argument& e) {
      return e.what();
    }
    return "no error";
  };
  for (auto [fmtText, fragment] : {std::pair{"X2", "expected N, F, D or G"}, {"n2x", "digits"}}) {
    EXPECT_NE(message([&] { formatNumber(1, fmtText); }).find(fragment), std::string::npos)
        << fmtText;
  }
  EXPECT_NE(message([] { formatNumber(2.5, "D2"); }).find("expected a whole number"),
            std::string::npos);
  for (auto [pattern, fragment] : {std::pair{"{2}", "only 1 argument"},
                                   {"{0", "close the item"},
                                   {"a}b", "literal brace"},
                                   {"{x}", "argument index"},
                                   {"{0,}", "width"}}) {
    std::string m = message([&] { formatComposite(pattern, {1}); });
    EXPECT_NE(m.find(fragment), std::string::npos) << pattern << ": " << m;
    // The message must quote the whole pattern, so that a bad text can be found from its error.
    EXPECT_NE(m.find(pattern), std::string::npos) << m;
  }
}

TEST(Format, LocaleChangesSeparators) {
  NumberLocale saved = numberLocale();
  setNumberLocale({".", ","});
  EXPECT_EQ(formatNumber(1234567.891, "n2"), "1.234.567,89");
  setNumberLocale({"\u00a0", ","});
  EXPECT_EQ(formatNumber(12345, "n0"), "12\u00a0345");
  // Restores the shared locale for later tests. The checks above are EXPECTs, which do not leave
  // the test when they fail, so this line is still reached.
  setNumberLocale(saved);
  EXPECT_EQ(formatNumber(12345, "n0"), "12,345");
}

}  // namespace
