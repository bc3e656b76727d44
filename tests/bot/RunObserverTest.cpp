// The run observer's ledgers and invariants on a bare game (money, game manager, analytics manager):
// honest play balances; a drop the channel never announced, a negative amount and the game's own
// error events are reported.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bot/BotWorld.h"
#include "bot/RunObserver.h"
#include "core/TwGameCurrency.h"
#include "engine/services/AnalyticsSdk.h"
#include "services/AnalyticsManager.h"
#include "shop/MoneySpawner.h"

namespace bot::test {
namespace {

// Drives a small scene and checks what RunObserver reports about it. The observer is built on the
// scene and its recording analytics, and must get AfterFrame after every step; tests then act on
// the money, the analytics or the save, and read Errors and Counters, mostly after Finish has
// closed the run. The fixture's tests share this scene, whose money starts at 40, while the coin
// test builds its own with a pool and a spawner.
const char* kBareGame = R"([
  {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money", "savingCooldown": 0}]},
  {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
    "initialAmount": 40, "delayAddition": 0.3, "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
  {"id": "analytics", "name": "Analytics", "components": [{"$type": "AnalyticsManager"}]}
])";

class RunObserverTest : public ::testing::Test {
 protected:
  RunObserverTest() {
    world.Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_TRUE(world.Load("Bare", kBareGame));
    Frames(1);  // start-up: the money is loaded
    money = world.Scene().FindComponent<Tidewell::TwGameCurrency>();
  }

  // Steps one at a time, so the observer sees the state after every step and not just the last.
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

TEST_F(RunObserverTest, ANegativeAmountFromTheSaveIsReported) {
  // Written straight to the store under the currency's savingKey, so the reload reads -5 as if the
  // game had saved it.
  ASSERT_EQ(world.Store().Save("money", int32_t{-5}), engine::SaveResult::Ok);
  ASSERT_TRUE(world.Scene().ReloadActiveScene());
  Frames(2);
  EXPECT_TRUE(HasError("the money is negative"));
}

// Coins put out against the payouts asked for: equal once every payout is done, never more while one
// runs; a coin that never appears (a pooled object that is no coin) breaks the ledger.
TEST(RunObserverCoins, CoinsPutOutMatchThePayoutsAskedFor) {
  struct Case {
    const char* what;
    const char* coin;  // the pool's template
    // Whether the coins ledger is expected to report an error.
    bool broken;
  };
  const Case cases[] = {
      {"coins", R"({"$template": "Coin", "root": {"id": "root", "name": "Coin",
                    "components": [{"$type": "MoveTowardsTarget"},
                      {"$type": "PickableCoin", "value": 1, "_moveTowardsTarget": "#root:MoveTowardsTarget"}]}})",
       false},
      {"pooled objects that are no coins", R"({"$template": "Coin", "root": {"id": "root", "name": "Blank"}})",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BotWorld world;
    world.Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
    world.Write("scenes/templates/Coin.json", c.coin);
    ASSERT_TRUE(world.Load("Coins", R"([
      {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money", "savingCooldown": 0}]},
      {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
        "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
      {"id": "till", "name": "Till", "components": [
        {"$type": "ObjectPool", "prefab": "@scenes/templates/Coin.json", "size": 2, "canGrow": true},
        {"$type": "MoneySpawner", "_objectPooler": "#till:ObjectPool",
         "_spawnRateAnimationCurve": [[0, 0.1, 0, 0], [1, 0.1, 0, 0]]}]}
    ])"));
    // Built after the load but before the first frame, so no step goes unobserved.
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
    // After one frame the second coin is still due, so fewer coins out than asked for must be
    // accepted for now.
    EXPECT_TRUE(observer.Errors().empty()) << "a payout still running is no fault";
    for (int i = 0; i < 30; ++i) frame();
    observer.Finish();
    EXPECT_EQ(observer.Counters().coinsRequested, 8);
    // The blank objects leave the pool but carry no PickableCoin, so they add nothing while the 8
    // asked for still stands.
    EXPECT_EQ(observer.Counters().coinsSpawned, c.broken ? 0 : 8);
    const bool reported = std::any_of(observer.Errors().begin(), observer.Errors().end(), [](const std::string& e) {
      return e.find("coins ledger") != std::string::npos;
    });
    // Compared both ways: the blank pool must be reported, and real coins must not be.
    EXPECT_EQ(reported, c.broken);
  }
}

}  // namespace
}  // namespace bot::test
