// The keeper's movement: the ramped, capped step per fixed step, the turn blend, the stop switch, the
// move-speed ladder with its save key, and the collision mover (sliding, teleporting).

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "character/CharacterMovement.h"
#include "character/TwCharacterDataItem.h"
#include "core/CatalogueTypes.h"
#include "engine/anim/Animator.h"
#include "engine/input/Joystick.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

// Checks the keeper's movement by moving a simulated stick and measuring how far the object
// travels in each fixed step. SpawnKeeper builds the keeper and a fresh joystick, a test sets the
// stick, and Steps advances the scene and returns one displacement per frame. A frame runs its
// fixed step before it reads the stick, so a new stick position shows up one frame later. The
// expected numbers rest on a frame of 0.02 s and a full step of 0.15 units. The looping tests
// destroy keeper and joystick after each case.
constexpr float kTolerance = 1e-4f;

class CharacterMovementTest : public GameFixture {
 protected:
  // The keeper at `start`, facing +z, with a collision mover, an animation controller and the
  // joystick; `configure` sets the movement's settings before its Awake.
  CharacterMovement& SpawnKeeper(const std::function<void(CharacterMovement&)>& configure = {},
                                 engine::Vec3 start = engine::Vec3(0, 0, 0)) {
    joystick = &scene.CreateObject("Joystick").AddComponent<engine::Joystick>();
    // Awake is held back until EndBuild, so the joystick, the animator and whatever `configure`
    // sets are in place when it runs.
    scene.BeginBuild();
    engine::SceneObject& keeper = scene.CreateObject("Keeper");
    keeper.GetTransform().SetPosition(start);
    keeper.AddComponent<engine::CharacterController>();
    animator = &keeper.AddComponent<engine::Animator>();
    CharacterMovement& movement = keeper.AddComponent<CharacterMovement>();
    movement.joystick = joystick;
    movement.animator = animator;
    if (configure) configure(movement);
    scene.EndBuild();
    return movement;
  }

  // The displacement of `movement`'s object over each of the next `frames` frames (one fixed step each).
  std::vector<engine::Vec3> Steps(const CharacterMovement& movement, int frames) {
    std::vector<engine::Vec3> steps;
    for (int i = 0; i < frames; ++i) {
      const engine::Vec3 before = movement.GetTransform().Position();
      scene.AdvanceFixedSteps(1);
      steps.push_back(movement.GetTransform().Position() - before);
    }
    return steps;
  }

  // Heading in degrees, measured from +z towards +x: a forward of (0, 0, 1) gives 0 and (1, 0, 0)
  // gives 90.
  static float Yaw(const CharacterMovement& movement) {
    const engine::Vec3 f = movement.GetTransform().Forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }

  // Builds a ladder whose rung index and level number agree: {0.15, 0.2, 0.25} makes level 2 the
  // rung with 0.25.
  UpgradeLevelsDataSO& MakeLadder(const std::vector<float>& values) {
    UpgradeLevelsDataSO& ladder = MakeAsset<UpgradeLevelsDataSO>();
    for (size_t i = 0; i < values.size(); ++i) {
      Tidewell::TwUpgradeData<float> rung;
      rung.Level = static_cast<int32_t>(i);
      rung.Value = values[i];
      ladder.UpgradeLevels.levels.push_back(rung);
    }
    return ladder;
  }

  engine::Joystick* joystick = nullptr;
  engine::Animator* animator = nullptr;
};

