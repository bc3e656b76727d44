// The run observer's ledgers and invariants on a bare game (money, game manager, analytics manager):
// honest play balances; a drop the channel never announced, a negative amount and the game's own
// error events are reported. Its stall measure and per-level records on a keeper who ropes creatures
// into a machine that never shrinks them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bot/BotWorld.h"
#include "bot/RunObserver.h"
#include "catching/CharacterDrag.h"
#include "catching/DragDropPoint.h"
#include "catching/DraggableAnimal.h"
#include "core/TwGameCurrency.h"
#include "engine/services/AnalyticsSdk.h"
#include "services/AnalyticsManager.h"
#include "shop/MoneySpawner.h"
#include "support/KeeperRig.h"

namespace bot::test {
namespace {

const std::string kBareGame = R"([
  {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
   "savingCooldown": 0, )" + test_support::KeeperRigReferences() +
                              R"(}]},
  {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
    "initialAmount": 40, "delayAddition": 0.3, "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
  {"id": "analytics", "name": "Analytics", "components": [{"$type": "AnalyticsManager"}]},)" +
                              test_support::KeeperRigObjects() + R"(
])";

class RunObserverTest : public ::testing::Test {
 protected:
  explicit RunObserverTest(const std::string& objects = kBareGame) {
    world.Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
    world.Write("data/StartDrag.json", R"({"$type": "DraggableItemEventChannelSO"})");
    world.Write("data/ReachedTarget.json", R"({"$type": "DraggableItemEventChannelSO"})");
    world.Write("data/Rope.json", R"({"$type": "RopeDraggableEventChannelSO"})");
    world.Write("data/Enter.json", R"({"$type": "DropPointEventChannelSO"})");
    for (const auto& [path, text] : test_support::KeeperRigFiles()) world.Write(path, text);
    EXPECT_TRUE(world.Load("Bare", objects));
    Frames(1);  // start-up: the money is loaded
    money = world.Scene().FindComponent<Tidewell::TwGameCurrency>();
  }

  void Seconds(double s) { Frames(static_cast<int>(std::lround(s * 50))); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      world.Scene().AdvanceFixedSteps(1);
      observer.AfterFrame();
    }
  }
  bool HasError(const std::string& part) const {
    const auto& e = observer.Errors();
    return std::any_of(e.begin(), e.end(),
                       [&](const std::string& m) { return m.find(part) != std::string::npos; });
  }

  BotWorld world;
  // Declared after world because it is built from the world's scene and analytics, and so is
  // destroyed before them.
  RunObserver observer{world.Scene(), world.Analytics()};
  // Points into the loaded scene; after a reload it has to be looked up again.
  Tidewell::TwGameCurrency* money = nullptr;
};

TEST_F(RunObserverTest, CoinsPaymentsAndTopUpsBalanceAndOnlyCoinsCountAsCollected) {
  ASSERT_EQ(money->CurrentAmount(), 40);
  money->AddToCurrency(15, false);
  money->AddToCurrency(5, true);
  // Long enough for the delayed 15 to arrive: 40 + 15 + 5 = 60, which covers the payment of 50 and
  // leaves 10.
  Frames(20);
  ASSERT_TRUE(money->Pay(50));
  money->AddRemainingAmountForPay(30);  // 10 held: a top-up of 20
  Frames(2);
  money->AddToCurrency(7, false);  // still pending when the run ends
  Frames(1);
  observer.Finish();
  // 10 left plus the top-up of 20; the pending 7 is not in the amount, and Finish must not take it
  // for a loss.
  EXPECT_EQ(money->CurrentAmount(), 30);
  // Only 15 + 5; counting the top-up as well would give 40.
  EXPECT_EQ(observer.Counters().moneyCollected, 20);
  EXPECT_TRUE(observer.Errors().empty()) << observer.Errors().front();
}

TEST_F(RunObserverTest, ADropTheDropPointNeverHeardBreaksTheDropLedger) {
  // Calls the manager directly, without raising the drop channel, so the two counts drift apart.
  AnalyticsManager::Instance()->OnAnimalDrop();
  Frames(1);
  EXPECT_TRUE(HasError("drop ledger")) << "the analytics counted 1, the channel 0";
}

TEST_F(RunObserverTest, TheGamesErrorEventsAreTheRunsErrorsOnceEach) {
  // The same text is sent twice within one frame, and must end up as a single entry.
  world.Analytics().ErrorEvent(engine::ErrorSeverity::Error, "Unable to save money");
  world.Analytics().ErrorEvent(engine::ErrorSeverity::Error, "Unable to save money");
  Frames(1);
  observer.Finish();
  ASSERT_EQ(observer.Errors().size(), 1u);
  EXPECT_EQ(observer.Errors().front(), "analytics error (Error): Unable to save money");
}

