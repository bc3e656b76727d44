/*
 * Pays off a purchasable pad in simulated time and compares the remaining price, the money, the
 * saved keys, the trash events and the analytics with worked-out numbers. SpawnGame has to come
 * before SpawnPad, because the pad takes its payments from the money created there. A test then
 * either puts the pad into a state directly or writes saved values and lets Init choose the state.
 * Unloading the scene and spawning again plays the part of a restart: saved data survives it
 * unless the test deletes the save file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/TextLabel.h"
#include "game/support/GameFixture.h"
#include "progression/ProgressionTypes.h"
#include "progression/PurchasableArea.h"
#include "services/AnalyticsManager.h"

namespace game::test {
namespace {

// A pad with price label, both holders and an opened object, over the player's money. Steps are
// observed as changes of the remaining price, sampled every hundredth of a second.
class PurchasableAreaTest : public GameFixture {
 protected:
  PurchasableAreaTest() {
    RegisterAreaTypes(engine::TypeRegistry::Global());
    trash.RegisterListener(engine::Callback<engine::SceneObject*>::Function(
        [this](engine::SceneObject* o) { trashed.push_back(o); }));
  }
  // The trash listener captures this and writes to trashed. Unloading here runs while the members
  // of this class still exist; by the time the base destructor runs they are already gone.
  ~PurchasableAreaTest() override { scene.Unload(); }

  // Money of `amount` and the managers the pad reaches; the first frame runs their Start.
  void SpawnGame(int32_t amount) {
    // The money comes first because the GameManager callback below stores this pointer.
    money = &Spawn<Tidewell::TwGameCurrency>("Money", [&](Tidewell::TwGameCurrency& m) {
      m.savingKey = "money";
      m.initialAmount = amount;
    });
    Spawn<GameManager>("Game", [&](GameManager& g) { g.money.Reset(money); });
    Spawn<AnalyticsManager>("Analytics");
    scene.AdvanceFixedSteps(1);
  }

  // Builds the pad with its references and settings assigned before EndBuild. The locked,
  // purchasable and opened pointers are overwritten on each call, so they describe the latest pad.
  // Without withOpenedObject, opened is null and must not be dereferenced.
  PurchasableArea& SpawnPad(int32_t price, bool withOpenedObject = false, bool startsDisabled = true) {
    scene.BeginBuild();
    engine::SceneObject& pad = scene.CreateObject("Pad");
    engine::SceneObject& label = scene.CreateObject("Price", &pad.GetTransform());
    locked = &scene.CreateObject("Locked", &pad.GetTransform());
    purchasable = &scene.CreateObject("Purchasable", &pad.GetTransform());
    opened = withOpenedObject ? &scene.CreateObject("Garden") : nullptr;
    engine::TextLabel& text = label.AddComponent<engine::TextLabel>();
    PurchasableArea& area = pad.AddComponent<PurchasableArea>();
    area._txtRemainingPrice.Reset(&text);
    area._parentLocked.Reset(locked);
    area._parentPurchasable.Reset(purchasable);
    if (opened) area._objEnableOnPurchase.Reset(opened);
    area._price = price;
    area._startsDisabled = startsDisabled;
    area._trashChannel = &trash;
    // The id and a suffix are joined into the saved keys, here garden2_price and garden2_state,
    // which the tests read and write directly.
    area._keySavingId = "garden2";
    area._keySavingRemainingPrice = "_price";
    area._keySavingState = "_state";
    scene.EndBuild();
    return area;
  }

  // Remaining price after each payment step that moved it, until `seconds` have passed.
  std::vector<int32_t> PricesOver(PurchasableArea& area, double seconds) {
    // A step paid before this call is not in the result, because the starting value is read here.
    // Steps that take 0 leave no entry either.
    std::vector<int32_t> prices;
    int32_t last = area.RemainingPrice();
    // Samples are 0.01 s apart and payments 0.05 s, so two steps do not merge into one entry. The
    // small margin absorbs rounding in the summed t: 0.24 s gives 24 samples, not a 25th when the
    // sum lands just below 0.24.
    for (double t = 0; t < seconds - 1e-9; t += 0.01) {
      scene.AdvanceSeconds(0.01);
      if (area.RemainingPrice() != last) prices.push_back(last = area.RemainingPrice());
    }
    return prices;
  }

  std::string Label(const PurchasableArea& area) const { return area._txtRemainingPrice->Text(); }

  SceneObjectEventChannelSO& trash = MakeAsset<SceneObjectEventChannelSO>();
  std::vector<engine::SceneObject*> trashed;
  Tidewell::TwGameCurrency* money = nullptr;
  engine::SceneObject* locked = nullptr;
  engine::SceneObject* purchasable = nullptr;
  engine::SceneObject* opened = nullptr;
};

TEST_F(PurchasableAreaTest, StepsAreAShareOfTheFullPriceAndTheFirstIsPaidAtOnce) {
  struct Case {
    int32_t price;
    float share;
    int32_t step;
    int32_t steps;  // to pay the whole price
  };
  const Case cases[] = {
      {10, 0.02f, 1, 10},     // ceiling(0.2)
      {1000, 0.02f, 20, 50},  // 2.5 seconds at the default 0.05
      {101, 0.02f, 3, 34},    // ceiling(2.02); the last step overpays
      {50, 0.0f, 1, 50},      // a share of 0 still finishes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "price " << c.price << " share " << c.share);
    // The previous case ended with a purchased pad under the same keys. Unloading before deleting
    // also removes anything written during the unload.
    scene.Unload();
    savedData.DeleteSaveFile();
    SpawnGame(100000);
    PurchasableArea& area = SpawnPad(c.price);
    area._paymentPrecentageOfPrice = c.share;
    area.SetPurchasable(true);
    EXPECT_EQ(area.PaymentStep(), c.step);

    area.StartPayToArea();
    EXPECT_EQ(area.RemainingPrice(), c.price - c.step);  // no wait before the first step
    // One interval for each step plus 0.1 s of slack. The first step needs no wait, so the whole
    // price is paid well before the end.
    const std::vector<int32_t> later = PricesOver(area, 0.05 * c.steps + 0.1);
    // The added 1 is the step StartPayToArea paid before sampling began.
    ASSERT_EQ(static_cast<int32_t>(later.size()) + 1, c.steps);
    EXPECT_EQ(later.back(), 0);
    // Every step but the last takes exactly the step; the last may take more than was owed.
    for (size_t i = 0; i + 2 < later.size(); ++i)
      EXPECT_EQ(later[i] - later[i + 1], c.step) << "step " << i + 2;
    EXPECT_EQ(area.CurrentState(), PurchableAreaState::Purchased);
    // Money falls by whole steps even when the price does not divide evenly. For 101 with step 3,
    // 34 steps take 102, while the remaining price goes from 2 to 0 and not to -1.
    EXPECT_EQ(money->CurrentAmount(), 100000 - c.step * c.steps);
  }
}

TEST_F(PurchasableAreaTest, EachStepPaysTheFullStepButNeverMoreThanTheMoney) {
  struct Case {
    int32_t money;
    int32_t remaining;
    int32_t moneyAfter;
    int32_t remainingAfter;
    PurchableAreaState state;
  };
  const Case cases[] = {
      {100, 5, 80, 0, PurchableAreaState::Purchased},      // the last step is not capped at what is owed
      {7, 1000, 0, 993, PurchableAreaState::Purchasable},  // pays the 7 there is, then 0 a step
      {0, 1000, 0, 1000, PurchableAreaState::Purchasable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.money << " money against " << c.remaining);
    scene.Unload();
    savedData.DeleteSaveFile();
    SpawnGame(c.money);
    PurchasableArea& area = SpawnPad(1000);  // step 20
    area.SetPurchasable(true);
    // SetPrice changes what is still owed, while the step stays at 20 from the full price of 1000.
    // That is how a debt of 5 costs 20 and leaves 80 of 100.
    area.SetPrice(c.remaining);
    area.StartPayToArea();
    // With no opened object to show, the purchase completes within this half second, so the final
    // state can be checked straight away.
    scene.AdvanceSeconds(0.5);  // ten more steps
    EXPECT_EQ(money->CurrentAmount(), c.moneyAfter);
    EXPECT_EQ(area.RemainingPrice(), c.remainingAfter);
    EXPECT_EQ(area.CurrentState(), c.state);
  }
}

TEST_F(PurchasableAreaTest, LeavingThePadKeepsThePaidSumAcrossARestart) {
  SpawnGame(1000);
  PurchasableArea& area = SpawnPad(100);  // step 2
  area.SetPurchasable(true);
  area.StartPayToArea();
  // Steps fall at 0, 0.05, 0.10, 0.15 and 0.20 s. Stopping at 0.24 s stays short of the sixth, so
  // 5 steps of 2 leave 90.
  scene.AdvanceSeconds(0.24);  // 5 steps in all
  area.StopPay();
  ASSERT_EQ(area.RemainingPrice(), 90);
  scene.AdvanceSeconds(0.5);
  EXPECT_EQ(area.RemainingPrice(), 90) << "paying goes on after leaving";
  EXPECT_EQ(savedData.LoadOr("garden2_price", int32_t{-1}), 90);
  EXPECT_EQ(savedData.LoadOr("garden2_state", int32_t{-1}),
            static_cast<int32_t>(PurchableAreaState::Purchasable));

  area.StartPayToArea();  // back on the pad: continues from 90
  EXPECT_EQ(area.RemainingPrice(), 88);
  area.StopPay();

  // The save file is kept this time, so the new pad has to restore 88 from it although it is built
  // with a price of 100.
  scene.Unload();  // restart
  SpawnGame(0);
  PurchasableArea& reloaded = SpawnPad(100);
  reloaded.Init();
  EXPECT_EQ(reloaded.CurrentState(), PurchableAreaState::Purchasable);
  EXPECT_EQ(reloaded.RemainingPrice(), 88);
  EXPECT_EQ(Label(reloaded), "88");
}

TEST_F(PurchasableAreaTest, CompletingThePurchaseSavesDeletesThePriceTrashesThePadAndReports) {
  SpawnGame(1000);
  PurchasableArea& area = SpawnPad(40, /*withOpenedObject=*/true);  // step 1
  area.SetPurchasable(true);
  area.SetPrice(3);
  // Puts the price key into the save data, so that its absence at the end proves the purchase
  // deleted it.
  area.Save();  // a partly paid price, as an earlier visit leaves it
  ASSERT_TRUE(savedData.HasKey("garden2_price"));
  EXPECT_FALSE(opened->ActiveSelf());

  area.StartPayToArea();
  // The steps fall at 0, 0.05 and 0.10 s, so the delay before completion starts at about 0.10 s.
  scene.AdvanceSeconds(0.12);  // three steps: the price is paid
  EXPECT_EQ(area.RemainingPrice(), 0);
  EXPECT_EQ(Label(area), "0");
  // The camera shows the opened object for _delayEnableOnPurchase before the purchase completes.
  scene.AdvanceSeconds(0.9);
  // About 0.92 s after the last payment the purchase is still pending. The next advance brings
  // this to about 1.07 s, so the two checks enclose the delay.
  EXPECT_EQ(area.CurrentState(), PurchableAreaState::Purchasable);
  EXPECT_TRUE(trashed.empty());
  scene.AdvanceSeconds(0.15);

  EXPECT_EQ(area.CurrentState(), PurchableAreaState::Purchased);
  EXPECT_TRUE(opened->ActiveSelf());
  EXPECT_EQ(trashed, std::vector<engine::SceneObject*>{&area.Object()});
  EXPECT_EQ(savedData.LoadOr("garden2_state", int32_t{-1}),
            static_cast<int32_t>(PurchableAreaState::Purchased));
  EXPECT_FALSE(savedData.HasKey("garden2_price"));
  EXPECT_EQ(analytics.DesignEventNames(), std::vector<std::string>{"areaPurchased:garden2"});
  EXPECT_EQ(money->CurrentAmount(), 997);
}

