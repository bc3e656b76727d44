#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Math.h"

namespace engine::test {
namespace {

// LookRotation turns +z onto the direction (any length) and keeps +y up where it can.
TEST(LookRotation, TurnsForwardOntoTheDirectionWithTheWorldUp) {
  const Vec3 directions[] = {{0, 0, 1},      {0, 0, -3}, {2, 0, 0}, {1, 1, 1},
                             {-0.5f, -2, 4}, {0, 5, 0},  {0, -1, 0}};
  for (const Vec3& direction : directions) {
    SCOPED_TRACE(testing::Message() << direction.x << "," << direction.y << "," << direction.z);
    const Quat q = LookRotation(direction);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(q * Vec3(0, 0, 1), glm::normalize(direction), 1e-5f)));
    const Vec3 right = q * Vec3(1, 0, 0);
    EXPECT_NEAR(right.y, 0.0f, 1e-5f);  // no roll: the right axis stays level
  }
}

TEST(LookRotation, IsTheIdentityForAZeroDirection) {
  EXPECT_EQ(LookRotation(Vec3(0)), IdentityRotation());
  EXPECT_EQ(LookRotation(Vec3(1e-7f, 0, 0)), IdentityRotation());
}

}  // namespace
}  // namespace engine::test
