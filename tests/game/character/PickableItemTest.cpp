/*
 * Checks when an item accepts a pick-up and when the pick-up counts. Item() builds a counting
 * subclass with a 0.2 s flight and a chosen enable delay, and Picker() gives it a target to fly
 * to. The tests start a pick, let scene time run past the flight, then read the count and the
 * object's active state. The last test checks a weapon pickable's handling of its model parent.
 */
#include <gtest/gtest.h>

#include "character/PickableItem.h"
#include "character/PickableWeapon.h"
#include "engine/physics/SphereCollider.h"
#include "framework/MoveTowardsTarget.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

// Counts its pick-ups; IsPickable can be switched off.
class CountingPickable : public PickableItem {
 public:
  bool IsPickable() override { return pickable; }
  void OnItemPicked() override { ++picked; }
  bool pickable = true;
  int picked = 0;
};

class PickableItemTest : public GameFixture {
 protected:
  CountingPickable& Item(float delay) {
    scene.BeginBuild();
    engine::SceneObject& object = scene.CreateObject("Item");
    MoveTowardsTarget& mover = object.AddComponent<MoveTowardsTarget>();
    mover.duration = 0.2f;
    CountingPickable& item = object.AddComponent<CountingPickable>();
    // The flight component and the delay are assigned before EndBuild, so the item is fully wired
    // when the build closes.
    item._moveTowardsTarget = &mover;
    item._delayEnablePickable = delay;
    scene.EndBuild();
    return item;
  }
  engine::SceneObject& Picker() {
    engine::SceneObject& picker = scene.CreateObject("Keeper");
    picker.GetTransform().SetPosition(engine::Vec3(3, 0, 0));
    return picker;
  }
};

TEST_F(PickableItemTest, TooEarlyTouchIsIgnoredAndALaterTouchPicksOnce) {
  CountingPickable& item = Item(0.5f);
  engine::SceneObject& keeper = Picker();
  engine::SceneObject& other = scene.CreateObject("Other");
  scene.AdvanceSeconds(0.2);
  item.StartPick(keeper);
  scene.AdvanceSeconds(0.5);
  // 0.7 s have now passed, beyond the 0.5 s delay. A remembered touch would show as a flight under
  // way or, once landed, as a switched-off object, hence both checks.
  EXPECT_FALSE(item.IsMovingTowardsTarget()) << "too early, and not retried by itself";
  EXPECT_TRUE(item.Object().ActiveSelf());

  item.StartPick(keeper);
  item.StartPick(other);  // in flight: ignored
  scene.AdvanceSeconds(0.4);
  EXPECT_EQ(item.picked, 1);
  EXPECT_TRUE(item.IsPicked());
  EXPECT_FALSE(item.Object().ActiveSelf());
  EXPECT_LT(glm::distance(item.GetTransform().Position(), keeper.GetTransform().Position()), 0.5f)
      << "it flew to the keeper";
}

// A coin landing inside a zone's marker volume must not fly off to the marker and pay out.
TEST_F(PickableItemTest, OnlyABodyEnteringPicksNotAnotherTriggerVolume) {
  CountingPickable& item = Item(0);
  scene.BeginBuild();
  engine::SceneObject& marker = scene.CreateObject("ShopMarker");
  marker.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
  engine::SceneObject& keeper = Picker();
  // This collider is never made a trigger, which is its only difference from the marker's.
  engine::Collider& body = keeper.AddComponent<engine::SphereCollider>();
  scene.EndBuild();
  scene.AdvanceFixedSteps(1);
  item.OnTriggerEnter(*marker.GetComponent<engine::Collider>());
  EXPECT_FALSE(item.IsMovingTowardsTarget());
  item.OnTriggerEnter(body);
  scene.AdvanceSeconds(0.4);
  EXPECT_EQ(item.picked, 1);
}

TEST_F(PickableItemTest, ItemThatStopsBeingPickableInFlightArrivesUncollectedUntilReenabled) {
  CountingPickable& item = Item(0);
  engine::SceneObject& keeper = Picker();
  scene.AdvanceFixedSteps(1);
  item.StartPick(keeper);
  // Switched off after StartPick was accepted, so only a second check on arrival can keep the
  // count at 0.
  item.pickable = false;
  scene.AdvanceSeconds(0.4);
  EXPECT_EQ(item.picked, 0);
  item.Object().SetActive(true);  // the mover switched it off on arrival
  item.pickable = true;
  scene.AdvanceFixedSteps(1);
  item.StartPick(keeper);
  scene.AdvanceSeconds(0.4);
  EXPECT_EQ(item.picked, 1) << "fresh once enabled again";
}

TEST_F(PickableItemTest, WeaponPickableWithAnUnknownIdKeepsItsModels) {
  PickableWeapon& weapon = Spawn<PickableWeapon>("Weapon");
  engine::SceneObject& parent = scene.CreateObject("WeaponParent");
  scene.CreateObject("OldModel", &parent.GetTransform());
  weapon.parentWeapon = &parent;
  weapon.Init("no-such-weapon");
  EXPECT_EQ(weapon.Weapon(), nullptr);
  // Must stop the test on failure, because the next line reads child 0.
  ASSERT_EQ(parent.GetTransform().ChildCount(), 1u);
  EXPECT_FALSE(parent.GetTransform().Child(0)->Object().IsDestroyed());
}

}  // namespace
}  // namespace game::test