TEST_F(PurchasableAreaTest, InitEntersTheSavedState) {
  struct Case {
    const char* name;
    int32_t savedState;  // -1: nothing saved
    bool startsDisabled;
    PurchableAreaState state;
    bool padActive;
    bool priceShown;
    // Compared only when the price is shown; the zeros in the other rows are not checked.
    int32_t remaining;
  };
  const Case cases[] = {
      {"new, starts disabled", -1, true, PurchableAreaState::Disabled, false, false, 0},
      {"new, starts purchasable", -1, false, PurchableAreaState::Purchasable, true, true, 500},
      {"locked", 1, true, PurchableAreaState::Locked, true, false, 0},
      {"purchasable, price saved", 2, true, PurchableAreaState::Purchasable, true, true, 37},
      {"purchased", 3, false, PurchableAreaState::Purchased, true, false, 0},
      {"not a state", 9, true, PurchableAreaState::Disabled, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Unload();
    savedData.DeleteSaveFile();
    analytics.Clear();
    // The list outlives the scene. Without clearing it, the pad trashed in the purchased case
    // would be counted again in the case after it.
    trashed.clear();
    // Must be written before Init, which picks the state from it. For state 2 the saved 37 takes
    // precedence over the pad's price of 500.
    if (c.savedState >= 0) savedData.Save("garden2_state", c.savedState);
    if (c.savedState == 2) savedData.Save("garden2_price", int32_t{37});
    SpawnGame(0);
    PurchasableArea& area = SpawnPad(500, true, c.startsDisabled);
    area.Init();
    EXPECT_EQ(area.CurrentState(), c.state);
    EXPECT_EQ(area.Object().ActiveSelf(), c.padActive);
    // Checked with no time advanced since Init, so a change that waited for an animation would
    // fail here.
    EXPECT_EQ(purchasable->ActiveSelf() && !locked->ActiveSelf(), c.priceShown) << "no animation at load";
    EXPECT_EQ(opened->ActiveSelf(), c.state == PurchableAreaState::Purchased);
    if (c.priceShown) {
      EXPECT_EQ(area.RemainingPrice(), c.remaining);
    }
    // Loading an already purchased pad sends it to the trash channel again. The listener here
    // merely records it, which is why the pad still counts as active.
    EXPECT_EQ(trashed.size(), c.state == PurchableAreaState::Purchased ? 1u : 0u);
    EXPECT_EQ(store.Notices().size(), c.savedState == 9 ? 1u : 0u) << "a value that is no state is reported";
    if (c.savedState == 9) {
      EXPECT_TRUE(savedData.HasKey("garden2_state")) << "the odd value is kept";
    }
  }
}

TEST_F(PurchasableAreaTest, UnlockShowsThePriceAfterTheLockAnimation) {
  SpawnGame(0);
  PurchasableArea& area = SpawnPad(1500);
  area.Init();
  area.SetLocked(2);
  EXPECT_TRUE(locked->ActiveSelf());
  EXPECT_FALSE(purchasable->ActiveSelf());

  area.Unlock();
  // State and label change at once, while the locked and purchasable objects swap later, between
  // 0.40 and 0.55 s after Unlock.
  EXPECT_EQ(area.CurrentState(), PurchableAreaState::Purchasable);
  EXPECT_EQ(Label(area), "1.5K");
  scene.AdvanceSeconds(0.4);
  EXPECT_TRUE(locked->ActiveSelf());
  scene.AdvanceSeconds(0.15);
  EXPECT_FALSE(locked->ActiveSelf());
  EXPECT_TRUE(purchasable->ActiveSelf());
}

// Real trigger volumes: the keeper's collision mover walks onto the pad, stands, leaves and comes back.
TEST_F(PurchasableAreaTest, KeeperStandingOnThePadPaysStepByStep) {
  SpawnGame(1000);
  PurchasableArea& area = SpawnPad(100);  // step 2
  area.GetTransform().SetPosition({0, 0, 0});
  engine::BoxCollider& volume = area.Object().AddComponent<engine::BoxCollider>();
  volume.SetSize({2, 2, 2});
  volume.SetIsTrigger(true);
  area.SetPurchasable(true);

  engine::SceneObject& keeper = scene.CreateObject("Keeper");
  // Five metres from the pad's centre, well outside a volume 2 metres wide, so each move of 5
  // along z lands on the centre or clear of it.
  keeper.GetTransform().SetPosition({0, 1, -5});
  engine::CharacterController& mover = keeper.AddComponent<engine::CharacterController>();
  scene.AdvanceFixedSteps(2);
  EXPECT_EQ(area.RemainingPrice(), 100);

  mover.Move({0, 0, 5});  // onto the pad
  // Sampling starts before the trigger has noticed the keeper, so the first payment is included
  // here and the list begins at 98. The moment of entry within the window decides whether 4 or 5
  // steps fit.
  const std::vector<int32_t> prices = PricesOver(area, 0.24);
  ASSERT_GE(prices.size(), 4u) << "one step per 0.05 seconds";
  EXPECT_LE(prices.size(), 5u) << "one step per 0.05 seconds";
  EXPECT_EQ(prices.front(), 98);
  for (size_t i = 0; i + 1 < prices.size(); ++i) EXPECT_EQ(prices[i] - prices[i + 1], 2);

  mover.Move({0, 0, 5});  // off the far side
  // Gives the physics time to report the exit before the price is read as settled.
  scene.AdvanceFixedSteps(2);
  const int32_t left = area.RemainingPrice();
  scene.AdvanceSeconds(0.3);
  EXPECT_EQ(area.RemainingPrice(), left);
  EXPECT_EQ(savedData.LoadOr("garden2_price", int32_t{-1}), left);

  mover.Move({0, 0, -5});  // back on
  scene.AdvanceSeconds(0.3);
  EXPECT_LT(area.RemainingPrice(), left);
  // Holds because the pad is not yet paid off and steps of 2 divide 100 evenly, so no last step
  // has overpaid.
  EXPECT_EQ(money->CurrentAmount(), 1000 - (100 - area.RemainingPrice()));
}

}  // namespace
}  // namespace game::test
