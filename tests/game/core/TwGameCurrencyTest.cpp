/*
 * Runs a currency component through simulated time and checks the spendable amount separately from
 * the full amount, which also counts additions still waiting. SpawnMoney builds the component,
 * gives it a channel and records both amounts at every raise, so a case can check how many changes
 * happened and in what order, not only the end result. Staged additions are credited while the
 * scene is advanced: a check placed before an advance sees the staged state, one placed after it
 * sees the credited state. Saved amounts go under the key "money", which takes precedence over the
 * initial amount on a load.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/core/Callback.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

using Tidewell::TwGameCurrency;

class TwGameCurrencyTest : public GameFixture {
 protected:
  // Money with `amount` loaded, a 0.5 s crediting delay, and a spy on its own channel; the load's raise
  // is forgotten.
  TwGameCurrency& SpawnMoney(int32_t amount) {
    // A new channel for each call matters in the table tests, which call this several times while
    // sharing the two vectors below: money from an earlier row does not raise the new channel.
    VoidEventChannelSO& channel = MakeAsset<VoidEventChannelSO>();
    TwGameCurrency& money = Spawn<TwGameCurrency>("Money", [&channel, amount](TwGameCurrency& m) {
      m._currencyChangedChannel = &channel;
      m.initialAmount = amount;
      m.delayAddition = 0.5f;
      m.savingKey = "money";
    });
    // Both amounts are read during the raise itself, so the vectors hold the intermediate values
    // that are gone by the time the test can look.
    channel.RegisterListener(engine::Callback<>::Function([this, &money] {
      amountAtRaise.push_back(money.CurrentAmount());
      fullAmountAtRaise.push_back(money.CurrentFullAmount());
    }));
    // A saved amount wins over initialAmount, so a test that needs a given balance must spawn its
    // money before anything is saved under the key.
    money.Load();
    amountAtRaise.clear();
    fullAmountAtRaise.clear();
    return money;
  }

  std::vector<int32_t> amountAtRaise;      // CurrentAmount at each raise of the channel
  std::vector<int32_t> fullAmountAtRaise;  // CurrentFullAmount at each raise of the channel
};

TEST_F(TwGameCurrencyTest, StagedAdditionsAreCreditedAfterTheDelayOneChangePerAmount) {
  TwGameCurrency& money = SpawnMoney(100);
  money.AddToCurrency(10, false);
  money.AddToCurrency(5, false);
  EXPECT_EQ(money.CurrentAmount(), 100);
  EXPECT_EQ(money.CurrentFullAmount(), 115);

  // One fixed step is 0.02 s, so 0.48 s stops exactly one step short of the 0.5 s delay.
  scene.AdvanceSeconds(0.48);
  EXPECT_EQ(money.CurrentAmount(), 100);
  EXPECT_TRUE(amountAtRaise.empty());

  scene.AdvanceFixedSteps(1);  // 0.5 s
  EXPECT_EQ(money.CurrentAmount(), 115);
  // Both additions come due in the same step, yet each raises the channel: 100 + 10 = 110, then
  // 110 + 5 = 115. The full amount reads 115 both times, first as 110 credited plus 5 pending.
  EXPECT_EQ(amountAtRaise, (std::vector<int32_t>{110, 115}));
  EXPECT_EQ(fullAmountAtRaise, (std::vector<int32_t>{115, 115}))
      << "the full amount never moves while crediting";
}

TEST_F(TwGameCurrencyTest, EachStepCreditsTheOldestPendingAmountWhicheverCallScheduledIt) {
  TwGameCurrency& money = SpawnMoney(0);
  money.AddToCurrency(10, false);  // due at 0.5 s
  scene.AdvanceSeconds(0.2);
  money.AddToCurrency(5, false);  // due at 0.7 s
  scene.AdvanceSeconds(0.3);
  EXPECT_EQ(money.CurrentAmount(), 10);
  scene.AdvanceSeconds(0.2);
  EXPECT_EQ(money.CurrentAmount(), 15);

  money.AddToCurrency(7, false);
  money.AddToCurrency(3, true);  // its step comes first and credits the older 7
  scene.AdvanceFixedSteps(1);
  // The immediate call credits the waiting 7, not its own 3: 15 + 7 = 22. The 3 stays pending, so
  // the full amount is 25 until the delayed step of the other call credits it.
  EXPECT_EQ(money.CurrentAmount(), 22);
  EXPECT_EQ(money.CurrentFullAmount(), 25);
  scene.AdvanceSeconds(0.5);
  EXPECT_EQ(money.CurrentAmount(), 25);
  EXPECT_EQ(amountAtRaise, (std::vector<int32_t>{10, 15, 22, 25}));
}

TEST_F(TwGameCurrencyTest, AmountsBelowOneAreIgnored) {
  TwGameCurrency& money = SpawnMoney(40);
  money.AddToCurrency(0, true);
  money.AddToCurrency(-5, false);
  EXPECT_EQ(money.CurrentFullAmount(), 40);
  // Twice the crediting delay, so a wrongly staged amount would have shown up by now.
  scene.AdvanceSeconds(1.0);
  EXPECT_EQ(money.CurrentAmount(), 40);
  EXPECT_TRUE(amountAtRaise.empty());
}

TEST_F(TwGameCurrencyTest, MultiplierIsAppliedWhenCreditedInSinglePrecisionRoundedUp) {
  struct Case {
    float multiple;
    int32_t added;
    int32_t credited;
  };
  const Case cases[] = {
      {1.0f, 7, 7},
      {1.5f, 5, 8},  // 7.5 rounds up
      {2.0f, 3, 6},
      {1.1f, 10, 11},  // 1.1f x 10 is exactly 11 in float; in double it would round up to 12
  };
  for (const Case& c : cases) {
    TwGameCurrency& money = SpawnMoney(100);
    money.SetMoneyMultiple(c.multiple);
    money.AddToCurrency(c.added, true);
    // With 1.5 and 5 the full amount reads 105 here, while the step below credits 8 and gives 108.
    EXPECT_EQ(money.CurrentFullAmount(), 100 + c.added) << "pending amounts count without the multiplier";
    scene.AdvanceFixedSteps(1);
    EXPECT_EQ(money.CurrentAmount(), 100 + c.credited) << c.multiple << " x " << c.added;
  }
}

TEST_F(TwGameCurrencyTest, CreditingStopsAtTheLargestAmountInsteadOfWrapping) {
  const int32_t max = std::numeric_limits<int32_t>::max();
  // Adding 10 would pass the limit by 5. The sum with pending amounts and the credited sum are
  // both held at the limit.
  TwGameCurrency& money = SpawnMoney(max - 5);
  money.AddToCurrency(10, true);
  EXPECT_EQ(money.CurrentFullAmount(), max);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(money.CurrentAmount(), max);
}

TEST_F(TwGameCurrencyTest, PayAndCanPayUseOnlyTheCreditedAmount) {
  TwGameCurrency& money = SpawnMoney(99);
  EXPECT_FALSE(money.CanPay(100));
  EXPECT_FALSE(money.Pay(100));
  EXPECT_EQ(money.CurrentAmount(), 99);
  EXPECT_TRUE(amountAtRaise.empty()) << "a refused payment changes nothing";

  money.AddToCurrency(50, false);  // pending: does not count
  EXPECT_FALSE(money.CanPay(100));
  EXPECT_FALSE(money.Pay(100));

  scene.AdvanceSeconds(0.5);
  amountAtRaise.clear();
  // 99 + 50 = 149: a price equal to the whole balance can be paid, leaves 0 and raises the channel
  // once.
  EXPECT_TRUE(money.CanPay(149));
  EXPECT_TRUE(money.Pay(149));
  EXPECT_EQ(money.CurrentAmount(), 0);
  EXPECT_EQ(amountAtRaise, (std::vector<int32_t>{0}));
}

TEST_F(TwGameCurrencyTest, AddRemainingAmountForPayTopsUpAtOnce) {
  struct Case {
    int32_t amount;
    int32_t price;
    int32_t after;
  };
  // The first row is short by 150 and gets just that. The other two can already pay and must gain
  // nothing.
  const Case cases[] = {{100, 250, 250}, {300, 250, 300}, {250, 250, 250}};
  for (const Case& c : cases) {
    TwGameCurrency& money = SpawnMoney(c.amount);
    money.AddRemainingAmountForPay(c.price);
    scene.AdvanceFixedSteps(1);  // no waiting for delayAddition
    EXPECT_EQ(money.CurrentAmount(), c.after) << c.amount << " paying " << c.price;
    EXPECT_TRUE(money.CanPay(c.price));
  }
}

TEST_F(TwGameCurrencyTest, LoadGivesTheSavedAmountOrTheInitialOneAndRaisesTheChannel) {
  TwGameCurrency& fresh = SpawnMoney(0);
  // Changed after the first load to show that each load reads the initial amount afresh while
  // nothing is saved.
  fresh.initialAmount = 30;
  fresh.Load();
  EXPECT_EQ(fresh.CurrentAmount(), 30);
  EXPECT_EQ(amountAtRaise, (std::vector<int32_t>{30}));

  savedData.Save("money", int32_t{1234});
  fresh.Load();
  EXPECT_EQ(fresh.CurrentAmount(), 1234);
  EXPECT_EQ(fresh.GetSimplifyAmount(), "1.23K");
}

TEST_F(TwGameCurrencyTest, SaveKeepsAdditionsStillWaitingToBeCredited) {
  TwGameCurrency& money = SpawnMoney(100);
  money.SetMoneyMultiple(1.5f);
  money.AddToCurrency(10, false);
  money.Save();  // e.g. the application is paused right after a coin was picked up
  // 100 + 10 x 1.5 = 115: the save applies the multiplier to what is pending, which
  // CurrentFullAmount does not.
  EXPECT_EQ(savedData.LoadOr("money", int32_t{0}), 115);
  EXPECT_EQ(money.CurrentAmount(), 100) << "saving credits nothing";
  scene.AdvanceSeconds(0.5);
  EXPECT_EQ(money.CurrentAmount(), 115);
}

TEST_F(TwGameCurrencyTest, FailedSaveIsReportedAsMoneyAndPlayGoesOn) {
  Spawn<GameManager>("GameManager");
  TwGameCurrency& money = SpawnMoney(70);
  store.FailSavesOf("money");
  money.Save();
  // DebugSave writes the number it is given instead of the balance, which therefore stays 70
  // below.
  money.DebugSave(5);
  EXPECT_EQ(analytics.ErrorMessages(),
            (std::vector<std::string>{"Unable to save money", "Unable to save money"}));
  EXPECT_FALSE(savedData.HasKey("money"));
  EXPECT_EQ(money.CurrentAmount(), 70);

  store.ClearFailures();
  money.DebugSave(5);
  EXPECT_EQ(savedData.LoadOr("money", int32_t{0}), 5);
}

}  // namespace
}  // namespace game::test