TEST_F(RunObserverTest, ALedgerRestartsAtEveryLoad) {
  money->AddToCurrency(25, true);
  Frames(2);
  ASSERT_EQ(money->CurrentAmount(), 65);
  // Saved (65) and loaded again: the new ledger starts from the loaded amount.
  world.Scene().NotifyApplicationPause(true);
  ASSERT_TRUE(world.Scene().ReloadActiveScene());
  Frames(2);
  // The old pointer belongs to the scene before the reload. Paying 60 from the loaded 65 leaves 5,
  // which balances only against a ledger that starts at 65.
  money = world.Scene().FindComponent<Tidewell::TwGameCurrency>();
  ASSERT_TRUE(money->Pay(60));
  Frames(1);
  observer.Finish();
  EXPECT_TRUE(observer.Errors().empty()) << observer.Errors().front();
  // The counter spans the whole run: the 25 collected before the reload still count, although the
  // ledger began anew.
  EXPECT_EQ(observer.Counters().moneyCollected, 25);
}

// Negative money in a save is refused when it is read: play starts from the default, the store names
// the key for the player, and the run has no negative money to report.
TEST_F(RunObserverTest, ANegativeAmountInTheSaveNeverReachesPlay) {
  ASSERT_EQ(world.Store().Save("money", int32_t{-5}), engine::SaveResult::Ok);
  ASSERT_TRUE(world.Scene().ReloadActiveScene());
  Frames(2);
  money = world.Scene().FindComponent<Tidewell::TwGameCurrency>();
  EXPECT_GE(money->CurrentAmount(), 0);
  const std::vector<std::string> notices = world.Store().Notices();
  EXPECT_TRUE(std::any_of(notices.begin(), notices.end(),
                          [](const std::string& n) { return n.find("money") != std::string::npos; }));
  EXPECT_FALSE(HasError("the money is negative"));
}

// Coins put out against the payouts asked for: equal once every payout is done, never more while one
// runs; a coin that never appears (a pooled object that is no coin) breaks the ledger.
TEST(RunObserverCoins, CoinsPutOutMatchThePayoutsAskedFor) {
  struct Case {
    const char* what;
    const char* coin;  // the pool's template
    bool broken;
  };
  const Case cases[] = {
      {"coins", R"({"$template": "Coin", "root": {"id": "root", "name": "Coin",
                    "components": [{"$type": "MoveTowardsTarget"},
                      {"$type": "PickableCoin", "value": 1, "_moveTowardsTarget": "#root:MoveTowardsTarget"}]}})",
       false},
      {"pooled objects that are no coins",
       R"({"$template": "Coin", "root": {"id": "root", "name": "Blank"}})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BotWorld world;
    world.Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
    world.Write("scenes/templates/Coin.json", c.coin);
    for (const auto& [path, text] : test_support::KeeperRigFiles()) world.Write(path, text);
    ASSERT_TRUE(world.Load("Coins", R"([
      {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
       "savingCooldown": 0, )" + test_support::KeeperRigReferences() +
                                        R"(}]},)" + test_support::KeeperRigObjects() + R"(,
      {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
        "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
      {"id": "till", "name": "Till", "components": [
        {"$type": "ObjectPool", "prefab": "@scenes/templates/Coin.json", "size": 2, "canGrow": true},
        {"$type": "MoneySpawner", "_objectPooler": "#till:ObjectPool",
         "_spawnRateAnimationCurve": [[0, 0.1, 0, 0], [1, 0.1, 0, 0]]}]}
    ])"));
    RunObserver observer(world.Scene(), world.Analytics());
    const auto frame = [&] {
      world.Scene().AdvanceFixedSteps(1);
      observer.AfterFrame();
    };
    frame();
    MoneySpawner* till = world.Scene().FindComponent<MoneySpawner>();
    ASSERT_NE(till, nullptr);
    till->SpawnMoney(8, 0, false);  // two coins, 5 and 3, a tenth of a second apart
    frame();
    EXPECT_TRUE(observer.Errors().empty()) << "a payout still running is no fault";
    for (int i = 0; i < 30; ++i) frame();
    observer.Finish();
    EXPECT_EQ(observer.Counters().coinsRequested, 8);
    EXPECT_EQ(observer.Counters().coinsSpawned, c.broken ? 0 : 8);
    const bool reported =
        std::any_of(observer.Errors().begin(), observer.Errors().end(),
                    [](const std::string& e) { return e.find("coins ledger") != std::string::npos; });
    EXPECT_EQ(reported, c.broken);
  }
}

