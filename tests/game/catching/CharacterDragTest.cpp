/*
 * Drives the rope-dragging component directly, with no sensor scan or weapon between the test and
 * the throw. A test readies a keeper, spawns spy items, lets a fixed step pass and then throws
 * with AddDragItem, which leaves the rope in flight, or with ThrowAndTie, which leaves it tied.
 * Drops are caused by raising enterDropPoint by hand, so no trigger volume takes part. Results are
 * read from the drag count, the ropes, the item states and the channel logs, which have to be
 * attached before the action they observe.
 */
#include <gtest/gtest.h>

#include <memory>

#include "catching/AnimalDropPoint.h"
#include "engine/anim/Animator.h"
#include "game/catching/RopeRig.h"

namespace game::test {
namespace {

class CharacterDragTest : public RopeRig {
 protected:
  Keeper Ready(int32_t owned) {
    SpawnManagers();
    SpawnFloor();
    Keeper k = SpawnKeeper(3);
    // Rung 0 stands for one rope, so Ready(2) selects rung 1. This follows SpawnKeeper because
    // initialising the weapon without a saved one puts the ladder back to rung 0.
    ropeLadder.UpgradeLevels.SetLevel(owned - 1);
    scene.AdvanceFixedSteps(1);
    return k;
  }

  // The callback holds its own copy of the shared pointer, so the counter outlives this function
  // and stays valid for as long as the listener is attached. The count starts at zero, so earlier
  // raises are not included.
  static std::shared_ptr<int> Count(engine::Event<>& event) {
    auto count = std::make_shared<int>(0);
    event.Add(engine::Callback<>::Function([count] { ++*count; }));
    return count;
  }
};

TEST_F(CharacterDragTest, TheNextThrowTakesTheFirstRopeThatIsNotOut) {
  Keeper k = Ready(3);
  SpyItem& a = SpawnItem({2, 0.5f, 2});
  SpyItem& b = SpawnItem({0, 0.5f, 3});
  SpyItem& c = SpawnItem({-2, 0.5f, 2});
  SpyItem& d = SpawnItem({0, 0.5f, -3});
  scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(ThrowAndTie(k, a));
  ASSERT_TRUE(ThrowAndTie(k, b));
  ASSERT_TRUE(ThrowAndTie(k, c));
  k.ropes[1]->GrabbedPoint()->ForceDetach();  // rope 1 lets go and flies home
  // Waits out the flight home, so that the count of 2 and the next throw both see rope 1 inactive
  // while ropes 0 and 2 are still out.
  ASSERT_TRUE(StepUntil([&] { return !k.ropes[1]->IsActive(); }));
  ASSERT_EQ(k.drag->CurrentDragCount(), 2);

  ASSERT_TRUE(k.drag->AddDragItem(&d));
  EXPECT_EQ(k.ropes[1]->ConnectedItem(), &d);
  EXPECT_EQ(k.drag->CurrentDragCount(), 3);
  EXPECT_TRUE(k.drag->AreAllRopesOccupied());
  // All three ropes are out again, so a further throw is refused.
  EXPECT_FALSE(k.drag->AddDragItem(&d));
}

TEST_F(CharacterDragTest, AThrowCountsARopeOutSetsTheTriggerAndAnnouncesTheShot) {
  Keeper k = Ready(2);
  auto& animator = k.object->AddComponent<engine::Animator>();
  k.drag->animator.Reset(&animator);
  k.drag->animDragStart = "Throw";
  SpyItem& item = SpawnItem({0, 0.5f, 3});
  scene.AdvanceFixedSteps(1);
  ChannelLog<> shots(shot);

  // No step follows the throw: the count, the trigger, the shot event and the item list must all
  // be up to date when AddDragItem returns.
  ASSERT_TRUE(k.drag->AddDragItem(&item));

  EXPECT_EQ(k.drag->CurrentDragCount(), 1);
  EXPECT_EQ(k.drag->RemainingRopes(), 1);
  EXPECT_TRUE(k.drag->IsDragging());
  EXPECT_TRUE(animator.IsTriggerSet("Throw"));
  EXPECT_EQ(shots.Count(), 1u);
  ASSERT_EQ(k.drag->DraggableItems().size(), 1u);
  EXPECT_EQ(k.drag->DraggableItems()[0].Get(), &item);
}

TEST_F(CharacterDragTest, AThrowAtAnObjectWithEveryGrabPointTakenFailsAndCountsNothing) {
  Keeper k = Ready(3);
  // A single grab point, which the first throw uses up. Two of the three ropes stay free, so a
  // lack of ropes cannot explain the refusal.
  SpyItem& item = SpawnItem({0, 0.5f, 3}, 1, {{0, 0.5f, 0}});
  scene.AdvanceFixedSteps(1);
  ChannelLog<> shots(shot);
  ASSERT_TRUE(k.drag->AddDragItem(&item));

  EXPECT_FALSE(k.drag->AddDragItem(&item));
  EXPECT_EQ(k.drag->CurrentDragCount(), 1);
  EXPECT_EQ(shots.Count(), 1u);
  // The refused throw must not leave the next rope switched on.
  EXPECT_FALSE(k.ropes[1]->IsActive());
}

TEST_F(CharacterDragTest, LoweringTheRopesOwnedDisablesTheRopesBeyondEvenWhenOut) {
  Keeper k = Ready(3);
  SpyItem& a = SpawnItem({2, 0.5f, 2});
  SpyItem& b = SpawnItem({0, 0.5f, 3});
  SpyItem& c = SpawnItem({-2, 0.5f, 2});
  scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(ThrowAndTie(k, a));
  ASSERT_TRUE(ThrowAndTie(k, b));
  ASSERT_TRUE(ThrowAndTie(k, c));

  // The change takes effect inside SetLevel, without a step. Ropes are cut by index: with 2 owned,
  // ropes 0 and 1 keep their items and rope 2 is disabled although it is tied.
  ropeLadder.UpgradeLevels.SetLevel(1);  // 2 ropes owned

  EXPECT_EQ(k.drag->CurrentRopesCount(), 2);
  EXPECT_FALSE(k.ropes[2]->Object().ActiveSelf());
  EXPECT_TRUE(k.ropes[0]->IsDragging());
  EXPECT_TRUE(k.ropes[1]->IsDragging());
  EXPECT_EQ(k.ropes[0]->ConnectedItem(), &a);
  EXPECT_EQ(k.ropes[1]->ConnectedItem(), &b);
}

TEST_F(CharacterDragTest, ADropPointTakesTheTiedObjectsAndLeavesAFlyingRopeAlone) {
  Keeper k = Ready(2);
  SpyItem& tied = SpawnItem({0, 0.5f, 3});
  SpyItem& flying = SpawnItem({3, 0.5f, 0});
  DragDropPoint& dropPoint = SpawnDropPoint({0, 0, -10});
  scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(ThrowAndTie(k, tied));
  ASSERT_TRUE(k.drag->AddDragItem(&flying));
  // Attached after both throws, so only what the drop itself raises is counted.
  auto dragEnds = Count(k.drag->OnDragEnd);
  ChannelLog<> drops(dropped);

  enterDropPoint.RaiseEvent(&dropPoint);

  EXPECT_EQ(tied.CurrentState(), DraggableState::Disabled);
  EXPECT_FALSE(k.ropes[0]->IsActive());
  EXPECT_EQ(flying.CurrentState(), DraggableState::Attaching);
  EXPECT_TRUE(k.ropes[1]->IsActive());
  EXPECT_EQ(k.drag->CurrentDragCount(), 1);
  ASSERT_EQ(k.drag->DraggableItems().size(), 1u);
  EXPECT_EQ(k.drag->DraggableItems()[0].Get(), &flying);
  // The count goes from 2 to 1, and the drag ends only when no rope is out, so a rope still in
  // flight keeps it going.
  EXPECT_EQ(*dragEnds, 0);
  EXPECT_EQ(drops.Count(), 1u);
}

TEST_F(CharacterDragTest, DroppingEverythingEndsTheDrag) {
  Keeper k = Ready(2);
  SpyItem& a = SpawnItem({0, 0.5f, 3});
  SpyItem& b = SpawnItem({3, 0.5f, 0});
  DragDropPoint& dropPoint = SpawnDropPoint({0, 0, -10});
  scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(ThrowAndTie(k, a));
  ASSERT_TRUE(ThrowAndTie(k, b));
  auto dragEnds = Count(k.drag->OnDragEnd);

  enterDropPoint.RaiseEvent(&dropPoint);

  EXPECT_EQ(k.drag->CurrentDragCount(), 0);
  EXPECT_TRUE(k.drag->DraggableItems().empty());
  // Raised once for the whole drop, not once for each of the two items.
  EXPECT_EQ(*dragEnds, 1);
  EXPECT_FALSE(k.ropes[0]->IsActive());
  EXPECT_FALSE(k.ropes[1]->IsActive());
}

TEST_F(CharacterDragTest, ADropPointWithNoRopeOutRaisesNothing) {
  Keeper k = Ready(2);
  DragDropPoint& dropPoint = SpawnDropPoint({0, 0, -10});
  scene.AdvanceFixedSteps(1);
  auto dragEnds = Count(k.drag->OnDragEnd);
  ChannelLog<> drops(dropped);
  enterDropPoint.RaiseEvent(&dropPoint);
  EXPECT_EQ(*dragEnds, 0);
  EXPECT_EQ(drops.Count(), 0u);
}

TEST_F(CharacterDragTest, TheMachinesDropPointLeavesAnObjectThatIsNoCreatureOnItsRope) {
  Keeper k = Ready(1);
  SpyItem& portalPart = SpawnItem({0, 0.5f, 3});
  scene.BeginBuild();
  engine::SceneObject& o = scene.CreateObject("MachineEntrance");
  engine::SceneObject& target = scene.CreateObject("MachineTarget", &o.GetTransform());
  AnimalDropPoint& machine = o.AddComponent<AnimalDropPoint>();
  // The target is wired before EndBuild, so the drop point already has it when the build closes.
  machine.targetDrop.Reset(&target);
  scene.EndBuild();
  scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(ThrowAndTie(k, portalPart));
  ChannelLog<> drops(dropped);

  enterDropPoint.RaiseEvent(&machine);

  EXPECT_TRUE(k.ropes[0]->IsDragging());
  EXPECT_EQ(portalPart.CurrentState(), DraggableState::Dragged);
  EXPECT_EQ(k.drag->CurrentDragCount(), 1);
  // The dropped channel is raised although the count stays at 1, so a listener cannot take it as
  // proof that an item left its rope.
  EXPECT_EQ(drops.Count(), 1u);
}

// The order of the answers: state first, then ropes, then the player level.
struct AttemptCase {
  const char* name;
  bool roped;  // the object is already Attaching
  bool allRopesOut;
  int32_t level;  // the player is level 1
  TargetAttemptResult expected;
};

class CharacterDragAttemptTest : public CharacterDragTest,
                                 public ::testing::WithParamInterface<AttemptCase> {};

TEST_P(CharacterDragAttemptTest, CanDragItemAnswersTheFirstFailingRule) {
  const AttemptCase& c = GetParam();
  Keeper k = Ready(1);
  SpyItem& other = SpawnItem({3, 0.5f, 0});
  // Two grab points, so one is still free in the roped case and InvalidTarget has to come from the
  // item's state.
  SpyItem& item = SpawnItem({0, 0.5f, 3}, c.level, {{0, 0.5f, 0}, {0, -0.5f, 0}});
  scene.AdvanceFixedSteps(1);
  // Moves the item to Attaching without throwing a rope, which keeps this condition independent of
  // allRopesOut.
  if (c.roped) item.OnRopeAttachStart(nullptr);
  if (c.allRopesOut) {
    // The keeper owns one rope, so one throw at another item uses them all.
    ASSERT_TRUE(k.drag->AddDragItem(&other));
  }
  EXPECT_EQ(k.drag->CanDragItem(&item), c.expected);
}

// Each row drops the rule that decided the row before. LockedNoRope, for example, is level 2
// against the player's 1 and has no rope left, yet the answer is NoAvailableRope because ropes are
// checked before the level.
INSTANTIATE_TEST_SUITE_P(
    Rules, CharacterDragAttemptTest,
    ::testing::Values(AttemptCase{"RopedLockedNoRope", true, true, 2, TargetAttemptResult::InvalidTarget},
                      AttemptCase{"LockedNoRope", false, true, 2, TargetAttemptResult::NoAvailableRope},
                      AttemptCase{"Locked", false, false, 2, TargetAttemptResult::LockedLevel},
                      AttemptCase{"Free", false, false, 1, TargetAttemptResult::Valid}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
}  // namespace game::test