TEST_F(CharacterMovementTest, StepRampsUpToTheCappedLengthPerFixedStep) {
  struct Case {
    const char* what;
    float accelerationSpeed;
    engine::Vec2 stick;
    float multiplier;
    engine::Vec3 direction;
    std::vector<float> lengths;  // of the steps after the first frame has read the stick
  };
  // With an acceleration of 20 and a 0.02 s frame, each read closes 0.4 of the gap to a full step:
  // 0.4, 0.64, 0.784, 0.8704, times 0.15. The ramp aims at the full step even for a half stick, so
  // that case reaches 0.4 first and is then cut off at 0.5, which gives 0.075.
  const Case cases[] = {
      {"full stick ramps over a few frames", 20, {1, 0}, 1, {1, 0, 0}, {0.06f, 0.096f, 0.1176f, 0.13056f}},
      {"no ramp: the full step at once", 0, {1, 0}, 1, {1, 0, 0}, {0.15f, 0.15f, 0.15f}},
      {"half stick, no ramp: half the step", 0, {0.5f, 0}, 1, {1, 0, 0}, {0.075f, 0.075f}},
      {"half stick up: the ramp caps at the stick", 20, {0, 0.5f}, 1, {0, 0, 1}, {0.06f, 0.075f, 0.075f}},
      {"a state factor of 1.5", 0, {-1, 0}, 1.5f, {-1, 0, 0}, {0.225f, 0.225f}},
      {"a state factor of 1.5, ramped", 20, {0, -1}, 1.5f, {0, 0, -1}, {0.09f, 0.144f, 0.1764f}},
  };
  for (const Case& c : cases) {
    CharacterMovement& movement =
        SpawnKeeper([&](CharacterMovement& m) { m.accelerationSpeed = c.accelerationSpeed; });
    movement.SetMovementSpeedMultiplier(c.multiplier);
    joystick->SetAxes(c.stick.x, c.stick.y);
    const std::vector<engine::Vec3> steps = Steps(movement, 1 + static_cast<int>(c.lengths.size()));
    EXPECT_NEAR(glm::length(steps[0]), 0, kTolerance)
        << c.what << ": the first fixed step comes before the read";
    for (size_t i = 0; i < c.lengths.size(); ++i) {
      EXPECT_NEAR(glm::distance(steps[i + 1], c.direction * c.lengths[i]), 0, kTolerance)
          << c.what << ", step " << i;
    }
    // The animator gets the length of the step just applied, not of the one just read: in the
    // first case the last read is already at 0.92224 of a full step, or 0.1383, while 0.13056 is
    // expected.
    EXPECT_NEAR(animator->GetFloat("Speed"), c.lengths.back(), kTolerance) << c.what;
    EXPECT_FLOAT_EQ(animator->speed, c.multiplier) << c.what;

    // Held long enough, the step settles at the cap and never passes it.
    for (const engine::Vec3& step : Steps(movement, 60)) {
      EXPECT_LE(glm::length(step), 0.15f * c.multiplier + kTolerance) << c.what;
    }
    EXPECT_NEAR(glm::length(Steps(movement, 1)[0]), 0.15f * c.multiplier * glm::length(c.stick), kTolerance)
        << c.what;
    scene.Destroy(movement.Object());
    scene.Destroy(joystick->Object());
  }
}

TEST_F(CharacterMovementTest, ReleasingTheStickCoastsToAStop) {
  CharacterMovement& movement = SpawnKeeper();
  joystick->SetAxes(0, 1);
  Steps(movement, 30);
  joystick->SetAxes(0, 0);
  const std::vector<engine::Vec3> steps = Steps(movement, 10);
  EXPECT_NEAR(glm::length(steps[0]), 0.15f, kTolerance) << "the step read before the release";
  EXPECT_GT(glm::length(steps[1]), 0.01f) << "no stop at once";
  for (size_t i = 2; i < steps.size(); ++i) EXPECT_LT(glm::length(steps[i]), glm::length(steps[i - 1]));
  EXPECT_LT(glm::length(steps.back()), 0.01f) << "stopped within a few frames";
}

TEST_F(CharacterMovementTest, FacingBlendsTowardsTheStepAtARateThatScalesWithItsLength) {
  struct Case {
    const char* what;
    float movementSpeed;
    float stick;
    bool isAnalogRotation;
    float blend;  // frame time x rotationSpeed, scaled by step / 0.15 unless analog
  };
  // The blend is 0.02 s times a rotation speed of 10, or 0.2. The scale is measured against a
  // fixed 0.15, not the keeper's own speed: a step of 0.075 halves the blend to 0.1 and one of 0.3
  // doubles it to 0.4.
  const Case cases[] = {
      {"full step", 0.15f, 1, false, 0.2f},
      {"half step turns half as fast", 0.15f, 0.5f, false, 0.1f},
      {"analog: the step length does not matter", 0.15f, 0.5f, true, 0.2f},
      {"a faster keeper turns faster", 0.3f, 1, false, 0.4f},
  };
  for (const Case& c : cases) {
    CharacterMovement& movement = SpawnKeeper([&](CharacterMovement& m) {
      m.accelerationSpeed = 0;
      m.movementSpeed = c.movementSpeed;
      m.isAnalogRotation = c.isAnalogRotation;
    });
    joystick->SetAxes(c.stick, 0);  // from facing +z towards +x: a quarter turn
    scene.AdvanceFixedSteps(2);     // the first frame blends, the second's fixed step applies it
    // The normalised blend of the identity and a quarter turn about y.
    const float s = std::sqrt(0.5f);
    // With y = sin and w = cos of half the angle, the blend has y = blend x s and w = (1 - blend)
    // + blend x s. For 0.2 that is 0.1414 and 0.9414, or about 17.1 degrees, a little less than
    // the 18 of an even turn.
    const float expected = glm::degrees(2 * std::atan2(c.blend * s, (1 - c.blend) + c.blend * s));
    EXPECT_NEAR(Yaw(movement), expected, 0.01f) << c.what;
    scene.Destroy(movement.Object());
    scene.Destroy(joystick->Object());
  }
}

