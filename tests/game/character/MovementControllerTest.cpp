// The creature mover: arrival events (repeated, and the repeat-invoke cut-off), turning and walking
// switches, following.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "character/MovementController.h"
#include "engine/core/Callback.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

constexpr float kTolerance = 1e-3f;

// Counts the mover's arrival events; `onArrival` runs inside each.
class ArrivalSpy final : public engine::Component {
 public:
  int arrivals = 0;
  std::function<void()> onArrival;
  void Count() {
    ++arrivals;
    if (onArrival) onArrival();
  }
};

class MovementControllerTest : public GameFixture {
 protected:
  MovementController& SpawnMover(const std::function<void(MovementController&)>& configure = {}) {
    MovementController& mover = Spawn<MovementController>("Creature", [&](MovementController& m) {
      m._speedMovementDefault = 0.05f;
      m._speedRotationDefault = 5;
      if (configure) configure(m);
    });
    spy = &scene.CreateObject("Spy").AddComponent<ArrivalSpy>();
    mover.OnReachedDestination.Add(engine::Callback<>(spy, &ArrivalSpy::Count));
    return mover;
  }

  static float Yaw(const engine::Transform& t) {
    const engine::Vec3 f = t.Forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  ArrivalSpy* spy = nullptr;
};

TEST_F(MovementControllerTest, ArrivalIsRaisedAtEveryFixedStepWithinRange) {
  MovementController& mover = SpawnMover();
  mover.SetIsMovementForebidden(true);
  mover.SetDestination(engine::Vec3(0, 0, 1));  // exactly at _minDistanceToDestination
  scene.AdvanceFixedSteps(5);
  EXPECT_EQ(spy->arrivals, 5);
  EXPECT_FLOAT_EQ(mover.DistanceFromTarget(), 1);

  mover.SetDestination(engine::Vec3(0, 0, 1.01f));
  scene.AdvanceFixedSteps(5);
  EXPECT_EQ(spy->arrivals, 5) << "just out of range";
}

// With repeat invoke on, a mover that stayed out of range for longer than the delay after its last
// arrival stops checking until it is reset; with it off, it always checks.
TEST_F(MovementControllerTest, RepeatInvokeStopsCheckingOnceTheDelayHasPassedSinceTheLastArrival) {
  struct Case {
    const char* what;
    bool repeatInvoke;
    float secondsAway;
    bool arrivesOnReturn;
  };
  const Case cases[] = {
      {"repeat off", false, 5, true},
      {"repeat on, away longer than the delay", true, 5, false},
      {"repeat on, back within the delay", true, 3, true},
  };
  for (const Case& c : cases) {
    MovementController& mover = SpawnMover([&](MovementController& m) {
      m._repeatInvoke = c.repeatInvoke;
      m._repeatInvokeDelay = 4;
    });
    mover.SetIsMovementForebidden(true);
    mover.SetDestination(engine::Vec3(0, 0, 0.5f));
    scene.AdvanceFixedSteps(3);
    ASSERT_EQ(spy->arrivals, 3) << c.what;

    mover.GetTransform().SetPosition(engine::Vec3(20, 0, 0));
    scene.AdvanceSeconds(c.secondsAway);
    mover.GetTransform().SetPosition(engine::Vec3(0, 0, 0));
    scene.AdvanceFixedSteps(1);
    EXPECT_EQ(spy->arrivals, c.arrivesOnReturn ? 4 : 3) << c.what;

    mover.ResetInvoke();
    scene.AdvanceFixedSteps(1);
    EXPECT_EQ(spy->arrivals, c.arrivesOnReturn ? 5 : 4) << c.what << ": checked again after ResetInvoke";
    scene.Destroy(mover.Object());
    scene.Destroy(spy->Object());
  }
}

// A listener that sends the mover on from inside the arrival event: the new destination starts
// unreached, so with repeat invoke on the mover still arrives there after more than the delay.
TEST_F(MovementControllerTest, ANewDestinationSetOnArrivalIsStillReachedWithRepeatInvoke) {
  MovementController& mover = SpawnMover([](MovementController& m) {
    m._repeatInvoke = true;
    m._repeatInvokeDelay = 4;
  });
  bool sentOn = false;
  float arrivedAtZ = -1;
  spy->onArrival = [&] {
    if (!sentOn) {
      sentOn = true;
      mover.SetDestination(engine::Vec3(0, 0, 15));  // 14 units to walk at 2.5 units per second
    } else if (arrivedAtZ < 0) {
      arrivedAtZ = mover.GetTransform().Position().z;
      mover.SetIsMovementForebidden(true);
    }
  };
  mover.SetDestination(engine::Vec3(0, 0, 0.5f));
  scene.AdvanceSeconds(7);
  EXPECT_NEAR(arrivedAtZ, 14, 0.06f);
}

TEST_F(MovementControllerTest, TurningAndWalkingAreSwitchedApart) {
  struct Case {
    const char* what;
    bool movementForbidden;
    bool rotationForbidden;
    engine::Vec3 position;  // after 2 s; NaN x: anywhere nearer the destination
    float yaw;              // NaN: past a half turn towards it
  };
  const float any = std::nanf("");
  const Case cases[] = {
      {"both on: walks towards the destination", false, false, {any, 0, 0}, any},
      {"movement forbidden: still turns", true, false, {0, 0, 0}, 90},
      {"rotation forbidden: walks straight ahead", false, true, {0, 0, 100 * 0.05f}, 0},
  };
  for (const Case& c : cases) {
    MovementController& mover = SpawnMover();
    mover.SetIsMovementForebidden(c.movementForbidden);
    mover.SetIsRotationForebidden(c.rotationForbidden);
    const engine::Vec3 destination(10, 0, 0);  // a quarter turn to the right
    mover.SetDestination(destination);
    scene.AdvanceSeconds(2);
    const engine::Transform& t = mover.GetTransform();
    if (std::isnan(c.position.x)) {
      EXPECT_LT(glm::distance(t.Position(), destination), 7) << c.what;
      EXPECT_GT(Yaw(t), 45) << c.what;
    } else {
      EXPECT_NEAR(glm::distance(t.Position(), c.position), 0, kTolerance) << c.what;
      EXPECT_NEAR(Yaw(t), c.yaw, 0.5f) << c.what;
    }
    EXPECT_NEAR(t.Position().y, 0, kTolerance) << c.what << ": turns about the vertical only";
    scene.Destroy(mover.Object());
    scene.Destroy(spy->Object());
  }
}

TEST_F(MovementControllerTest, RotateInAngleTurnsWhenNotTurningTowardsTheDestination) {
  MovementController& mover = SpawnMover();
  mover.SetIsMovementForebidden(true);
  mover.SetToRotateTowardsDestination(false);
  mover.RotateInAngle(-90);
  scene.AdvanceSeconds(2);
  EXPECT_NEAR(Yaw(mover.GetTransform()), -90, 0.5f);

  mover.CalcRotationTowards(engine::Vec3(0, 0, 0));  // no direction: the wanted facing stays
  scene.AdvanceSeconds(1);
  EXPECT_NEAR(Yaw(mover.GetTransform()), -90, 0.5f);
}

TEST_F(MovementControllerTest, FollowsAMovingObjectAndHeadsForWhereItWasOnceItIsGone) {
  MovementController& mover = SpawnMover([](MovementController& m) { m._minDistanceToDestination = 0.5f; });
  spy->onArrival = [&mover] { mover.SetIsMovementForebidden(true); };  // stop on arrival
  engine::SceneObject& leader = scene.CreateObject("Leader");
  leader.GetTransform().SetPosition(engine::Vec3(4, 0, 0));
  mover.FollowTarget(&leader);
  EXPECT_TRUE(mover.IsFollowingTarget());
  scene.AdvanceSeconds(3);
  EXPECT_GT(spy->arrivals, 0);
  EXPECT_LT(glm::distance(mover.GetTransform().Position(), engine::Vec3(4, 0, 0)), 0.6f);

  leader.GetTransform().SetPosition(engine::Vec3(4, 0, -6));
  mover.SetIsMovementForebidden(false);
  scene.AdvanceFixedSteps(1);
  scene.Destroy(leader);
  const int before = spy->arrivals;
  scene.AdvanceSeconds(5);
  EXPECT_GT(spy->arrivals, before);
  EXPECT_LT(glm::distance(mover.GetTransform().Position(), engine::Vec3(4, 0, -6)), 0.6f);

  mover.SetDestination(engine::Vec3(0, 0, 0));
  EXPECT_FALSE(mover.IsFollowingTarget());
}

}  // namespace
}  // namespace game::test
