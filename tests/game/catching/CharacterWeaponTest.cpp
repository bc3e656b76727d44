/*
 * Checks how the keeper's weapon turns found objects into targets, when it shoots them, when it
 * lets them go, and how it loads, saves and equips. Found objects normally enter through
 * HandleEnemyInTrigger, called by hand in place of the sensor; healthEmpty then asks for the shot,
 * which the weapon passes on to the drag component. Releasing is spread over fixed steps: one step
 * clears a target and the next takes it off the list, so the number of steps in a test matters.
 * Weapon and drag share the rope ladder, whose rung decides how many ropes and targeting slots
 * there are.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "character/TwCharacterDataItem.h"
#include "core/GameManager.h"
#include "engine/data/Template.h"
#include "engine/visual/Outline.h"
#include "game/catching/RopeRig.h"

namespace game::test {
namespace {

class CharacterWeaponTest : public RopeRig {
 protected:
  // The keeper with `owned` ropes owned (ladder rung owned - 1) and three rope objects.
  Keeper Ready(int32_t owned) {
    SpawnManagers();
    Keeper k = SpawnKeeper(3);
    // Set after SpawnKeeper on purpose: its Init puts the ladder back to rung 0 when no weapon is
    // saved, so a level chosen earlier would be lost.
    ropeLadder.UpgradeLevels.SetLevel(owned - 1);
    scene.AdvanceFixedSteps(1);
    return k;
  }

  // Counts the level-lock hints the item shows (its timer restarts).
  static std::shared_ptr<int> CountLockHints(SpyItem& item) {
    // Shared with the callback, so the counter remains valid after this function returns. Attach
    // it before the object is found, because earlier restarts are not counted.
    auto count = std::make_shared<int>(0);
    item.timerLevelLock->OnTimerReset.Add(engine::Callback<>::Function([count] { ++*count; }));
    return count;
  }
};

TEST_F(CharacterWeaponTest, TwoRopesAndThreeCreaturesInOneScanTargetTheFirstTwoReported) {
  Keeper k = Ready(2);
  // The distances are 4, 4.5 and about 1.4, all inside the sensor radius of 5. Creation order and
  // distance order disagree, which lets the result show which of the two decides.
  SpyItem& first = SpawnItem({4, 0, 0});
  SpyItem& second = SpawnItem({0, 0, 4.5f});
  SpyItem& nearest = SpawnItem({1, 0, 1});  // reported last: there is no sorting by distance
  auto lockHints = CountLockHints(nearest);
  // The sensor's real scan: a sphere query that reports colliders in creation order.
  k.detector->_layerCollisions = 1u << kItemLayer;
  // Stops at the step in which the first chase begins, so the checks below see the outcome of one
  // scan and not of repeated ones.
  ASSERT_TRUE(StepUntil([&] { return first.startChase > 0; }));  // the first scan

  for (SpyItem* item : {&first, &second, &nearest}) {
    // Fleeing does not depend on a targeting slot: the third object runs as well, though only two
    // can be targets.
    EXPECT_EQ(item->startChase, 1);
    EXPECT_TRUE(k.weapon->IsRunningItem(item));
  }
  ASSERT_EQ(k.weapon->CurrentTargets().size(), 2u);
  EXPECT_EQ(k.weapon->CurrentTargets()[0].Get(), &first);
  EXPECT_EQ(k.weapon->CurrentTargets()[1].Get(), &second);
  EXPECT_EQ(first.setAsTarget, 1);
  EXPECT_EQ(nearest.setAsTarget, 0);
  EXPECT_TRUE(k.weapon->AreAllTargetingSlotsOccupied());
  // The third is neither hinted as out of ropes nor as locked.
  EXPECT_EQ(k.indicator->Counter(), 0);
  EXPECT_EQ(*lockHints, 0);
}

TEST_F(CharacterWeaponTest, AnObjectReportedAgainIsNotTargetedTwice) {
  Keeper k = Ready(2);
  SpyItem& item = SpawnItem({3, 0, 0});
  scene.AdvanceFixedSteps(1);
  // Called directly, as the sensor would on finding the object; a second report must neither add a
  // second entry nor repeat the SetAsTarget notice.
  k.weapon->HandleEnemyInTrigger(&item.Object());
  k.weapon->HandleEnemyInTrigger(&item.Object());
  EXPECT_EQ(k.weapon->CurrentTargets().size(), 1u);
  EXPECT_EQ(item.setAsTarget, 1);
  // Two ropes owned minus one target leaves one slot, so the repeated report used none.
  EXPECT_EQ(k.weapon->RemainingTargetsSlots(), 1);
}

// A found object that cannot be taken flees untargeted and shows the hint of the reason.
struct RefusalCase {
  // Used as the suffix of the generated test's name, so it has to be unique within the suite and
  // free of spaces.
  const char* name;
  bool allRopesOut;
  int32_t level;
  bool noRopeHint;
  bool lockHint;
};

class CharacterWeaponRefusalTest : public CharacterWeaponTest,
                                   public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(CharacterWeaponRefusalTest, FoundObjectFleesUntargetedWithTheReasonsHint) {
  const RefusalCase& c = GetParam();
  Keeper k = Ready(2);
  SpyItem& a = SpawnItem({2, 0, 0});
  SpyItem& b = SpawnItem({-2, 0, 0});
  SpyItem& found = SpawnItem({0, 0, 3}, c.level);
  auto lockHints = CountLockHints(found);
  scene.AdvanceFixedSteps(1);
  if (c.allRopesOut) {
    // Thrown through the drag component and not by targeting, so the ropes are used up while the
    // weapon has no targets of its own.
    ASSERT_TRUE(k.drag->AddDragItem(&a));
    ASSERT_TRUE(k.drag->AddDragItem(&b));
  }

  k.weapon->HandleEnemyInTrigger(&found.Object());

  EXPECT_EQ(found.startChase, 1);
  EXPECT_TRUE(k.weapon->IsRunningItem(&found));
  EXPECT_FALSE(k.weapon->IsTarget(&found));
  // Only whether the hint appears is checked; the size of the counter is left open.
  EXPECT_EQ(k.indicator->Counter() > 0, c.noRopeHint);
  EXPECT_EQ(*lockHints, c.lockHint ? 1 : 0);
}

// When both reasons apply, only the missing rope is hinted: the last row is level 2 with both
// ropes out and shows no lock hint. This matches the order in which CanDragItem answers.
INSTANTIATE_TEST_SUITE_P(Reasons, CharacterWeaponRefusalTest,
                         ::testing::Values(RefusalCase{"BothRopesOut", true, 1, true, false},
                                           RefusalCase{"AboveThePlayersLevel", false, 2, false, true},
                                           RefusalCase{"BothRopesOutAndLocked", true, 2, true, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CharacterWeaponTest, ShootsOnlyWhenHealthEmptyIsRaisedForACurrentTarget) {
  Keeper k = Ready(2);
  SpyItem& target = SpawnItem({3, 0, 0});
  SpyItem& stranger = SpawnItem({0, 0, 3});
  scene.AdvanceFixedSteps(1);
  ChannelLog<> shots(shot);
  // Makes the object a target without shooting, so the two seconds below can show that time alone
  // triggers nothing.
  k.weapon->HandleEnemyInTrigger(&target.Object());

  scene.AdvanceSeconds(2);            // a target alone is never shot
  healthEmpty.RaiseEvent(&stranger);  // not a target: ignored
  EXPECT_EQ(shots.Count(), 0u);
  EXPECT_EQ(k.drag->CurrentDragCount(), 0);

  // The shot happens inside the event: the channel, the drag count and the Attaching state are all
  // checked before another step runs.
  healthEmpty.RaiseEvent(&target);
  EXPECT_EQ(shots.Count(), 1u);
  EXPECT_EQ(k.drag->CurrentDragCount(), 1);
  EXPECT_EQ(target.CurrentState(), DraggableState::Attaching);
  EXPECT_EQ(stranger.CurrentState(), DraggableState::Initialized);

  // The roped target answers InvalidTarget now and leaves the targets over the next two steps.
  scene.AdvanceFixedSteps(2);
  EXPECT_FALSE(k.weapon->IsTarget(&target));
  EXPECT_EQ(k.weapon->RemainingTargetsSlots(), 1);
}

TEST_F(CharacterWeaponTest, TargetShotOutOfRangeIsNotRopedAndStaysUntilTheRangeCheckClearsIt) {
  Keeper k = Ready(1);
  SpyItem& item = SpawnItem({3, 0, 0});
  scene.AdvanceFixedSteps(1);
  k.weapon->HandleEnemyInTrigger(&item.Object());
  // Moved with no step in between, so the range check has not run yet and the object is still a
  // target when the shot is asked for. The shot therefore has to test the distance itself.
  item.GetTransform().SetPosition({20, 0, 0});

  healthEmpty.RaiseEvent(&item);
  EXPECT_EQ(k.drag->CurrentDragCount(), 0);
  EXPECT_EQ(item.CurrentState(), DraggableState::Initialized);
  // The failed shot leaves the target list alone; removing the object is the job of the range
  // check in the following steps.
  EXPECT_TRUE(k.weapon->IsTarget(&item));

  scene.AdvanceFixedSteps(1);  // out of range: stops fleeing, cleared
  EXPECT_EQ(item.stopChase, 1);
  EXPECT_GE(item.removedFromTarget, 1);
  EXPECT_FALSE(k.weapon->IsRunningItem(&item));
  scene.AdvanceFixedSteps(1);  // the cleared target leaves the list
  EXPECT_FALSE(k.weapon->IsTarget(&item));
}

// Out of range once TargetMaxDistance (radius 5 + 2.6) <= distance - ItemSize (0.5).
struct RangeCase {
  float distance;
  bool outOfRange;
};

class CharacterWeaponRangeTest : public CharacterWeaponTest,
                                 public ::testing::WithParamInterface<RangeCase> {};

TEST_P(CharacterWeaponRangeTest, FleeingObjectIsReleasedOnlyOutOfRange) {
  Keeper k = Ready(1);
  SpyItem& item = SpawnItem({2, 0, 0});
  scene.AdvanceFixedSteps(1);
  k.weapon->HandleEnemyInTrigger(&item.Object());
  // Moved only after being taken as a target, so the case tests the release limit and not whether
  // the sensor would find it at that distance.
  item.GetTransform().SetPosition({GetParam().distance, 0, 0});
  // Two steps are needed: the first stops the chase and clears the target, the second removes it
  // from the list.
  scene.AdvanceFixedSteps(2);

  // Exactly one stop after two steps, so a released object is not stopped again on the next one.
  EXPECT_EQ(item.stopChase, GetParam().outOfRange ? 1 : 0);
  EXPECT_EQ(k.weapon->IsRunningItem(&item), !GetParam().outOfRange);
  EXPECT_EQ(k.weapon->IsTarget(&item), !GetParam().outOfRange);
}

// The limit is 5 + 2.6 = 7.6. At 7.9 the reduced distance is 7.4 and the object is kept; at 8.1 it
// is 7.6, which already counts as out of range; at 30 it is 29.5.
INSTANTIATE_TEST_SUITE_P(Distances, CharacterWeaponRangeTest,
                         ::testing::Values(RangeCase{7.9f, false}, RangeCase{8.1f, true},
                                           RangeCase{30.0f, true}));

TEST_F(CharacterWeaponTest, LosingRopesClearsTheTargetsThatCanNoLongerBeRoped) {
  Keeper k = Ready(1);
  // Rung 0 gives one rope, and two extra make three. UpdateRopes has to follow a change of the
  // extra amount so that the drag component takes it up.
  k.weapon->SetAdditionalRopesAmount(2);  // the bike's extra ropes
  k.drag->UpdateRopes();
  SpyItem& roped = SpawnItem({2, 0, 0});
  SpyItem& a = SpawnItem({0, 0, 2});
  SpyItem& b = SpawnItem({-2, 0, 0});
  scene.AdvanceFixedSteps(1);
  // Takes one of the three ropes, which leaves exactly two slots for the two targets below.
  ASSERT_TRUE(k.drag->AddDragItem(&roped));
  k.weapon->HandleEnemyInTrigger(&a.Object());
  k.weapon->HandleEnemyInTrigger(&b.Object());
  ASSERT_EQ(k.weapon->CurrentTargets().size(), 2u);
  scene.AdvanceFixedSteps(1);
  ASSERT_EQ(k.weapon->CurrentTargets().size(), 2u);  // still Valid with 3 owned and 1 out

  k.weapon->SetAdditionalRopesAmount(0);  // taken back: 1 owned, 1 out
  k.drag->UpdateRopes();
  // Both targets are rechecked in this step. With the only owned rope out, neither can be roped
  // any more, so both are cleared here and leave the list one step later.
  scene.AdvanceFixedSteps(1);
  EXPECT_GE(a.removedFromTarget, 2);  // once at start-up, once now
  EXPECT_GE(b.removedFromTarget, 2);
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(k.weapon->CurrentTargets().empty());
  EXPECT_TRUE(k.weapon->IsRunningItem(&a));  // still in range: they keep fleeing
}

TEST_F(CharacterWeaponTest, UpgradingTheRopesAmountEnablesTheNewRopesAtOnce) {
  Keeper k = Ready(1);
  // Attached after the setup, so the single update counted below is the one caused by the upgrade.
  ChannelLog<> updates(ropesUpdated);
  EXPECT_TRUE(k.ropes[0]->Object().ActiveSelf());
  EXPECT_FALSE(k.ropes[1]->Object().ActiveSelf());

  // Neither UpdateRopes nor a step follows: moving the ladder from rung 0 to 1 must reach the
  // ropes by itself, unlike a change of the extra amount.
  ASSERT_TRUE(ropeLadder.UpgradeLevels.Upgrade());

  EXPECT_EQ(k.drag->CurrentRopesCount(), 2);
  EXPECT_TRUE(k.ropes[1]->Object().ActiveSelf());
  EXPECT_FALSE(k.ropes[2]->Object().ActiveSelf());
  EXPECT_EQ(updates.Count(), 1u);
}

// Ropes owned = AdditionalRopesAmount + the ladder's value truncated towards zero.
struct RopesAmountCase {
  float ladderValue;
  int32_t additional;
  int32_t owned;
};

class CharacterWeaponRopesAmountTest : public CharacterWeaponTest,
                                       public ::testing::WithParamInterface<RopesAmountCase> {};

TEST_P(CharacterWeaponRopesAmountTest, CountsTheLadderValueTruncatedPlusTheExtraRopes) {
  // The ladder is reduced to one rung holding the tested value, so the rung 0 chosen at start-up
  // is sure to be the one read. It has to be in place before the keeper is spawned.
  ropeLadder.UpgradeLevels.levels = {{1, 0, GetParam().ladderValue, false, 0}};
  SpawnManagers();
  // Five rope objects, more than the three that the largest case owns, so each case also has ropes
  // that must stay off.
  Keeper k = SpawnKeeper(5);
  k.weapon->SetAdditionalRopesAmount(GetParam().additional);
  k.drag->UpdateRopes();
  EXPECT_EQ(k.weapon->GetCurrentRopesAmount(), GetParam().owned);
  EXPECT_EQ(k.drag->CurrentRopesCount(), GetParam().owned);
  // Ropes are enabled from index 0 upwards: with 3 owned, ropes 0 to 2 are active and 3 and 4 are
  // not.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(k.ropes[static_cast<size_t>(i)]->Object().ActiveSelf(), i < GetParam().owned);
}

// 2.9 gives 2 and not 3, so nothing is rounded up. 2.5 with one extra is 2 + 1 = 3, the fraction
// being dropped before the sum. 0.99 gives 0 and leaves the keeper without a rope.
INSTANTIATE_TEST_SUITE_P(Values, CharacterWeaponRopesAmountTest,
                         ::testing::Values(RopesAmountCase{1.0f, 0, 1}, RopesAmountCase{2.9f, 0, 2},
                                           RopesAmountCase{2.5f, 1, 3}, RopesAmountCase{0.99f, 0, 0}));

// --- start-up and saving ---

struct LoadCase {
  const char* name;
  const char* savedWeapon;  // null: no weapon key
  bool weaponKeyUnreadable;
  int32_t savedLadder;
  const char* weapon;   // equipped afterwards
  int32_t ladderIndex;  // rung afterwards
};

class CharacterWeaponLoadTest : public CharacterWeaponTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(CharacterWeaponLoadTest, InitEquipsTheSavedWeaponOrFallsBackToTheFirstCatalogueWeapon) {
  const LoadCase& c = GetParam();
  ropeLadder.UpgradeLevels.SetLevel(1);  // whatever the last scene left in the shared ladder
  if (c.savedWeapon) savedData.Save("weapon", std::string(c.savedWeapon));
  // Stores a number where Init expects text, so the key exists but cannot be read as a weapon id.
  if (c.weaponKeyUnreadable) savedData.Save("weapon", int32_t{7});
  savedData.Save("ropesAmountLevel", c.savedLadder);
  SpawnManagers();

  // Init runs inside SpawnKeeper, so everything it should find has to be saved before this call.
  Keeper k = SpawnKeeper(3);

  ASSERT_NE(k.weapon->CurrentWeapon(), nullptr);
  EXPECT_EQ(k.weapon->CurrentWeapon()->WeaponId, c.weapon);
  EXPECT_EQ(ropeLadder.UpgradeLevels.CurrentLevelIndex(), c.ladderIndex);
  EXPECT_EQ(k.drag->CurrentRopesCount(), c.ladderIndex + 1);
}

// The saved rung counts only together with a saved weapon that is still in the catalogue; in the
// other cases the first weapon, Lasso, starts at rung 0. A rung of 3 is past the top and falls
// back to 0, not to the highest rung 2, while the weapon Net is kept.
INSTANTIATE_TEST_SUITE_P(Saves, CharacterWeaponLoadTest,
                         ::testing::Values(LoadCase{"NoWeaponKey", nullptr, false, 2, "Lasso", 0},
                                           LoadCase{"SavedKnownWeapon", "Net", false, 2, "Net", 2},
                                           LoadCase{"SavedLadderBeyondTheTop", "Net", false, 3, "Net", 0},
                                           LoadCase{"SavedWeaponNoLongerCatalogued", "Harpoon", false, 2,
                                                    "Lasso", 0},
                                           LoadCase{"WeaponKeyOfAnotherType", nullptr, true, 2, "Lasso", 0}),
                         [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(CharacterWeaponTest, WithoutCatalogueWeaponsInitEquipsTheInitialWeapon) {
  settings.Weapons.clear();
  WeaponData& initial = MakeAsset<WeaponData>();
  initial.WeaponId = "Starter";
  SpawnManagers();
  // Init is held back because initialWeapon has to be assigned before it runs.
  Keeper k = SpawnKeeper(2, {0, 0, 0}, /*init=*/false);
  k.weapon->initialWeapon = &initial;
  k.weapon->Init();
  ASSERT_EQ(k.weapon->CurrentWeapon(), &initial);
  EXPECT_EQ(k.drag->CurrentRopesCount(), 1);
}

