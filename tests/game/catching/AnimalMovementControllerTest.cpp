// Wandering on the edge of the spawn circle, resting on arrival, and fleeing: turns at walls at most
// once per ray cooldown, and back to the wander point once out of the keeper's range.

#include <cmath>

#include "catching/AnimalMovementController.h"
#include "catching/ChaseController.h"
#include "character/MovementController.h"
#include "engine/physics/BoxCollider.h"
#include "game/catching/CatchingFixture.h"

namespace game::test {
namespace {

float HorizontalDistance(const engine::Vec3& a, const engine::Vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// Heading about the vertical axis, degrees, 0 along +z, 90 along +x.
float Yaw(const engine::SceneObject& o) {
  const engine::Vec3 f = o.GetTransform().Forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

class AnimalMovementControllerTest : public CatchingFixture {
 protected:
  DraggableAnimal& Creature(const CreatureTuning& t, const engine::Vec3& at = {0, 0, 0}) {
    DraggableAnimal& animal = SpawnCreature(CreatureTemplate(t), at);
    scene.AdvanceFixedSteps(1);
    return animal;
  }
  static AnimalMovementController& Movement(DraggableAnimal& a) { return *a.movementController; }
  static MovementController& Mover(DraggableAnimal& a) { return *a.movementController->_movementController; }
};

TEST_F(AnimalMovementControllerTest, WithoutIdleEachArrivalPicksANewPointOnTheWanderCircle) {
  CreatureTuning t;
  t.speedNormal = 0.1f;  // 5 m/s
  t.speedRotationNormal = 100;
  t.maxDistanceFromInitialPos = 3;
  DraggableAnimal& a = Creature(t, {2, 0, 1});
  std::vector<engine::Vec3> destinations{Mover(a).Destination()};
  for (int step = 0; step < 500; ++step) {
    scene.AdvanceFixedSteps(1);
    EXPECT_FALSE(Movement(a).IsIdle());
    if (Mover(a).Destination() != destinations.back()) destinations.push_back(Mover(a).Destination());
  }
  ASSERT_GE(destinations.size(), 4u);
  for (const engine::Vec3& d : destinations) {
    EXPECT_NEAR(HorizontalDistance(d, {2, 0, 1}), 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(d.y, 0);
  }
}

TEST_F(AnimalMovementControllerTest, WithIdleItRestsBetweenMinAndMaxIdleTimeThenWalksOn) {
  CreatureTuning t;
  t.speedNormal = 0.1f;
  t.speedRotationNormal = 100;
  t.idleOnReachDestination = true;
  t.minIdleTime = 1;
  t.maxIdleTime = 2;
  DraggableAnimal& a = Creature(t);
  int steps = 0;
  while (!Movement(a).IsIdle() && steps++ < 200) scene.AdvanceFixedSteps(1);
  ASSERT_TRUE(Movement(a).IsIdle());
  const engine::Vec3 restingAt = a.GetTransform().Position();
  const engine::Vec3 reached = Mover(a).Destination();

  int idleSteps = 0;
  while (Movement(a).IsIdle() && idleSteps < 200) {
    scene.AdvanceFixedSteps(1);
    ++idleSteps;
    if (Movement(a).IsIdle()) {
      EXPECT_EQ(a.GetTransform().Position(), restingAt);
    }
  }
  EXPECT_GE(idleSteps, 50);   // at least 1 s
  EXPECT_LE(idleSteps, 101);  // at most 2 s
  EXPECT_NE(Mover(a).Destination(), reached);
  scene.AdvanceFixedSteps(5);
  EXPECT_NE(a.GetTransform().Position(), restingAt);
}

TEST_F(AnimalMovementControllerTest, RunningAtAWallTurnsByTheColliderAngleAtMostOncePerCooldown) {
  // A wide wall 2 m ahead (+z); the creature stands still and turns at once when asked.
  engine::SceneObject& wall = scene.CreateObject("Wall");
  wall.SetLayer(kObstacleLayer);
  wall.GetTransform().SetPosition({0, 0, 2.5f});
  wall.AddComponent<engine::BoxCollider>().SetSize({40, 4, 1});
  SpawnKeeper({0, 0, -10});  // behind: the creature flees along +z, into the wall

  CreatureTuning t;
  t.speedRotationRunning = 100;
  t.maxDistanceFromObstacles = 3;
  t.raycastObstacleCooldown = 0.5f;
  t.angleRotateOnCollider = 10;
  DraggableAnimal& a = Creature(t);
  scene.AdvanceSeconds(1.0);  // let the ray cooldown of the start pass
  Movement(a).StartRun();
  scene.AdvanceFixedSteps(2);  // the ray turns it, the mover applies the turn a step later
  EXPECT_NEAR(Yaw(a.Object()), 10, 0.1f);
  scene.AdvanceSeconds(0.4);
  EXPECT_NEAR(Yaw(a.Object()), 10, 0.1f);  // the wall is still ahead, but the cooldown holds
  scene.AdvanceSeconds(0.12);
  EXPECT_NEAR(Yaw(a.Object()), 20, 0.1f);
}

TEST_F(AnimalMovementControllerTest, FoundWithoutAFreeRopeItFleesWithoutAMeterThenWalksBack) {
  SpawnKeeper({0, 0, 0}, 2, 3);  // no rope: nothing becomes a target
  CreatureTuning t;
  t.speedNormal = 0.01f;
  t.speedRun = 0.1f;
  t.speedRotationNormal = 100;
  t.speedRotationRunning = 100;
  t.maxDistanceFromInitialPos = 1;
  DraggableAnimal& a = Creature(t, {0, 0, 2});
  const engine::Vec3 wanderPoint = Mover(a).Destination();

  scene.AdvanceSeconds(0.12);  // the first scan
  EXPECT_TRUE(Movement(a).IsRunning());
  EXPECT_TRUE(a.chaseController->IsRunningAway());
  EXPECT_FALSE(a.chaseController->IsBeingChased());
  EXPECT_FALSE(a.chaseController->_canvasSlider->ActiveSelf());

  // Out of range at a distance of 3 + 2.6 + 0.5 (its size): it stops and heads for its wander point.
  int steps = 0;
  while (Movement(a).IsRunning() && steps++ < 200) scene.AdvanceFixedSteps(1);
  ASSERT_FALSE(Movement(a).IsRunning());
  EXPECT_GE(HorizontalDistance(a.GetTransform().Position(), {0, 0, 0}), 6.1f);
  EXPECT_FALSE(a.chaseController->IsRunningAway());
  EXPECT_EQ(Mover(a).Destination(), wanderPoint);
  const float away = HorizontalDistance(a.GetTransform().Position(), wanderPoint);
  scene.AdvanceSeconds(1.0);
  EXPECT_LT(HorizontalDistance(a.GetTransform().Position(), wanderPoint), away - 0.3f);
}

}  // namespace
}  // namespace game::test
