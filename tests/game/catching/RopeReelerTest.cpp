/*
 * Tests how the rope reel's spin reacts to rope events. A shot adds 900 to the reeler's current
 * value and a detached rope takes off 450. Each fixed step then moves that value back towards
 * defaultSpeed by at most speedLerp and hands it to the rotator, which turns the object. Tests
 * therefore read CurrentValue right after an event and Spin after a step.
 */
#include <gtest/gtest.h>

#include "catching/AutoRotator.h"
#include "catching/RopeReeler.h"
#include "engine/fx/FeedbackPlayer.h"
#include "game/catching/RopeRig.h"

namespace game::test {
namespace {

class RopeReelerTest : public RopeRig {
 protected:
  RopeReeler& SpawnReeler() {
    scene.BeginBuild();
    engine::SceneObject& o = scene.CreateObject("Reeler");
    auto& rotator = o.AddComponent<AutoRotator>();
    auto& spinUp = o.AddComponent<engine::FeedbackPlayer>();
    auto& spinBack = o.AddComponent<engine::FeedbackPlayer>();
    RopeReeler& reeler = o.AddComponent<RopeReeler>();
    reeler.rotator.Reset(&rotator);
    reeler.defaultSpeed = 360;
    reeler.speedLerp = 100;
    reeler.feedbackAddSpinPower.Reset(&spinUp);
    reeler.feedbackSpinBackwards.Reset(&spinBack);
    reeler._onRopeShootChannel = &shot;
    reeler._onRopeDetachedItemChannel = &detached;
    scene.EndBuild();
    scene.AdvanceFixedSteps(1);
    return reeler;
  }
  static float Spin(const RopeReeler& reeler) { return reeler.rotator->Speed().x; }
};

TEST_F(RopeReelerTest, AShotSpinsTheReelUpAndItEasesBackBySpeedLerpPerStep) {
  RopeReeler& reeler = SpawnReeler();
  EXPECT_FLOAT_EQ(Spin(reeler), 360);

  shot.RaiseEvent();
  EXPECT_FLOAT_EQ(reeler.CurrentValue().x, 360 + 900);
  scene.AdvanceFixedSteps(1);
  EXPECT_FLOAT_EQ(Spin(reeler), 360 + 800);
  // Nine steps in all take off 9 * 100, so 1260 is back at exactly 360.
  scene.AdvanceFixedSteps(8);
  EXPECT_FLOAT_EQ(Spin(reeler), 360);
  scene.AdvanceFixedSteps(1);
  EXPECT_FLOAT_EQ(Spin(reeler), 360);  // it does not overshoot
}

TEST_F(RopeReelerTest, ARopeComingLooseSpinsTheReelHalfAnAdditionBackwards) {
  RopeReeler& reeler = SpawnReeler();
  shot.RaiseEvent();
  scene.AdvanceFixedSteps(2);  // 360 + 700
  detached.RaiseEvent(nullptr, nullptr);
  EXPECT_FLOAT_EQ(reeler.CurrentValue().x, 360 + 700 - 450);
  scene.AdvanceFixedSteps(1);
  // 1060 - 450 = 610 is still above the default of 360, so the next step eases it down to 510.
  EXPECT_FLOAT_EQ(Spin(reeler), 360 + 700 - 450 - 100);
}

TEST_F(RopeReelerTest, TheReelTurnsItsObjectAtTheSpinSpeed) {
  RopeReeler& reeler = SpawnReeler();
  const engine::Quat before = reeler.GetTransform().LocalRotation();
  scene.AdvanceSeconds(0.25);  // 90 degrees about x at 360 degrees per second
  // Removing the starting rotation leaves just the turn made during the wait.
  const engine::Quat turn = glm::inverse(before) * reeler.GetTransform().LocalRotation();
  EXPECT_NEAR(glm::degrees(glm::angle(turn)), 90.0f, 1.0f);
  // The sign is dropped because a quaternion and its negative describe the same turn with opposite
  // axes.
  EXPECT_NEAR(std::abs(glm::axis(turn).x), 1.0f, 1e-3f);
}

}  // namespace
}  // namespace game::test
