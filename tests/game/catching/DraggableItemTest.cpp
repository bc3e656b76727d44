// A plain catchable object (a portal part): its states, the catch impulse, the self-emptying health and
// the choice of grab point.

#include <glm/gtc/epsilon.hpp>

#include "catching/GrabPoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/catching/CatchingFixture.h"

namespace game::test {
namespace {

// Tests the states of a plain catchable item: Initialized, Attaching once roped, Dragged once
// tied, and Disabled at the end. The constructor subscribes to the start-drag and trash channels,
// so started and trashed record what an item raises during a test. SpawnItem builds an item wired
// to those channels and returns it already initialised. The tests then call the item directly or
// use RopeAndTie to reach Dragged.
class DraggableItemTest : public CatchingFixture {
 protected:
  DraggableItemTest() {
    startDrag.RegisterListener(
        engine::Callback<DraggableItem*>::Function([this](DraggableItem* i) { started.push_back(i); }));
    trash.RegisterListener(engine::Callback<engine::SceneObject*>::Function(
        [this](engine::SceneObject* o) { trashed.push_back(o); }));
  }

  // A self-initialising item with a dynamic body at `position` and grab points at the given local
  // offsets, started.
  DraggableItem& SpawnItem(const engine::Vec3& position, float force = 10,
                           const std::vector<engine::Vec3>& grabOffsets = {{0, 0, 0.5f}}) {
    // Fields and channels are set between BeginBuild and EndBuild, so they are in place before the
    // item wakes.
    scene.BeginBuild();
    engine::SceneObject& o = scene.CreateObject("PortalPart");
    o.GetTransform().SetPosition(position);
    engine::Rigidbody& body = o.AddComponent<engine::Rigidbody>();
    body.SetUseGravity(false);
    // Deliberately unlike massScale, so a test can tell that the item has set the mass: the body
    // ends at 4, neither the 2 given here nor 2 * 4 = 8.
    body.SetMass(2);
    o.AddComponent<engine::SphereCollider>().SetRadius(0.5f);
    for (const engine::Vec3& offset : grabOffsets) {
      engine::SceneObject& g = scene.CreateObject("Grab", &o.GetTransform());
      g.GetTransform().SetLocalPosition(offset);
      g.AddComponent<GrabPoint>();
    }
    DraggableItem& item = o.AddComponent<DraggableItem>();
    item.transformToMove = &o;
    item._collider = o.GetComponent<engine::Collider>();
    item.forceHitOnCatch = force;
    // Lets the item initialise itself with _defaultLevel, since no spawner calls Init for it.
    item._internalInit = true;
    item._defaultLevel = 3;
    item.massScale = 4;
    item._healthEmptyChannel = &healthEmpty;
    item._startDragChannel = &startDrag;
    item._trashChannel = &trash;
    scene.EndBuild();
    // Initialisation happens at start, so without this step the item would not yet be Initialized
    // when returned.
    scene.AdvanceFixedSteps(1);
    return item;
  }

