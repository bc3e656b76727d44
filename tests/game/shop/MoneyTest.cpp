/*
 * Follows a payment from its split into coins to the credited amount. A spawner takes coins from a
 * pool, releases them with a wait between them and reports completion; a landed coin can then be
 * picked, which credits its value and sends an icon across the screen to the counter. The tests
 * step the scene clock by hand, so each advance has to outlast the flight, wait or timer it
 * covers. The money indicator is tested apart from the coins, with amounts passed in directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/camera/MainCamera.h"
#include "engine/pool/ObjectPool.h"
#include "engine/ui/TextLabel.h"
#include "framework/TwTimer.h"
#include "game/shop/CustomerFixture.h"
#include "presentation/CoinUIHandler.h"
#include "presentation/CoinUIManager.h"
#include "shop/MoneyIndicator.h"
#include "shop/MoneySpawner.h"
#include "shop/PickableCoin.h"

namespace game::test {
namespace {

TEST(MoneySpawnerCoins, APaymentComesOutAsAtMostTwoCoins) {
  struct Case {
    int32_t total;
    std::vector<int32_t> coins;
  };
  // The expected first coin is two thirds of the total rounded down, but at least 1, and the
  // second is the rest: 100 gives 66 and 34, while 1 gives a single coin.
  const Case cases[] = {{10, {6, 4}}, {3, {2, 1}}, {2, {1, 1}}, {1, {1}}, {100, {66, 34}}, {0, {}}};
  for (const Case& c : cases) {
    std::vector<int32_t> coins;
    for (int32_t remaining = c.total; remaining > 0;) {
      const int32_t v = MoneySpawner::GetCoinVal(remaining, c.total);
      // A value of 0 would leave the remainder unchanged and the loop would never end, so the test
      // stops here.
      ASSERT_GT(v, 0);
      coins.push_back(v);
      remaining -= v;
    }
    EXPECT_EQ(coins, c.coins) << "total " << c.total;
  }
}

class MoneyTest : public CustomerFixture {
 protected:
  // Builds a spawner whose pool holds two coins, enough for one payment. The constant curve makes
  // each wait 0.2 s whatever the progress, which the timing test relies on.
  MoneySpawner& Spawner() {
    engine::ObjectPool& pool = Spawn<engine::ObjectPool>("Coins", [&](engine::ObjectPool& p) {
      p.prefab = &TemplateAt("scenes/templates/Coin.json");
      p.size = 2;
    });
    engine::SceneObject& curve = scene.CreateObject("Curve");
    curve.GetTransform().SetPosition(engine::Vec3(0, 3, 0));
    return Spawn<MoneySpawner>("Spawner", [&](MoneySpawner& s) {
      s._objectPooler = &pool;
      s._coinRadius = 2;
      s._spawnRateAnimationCurve = engine::AnimationCurve::Constant(0, 1, 0.2f);
      s._posCurve = &curve;
    });
  }
  // Without its optional flag, FindComponents skips switched-off objects, so coins resting in the
  // pool are left out.
  std::vector<PickableCoin*> ActiveCoins() const {
    std::vector<PickableCoin*> out;
    for (PickableCoin* coin : scene.FindComponents<PickableCoin>()) out.push_back(coin);
    return out;
  }
};

TEST_F(MoneyTest, PaymentOfTenLandsCoinsOfSixAndFourAndCompletesAfterTheLastWait) {
  MoneySpawner& spawner = Spawner();
  int completed = 0;
  spawner.OnSpawnCompleted.Add(engine::Callback<>::Function([&] { ++completed; }));
  scene.AdvanceFixedSteps(1);

  spawner.SpawnMoney(0, 0, false);
  // This first completion is counted too, which is why the loop below waits for the count to reach
  // 2.
  EXPECT_EQ(completed, 1) << "nothing to pay: complete before returning";

  const double start = scene.GetTime().Now();
  spawner.SpawnMoney(10, 0, false);
  ASSERT_EQ(ActiveCoins().size(), 1u);
  EXPECT_EQ(ActiveCoins()[0]->Value(), 6);
  double completedAt = -1;
  // The limit of 50 steps is 1 s, well past the expected 0.4 s; if completion never comes,
  // completedAt stays -1 and the check fails.
  for (int step = 0; step < 50 && completedAt < 0; ++step) {
    scene.AdvanceFixedSteps(1);
    if (completed == 2) completedAt = scene.GetTime().Now() - start;
  }
  // Coin, wait 0.2 s, coin, wait 0.2 s, done.
  EXPECT_NEAR(completedAt, 0.4, 0.021);
  scene.AdvanceSeconds(1);  // both flights over
  std::vector<int32_t> values;
  for (PickableCoin* coin : ActiveCoins()) {
    values.push_back(coin->Value());
    const engine::Vec3 p = coin->GetTransform().Position();
    EXPECT_NEAR(std::hypot(p.x, p.z), 2.0f, 1e-3f) << "on the landing circle";
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
  }
  EXPECT_EQ(values, (std::vector<int32_t>{6, 4}));
}

TEST_F(MoneyTest, CoinOfZeroSwitchesItselfOff) {
  MoneySpawner& spawner = Spawner();
  scene.AdvanceFixedSteps(1);
  // Calls SpawnCoin directly because a payment of zero ends without producing a coin.
  spawner.SpawnCoin(0);
  EXPECT_TRUE(ActiveCoins().empty());
}

TEST_F(MoneyTest, IndicatorIgnoresIncomeOfTheFirstTwoSecondsAndClearsWhenItsTimerEnds) {
  engine::SceneObject& canvas = scene.CreateObject("Canvas");
  engine::TextLabel& text = canvas.AddComponent<engine::TextLabel>();
  auto& timer = scene.CreateObject("Timer").AddComponent<Tidewell::TwTimer>();
  // The display lasts 1 s, so the 1.1 s advance further down runs past its end.
  timer.time = 1;
  MoneyIndicator& indicator = Spawn<MoneyIndicator>("Indicator", [&](MoneyIndicator& m) {
    m.timer = &timer;
    m.canvas = &canvas;
    m.txtMoneyValue = &text;
  });
  scene.AdvanceFixedSteps(1);
  indicator.AddAmountToMoneyCanvas(50);  // the money loaded at start
  EXPECT_EQ(indicator.CurrentMoneyAmount(), 0);
  // Together with the first step this puts the clock at about 2.02 s, just beyond the period in
  // which income is ignored.
  scene.AdvanceSeconds(2);
  indicator.AddAmountToMoneyCanvas(6);
  // The second amount joins the one still on display, 6 + 4 = 10, instead of replacing it.
  indicator.AddAmountToMoneyCanvas(4);
  EXPECT_EQ(text.Text(), "+ 10");
  EXPECT_TRUE(canvas.ActiveSelf());
  scene.AdvanceSeconds(1.1);
  EXPECT_FALSE(canvas.ActiveSelf());
  // The sum is cleared along with the canvas, so later income starts from zero again.
  EXPECT_EQ(indicator.CurrentMoneyAmount(), 0);
}

TEST_F(MoneyTest, PickedCoinCreditsItsValueAndSendsAHudCoinFromItsScreenPointToTheCounter) {
  // The icon template has to be on disk before TemplateAt reads it for the pool below. Its 0.3 s
  // duration sets how long the flight to the counter takes.
  test_support::WriteFile(root, "scenes/templates/CoinIcon.json", R"({"$template": "CoinIcon", "root": {
      "id": "root", "name": "CoinIcon", "components": [
        {"$type": "MoveTowardsTarget", "duration": 0.3}, {"$type": "CoinUIHandler", "moveTowards": "#root"}]}})");
  auto& money = Spawn<Tidewell::TwGameCurrency>("Money");
  Spawn<GameManager>("GameManager", [&](GameManager& g) { g.money = &money; });
  engine::SceneObject& eye = scene.CreateObject("Camera");
  eye.GetTransform().SetPosition(engine::Vec3(0, 10, -10));
  // Looking straight at the origin puts a coin lying there in the middle of the screen, which
  // gives the icon a known starting point.
  eye.GetTransform().LookAt(engine::Vec3(0, 0, 0));
  engine::MainCamera& camera = eye.AddComponent<engine::MainCamera>();
  engine::SceneObject& counter = scene.CreateObject("MoneyCounter");
  counter.GetTransform().SetPosition(engine::Vec3(100, 50, 0));
  engine::ObjectPool& icons = Spawn<engine::ObjectPool>("Icons", [&](engine::ObjectPool& p) {
    p.prefab = &TemplateAt("scenes/templates/CoinIcon.json");
    p.size = 1;
  });
  Spawn<CoinUIManager>("CoinUI", [&](CoinUIManager& m) {
    m.camera = &camera;
    m.target = &counter;
    m.objectPooler = &icons;
  });
  MoneySpawner& spawner = Spawner();
  spawner._coinRadius = 0;  // the coin lands where it appears, at the origin
  engine::SceneObject& keeper = scene.CreateObject("Keeper");
  scene.AdvanceFixedSteps(1);
  spawner.SpawnCoin(5);
  PickableCoin& coin = *ActiveCoins().front();
  scene.AdvanceSeconds(0.4);  // landed and pickable
  coin.StartPick(keeper);

  CoinUIHandler* icon = nullptr;
  engine::Vec3 firstSeen{0, 0, 0};
  ASSERT_TRUE(StepUntil(
      [&] {
        icon = scene.FindComponent<CoinUIHandler>();
        // Stored in the step that first finds the icon, because it is already moving. The counter
        // is about 1011 units from the screen's middle, so at an even pace over 0.3 s a 0.02 s
        // step covers about 67, within the 80 allowed below.
        if (icon) firstSeen = icon->GetTransform().Position();
        return icon != nullptr;
      },
      50));
  // The origin is the middle of the default 1080 x 1920 screen; the icon has set off from there.
  EXPECT_LT(glm::distance(firstSeen, engine::Vec3(540, 960, 0)), 80.0f);
  EXPECT_FALSE(coin.Object().ActiveSelf()) << "collected";
  // Longer than the icon's 0.3 s flight, so it has arrived by the time it is checked. The pointer
  // can still be read then because the pool switches the icon off and keeps the object.
  scene.AdvanceSeconds(0.4);
  EXPECT_FALSE(icon->Object().ActiveSelf()) << "arrived at the counter and went back to its pool";
  EXPECT_EQ(money.CurrentAmount(), 5);
}

}  // namespace
}  // namespace game::test
