/*
 * Builds small upgrade ladders and checks how the current rung moves, what the queries answer
 * about the current and next rung, and which events come out in which order. Ladder supplies the
 * rungs and Watch writes events into a log, so it has to be attached before the step under test.
 * The fixture-based tests take a rung index through the save store, including bad stored values
 * and failing reads and writes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/TwCharacterDataItem.h"
#include "core/GameManager.h"
#include "engine/core/Callback.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

using Tidewell::TwCharacterDataItem;
using Tidewell::TwUpgradeData;
using Log = std::vector<std::string>;

// Rungs whose authored Level numbers differ from their indices, so index/number mix-ups show.
TwCharacterDataItem<float> Ladder(int rungs) {
  TwCharacterDataItem<float> item;
  for (int i = 0; i < rungs; ++i) {
    // Ladder(3) gives Level numbers 10, 11, 12, prices 0, 100, 200 and values 1.5, 2.5, 3.5. Index
    // 2 alone is locked, with lock level 5.
    item.levels.push_back(TwUpgradeData<float>{10 + i, 100 * i, 1.5f + static_cast<float>(i), i == 2, 3 + i});
  }
  return item;
}

// Records the item's events in the order they are raised.
void Watch(TwCharacterDataItem<float>& item, Log& log) {
  // The callbacks hold the log by reference, so it must outlive every event the item raises.
  item.OnLevelChanged.Add(engine::Callback<>::Function([&log] { log.push_back("changed"); }));
  item.OnUpgrade.Add(engine::Callback<int32_t>::Function(
      [&log](int32_t n) { log.push_back("upgrade " + std::to_string(n)); }));
}

TEST(TwCharacterDataItem, OneRungLadderIsAtItsTopFromTheStart) {
  TwCharacterDataItem<float> item = Ladder(1);
  Log log;
  Watch(item, log);
  EXPECT_TRUE(item.IsMax());
  EXPECT_EQ(item.GetUpgradePrice(), -1);
  EXPECT_FALSE(item.Upgrade());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(item.GetNextValue(), item.GetCurrentValue())
      << "next-rung queries at the top answer for the top rung";
}

TEST(TwCharacterDataItem, UpgradeMovesOneRungAndRaisesUpgradeThenLevelChanged) {
  TwCharacterDataItem<float> item = Ladder(3);
  Log log;
  Watch(item, log);
  // The price is that of the rung to be bought: 100 from index 1, not the 0 of the current rung.
  EXPECT_EQ(item.GetUpgradePrice(), 100);
  EXPECT_EQ(item.GetNextValue(), 2.5f);
  EXPECT_EQ(item.GetNextLevel(), 11);
  ASSERT_TRUE(item.Upgrade());
  EXPECT_EQ(item.CurrentLevelIndex(), 1);
  // The upgrade event carries the one-based position: index 1 is reported as 2, not as its Level
  // number 11.
  EXPECT_EQ(log, (Log{"upgrade 2", "changed"}));
  EXPECT_EQ(item.GetCurrentLevel(), 11) << "the authored number, not the index";
  EXPECT_EQ(item.GetCurrentValue(), 2.5f);
  EXPECT_TRUE(item.IsLockedByLevel()) << "the next rung (index 2) is locked";
  EXPECT_EQ(item.GetLockLevel(), 5);
  // Upgrade steps onto the locked rung all the same. The lock is only reported, so a caller that
  // wants to respect it must ask IsLockedByLevel first.
  ASSERT_TRUE(item.Upgrade());
  EXPECT_TRUE(item.IsMax());
  EXPECT_FALSE(item.Upgrade());
  EXPECT_EQ(log, (Log{"upgrade 2", "changed", "upgrade 3", "changed"}));
}

TEST(TwCharacterDataItem, SetLevelAcceptsOnlyRungIndices) {
  struct Case {
    int32_t level;
    bool accepted;
    int32_t indexAfter;
  };
  // Starting from index 1 of 0 to 2, the refused values lie just past either end. Setting the
  // current index again is accepted and still raises the event.
  const Case cases[] = {{-1, false, 1}, {3, false, 1}, {1, true, 1}, {0, true, 0}, {2, true, 2}};
  for (const Case& c : cases) {
    TwCharacterDataItem<float> item = Ladder(3);
    ASSERT_TRUE(item.SetLevel(1));
    Log log;
    // Attached after the setup call, so the event from SetLevel(1) stays out of the log.
    Watch(item, log);
    EXPECT_EQ(item.SetLevel(c.level), c.accepted) << "SetLevel(" << c.level << ")";
    EXPECT_EQ(item.CurrentLevelIndex(), c.indexAfter) << "SetLevel(" << c.level << ")";
    EXPECT_EQ(log, c.accepted ? Log{"changed"} : Log{}) << "SetLevel(" << c.level << ")";
  }
}

TEST(TwCharacterDataItem, EmptyLadderAnswersZerosAndNeverMoves) {
  TwCharacterDataItem<float> item;
  Log log;
  Watch(item, log);
  EXPECT_TRUE(item.IsMax());
  EXPECT_EQ(item.GetCurrentValue(), 0.0f);
  EXPECT_EQ(item.GetUpgradePrice(), -1);
  EXPECT_FALSE(item.SetLevel(0));
  // With no rungs, Load accepts a null store and raises nothing, unlike the filled ladders below.
  item.Load(nullptr, "k", 0);
  EXPECT_TRUE(log.empty());
}

class TwCharacterDataItemSaveTest : public GameFixture {};

TEST_F(TwCharacterDataItemSaveTest, LoadFallsBackToRungZeroAndRaisesOnce) {
  struct Case {
    const char* what;
    bool stored;
    int32_t storedIndex;
    int32_t defaultLevel;
    bool failRead;
    int32_t expectedIndex;
  };
  const Case cases[] = {
      {"nothing stored, default 0", false, 0, 0, false, 0},
      {"nothing stored, default 2", false, 0, 2, false, 2},
      {"a stored index", true, 2, 0, false, 2},
      {"a stored index equal to the rung count (ladder shortened)", true, 3, 0, false, 0},
      {"a negative stored index is reported and gives the default", true, -4, 1, false, 1},
      {"an unreadable value uses the default", true, 2, 1, true, 1},
  };
  for (const Case& c : cases) {
    // The store is shared by all rows, so a failure or index left by the previous row would leak
    // into this one.
    store.ClearFailures();
    ASSERT_EQ(savedData.DeleteKey("ropes"), engine::SaveResult::Ok);
    if (c.stored) {
      ASSERT_EQ(savedData.Save("ropes", c.storedIndex), engine::SaveResult::Ok);
    }
    // The stored 2 is a valid index, so ending at 1 shows that the default was used.
    if (c.failRead) store.FailLoadsOf("ropes");
    TwCharacterDataItem<float> item = Ladder(3);
    Log log;
    Watch(item, log);
    item.Load(&store, "ropes", c.defaultLevel);
    EXPECT_EQ(item.CurrentLevelIndex(), c.expectedIndex) << c.what;
    // Load raises one event even when the index ends at 0, where a new item already stands.
    EXPECT_EQ(log, Log{"changed"}) << c.what;
  }
}

TEST_F(TwCharacterDataItemSaveTest, SaveStoresTheIndexAndReportsAFailureUnderItsKey) {
  Spawn<GameManager>("GameManager");
  TwCharacterDataItem<float> item = Ladder(3);
  ASSERT_TRUE(item.Upgrade());
  item.Save(&store, "moveSpeed");
  EXPECT_EQ(savedData.LoadOr("moveSpeed", int32_t{-1}), 1) << "the rung index, not its Level number";
  EXPECT_TRUE(analytics.Errors().empty());

  store.FailSavesOf("moveSpeed");
  ASSERT_TRUE(item.Upgrade());
  item.Save(&store, "moveSpeed");
  EXPECT_EQ(savedData.LoadOr("moveSpeed", int32_t{-1}), 1) << "the failed write changed nothing";
  ASSERT_EQ(analytics.Errors().size(), 1u);
  EXPECT_EQ(analytics.Errors()[0].severity, engine::ErrorSeverity::Error);
  EXPECT_EQ(analytics.Errors()[0].text, "Unable to save moveSpeed");
  EXPECT_EQ(item.CurrentLevelIndex(), 2) << "play goes on";
}

}  // namespace
}  // namespace game::test
