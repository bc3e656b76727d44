#include <limits>
#include <vector>

#include "engine/nav/NavTestSupport.h"

namespace engine::test {
namespace {

// Customers (the shop's walkers: radius 0.35, 3.2 m/s) walking through a door to a queue, then moving
// up it place by place: they meet in the door and along the queue, where the crowd keeps them apart.
class NavQueueTest : public NavTest {
 protected:
  static constexpr int kCustomers = 10;
  static constexpr float kSpacing = 1.0f;  // metres between places in the queue
  // Closer than this two customers would stand inside each other (radii 0.35: touching at 0.7).
  static constexpr float kClosest = 0.55f;

  void SetUp() override {
    Floor(24);
    // A wall across the floor with a door 3 m wide in its middle (2 m walkable, less the agent radius).
    Obstacle(-6.75f, 0, Vec3(10.5f, 3, 0.5f));
    Obstacle(6.75f, 0, Vec3(10.5f, 3, 0.5f));
    ASSERT_TRUE(nav.Build()) << nav.LastError();
    for (int i = 0; i < kCustomers; ++i) {
      NavAgent& a = Agent(Vec3(-4.5f + static_cast<float>(i), 0, -6.0f - static_cast<float>(i % 3) * 1.5f),
                          3.2f, "customer");
      a.SetRadius(0.35f);
      a.SetAcceleration(10);
      a.SetStoppingDistance(0.2f);
      ASSERT_TRUE(a.IsOnNavMesh());
      customers.push_back(&a);
    }
  }

  static Vec3 Place(int i) { return Vec3(0, 0, 2 + kSpacing * static_cast<float>(i)); }

  // Steps until no customer walks (at most `maxSteps`); the closest two came while it ran.
  float WalkAll(int maxSteps) {
    float closest = std::numeric_limits<float>::max();
    for (int step = 0; step < maxSteps; ++step) {
      Steps(1);
      bool walking = false;
      for (size_t i = 0; i < customers.size(); ++i) {
        walking = walking || customers[i]->HasPath();
        for (size_t j = i + 1; j < customers.size(); ++j) {
          closest = std::min(closest, FlatDistance(customers[i]->GetTransform().Position(),
                                                   customers[j]->GetTransform().Position()));
        }
      }
      if (!walking) break;
    }
    return closest;
  }

  std::vector<NavAgent*> customers;
};

TEST_F(NavQueueTest, CustomersThroughADoorIntoAQueueKeepApartAndReachTheirPlaces) {
  for (int i = 0; i < kCustomers; ++i)
    ASSERT_TRUE(customers[static_cast<size_t>(i)]->SetDestination(Place(i)));
  EXPECT_GT(WalkAll(1500), kClosest);
  for (int i = 0; i < kCustomers; ++i) {
    const NavAgent& c = *customers[static_cast<size_t>(i)];
    EXPECT_FALSE(c.HasPath()) << "customer " << i << " never reached the queue";
    EXPECT_LT(FlatDistance(c.GetTransform().Position(), Place(i)), 0.45f) << "customer " << i;
  }

  // The first one is served and leaves through the door; the others move up one place each.
  ASSERT_TRUE(customers[0]->SetDestination(Vec3(6, 0, -8)));
  for (int i = 1; i < kCustomers; ++i)
    ASSERT_TRUE(customers[static_cast<size_t>(i)]->SetDestination(Place(i - 1)));
  EXPECT_GT(WalkAll(1500), kClosest);
  EXPECT_LT(FlatDistance(customers[0]->GetTransform().Position(), Vec3(6, 0, -8)), 0.45f);
  for (int i = 1; i < kCustomers; ++i) {
    EXPECT_LT(FlatDistance(customers[static_cast<size_t>(i)]->GetTransform().Position(), Place(i - 1)), 0.45f)
        << "customer " << i;
  }
}

}  // namespace
}  // namespace engine::test