// The bare game with a level manager (no level data: the counter only), the keeper's ropes, the
// machine's drop point and one wild creature.
const std::string kStallGame = kBareGame.substr(0, kBareGame.rfind(']')) + R"(,
  {"id": "levels", "name": "LevelManager", "components": [{"$type": "LevelManager"}]},
  {"id": "keeper", "name": "Keeper", "components": [{"$type": "CharacterDrag",
    "_startDragChannel": "@data/StartDrag.json", "_onRopeAttachedItemChannel": "@data/Rope.json",
    "_onRopeDetachedItemChannel": "@data/Rope.json", "_onEnterDropPointEventChannel": "@data/Enter.json"}]},
  {"id": "drop", "name": "Drop", "components": [{"$type": "AnimalDropPoint",
    "_draggableReachedTargetChannel": "@data/ReachedTarget.json"}]},
  {"id": "bug", "name": "Bug", "components": [{"$type": "DraggableAnimal"}]}
])";

class RunObserverStall : public RunObserverTest {
 protected:
  RunObserverStall() : RunObserverTest(kStallGame) {}

  // Every 5 s for `seconds`: a creature roped and handed to the machine (which shrinks nothing), a
  // payment and a top-up.
  void BusyButStalled(double seconds) {
    engine::Scene& scene = world.Scene();
    DraggableAnimal* bug = scene.FindComponent<DraggableAnimal>();
    CharacterDrag* drag = scene.FindObject("Keeper")->GetComponent<CharacterDrag>();
    DragDropPoint* drop = scene.FindComponent<DragDropPoint>();
    ASSERT_TRUE(bug && drag && drop && drag->_startDragChannel && drop->_draggableReachedTargetChannel);
    for (double t = 0; t < seconds; t += 5) {
      drag->_startDragChannel->RaiseEvent(bug);
      drop->_draggableReachedTargetChannel->RaiseEvent(bug);  // the drop point counts it for the analytics
      if (money->CurrentAmount() > 0) {
        ASSERT_TRUE(money->Pay(1));
      }
      money->AddRemainingAmountForPay(money->CurrentAmount() + 1);
      Seconds(5);
    }
  }
};

TEST_F(RunObserverStall, RopingIntoAMachineThatNeverShrinksIsAStallAndOnlyCoinsEndIt) {
  Seconds(1);
  BusyButStalled(90);
  EXPECT_GE(observer.Counters().creaturesCaught, 18);
  EXPECT_GE(observer.Counters().creaturesDropped, 18);
  EXPECT_GE(observer.LongestStallSeconds(), 90.0) << "catching, dropping, paying and top-ups are no progress";
  EXPECT_EQ(observer.Counters().moneyCollected, 0);

  money->AddToCurrency(5, true);  // a coin
  Frames(2);
  const double stall = observer.LongestStallSeconds();
  BusyButStalled(30);
  EXPECT_NEAR(observer.LongestStallSeconds(), stall, 0.05)
      << "the coin ended the stall; 30 s since are shorter";
  observer.Finish();
  EXPECT_TRUE(observer.Errors().empty()) << observer.Errors().front();
}

// One record per level: a load that moves the level counter on leaves the level and enters the next,
// and the stall, the coins and the time are each level's own.
TEST_F(RunObserverStall, EachLevelKeepsItsOwnRecord) {
  Seconds(1);
  BusyButStalled(40);
  money->AddToCurrency(5, true);
  Seconds(2);
  ASSERT_EQ(observer.Levels().size(), 1u);
  EXPECT_TRUE(observer.LevelsLeft().empty());

  // The level ends: the counter moves on and the scene loads again.
  world.Scene().NotifyApplicationPause(true);
  ASSERT_EQ(world.Store().Save("levelIndex", int32_t{1}), engine::SaveResult::Ok);
  ASSERT_TRUE(world.Scene().ReloadActiveScene());
  Frames(2);
  money = world.Scene().FindComponent<Tidewell::TwGameCurrency>();
  const double enteredAt = world.Scene().GetTime().Now();
  BusyButStalled(20);
  money->AddToCurrency(3, true);
  Seconds(2);
  observer.Finish();

  const std::vector<LevelRecord>& levels = observer.Levels();
  ASSERT_EQ(levels.size(), 2u);
  ASSERT_EQ(observer.LevelsLeft().size(), 1u);
  const LevelRecord& first = levels[0];
  const LevelRecord& second = levels[1];
  EXPECT_EQ(first.levelIndex, 0);
  EXPECT_EQ(second.levelIndex, 1);
  EXPECT_LT(first.entered, 0.1);
  EXPECT_NEAR(first.endedAt, enteredAt, 0.1);
  EXPECT_NEAR(second.entered, enteredAt, 0.1);
  EXPECT_LT(second.endedAt, 0) << "still being played";
  EXPECT_EQ(first.moneyCollected, 5);
  EXPECT_EQ(second.moneyCollected, 3);
  EXPECT_GE(first.longestStall, 40.0);
  EXPECT_GE(second.longestStall, 20.0);
  EXPECT_LT(second.longestStall, 23.0) << "entering the level ended the first level's stall";
  EXPECT_NEAR(observer.LongestStallSeconds(), first.longestStall, 0.05);
  EXPECT_TRUE(observer.Errors().empty()) << observer.Errors().front();
}

}  // namespace
}  // namespace bot::test