TEST_F(CharacterMovementTest, ForbiddingMovementStopsAtOnceAndTheRampResumesWhereItWas) {
  CharacterMovement& movement = SpawnKeeper();
  joystick->SetAxes(1, 0);
  Steps(movement, 3);  // the ramp is at 0.784 after three reads
  const float yaw = Yaw(movement);

  // The third read has left a step waiting for the next fixed step. The first length checked below
  // is zero, so forbidding movement must drop that step too.
  movement.SetIsMovementAllowed(false);
  joystick->SetAxes(0, -1);  // a new direction while stopped
  for (const engine::Vec3& step : Steps(movement, 3)) EXPECT_NEAR(glm::length(step), 0, kTolerance);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0);
  EXPECT_FLOAT_EQ(Yaw(movement), yaw) << "the facing does not change while stopped";

  movement.SetIsMovementAllowed(true);
  // The stick still points along -z; the ramp keeps its strength across the change of direction
  // and closes 0.4 of the remaining 0.216.
  const std::vector<engine::Vec3> steps = Steps(movement, 2);
  EXPECT_NEAR(glm::length(steps[0]), 0, kTolerance);
  // The next read ramps from 0.784 to 0.8704, not from rest (0.4).
  EXPECT_NEAR(glm::length(steps[1]), 0.15f * 0.8704f, kTolerance);
}

TEST_F(CharacterMovementTest, HeightIsHeldAtDefaultYWhenLocked) {
  struct Case {
    bool lock;
    float defaultY;
    float expectedY;
  };
  // The keeper starts at height 0.7: the lock replaces that with `defaultY`, whether lower or
  // higher, and without the lock the height stays as it was.
  const Case cases[] = {{true, 0, 0}, {true, 1.5f, 1.5f}, {false, 0, 0.7f}};
  for (const Case& c : cases) {
    CharacterMovement& movement = SpawnKeeper(
        [&](CharacterMovement& m) {
          m.LockYAxis = c.lock;
          m.defaultY = c.defaultY;
        },
        engine::Vec3(3, 0.7f, -2));
    scene.AdvanceFixedSteps(1);
    const engine::Vec3 p = movement.GetTransform().Position();
    EXPECT_NEAR(p.y, c.expectedY, kTolerance) << "lock " << c.lock << ", defaultY " << c.defaultY;
    EXPECT_NEAR(p.x, 3, kTolerance);
    EXPECT_NEAR(p.z, -2, kTolerance);
    scene.Destroy(movement.Object());
    scene.Destroy(joystick->Object());
  }
}

TEST_F(CharacterMovementTest, LoadSetsTheSpeedFromTheSavedRungOrFallsBackToRungZero) {
  struct Case {
    const char* what;
    std::function<void(engine::MemorySaveStore&, engine::FailingSaveStore&)> stored;
    int32_t index;
    float speed;
  };
  const std::string key = "moveSpeedLevel";
  const Case cases[] = {
      {"nothing saved", [](engine::MemorySaveStore&, engine::FailingSaveStore&) {}, 0, 0.15f},
      {"rung 2 saved",
       [&](engine::MemorySaveStore& m, engine::FailingSaveStore&) { m.Save(key, int32_t{2}); }, 2, 0.25f},
      {"an index past the ladder",
       [&](engine::MemorySaveStore& m, engine::FailingSaveStore&) { m.Save(key, int32_t{3}); }, 0, 0.15f},
      {"a negative index",
       [&](engine::MemorySaveStore& m, engine::FailingSaveStore&) { m.Save(key, int32_t{-1}); }, 0, 0.15f},
      {"text under the key",
       [&](engine::MemorySaveStore& m, engine::FailingSaveStore&) { m.Save(key, std::string("fast")); }, 0,
       0.15f},
      {"an unreadable key",
       [&](engine::MemorySaveStore& m, engine::FailingSaveStore& failing) {
         // A valid rung is stored, so the fallback to rung 0 can come only from the failed load.
         m.Save(key, int32_t{2});
         failing.FailLoadsOf(key);
       },
       0, 0.15f},
  };
  for (const Case& c : cases) {
    // The stores are shared by the cases, so a saved value or a failure set up by one must not
    // reach the next.
    savedData.DeleteKey(key);
    store.ClearFailures();
    c.stored(savedData, store);
    UpgradeLevelsDataSO& ladder = MakeLadder({0.15f, 0.2f, 0.25f});
    ladder.UpgradeLevels.SetLevel(1);  // a level left over from earlier play
    CharacterMovement& movement = SpawnKeeper([&](CharacterMovement& m) {
      // No rung has the value 0.5, so a speed of 0.15 afterwards must have come from rung 0.
      m.movementSpeed = 0.5f;
      m._keySavingMoveSpeedLevel = key;
      m._moveSpeedUpgradeLevels = &ladder;
    });
    movement.Load();
    EXPECT_EQ(ladder.UpgradeLevels.CurrentLevelIndex(), c.index) << c.what;
    EXPECT_FLOAT_EQ(movement.MovementSpeed(), c.speed) << c.what;
    scene.Destroy(movement.Object());
    scene.Destroy(joystick->Object());
  }
}