TEST_F(CharacterWeaponTest, SaveWritesTheWeaponIdAndTheLadderRungThatInitReadsBack) {
  savedData.Save("weapon", std::string("Net"));
  SpawnManagers();
  Keeper k = SpawnKeeper(3);
  // Changed after Init, so the value written below is the current rung and not the one found at
  // start-up.
  ropeLadder.UpgradeLevels.SetLevel(2);
  k.weapon->Save();
  EXPECT_EQ(savedData.LoadOr("weapon", std::string()), "Net");
  // The default of -1 is no valid rung, so a key that was never written cannot pass for a saved
  // one.
  EXPECT_EQ(savedData.LoadOr("ropesAmountLevel", int32_t{-1}), 2);
}

TEST_F(CharacterWeaponTest, AFailedWeaponWriteIsReportedAsWeaponAndTheLadderIsStillSaved) {
  Spawn<GameManager>("Game");
  SpawnManagers();
  Keeper k = SpawnKeeper(3);
  ropeLadder.UpgradeLevels.SetLevel(1);
  // Armed only after start-up, so that the failure hits the Save below.
  store.FailSavesOf("weapon");

  k.weapon->Save();

  EXPECT_FALSE(savedData.KeyExists("weapon"));
  // The two values are written independently: losing the weapon id must not stop the ladder rung
  // from being stored.
  EXPECT_EQ(savedData.LoadOr("ropesAmountLevel", int32_t{-1}), 1);
  const std::vector<std::string> errors = analytics.ErrorMessages();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "Unable to save weapon");
}

