/*
 * Follows an accessories stand through selling, refilling and running empty. The helper builds the
 * stand with a pool of three hats, three slots, a refill point and an empty sign; the test then
 * takes items, refills once and sells out. The refill point and the sign are switched on and off
 * by the stock, so they are checked after each change.
 */
#include <gtest/gtest.h>

#include "engine/pool/ObjectPool.h"
#include "game/shop/CustomerFixture.h"
#include "presentation/PlayerInteractionPoint.h"
#include "shop/AccessoriesStand.h"
#include "shop/AccessoryItem.h"

namespace game::test {
namespace {

class AccessoriesStandTest : public CustomerFixture {
 protected:
  // Pool size, capacity and slot count are all 3, so a full stand uses up the whole pool.
  AccessoriesStand& Stand() {
    engine::ObjectPool& pool = Spawn<engine::ObjectPool>("Hats", [&](engine::ObjectPool& p) {
      p.prefab = &TemplateAt("scenes/templates/Hat.json");
      p.size = 3;
    });
    point = &Spawn<PlayerInteractionPoint>("RefillPoint");
    empty = &scene.CreateObject("EmptySign");
    AccessoriesStand& stand = Spawn<AccessoriesStand>("Stand", [&](AccessoriesStand& s) {
      s._pricePerItem = 4;
      s._capacity = 3;
      s._objectPooler = &pool;
      s._interactionPoint = point;
      s._indicatorEmpty = empty;
      for (int i = 0; i < 3; ++i) {
        engine::SceneObject& slot = scene.CreateObject("Slot");
        // A slot's x equals its index, which lets the test tell from an item's position which slot
        // it stands in.
        slot.GetTransform().SetPosition(engine::Vec3(static_cast<float>(i), 1, 0));
        s._spawnPoints.emplace_back(&slot);
      }
    });
    // The stand needs this step to fill its slots before the test looks at it.
    scene.AdvanceFixedSteps(1);
    return stand;
  }
  PlayerInteractionPoint* point = nullptr;
  engine::SceneObject* empty = nullptr;
};

TEST_F(AccessoriesStandTest, ItemsLeaveFromTheTopAndARefillFillsOnlyTheEmptiedSlots) {
  AccessoriesStand& stand = Stand();
  ASSERT_EQ(stand.RemainingItems(), 3);
  EXPECT_FALSE(point->Object().ActiveSelf()) << "a full stand has no refill point";
  EXPECT_FALSE(empty->ActiveSelf());
  EXPECT_EQ(point->Interactable(), &stand);

  AccessoryItem* top = stand.GetItem();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->GetTransform().Position().x, 2.0f) << "the last filled slot goes first";
  EXPECT_EQ(top->Price(), 4);
  EXPECT_TRUE(point->Object().ActiveSelf());
  // Worn away by a customer who then left: the item went back to the pool under that customer.
  engine::SceneObject& wearer = scene.CreateObject("Customer");
  top->GetTransform().SetParent(&wearer.GetTransform(), true);
  top->Object().SetActive(false);
  wearer.SetActive(false);

  // Two of the three hats are still on the stand, so the free one is the hat left under the hidden
  // customer. It has to be moved back under the stand, or it would stay invisible with that
  // customer.
  stand.Interact();
  ASSERT_EQ(stand.RemainingItems(), 3);
  EXPECT_EQ(stand.Items().back()->GetTransform().Position().x, 2.0f) << "refilled at slot index 2";
  EXPECT_TRUE(stand.Items().back()->Object().ActiveInHierarchy())
      << "back on the stand, not on the gone customer";
  EXPECT_FALSE(point->Object().ActiveSelf());

  for (int i = 0; i < 3; ++i) EXPECT_EQ(stand.GetItem()->Price(), 4);
  EXPECT_TRUE(stand.IsEmpty());
  EXPECT_TRUE(empty->ActiveSelf()) << "the empty sign";
  // An empty stand gives a null item, so callers must check the result.
  EXPECT_EQ(stand.GetItem(), nullptr);
}

}  // namespace
}  // namespace game::test
