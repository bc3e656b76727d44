/*
 * Checks how a customer queue hands out places, closes up when someone leaves, and feeds the
 * reception that serves it. The tests move customers through the queue by hand: joining it gives a
 * customer a place to walk to, ReachQueue makes it a standing customer, and LeaveCurrentQueue
 * triggers the reordering. The order of the ReachQueue calls therefore matters, because it decides
 * who stands in front. The reception test also steps the scene clock, since coins come out over
 * time.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/pool/ObjectPool.h"
#include "game/shop/CustomerFixture.h"
#include "shop/MoneySpawner.h"
#include "shop/Reception.h"

namespace game::test {
namespace {

class CustomersQueueTest : public CustomerFixture {
 protected:
  // A line queue from the origin towards -z, one metre per place.
  CustomersQueue& LineQueue() {
    CustomersQueue& queue = scene.CreateObject("Line").AddComponent<CustomersQueue>();
    queue._isLineQueue = true;
    queue._distanceInQueue = 1;
    queue._angleQueue = engine::Vec3(0, 0, -1);
    return queue;
  }
  // Must match LineQueue's direction and spacing: Place(2) is (0, 0, -2), the third place.
  static engine::Vec3 Place(int i) { return engine::Vec3(0, 0, -static_cast<float>(i)); }
};

TEST_F(CustomersQueueTest, MarkerQueueHandsOutItsMarkersInTurnAndNeverReorders) {
  CustomersQueue& queue = scene.CreateObject("Markers").AddComponent<CustomersQueue>();
  for (int i = 0; i < 3; ++i) {
    engine::SceneObject& marker = scene.CreateObject("Marker");
    marker.GetTransform().SetPosition(engine::Vec3(static_cast<float>(i), 0, 0));
    queue._positionsInQueue.emplace_back(&marker);
  }
  std::vector<float> xs;
  // Each marker's x is its index, so five requests over three markers read 0, 1, 2, 0, 1.
  for (int i = 0; i < 5; ++i) xs.push_back(queue.GetNextPositionInQueue().x);
  EXPECT_EQ(xs, (std::vector<float>{0, 1, 2, 0, 1}));
  queue.ReorderQueueLine();
  // Five places were handed out, so the next is marker 5 % 3 = 2; a counter reset by the reorder
  // would give 0.
  EXPECT_EQ(queue.GetNextPositionInQueue().x, 2) << "the place counter only grows";
}

TEST_F(CustomersQueueTest, LineClosesUpStandingCustomersFirstThenArrivingOnesAndForgetsWhoLeft) {
  BuildShop();
  CustomersQueue& queue = LineQueue();
  CustomerController& a = CustomerIn(&queue, engine::Vec3(3, 0, 0));
  CustomerController& b = CustomerIn(&queue, engine::Vec3(3, 0, 0));
  CustomerController& c = CustomerIn(&queue, engine::Vec3(3, 0, 0));
  CustomerController& d = CustomerIn(&queue, engine::Vec3(3, 0, 0));
  // c reached its place before b did: standing order is a, c; b and d are still walking.
  a.ReachQueue();
  c.ReachQueue();
  d.LeaveCurrentQueue();  // d gave up before reaching it
  // Taken after d has left, so the later comparison shows whether the reordering sent it anywhere.
  const engine::Vec3 dTarget = d.Destination();

  a.LeaveCurrentQueue();
  // Only c counts here: b holds a place in line but has not reached it.
  EXPECT_EQ(queue.QueueCount(), 1);
  EXPECT_EQ(c.Destination(), Place(0)) << "standing customers first";
  EXPECT_EQ(b.Destination(), Place(1)) << "then the arriving ones";
  EXPECT_EQ(d.Destination(), dTarget) << "a customer that left is not called back";
  EXPECT_EQ(queue.GetNextPositionInQueue(), Place(2));
}

TEST_F(CustomersQueueTest, ReceptionServesEveryWaitingCustomerWithCoinsHalfASecondApart) {
  BuildShop(/*useReception=*/true);
  CustomersQueue& queue = LineQueue();
  Reception& reception = Spawn<Reception>("Reception", [&](Reception& r) { r._queue = &queue; });
  scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(reception.Object().ActiveSelf());
  EXPECT_FALSE(reception.IsInteractable()) << "nobody waits yet";

  std::vector<CustomerController*> waiting;
  for (int i = 0; i < 3; ++i) {
    CustomerController& customer = CustomerIn(&queue, engine::Vec3(2, 0, static_cast<float>(-i)));
    ShrinkedAnimal& ant = Spawn<ShrinkedAnimal>("Ant");
    customer.CollectAnimal(&ant);  // an ant at 10: coins of 6 and 4
    customer.ReachQueue();
    customer.SetState(CustomerState::WaitingToPay);
    waiting.push_back(&customer);
  }
  // Never calls ReachQueue, so it belongs to the queue without being served or counted.
  CustomerController& walking = CustomerIn(&queue, engine::Vec3(5, 0, 5));
  walking.SetState(CustomerState::GoingToPay);
  ASSERT_TRUE(reception.IsInteractable());

  std::vector<engine::ObjectPool*> coinPools;
  for (CustomerController* c : waiting) {
    coinPools.push_back(
        c->Object().GetTransform().Find("Coins")->Object().GetComponent<engine::ObjectPool>());
  }
  const double served = scene.GetTime().Now();
  reception.Interact();
  EXPECT_EQ(queue.QueueCount(), 0) << "all three served";
  for (CustomerController* c : waiting) EXPECT_EQ(c->CurrentState(), CustomerState::Paying);
  EXPECT_EQ(walking.CurrentState(), CustomerState::GoingToPay) << "not yet standing: not served";
  EXPECT_EQ(walking.Destination(), Place(0)) << "and it walks on to the new first place";

  // -1 marks a customer whose first coin has not been seen.
  std::vector<double> firstCoin(3, -1);
  for (int step = 0; step < 80; ++step) {
    for (size_t i = 0; i < 3; ++i) {
      // Fewer free objects than the pool holds means a coin is out. Checking before the step
      // catches the coin released inside Interact itself, at 0.0 s.
      if (firstCoin[i] < 0 && coinPools[i]->Count() > coinPools[i]->FreeCount()) {
        firstCoin[i] = scene.GetTime().Now() - served;
      }
    }
    scene.AdvanceFixedSteps(1);
  }
  EXPECT_NEAR(firstCoin[0], 0.0, 1e-6);
  // The tolerance is one fixed step of 0.02 s plus rounding, as coins are noticed only between
  // steps.
  EXPECT_NEAR(firstCoin[1], 0.5, 0.021);
  EXPECT_NEAR(firstCoin[2], 1.0, 0.021);
}

}  // namespace
}  // namespace game::test
