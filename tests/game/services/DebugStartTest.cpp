/*
 * Checks the parser that turns a text such as "level=1,mission=3,money=500" into a debug start.
 * One table holds texts that must be read, with the expected values, and the other holds texts
 * that must be refused, with a part of the expected error. Level and mission are required, money
 * and xp may be absent, and the fields may come in any order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "services/DebugTools.h"

namespace game::test {
namespace {

using debugtools::DebugStart;
using debugtools::ParseDebugStart;

TEST(DebugStartTest, GoodStartsAreReadWithMoneyAndXpOptional) {
  struct Case {
    const char* text;
    int32_t level;
    int32_t mission;
    // Absent and 0 are different results: "xp=0" has to give 0, a text without xp no value.
    std::optional<int32_t> money;
    std::optional<int32_t> xp;
  };
  // The fourth case holds the largest accepted values, 99999 for the level and the int32_t maximum
  // for the others. Leading zeros are plain decimal, so 007 is 7.
  const Case cases[] = {
      {"level=1,mission=3,money=500", 1, 3, 500, std::nullopt},
      {"level=0,mission=0", 0, 0, std::nullopt, std::nullopt},
      {"xp=1200,mission=2,level=2", 2, 2, std::nullopt, 1200},  // any order
      {"level=99999,mission=2147483647,money=2147483647,xp=0", 99'999, 2'147'483'647, 2'147'483'647, 0},
      {"level=007,mission=01", 7, 1, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    // New for each text, so that an optional value from the case before can't pass for one that
    // was read.
    DebugStart start;
    std::string error;
    ASSERT_TRUE(ParseDebugStart(c.text, start, error)) << c.text << ": " << error;
    EXPECT_EQ(start.level, c.level) << c.text;
    EXPECT_EQ(start.mission, c.mission) << c.text;
    EXPECT_EQ(start.money, c.money) << c.text;
    EXPECT_EQ(start.xp, c.xp) << c.text;
  }
}

TEST(DebugStartTest, BadStartsAreRefusedNamingTheFieldAndLeaveTheResultAlone) {
  struct Case {
    const char* text;
    const char* message;  // part of the error
  };
  // The range cases sit one past the limits, at 100000 and 2147483648, and the twenty-digit number
  // overflows 64 bits as well. Names are case-sensitive and spaces are not trimmed.
  const Case cases[] = {
      {"", "expected level=L,mission=M"},
      {"level=1", "mission is missing"},
      {"mission=3,money=5", "level is missing"},
      {"level=1,mission=3,gold=5", "unknown field 'gold'"},
      {"Level=1,mission=3", "unknown field 'Level'"},
      {"level=1,level=2,mission=3", "level is given twice"},
      {"level=1,mission=3,money=5,money=6", "money is given twice"},
      {"level=-1,mission=3", "level: expected a whole number from 0 to 99999, got '-1'"},
      {"level=100000,mission=3", "level: expected a whole number from 0 to 99999, got '100000'"},
      {"level=1,mission=2147483648", "mission: expected a whole number from 0 to 2147483647"},
      {"level=1,mission=3,money=99999999999999999999", "money: expected a whole number"},
      {"level=1,mission=3,xp=1.5", "xp: expected a whole number from 0 to 2147483647, got '1.5'"},
      {"level=1,mission=3,money=+5", "money: expected a whole number"},
      {"level=1,mission=3,money=", "money: expected a whole number from 0 to 2147483647, got ''"},
      {"level=1,mission=3,money=0x10", "money: expected a whole number"},
      {"level=1, mission=3", "unknown field ' mission'"},
      {"level=1,mission=3,", "got the part ''"},
      {"level=1,,mission=3", "got the part ''"},
      {"level,mission=3", "got the part 'level'"},
      {"=1,mission=3", "got the part '=1'"},
  };
  for (const Case& c : cases) {
    DebugStart start;
    // A marker no text contains. In "level=1,level=2,mission=3" a good level precedes the mistake,
    // so a parser that stored fields as it went would leave 1 here.
    start.level = 42;
    std::string error;
    EXPECT_FALSE(ParseDebugStart(c.text, start, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
    EXPECT_EQ(start.level, 42) << c.text << ": a refused start changes nothing";
  }
}

}  // namespace
}  // namespace game::test