  std::vector<DraggableItem*> started;
  std::vector<engine::SceneObject*> trashed;
};

TEST_F(DraggableItemTest, SelfInitialisesAtStartWithItsDefaultLevelAndMassOnAKinematicBody) {
  DraggableItem& item = SpawnItem({0, 0, 0});
  EXPECT_EQ(item.CurrentState(), DraggableState::Initialized);
  EXPECT_EQ(item.Level(), 3);
  ASSERT_NE(item.GetBodyRigidbody(), nullptr);
  EXPECT_FLOAT_EQ(item.GetBodyRigidbody()->Mass(), 4);
  EXPECT_TRUE(item.GetBodyRigidbody()->IsKinematic());
}

TEST_F(DraggableItemTest, DragStartsOnlyOnceAndOnlyFromAttaching) {
  DraggableItem& item = SpawnItem({0, 0, 0});
  item.StartDrag();  // Initialized: nothing
  EXPECT_EQ(item.CurrentState(), DraggableState::Initialized);
  EXPECT_TRUE(started.empty());

  // Passes through Attaching, the state from which StartDrag is accepted.
  RopeAndTie(item);
  item.StartDrag();  // already Dragged: nothing more
  EXPECT_EQ(item.CurrentState(), DraggableState::Dragged);
  EXPECT_EQ(started, std::vector<DraggableItem*>{&item});
  EXPECT_FALSE(item.GetBodyRigidbody()->IsKinematic());
  EXPECT_FALSE(item._collider->Enabled());
}

TEST_F(DraggableItemTest, CatchImpulsePushesAwayFromTheKeeperUnlessItsForceIsZero) {
  SpawnKeeper({0, 0, -5});
  for (const float force : {10.0f, 0.0f}) {
    DraggableItem& item = SpawnItem({10, 0, 0}, force);  // mass 4 (its massScale)
    RopeAndTie(item);
    scene.AdvanceFixedSteps(1);
    // Along the unit direction from the keeper to the item, impulse / mass.
    const engine::Vec3 expected = glm::normalize(engine::Vec3(10, 0, 5)) * (force / 4);
    // With force 10 the speed is 10 / 4 = 2.5 along (10, 0, 5) / 11.18, giving about (2.236, 0,
    // 1.118). Gravity is off, so y stays 0. With force 0 the item must stay at rest.
    const engine::Vec3 v = item.GetBodyRigidbody()->Velocity();
    EXPECT_TRUE(glm::all(glm::epsilonEqual(v, expected, 1e-3f)))
        << "force " << force << ": " << v.x << "," << v.z;
    scene.Destroy(item.Object());
  }
}

TEST_F(DraggableItemTest, DisablingTwiceTrashesTheObjectOnce) {
  DraggableItem& item = SpawnItem({0, 0, 0});
  item.Disable();
  item.Disable();
  EXPECT_EQ(item.CurrentState(), DraggableState::Disabled);
  EXPECT_EQ(trashed, std::vector<engine::SceneObject*>{&item.Object()});
}

TEST_F(DraggableItemTest, WithInvokeStartDragItsHealthEmptiesOneSecondAfterBecomingATarget) {
  DraggableItem& item = SpawnItem({0, 0, 0});
  item._invokeStartDrag = true;
  ItemLog emptied;
  emptied.Listen(healthEmpty);
  item.OnSetAsTarget();
  // The two waits bracket the one-second delay: nothing at 0.98 s, one raise by 1.02 s.
  scene.AdvanceSeconds(0.98);
  EXPECT_TRUE(emptied.raised.empty());
  scene.AdvanceSeconds(0.04);
  EXPECT_EQ(emptied.raised, std::vector<DraggableItem*>{&item});
}

TEST_F(DraggableItemTest, PlainItemDroppedLetsGoAndIsDisabledOnlyWhileDragged) {
  DraggableItem& item = SpawnItem({0, 0, 0});
  // The null argument means there is no drop point to fly to, so a dragged item goes straight to
  // Disabled and is trashed.
  item.DropItem(nullptr);  // not dragged: nothing
  EXPECT_EQ(item.CurrentState(), DraggableState::Initialized);
  RopeAndTie(item);
  item.DropItem(nullptr);
  EXPECT_EQ(item.CurrentState(), DraggableState::Disabled);
  EXPECT_EQ(trashed.size(), 1u);
}

TEST_F(DraggableItemTest, GrabPointIsTheNearestFreeOneWithTiesToTheEarlier) {
  // Two points equally far from the origin (left, right), one further (front).
  DraggableItem& item = SpawnItem({0, 0, 0}, 10, {{-1, 0, 0}, {1, 0, 0}, {0, 0, 3}});
  const auto& points = item.GrabPoints();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(item.GetGrabPoint({0, 0, 0}), points[0].Get());
  // From here the front point is 2 away and the side points about 5.1, so distance decides rather
  // than list order.
  EXPECT_EQ(item.GetGrabPoint({0, 0, 5}), points[2].Get());
  // Grabbed points are skipped: with the left one taken the equally near right one is chosen, and
  // with none free the answer is null.
  points[0]->SetGrabbed(true);
  EXPECT_EQ(item.GetGrabPoint({0, 0, 0}), points[1].Get());
  points[1]->SetGrabbed(true);
  points[2]->SetGrabbed(true);
  EXPECT_EQ(item.GetGrabPoint({0, 0, 0}), nullptr);
}

}  // namespace
}  // namespace game::test
