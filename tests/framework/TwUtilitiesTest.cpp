#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/TwUtilities.h"

namespace {

using Tidewell::TwUtilities;

struct ShortForm {
  double number;
  const char* expected;
};

TEST(TwUtilitiesTest, SimplifyNumbersTable) {
  const ShortForm cases[] = {
      // below 1000: no suffix, two decimals only with a fractional part
      {0, "0"},
      {999, "999"},
      {12.5, "12.50"},
      {0.125, "0.13"},       // half away from zero
      {999.995, "1000.00"},  // the carry adds a digit; still no suffix below 1000
      {-1.5, "-1.50"},
      // thousands and up
      {1000, "1K"},
      {1500, "1.5K"},
      {1040, "1K"},     // fraction 0.04: one decimal at most, trailing zero dropped
      {1050, "1.1K"},   // fraction 0.05 is not above 0.1: one decimal, rounded up
      {1115, "1.12K"},  // 1.115 is a tie on its decimal digits, not 1.11499...
      {12345, "12.35K"},
      {99999, "100K"},     // 99.999 rounds to 100.00, zeros dropped
      {123456, "123.5K"},  // 100 and above: one decimal
      {250000, "250K"},
      {999999, "1000K"},  // division stops at 999.999 before rounding
      {1250000, "1.25M"},
      {2000000000, "2B"},
      {2147483647, "2.15B"},  // the largest amount of money
      {1e27, "1O"},
      {1e30, "1000O"},  // past the last suffix: thousands of it
  };
  for (const ShortForm& c : cases) {
    EXPECT_EQ(TwUtilities::SimplifyNumbers(c.number), c.expected) << "for " << c.number;
  }
}

TEST(TwUtilitiesTest, SimplifyNumbersNonFiniteDoesNotHang) {
  EXPECT_EQ(TwUtilities::SimplifyNumbers(std::numeric_limits<double>::infinity()), "Infinity");
  EXPECT_EQ(TwUtilities::SimplifyNumbers(std::nan("")), "NaN");
}

}  // namespace