TEST_F(CharacterWeaponTest, EquippingANewWeaponReplacesTheModelsAndStartsTheLadderAgain) {
  const engine::Template hand(
      "scenes/templates/Hand.json", "Hand",
      nlohmann::json::parse(R"({"name": "Hand", "components": [{"$type": "MeshRenderer"}]})"), assets);
  const engine::Template reel(
      "scenes/templates/Reel.json", "Reel",
      nlohmann::json::parse(R"({"name": "Reel", "components": [{"$type": "MeshRenderer"}]})"), assets);
  // The weapon data keeps only the addresses of these local templates, so they have to exist for
  // as long as a weapon may be equipped from them.
  lasso.HandWeaponModel = &hand;
  lasso.ReelerModel = &reel;
  // Both weapons use the same hand template, so the check for the destroyed model shows that
  // equipping replaces the instance even when the template does not change.
  net.HandWeaponModel = &hand;
  SpawnManagers();
  // Init is delayed until the parents and the outline are assigned, since it creates the models
  // under them.
  Keeper k = SpawnKeeper(3, {0, 0, 0}, /*init=*/false);
  engine::SceneObject& handParent = scene.CreateObject("Hand", &k.object->GetTransform());
  engine::SceneObject& reelParent = scene.CreateObject("Reel", &k.object->GetTransform());
  auto& outline = k.object->AddComponent<engine::Outline>();
  // Emptied first, so the two renderers counted later can only be those of the hand and reel
  // models.
  outline.renderers.clear();
  k.weapon->parentWeapon.Reset(&handParent);
  k.weapon->parentReeler.Reset(&reelParent);
  k.weapon->outlinableModel.Reset(&outline);

  k.weapon->Init();
  // Held as a Ref and not as a plain pointer, because it turns false once the object is destroyed
  // and can then still be tested.
  const engine::Ref<engine::SceneObject> firstHand(k.weapon->CurrentWeaponModel());
  ASSERT_TRUE(firstHand);
  EXPECT_EQ(firstHand->GetTransform().Parent(), &handParent.GetTransform());
  ASSERT_NE(k.weapon->CurrentReelerModel(), nullptr);
  EXPECT_EQ(outline.renderers.size(), 2u);  // both models are outlined

  // Raised to rung 2 so that a reset would show: equipping the same weapon must keep it, while
  // equipping another takes it to 0.
  ropeLadder.UpgradeLevels.SetLevel(2);
  k.weapon->EquipNewWeapon(&lasso);  // the same weapon: nothing changes
  EXPECT_EQ(k.weapon->CurrentWeaponModel(), firstHand.Get());
  EXPECT_EQ(ropeLadder.UpgradeLevels.CurrentLevelIndex(), 2);

  k.weapon->EquipNewWeapon(&net);
  EXPECT_FALSE(firstHand);  // destroyed
  ASSERT_NE(k.weapon->CurrentWeaponModel(), nullptr);
  EXPECT_EQ(ropeLadder.UpgradeLevels.CurrentLevelIndex(), 0);
  // Rung 0 again means one rope, so the drag component has followed the reset without a call to
  // UpdateRopes.
  EXPECT_EQ(k.drag->CurrentRopesCount(), 1);
}

}  // namespace
}  // namespace game::test
