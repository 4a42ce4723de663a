// Reading a float the way from_chars does, whatever the standard library offers.
#include "engine/math/ReadNumber.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;

// Checks that readFloat accepts a text only when all of it is one decimal number, and that it
// stays within the view it is given. Success is told by the return value, and the number comes
// back through the reference.
TEST(ReadNumber, ReadsWholeDecimalNumbersOnly) {
  struct Case {
    const char* text;
    float value;
  };
  const Case good[] = {{"0", 0},        {"-1.5", -1.5f},   {"2e3", 2000}, {".5", 0.5f},
                       {"5.", 5},       {"1E-2", 0.01f},   {"-0", 0},     {"1e+2", 100},
                       {"3.25", 3.25f}, {"123456", 123456}};
  for (const Case& c : good) {
    float v = 99;
    EXPECT_TRUE(readFloat(c.text, v)) << c.text;
    EXPECT_FLOAT_EQ(v, c.value) << c.text;
  }
  const char* bad[] = {"",  "+1", " 1", "1 ",  "1x",    "0x10", "inf",  "nan", "-",
                       ".", "e5", "1e", "1-2", "1e999", "--1",  "1..2", "٣"};
  for (const char* text : bad) {
    // 99 is not the value of any text in the list, so a write made before the rejection would
    // show.
    float v = 99;
    EXPECT_FALSE(readFloat(text, v)) << text;
    EXPECT_EQ(v, 99) << text << " changed the value";
  }
}

TEST(ReadNumber, ReadsOnlyTheViewNotWhatFollowsIt) {
  std::string line = "0.25 more";
  float v = 0;
  EXPECT_TRUE(readFloat(std::string_view(line).substr(0, 4), v));
  EXPECT_FLOAT_EQ(v, 0.25f);
  // This text is 103 characters long.
  std::string longNumber = "1." + std::string(100, '0') + "1";  // past the stack buffer
  EXPECT_TRUE(readFloat(longNumber, v));
  EXPECT_FLOAT_EQ(v, 1);
}
