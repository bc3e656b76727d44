#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

class AnimatorController;
class MovementController;

// Wander, rest and flee for a creature, on top of its steering mover. Walking: to points on the edge of
// a circle of maxDistanceFromInitialPos around the spawn position, optionally resting on arrival.
// Running (found by the keeper): away from the keeper, turning by angleRotateOnCollider when a ray
// ahead meets an obstacle (at most once per raycastObstacleCooldown) and by a random angle from time
// to time. Runs in the fixed step; every draw uses the scene's random source.
class AnimalMovementController : public engine::Component {
 public:
  static void Describe(engine::Describer<AnimalMovementController>& d);

  // --- settings (all authored) ---
  engine::Ref<MovementController> _movementController;
  engine::Ref<AnimatorController> _animatorController;
  float speedNormal = 0;                // world units per fixed step
  float speedRun = 0;                   // world units per fixed step
  float speedRotationNormal = 0;        // turn blend rate, per second
  float speedRotationRunning = 0;       // turn blend rate, per second
  float maxDistanceFromInitialPos = 0;  // wander radius, world units
  bool idleOnReachDestination = false;
  float minIdleTime = 0;                // seconds
  float maxIdleTime = 0;                // seconds
  uint32_t layerObstacles = 0;          // layer mask of the obstacle ray
  float maxDistanceFromObstacles = 0;   // ray length, world units
  float raycastObstacleCooldown = 0;    // seconds between two rays
  float minRotationAngle = 0;           // degrees
  float maxRotationAngle = 0;           // degrees
  float angleRotateOnCollider = 0;      // degrees, always the same way
  float minTimeInDirectionRunning = 0;  // seconds
  float maxTimeInDirectionRunning = 0;  // seconds

  // Walking from the current position as spawn position: a wander destination, the walk clip; listens
  // to the mover's arrivals (once).
  void Init();
  // Nothing when already running: runs straight away from the keeper.
  void StartRun();
  // Only while running: back to walking towards the last wander destination.
  void StopRun();
  // Clip players, mover and this controller switched off.
  void DisableMovement();

  bool IsRunning() const { return _isRunning; }
  bool IsIdle() const { return _isIdle; }
  engine::Vec3 InitialPos() const { return _initialPos; }

  void Start() override;
  void FixedUpdate(float fixedDeltaTime) override;
  void OnDisable() override;

 private:
  void OnReachedDestination();
  void SetWanderDestination();
  void ResumeMoving();
  void UpdateRunning();
  bool IsTimeToChangeDirection();
  bool HasPassed(int64_t since, float seconds) const;  // at least `seconds` since `since`

  engine::Vec3 _initialPos{0, 0, 0};
  engine::Ref<engine::SceneObject> _transformChaser;  // the keeper
  // Game times, in engine::Time ticks (exact, so cooldowns of whole fixed steps do not drift).
  int64_t _lastDirChange = 0;
  int64_t _lastObstacleRaycast = 0;
  int64_t _reachedDestinationTime = 0;
  float _idleTime = 0;  // seconds
  bool _isRunning = false;
  bool _isIdle = false;
  bool _listensToMover = false;
};
