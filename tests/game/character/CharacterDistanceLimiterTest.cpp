// The distance limiter: the edge is allowed, beyond it the object is put back or knocked back once
// per knockback.

#include <gtest/gtest.h>

#include "character/CharacterDistanceLimiter.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

constexpr float kTolerance = 1e-3f;

class CharacterDistanceLimiterTest : public GameFixture {
 protected:
  // A limiter of radius 10 around a centre at (5, 0, 5), on an object at the centre.
  CharacterDistanceLimiter& SpawnLimiter(bool useKnockback) {
    center = &scene.CreateObject("Center");
    center->GetTransform().SetPosition(kCenter);
    CharacterDistanceLimiter& limiter =
        Spawn<CharacterDistanceLimiter>("Keeper", [&](CharacterDistanceLimiter& l) {
          l.posCenter = center;
          l.maxDistance = 10;
          l.useKnockback = useKnockback;
          l.knockbackDuration = 0.5f;
          l.knockbackEndDelay = 0.3f;
        });
    limiter.GetTransform().SetPosition(kCenter);
    return limiter;
  }

  engine::Vec3 PositionOf(const CharacterDistanceLimiter& l) const { return l.GetTransform().Position(); }

  static constexpr engine::Vec3 kCenter{5, 0, 5};
  engine::SceneObject* center = nullptr;
};

TEST_F(CharacterDistanceLimiterTest, OnTheEdgeStaysBeyondItIsPutBackOnTheEdge) {
  struct Case {
    const char* what;
    engine::Vec3 offset;
    engine::Vec3 expected;
  };
  const Case cases[] = {
      {"inside", {3, 0, -4}, {3, 0, -4}},
      {"exactly on the edge", {6, 0, 8}, {6, 0, 8}},
      {"one unit beyond", {0, 0, -11}, {0, 0, -10}},
      {"far beyond, in 3D", {0, 30, 40}, {0, 6, 8}},
  };
  for (const Case& c : cases) {
    CharacterDistanceLimiter& limiter = SpawnLimiter(false);
    limiter.GetTransform().SetPosition(kCenter + c.offset);
    EXPECT_EQ(limiter.IsDistanceValid(kCenter + c.offset), c.expected == c.offset) << c.what;
    scene.AdvanceFixedSteps(1);
    EXPECT_NEAR(glm::distance(PositionOf(limiter), kCenter + c.expected), 0, kTolerance) << c.what;
    scene.Destroy(limiter.Object());
    scene.Destroy(*center);
  }
}

TEST_F(CharacterDistanceLimiterTest, KnockbackEasesInwardsOncePerKnockback) {
  CharacterDistanceLimiter& limiter = SpawnLimiter(true);
  limiter.GetTransform().SetPosition(kCenter + engine::Vec3(11, 0, 0));
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(limiter.IsKnockback());

  // While the knockback runs, the object can stray further without a second push.
  scene.AdvanceSeconds(0.2);
  const engine::Vec3 halfway = PositionOf(limiter);
  EXPECT_LT(halfway.x, kCenter.x + 11);
  EXPECT_GT(halfway.x, kCenter.x + 9.5f);

  scene.AdvanceSeconds(0.32);  // the 0.5 s move is over: 95 % of the radius
  EXPECT_NEAR(glm::distance(PositionOf(limiter), kCenter + engine::Vec3(9.5f, 0, 0)), 0, kTolerance);
  EXPECT_TRUE(limiter.IsKnockback()) << "resting for the end delay";
  limiter.GetTransform().SetPosition(kCenter + engine::Vec3(0, 0, 12));
  scene.AdvanceSeconds(0.2);
  EXPECT_NEAR(glm::distance(PositionOf(limiter), kCenter + engine::Vec3(0, 0, 12)), 0, kTolerance)
      << "no push during the end delay";

  scene.AdvanceSeconds(0.2);  // the end delay is over: the next check pushes again
  EXPECT_TRUE(limiter.IsKnockback());
  scene.AdvanceSeconds(0.6);
  EXPECT_NEAR(glm::distance(PositionOf(limiter), kCenter + engine::Vec3(0, 0, 9.5f)), 0, kTolerance);
}

TEST_F(CharacterDistanceLimiterTest, WithoutACentreNothingIsLimited) {
  CharacterDistanceLimiter& limiter = SpawnLimiter(false);
  scene.Destroy(*center);
  limiter.GetTransform().SetPosition(engine::Vec3(100, 0, 0));
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(PositionOf(limiter), engine::Vec3(100, 0, 0));
}

}  // namespace
}  // namespace game::test
