/*
 * Drives ropes through a whole cycle on stepped physics: throw, flight, tie, drag, drop or
 * release, and return to rest. Each test builds its world with Ready, and the tests that throw add
 * an item and step the scene once more before the throw, so the item's grab points have started.
 * Some throws call StartEnable on a rope directly to control the delay, others go through the
 * keeper's drag component with ThrowAndTie. Results are read from rope, item and grab point state
 * and from the event channels, whose listeners have to be registered before the raise they are
 * meant to see.
 */
#include <gtest/gtest.h>

#include <set>

#include "catching/TieRenderers.h"
#include "engine/physics/Joint.h"
#include "engine/visual/MeshRenderer.h"
#include "game/catching/RopeRig.h"

namespace game::test {
namespace {

class DragRopeTest : public RopeRig {
 protected:
  // Three rope objects are built whatever `owned` is; only the ladder decides how many the keeper
  // owns. Rung i owns i + 1 ropes, hence the minus one: Ready(3) sets rung 2, and Ready(1) stays
  // on rung 0. `owned` must lie between 1 and 3, the rungs the rig fills in.
  Keeper Ready(int32_t owned) {
    SpawnManagers();
    SpawnFloor();
    Keeper k = SpawnKeeper(3);
    ropeLadder.UpgradeLevels.SetLevel(owned - 1);
    scene.AdvanceFixedSteps(1);
    return k;
  }
};

TEST_F(DragRopeTest, RopesTakeTheNearestFreeGrabPointsAndARopeWithoutOneIsNotThrown) {
  Keeper k = Ready(3);
  // The keeper's rope root is at (0, 1, 0); the item stands 3 m ahead with a near and a far grab point.
  SpyItem& item = SpawnItem({0, 0.5f, 3}, 1, {{0, 0, 0.5f}, {0, 0, -0.5f}});
  scene.AdvanceFixedSteps(1);
  // The far point is created first, so taking points in list order would fail here. From the root
  // at (0, 1, 0), the point at z = 2.5 is about 2.55 m away and the one at z = 3.5 about 3.54 m.
  GrabPoint* nearPoint = item.GrabPoints()[1].Get();
  GrabPoint* farPoint = item.GrabPoints()[0].Get();

  // Both within the throw delay: the second rope must not find the first one's point free.
  ASSERT_TRUE(k.ropes[0]->StartEnable(&item, 0.1f));
  ASSERT_TRUE(k.ropes[1]->StartEnable(&item, 0.1f));
  // Both points are already reserved although neither rope has arrived yet. The refused rope has
  // to stay inactive and must not notify the item, so the attach-start count below is 2 and not 3.
  EXPECT_FALSE(k.ropes[2]->StartEnable(&item, 0.1f));

  EXPECT_EQ(k.ropes[0]->GrabbedPoint(), nearPoint);
  EXPECT_EQ(k.ropes[1]->GrabbedPoint(), farPoint);
  EXPECT_FALSE(k.ropes[2]->IsActive());
  EXPECT_EQ(item.ropeAttachStart, 2);

  ASSERT_TRUE(StepUntil([&] { return k.ropes[0]->IsDragging() && k.ropes[1]->IsDragging(); }));
  EXPECT_EQ(nearPoint->AttachedRope(), k.ropes[0]);
  EXPECT_EQ(farPoint->AttachedRope(), k.ropes[1]);
}

TEST_F(DragRopeTest, AThrowRaisesActivateAndTheTieRaisesAttachedOnceWithTheRopeAndItem) {
  Keeper k = Ready(1);
  SpyItem& item = SpawnItem({0, 0.5f, 3});
  scene.AdvanceFixedSteps(1);
  ChannelLog<DragRope*> activations(activated);
  ChannelLog<DragRope*, DraggableItem*> ties(attached);

  ASSERT_TRUE(k.ropes[0]->StartEnable(&item, 0.1f));
  EXPECT_EQ(activations.Count(), 1u);
  // The item changes state as soon as the throw is accepted, while the 0.1 s delay is still
  // running; Dragged follows only at the tie.
  EXPECT_EQ(item.CurrentState(), DraggableState::Attaching);
  EXPECT_TRUE(k.ropes[0]->IsActive());
  EXPECT_FALSE(k.ropes[0]->IsDragging());

  ASSERT_TRUE(StepUntil([&] { return k.ropes[0]->IsDragging(); }));
  ASSERT_EQ(ties.Count(), 1u);
  EXPECT_EQ(std::get<0>(ties[0]), k.ropes[0]);
  EXPECT_EQ(std::get<1>(ties[0]), &item);
  EXPECT_EQ(item.CurrentState(), DraggableState::Dragged);
  EXPECT_TRUE(k.ropes[0]->ropeRenderer->IsVisible());
  EXPECT_EQ(k.ropes[0]->ropeActor->GetTransform().Parent(), nullptr);  // the rope hangs in the world
  EXPECT_TRUE(k.ropes[0]->joint->Object().ActiveSelf());
}

TEST_F(DragRopeTest, ACreatureMovingDuringTheFlightIsTiedWhereItsBodyIsAtArrival) {
  Keeper k = Ready(1);
  SpyItem& item = SpawnItem({0, 0.5f, 3});
  scene.AdvanceFixedSteps(1);
  // With no delay, the two steps below are enough to have the head in flight before the item
  // moves.
  ASSERT_TRUE(k.ropes[0]->StartEnable(&item, 0.0f));
  scene.AdvanceFixedSteps(2);  // the flight has started towards where the point was
  const engine::Vec3 moved{1.5f, 0.5f, 4};
  item.GetTransform().SetPosition(moved);  // still kinematic: the body goes where it is put

  ASSERT_TRUE(StepUntil([&] { return k.ropes[0]->IsDragging(); }));
  const engine::RopeActor& actor = *k.ropes[0]->ropeActor;
  // At the tie the rope's end and the joint object sit on the body, not where the flight aimed.
  EXPECT_LT(glm::distance(k.ropes[0]->joint->GetTransform().Position(), moved), 0.05f);
  // The item was shifted by about 1.8 m, so a rope still ending at its old aim would miss this 0.3
  // m tolerance by far.
  EXPECT_LT(glm::distance(actor.ParticlePosition(actor.ParticleCount() - 1), moved), 0.3f);
  EXPECT_EQ(k.ropes[0]->joint->ConnectedBody(), item.GetBodyRigidbody());
}

TEST_F(DragRopeTest, TheKeeperPullsATiedObjectAlong) {
  Keeper k = Ready(1);
  SpyItem& item = SpawnItem({0, 0.5f, 2.5f});
  scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(ThrowAndTie(k, item));
  scene.AdvanceSeconds(0.5);

  // The keeper walks 12 m away at 3 m/s; the rope drags the object behind him.
  for (int step = 0; step < 200; ++step) {
    // The position is set from the step count, 0.06 m per step, so 200 steps end at exactly z =
    // -12.
    k.object->GetTransform().SetPosition({0, 0, -0.06f * static_cast<float>(step + 1)});
    scene.AdvanceFixedSteps(1);
  }
  scene.AdvanceSeconds(1);
  const engine::Vec3 keeper = k.object->GetTransform().Position();
  const engine::Vec3 body = item.GetTransform().Position();
  EXPECT_LT(body.z, -6.0f);  // it came along, from z = 2.5
  // The allowance is 4 + 2 = 6 m, which with the keeper at z = -12 agrees with the body having
  // passed z = -6.
  EXPECT_LT(glm::distance(keeper, body), kRopeLength + 2.0f);
  EXPECT_TRUE(k.ropes[0]->IsDragging());
}

TEST_F(DragRopeTest, ADropLeavesTheRopeAtRestUnderTheKeeperWithDetachedThenDeactivatedRaisedOnce) {
  Keeper k = Ready(1);
  SpyItem& item = SpawnItem({0, 0.5f, 3});
  DragDropPoint& dropPoint = SpawnDropPoint({0, 0, -10});
  scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(ThrowAndTie(k, item));
  // Both listeners write to one list, since two separate logs could not show which channel was
  // raised first. They share its ownership, so a raise after the test body ends still has a valid
  // list to write to.
  auto order = std::make_shared<std::vector<std::string>>();
  detached.RegisterListener(engine::Callback<DragRope*, DraggableItem*>::Function(
      [order](DragRope*, DraggableItem*) { order->push_back("detached"); }));
  deactivated.RegisterListener(
      engine::Callback<DragRope*>::Function([order](DragRope*) { order->push_back("deactivated"); }));
  DragRope& r = *k.ropes[0];
  // Fetched while the rope still holds it, so that its release can be checked after the drop.
  GrabPoint* point = r.GrabbedPoint();

  enterDropPoint.RaiseEvent(&dropPoint);
  scene.AdvanceSeconds(2);  // the head's return would have finished by now

  // Comparing the whole list also fails on a repeated raise, not just on a wrong order.
  EXPECT_EQ(*order, (std::vector<std::string>{"detached", "deactivated"}));
  EXPECT_FALSE(r.IsActive());
  EXPECT_FALSE(r.IsDragging());
  EXPECT_EQ(r.ConnectedItem(), nullptr);
  EXPECT_FALSE(r.ropeRenderer->IsVisible());
  EXPECT_EQ(r.ropeActor->GetTransform().Parent(), &r.GetTransform());
  EXPECT_EQ(r.ropeActor->GetTransform().LocalPosition(), engine::Vec3(0, 0, 0));
  EXPECT_FALSE(r.ropeHead->Object().ActiveSelf());
  EXPECT_FALSE(r.joint->Object().ActiveSelf());
  EXPECT_EQ(r.joint->ConnectedBody(), nullptr);
  EXPECT_FALSE(point->IsGrabbed());
  EXPECT_EQ(point->AttachedRope(), nullptr);
  EXPECT_EQ(k.drag->CurrentDragCount(), 0);
  EXPECT_EQ(item.CurrentState(), DraggableState::Disabled);
}

TEST_F(DragRopeTest, ALetGoRopeFliesHomeAndRestsOnArrival) {
  Keeper k = Ready(1);
  SpyItem& item = SpawnItem({0, 0.5f, 3});
  scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(ThrowAndTie(k, item));
  ChannelLog<DragRope*> deactivations(deactivated);
  DragRope& r = *k.ropes[0];

  r.GrabbedPoint()->ForceDetach();
  EXPECT_TRUE(r.IsActive());  // the head is on its way home
  // Dragging ends and the keeper's drag count falls at once, but the rope counts as active until
  // its head is back. IsActive and IsDragging therefore differ during the return as well as during
  // the throw.
  EXPECT_FALSE(r.IsDragging());
  EXPECT_TRUE(r.ropeHead->Object().ActiveSelf());
  EXPECT_EQ(k.drag->CurrentDragCount(), 0);

  ASSERT_TRUE(StepUntil([&] { return !r.IsActive(); }));
  EXPECT_EQ(deactivations.Count(), 1u);
  EXPECT_FALSE(r.ropeHead->Object().ActiveSelf());
  EXPECT_EQ(r.ropeActor->GetTransform().Parent(), &r.GetTransform());
}

TEST_F(DragRopeTest, LettingGoOfARopeAtRestDoesNothing) {
  Keeper k = Ready(1);
  ChannelLog<DragRope*, DraggableItem*> detaches(detached);
  ChannelLog<DragRope*> deactivations(deactivated);
  k.ropes[0]->DetachRope();
  EXPECT_EQ(detaches.Count(), 0u);
  EXPECT_EQ(deactivations.Count(), 0u);
  EXPECT_FALSE(k.ropes[0]->IsActive());
}

TEST_F(DragRopeTest, ARopePutToRestDuringTheThrowDelayNeverFlies) {
  Keeper k = Ready(1);
  SpyItem& item = SpawnItem({0, 0.5f, 3});
  scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(k.ropes[0]->StartEnable(&item, 0.5f));
  // No step has run since the throw, so the delay is still pending. The 2 s that follow are four
  // times that delay, enough for a launch that was not cancelled to show.
  k.ropes[0]->Disable();
  scene.AdvanceSeconds(2);
  EXPECT_FALSE(k.ropes[0]->IsActive());
  EXPECT_FALSE(k.ropes[0]->IsDragging());
  EXPECT_FALSE(k.ropes[0]->ropeHead->Object().ActiveSelf());
}

TEST_F(DragRopeTest, TheRopeAndItsTieTakeTheCataloguesRopeLook) {
  Keeper k = Ready(1);
  SpyItem& item = SpawnItem({0, 0.5f, 3});
  // A hidden tie decoration with two renderers, one of them switched off for this creature.
  GrabPoint& point = *item.Object().GetComponentInChildren<GrabPoint>();
  engine::SceneObject& tie = scene.CreateObject("Tie", &point.GetTransform());
  engine::SceneObject& knot = scene.CreateObject("Knot", &tie.GetTransform());
  engine::SceneObject& bow = scene.CreateObject("Bow", &tie.GetTransform());
  auto& knotRenderer = knot.AddComponent<engine::MeshRenderer>();
  auto& bowRenderer = bow.AddComponent<engine::MeshRenderer>();
  // The bow is off in its own right, while the knot is only hidden through its parent. That
  // difference decides which of them is recoloured.
  bow.SetActive(false);
  auto& renderers = tie.AddComponent<TieRenderers>();
  renderers.Renderers = {engine::Ref<engine::MeshRenderer>(&knotRenderer),
                         engine::Ref<engine::MeshRenderer>(&bowRenderer)};
  tie.SetActive(false);
  point.toEnable.Reset(&tie);
  const engine::Color bowColor = bowRenderer.color;
  scene.AdvanceFixedSteps(1);  // the grab point's start takes the tie's renderers

  // The look is already in place before any throw; it comes from the single rope entry the rig
  // puts in the catalogue.
  EXPECT_EQ(k.ropes[0]->MaterialRope().name, "RopeFiber");
  EXPECT_EQ(k.ropes[0]->MaterialAttach().name, "RopeFiberAttached");
  EXPECT_EQ(k.ropes[0]->ropeRenderer->color, rope.Color);
  ASSERT_TRUE(ThrowAndTie(k, item));
  EXPECT_TRUE(tie.ActiveSelf());
  EXPECT_EQ(knotRenderer.color, rope.Color);
  // The tie is shown by now, yet the switched-off bow keeps the colour it had before the throw.
  EXPECT_EQ(bowRenderer.color, bowColor);
}

}  // namespace
}  // namespace game::test