TEST_F(CharacterMovementTest, LadderChangesSetTheSpeedOnlyWhileEnabledAndSaveWritesTheRungIndex) {
  UpgradeLevelsDataSO& ladder = MakeLadder({0.15f, 0.2f, 0.25f});
  CharacterMovement& movement = SpawnKeeper([&](CharacterMovement& m) {
    m._keySavingMoveSpeedLevel = "speedKey";
    m._moveSpeedUpgradeLevels = &ladder;
  });
  EXPECT_EQ(movement.MoveSpeedLevels(), &ladder.UpgradeLevels);

  // Moves from rung 0 to rung 1; the speed follows through the ladder's event, with no call on the
  // keeper.
  ladder.UpgradeLevels.Upgrade();
  EXPECT_FLOAT_EQ(movement.MovementSpeed(), 0.2f);
  joystick->SetAxes(1, 0);
  movement.SetAccelerationSpeed(0);
  EXPECT_NEAR(glm::length(Steps(movement, 2)[1]), 0.2f, kTolerance)
      << "the ladder value is a step per fixed step";

  movement.Save();
  // The fallback of -1 is no rung index, so a missing save cannot pass as rung 1.
  EXPECT_EQ(savedData.LoadOr("speedKey", int32_t{-1}), 1);

  movement.SetEnabled(false);
  ladder.UpgradeLevels.Upgrade();
  EXPECT_FLOAT_EQ(movement.MovementSpeed(), 0.2f) << "not listening while disabled";
  // Enabled again so that the keeper is listening when it is destroyed; the ladder outlives it.
  movement.SetEnabled(true);
  scene.Destroy(movement.Object());
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(ladder.UpgradeLevels.OnLevelChanged.Count(), 0u)
      << "the shared ladder keeps no listener of a dead keeper";
}

TEST_F(CharacterMovementTest, WithoutALadderLoadAndSaveDoNothing) {
  CharacterMovement& movement =
      SpawnKeeper([](CharacterMovement& m) { m._keySavingMoveSpeedLevel = "speedKey"; });
  // Rung 2 is saved, yet without a ladder to look it up in the speed stays at its default. The key
  // is then deleted so that finding it again would prove that Save wrote.
  savedData.Save("speedKey", int32_t{2});
  movement.Load();
  EXPECT_FLOAT_EQ(movement.MovementSpeed(), 0.15f);
  savedData.DeleteKey("speedKey");
  movement.Save();
  EXPECT_FALSE(savedData.HasKey("speedKey"));
  EXPECT_EQ(movement.MoveSpeedLevels(), nullptr);
}

// A wall across +x: a box from x = 1.5 to 2.5, long in z.
TEST_F(CharacterMovementTest, TheMoverSlidesAlongAWallAndSetPositionJumpsBehindIt) {
  engine::SceneObject& wall = scene.CreateObject("Wall");
  wall.GetTransform().SetPosition(engine::Vec3(2, 0, 0));
  wall.AddComponent<engine::BoxCollider>().SetSize(engine::Vec3(1, 4, 40));

  CharacterMovement& movement = SpawnKeeper([](CharacterMovement& m) { m.accelerationSpeed = 0; });
  joystick->SetAxes(1, 1);  // diagonally into the wall
  Steps(movement, 40);
  const engine::Vec3 p = movement.GetTransform().Position();
  EXPECT_LE(p.x, 1.0f + 0.05f) << "the capsule (radius 0.5) stops at the wall";
  EXPECT_GT(p.x, 0.8f);
  // A step of 0.15 along the diagonal has a z part of about 0.106, or 4.24 over 40 frames. The
  // factor 0.9 leaves room for the first frame, which does not move, and for losses against the
  // wall.
  EXPECT_GT(p.z, 40 * 0.15f * std::sqrt(0.5f) * 0.9f) << "and slides along it";

  movement.SetPosition(engine::Vec3(4, 0, 1));
  EXPECT_EQ(movement.GetTransform().Position(), engine::Vec3(4, 0, 1));
  joystick->SetAxes(1, 0);
  Steps(movement, 3);
  // A mover that kept its old place would pull the keeper back to about x = 1 at the next step.
  EXPECT_GT(movement.GetTransform().Position().x, 4.1f) << "the mover walks on from behind the wall";
  EXPECT_TRUE(movement.Object().GetComponent<engine::CharacterController>()->Enabled());
}

}  // namespace
}  // namespace game::test
