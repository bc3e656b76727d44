#include <gtest/gtest.h>

#include <vector>

#include "engine/pool/ObjectPool.h"
#include "game/shop/CustomerFixture.h"
#include "shop/PickableCoin.h"
#include "shop/ShrinkedRareArea.h"

namespace game::test {
namespace {

class CustomerControllerTest : public CustomerFixture {
 protected:
  engine::SceneObject& Icon(CustomerController& c, const std::string& name) {
    // Neither lookup is checked, so `name` must be a child of Bubble in the customer template:
    // Wish, Buy, Watch, Collecting or Done.
    return c.Object().GetTransform().Find("Bubble")->Find(name)->Object();
  }
  std::vector<int32_t> CoinValues() const {
    std::vector<int32_t> values;
    for (PickableCoin* coin : scene.FindComponents<PickableCoin>()) values.push_back(coin->Value());
    return values;
  }
};

// Scheduled calls outlive a deactivation: the "done" icon of a visit must not pop up on the next one.
TEST_F(CustomerControllerTest, PooledCustomerDropsThePreviousVisitsDoneIcon) {
  BuildShop(/*useReception=*/true);
  // It starts 1 m short of the exit at z = 15. At 4 m/s it is gone well before the icon's 1 s is
  // up, so the call is still pending when the customer is switched off.
  CustomerController& customer = CustomerIn(nullptr, engine::Vec3(0, 0, 14));
  scene.AdvanceFixedSteps(1);
  customer.SetState(CustomerState::WaitingToPay);
  customer.OnPurchaseSucceed(0);  // nothing to pay: leaves at once, the done icon due in 1 s
  ASSERT_EQ(customer.CurrentState(), CustomerState::Leaving);
  ASSERT_TRUE(StepUntil([&] { return !customer.Object().ActiveSelf(); }, 100)) << "reached the exit";

  customer.Object().SetActive(true);  // taken from the pool again
  EXPECT_EQ(customer.CurrentState(), CustomerState::Entering);
  // Longer than the icon's 1 s delay, so a call left over from the first visit would have fired by
  // now.
  scene.AdvanceSeconds(1.5);
  EXPECT_FALSE(Icon(customer, "Done").ActiveSelf());
}

TEST_F(CustomerControllerTest, WaitingCustomerMovesToAnotherGardenOfItsTypeWhenACreatureLandsThere) {
  BuildShop(/*useReception=*/false);
  // BuildShop sets this to true, so it is cleared afterwards; front() below must be the customer
  // the test spawns itself.
  manager->_isSpawnBrainEnabled = false;
  ShrinkedArea& west = OpenGarden(AreaType::Area1, 3, engine::Vec3(-5, 0, 0));
  ShrinkedArea& east = OpenGarden(AreaType::Area1, 3, engine::Vec3(5, 0, 0));
  scene.AdvanceFixedSteps(1);
  manager->SpawnSingleCustomer(AnimalType::Ant);
  CustomerController& customer = *manager->Customers().front();
  EXPECT_EQ(customer.TargetShrinkedArea(), &east) << "both empty: the first one sends it to the second";
  ASSERT_TRUE(StepUntil([&] { return customer.CurrentState() == CustomerState::WaitingToCollect; }, 500));
  EXPECT_EQ(east.CustomerQueue()->QueueCount(), 1);
  EXPECT_EQ(Icon(customer, "Wish").ActiveSelf(), true);

  ShrinkedAnimal& ant = Land(west);
  // No step runs between the landing and these checks, so the customer must switch gardens inside
  // the Land call, through the channel the garden raises.
  EXPECT_EQ(customer.TargetShrinkedArea(), &west);
  EXPECT_EQ(customer.CurrentState(), CustomerState::ReachingShrinkedArea);
  EXPECT_EQ(east.CustomerQueue()->QueueCount(), 0) << "it left the first queue";
  ASSERT_TRUE(StepUntil([&] { return customer.PurchasedAnimal() != nullptr; }, 500));
  EXPECT_EQ(customer.PurchasedAnimal(), &ant);
  EXPECT_EQ(customer.CurrentState(), CustomerState::CollectingAnimal);
}

// A customer at a garden that stays empty gives up after its patience, but only once its waiting holds
// the shop up: every place in the shop is taken while another garden has creatures nobody waits for.
// Leaving frees a place for a customer of those. No patience waits for ever.
TEST_F(CustomerControllerTest, ACustomerAtAnEmptyGardenGivesUpOnlyWhenItHoldsTheShopUp) {
  BuildShop(/*useReception=*/false);
  manager->_isSpawnBrainEnabled = false;
  manager->_maxCustomers = 3;
  ShrinkedArea& ants = OpenGarden(AreaType::Area1, 3, engine::Vec3(-5, 0, 0));
  ShrinkedArea& ladyBugs = OpenGarden(AreaType::Area2, 3, engine::Vec3(5, 0, 0));
  scene.AdvanceFixedSteps(1);
  Land(ladyBugs);  // nobody comes for it: the spawning is off
  const auto spawn = [&](float patience) -> CustomerController& {
    manager->SpawnSingleCustomer(AnimalType::Ant);
    CustomerController& c = *manager->Customers().back();
    c._patienceAtEmptyGarden = patience;
    return c;
  };
  CustomerController& impatient = spawn(10);
  CustomerController& patient = spawn(0);
  ASSERT_TRUE(StepUntil([&] { return impatient.CurrentState() == CustomerState::WaitingToCollect; }, 500));
  scene.AdvanceSeconds(12);
  EXPECT_EQ(impatient.CurrentState(), CustomerState::WaitingToCollect) << "a place is free: nothing held up";

  manager->_maxCustomers = 2;  // now the two of them fill the shop
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(impatient.CurrentState(), CustomerState::Leaving);
  EXPECT_EQ(impatient.PurchasedAnimal(), nullptr);
  EXPECT_EQ(patient.CurrentState(), CustomerState::WaitingToCollect);
  EXPECT_EQ(ants.CustomerQueue()->QueueCount(), 1) << "only the patient one is left in the line";
}

TEST_F(CustomerControllerTest, RareCreatureIsWatchedAndPaidForBeforeTheGarden) {
  BuildShop(/*useReception=*/false);
  manager->_isSpawnBrainEnabled = false;
  OpenGarden(AreaType::Area1, 3, engine::Vec3(-5, 0, 0));
  engine::SceneObject& spot = scene.CreateObject("WatchSpot");
  spot.GetTransform().SetPosition(engine::Vec3(6, 0, -6));
  ShrinkedRareArea& rare = Spawn<ShrinkedRareArea>("Rare", [&](ShrinkedRareArea& r) {
    r._areaType = AreaType::Area1;
    r._interactionPoints.emplace_back(&spot);
  });
  rare.GetTransform().SetPosition(engine::Vec3(8, 0, -6));
  rare.InitOnEnable();
  rare.SetPurchased();
  rare.PlaceAnimal(&Spawn<ShrinkedAnimal>("RareAnt"));
  // BuildShop leaves the level without this area, so it is listed by hand before the customer
  // spawns and picks its first goal.
  level->_shrinkedRareAreas.emplace_back(&rare);
  scene.AdvanceFixedSteps(1);

  manager->SpawnSingleCustomer(AnimalType::Ant);
  CustomerController& customer = *manager->Customers().front();
  EXPECT_EQ(customer.CurrentState(), CustomerState::GoingToRareAnimal)
      << "chance 1 and an occupied rare garden";
  ASSERT_TRUE(StepUntil([&] { return customer.CurrentState() == CustomerState::WatchingRareAnimal; }, 500));
  EXPECT_TRUE(Icon(customer, "Watch").ActiveSelf());
  EXPECT_TRUE(CoinValues().empty());
  ASSERT_TRUE(StepUntil([&] { return customer.CurrentState() != CustomerState::WatchingRareAnimal; }, 100));
  EXPECT_EQ(customer.CurrentState(), CustomerState::ReachingShrinkedArea);
  // Coins leave 0.2 s apart, so one second is enough for both.
  scene.AdvanceSeconds(1);
  EXPECT_EQ(CoinValues(), (std::vector<int32_t>{6, 4})) << "the rare creature's price of 10, in coins";
  EXPECT_NE(customer.CurrentState(), CustomerState::Leaving)
      << "without the reception it goes on to the garden";
}

}  // namespace
}  // namespace game::test
