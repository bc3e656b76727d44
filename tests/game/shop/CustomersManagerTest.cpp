/*
 * Runs the customer manager in a live scene to pin down when customers spawn, which animal each
 * one wants and which garden a lookup returns. Each test builds the shop first, then opens gardens
 * with a given capacity, lands animals in them and advances scene time. Landings become wishes in
 * a normal or a high-priority queue, and spawning takes wishes out of them again. Tests that need
 * spawning without chance set the manager's fields through the callback given to the shop builder.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/shop/CustomerFixture.h"
#include "shop/CustomerLooks.h"

namespace game::test {
namespace {

class CustomersManagerTest : public CustomerFixture {
 protected:
  // Customers in the shop that came for `type`, in spawn order.
  std::vector<AnimalType> Wishes() const {
    std::vector<AnimalType> out;
    for (const auto& c : manager->Customers()) out.push_back(c->DesiredAnimal());
    return out;
  }
};

TEST_F(CustomersManagerTest, SpawnsNobodyWithoutAnOpenGardenAndNoMoreThanTheGardensHold) {
  BuildShop(true, [](CustomersManager& m) { m._minCustomers = 100; });  // no draws: spawn whenever allowed
  manager->ForceSpawnCustomers({AreaType::Area1, AreaType::Area1});
  scene.AdvanceSeconds(3);
  EXPECT_TRUE(manager->Customers().empty()) << "no garden open: not even forced customers";

  OpenGarden(AreaType::Area1, 2, engine::Vec3(-5, 0, 0));
  OpenGarden(AreaType::Area2, 3, engine::Vec3(5, 0, 0));
  ASSERT_EQ(manager->MaxShrinkedAreasCapacity(), 5);
  // At one spawn per 0.5 s, ten seconds leave room for far more than five customers, so the
  // capacity of 2 + 3 is what stops the count, not the time.
  scene.AdvanceSeconds(10);
  EXPECT_EQ(manager->Customers().size(), 5u) << "capacity 5 caps the shop below _maxCustomers 10";
  EXPECT_TRUE(manager->IsMaxCustomers());
}

TEST_F(CustomersManagerTest, AtOrBelowMinCustomersWishesSpawnEveryDelayWithoutADraw) {
  BuildShop(true, [](CustomersManager& m) { m._spawnMatchingCustomerChance = 0; });  // a draw never wins
  ShrinkedArea& garden = OpenGarden(AreaType::Area1, 5, engine::Vec3(0, 0, 0));
  scene.AdvanceFixedSteps(1);  // the manager's start
  // Four landings in a garden for five leave it short of full, so the wishes go to the normal
  // queue and not to the high-priority one.
  for (int i = 0; i < 4; ++i) Land(garden);
  ASSERT_EQ(manager->CustomersToSpawn().size(), 4u);

  std::vector<double> spawnTimes;
  size_t seen = 0;
  for (int step = 0; step < 100; ++step) {  // 2 s: nobody has reached a garden yet
    scene.AdvanceFixedSteps(1);
    // Stepping one fixed step at a time and noting the clock only when the count changes gives
    // each spawn's time to the exact step.
    if (manager->Customers().size() != seen) {
      seen = manager->Customers().size();
      spawnTimes.push_back(scene.GetTime().Now());
    }
  }
  // 0, 1 and 2 customers are "few" (_minCustomers 2): three spawns 0.5 s apart; the fourth wish waits
  // for a draw that never succeeds.
  ASSERT_EQ(spawnTimes.size(), 3u);
  EXPECT_NEAR(spawnTimes[1] - spawnTimes[0], 0.5, 1e-6);
  EXPECT_NEAR(spawnTimes[2] - spawnTimes[1], 0.5, 1e-6);
  // Each spawn uses up its wish: 4 landed - 3 spawned = 1 left.
  EXPECT_EQ(manager->CustomersToSpawn().size(), 1u);
}

TEST_F(CustomersManagerTest, FullGardensAndMissionsComeFirstAndOnlyThemWhileTheBrainIsOff) {
  BuildShop(true, [](CustomersManager& m) { m._minCustomers = 100; });
  ShrinkedArea& ants = OpenGarden(AreaType::Area1, 5, engine::Vec3(-5, 0, 0));
  ShrinkedArea& bugs = OpenGarden(AreaType::Area2, 1, engine::Vec3(5, 0, 0));
  scene.AdvanceFixedSteps(1);  // the manager's start
  Land(ants);
  Land(ants);
  Land(bugs);  // fills the ladybug garden: a high-priority wish
  ASSERT_EQ(manager->CustomersToSpawn().size(), 2u);
  ASSERT_EQ(manager->CustomersToSpawnHighPriority().size(), 1u);
  // Stopping before 2 s matters: with the minimum at 100, a further customer could come then even
  // without a wish.
  scene.AdvanceSeconds(1.6);  // spawns at 0.5, 1 and 1.5 s
  EXPECT_EQ(Wishes(), (std::vector<AnimalType>{AnimalType::LadyBug, AnimalType::Ant, AnimalType::Ant}));

  // Tutorial: landings queue nothing; a mission's forced customer still comes.
  manager->_isSpawnBrainEnabled = false;
  Land(ants);
  EXPECT_TRUE(manager->CustomersToSpawn().empty());
  // The list states the total demand, not an addition: three ants wanted - two present = one to
  // queue, and one ladybug - one present = none.
  manager->ValidateCustomersInShop({AreaType::Area1, AreaType::Area1, AreaType::Area1, AreaType::Area2});
  ASSERT_EQ(manager->CustomersToSpawnHighPriority().size(), 1u) << "two ant customers and one ladybug are in";
  // One second covers two spawn delays, yet only the forced customer arrives.
  scene.AdvanceSeconds(1);
  EXPECT_EQ(Wishes().size(), 4u);
  EXPECT_EQ(Wishes().back(), AnimalType::Ant);
}

TEST_F(CustomersManagerTest, TwoGardensOfTheWantedTypeSkipAnEmptyOrCrowdedFirstOne) {
  BuildShop();
  // With a capacity of 1, a single landing fills a garden and a single queued customer crowds it.
  ShrinkedArea& first = OpenGarden(AreaType::Area1, 1, engine::Vec3(-5, 0, 0));
  ShrinkedArea& second = OpenGarden(AreaType::Area1, 1, engine::Vec3(5, 0, 0));
  ShrinkedArea& bugs = OpenGarden(AreaType::Area2, 1, engine::Vec3(0, 0, 8));
  scene.AdvanceSeconds(0.6);              // past the gardens' collider delay
  manager->_isSpawnBrainEnabled = false;  // nobody comes by themselves

  EXPECT_EQ(manager->GetShrinkedArea(AnimalType::Ant), &second) << "the first is empty";
  Land(first);
  EXPECT_EQ(manager->GetShrinkedArea(AnimalType::Ant), &first) << "the second is empty";
  Land(second);
  CustomerController& standing = CustomerIn(first.CustomerQueue(), engine::Vec3(-5, 0, -3));
  // Called directly, so the garden counts as full of customers without any scene time for walking.
  standing.ReachQueue();
  ASSERT_TRUE(first.IsFullCustomers());
  EXPECT_EQ(manager->GetShrinkedArea(AnimalType::Ant), &second) << "the first is full of customers";
  // This fallback returns the first garden even though it is still crowded.
  EXPECT_EQ(manager->GetShrinkedArea(AnimalType::Bee), &first) << "no garden of the type: the first open one";
  // No ladybug has landed here, but an empty garden is still returned when it is the only one of
  // its type.
  EXPECT_EQ(manager->GetShrinkedArea(AnimalType::LadyBug), &bugs);
}

TEST_F(CustomersManagerTest, EachCustomerShowsOneOfItsLooksAndTheLooksVary) {
  BuildShop(true, [](CustomersManager& m) { m._minCustomers = 100; });
  // Room for 12 exceeds the shop's limit of 10, so the garden does not hold back the ten customers
  // needed below.
  OpenGarden(AreaType::Area1, 12, engine::Vec3(0, 0, 0));
  scene.AdvanceSeconds(7);
  ASSERT_GE(manager->Customers().size(), 10u);
  std::vector<int> shown(3, 0);
  for (const auto& ref : manager->Customers()) {
    const CustomerLooks* looks = ref->Object().GetComponent<CustomerLooks>();
    ASSERT_NE(looks, nullptr);
    int active = 0;
    for (const auto& variant : looks->variants) active += variant->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(active, 1);
    // Both bounds are asserted, ending the test on failure, because the value indexes two vectors
    // below.
    ASSERT_GE(looks->Shown(), 0);
    ASSERT_LT(looks->Shown(), 3);
    EXPECT_TRUE(looks->variants[static_cast<size_t>(looks->Shown())]->ActiveSelf());
    ++shown[static_cast<size_t>(looks->Shown())];
  }
  for (int count : shown) EXPECT_GT(count, 0) << "ten customers in three looks: each look comes up";
}

}  // namespace
}  // namespace game::test
