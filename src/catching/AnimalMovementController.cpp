/*
 * Moves a creature by steering its MovementController and choosing the matching animation, in one
 * of two modes. When wandering, it walks to a point on a circle around its starting place, may
 * idle there, and picks the next one when the mover reports arrival. When running, it ignores
 * destinations: it turns away from the keeper once, and then FixedUpdate() changes its heading at
 * obstacles and at random moments. _isIdle and _isRunning are never both true, and waits are
 * measured in clock ticks.
 */
#include "catching/AnimalMovementController.h"

#include <cmath>
#include <numbers>

#include "catching/CharacterWeapon.h"
#include "catching/KeeperLookup.h"
#include "character/AnimatorController.h"
#include "character/MovementController.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"

namespace {
// Tried once per fixed step, so after the minimum time a turn comes after about ten steps on
// average, unless the maximum time forces it sooner.
constexpr float kChanceToTurnPerStep = 0.1f;  // while running, between the min and max time in a direction
}

// Both controllers are declared as required, yet the methods below still test each reference
// before using it.
void AnimalMovementController::Describe(engine::Describer<AnimalMovementController>& d) {
  d.Field("_movementController", &AnimalMovementController::_movementController,
          engine::Requirement::Required)
      .Field("_animatorController", &AnimalMovementController::_animatorController,
             engine::Requirement::Required)
      .Field("speedNormal", &AnimalMovementController::speedNormal)
      .Field("speedRun", &AnimalMovementController::speedRun)
      .Field("speedRotationNormal", &AnimalMovementController::speedRotationNormal)
      .Field("speedRotationRunning", &AnimalMovementController::speedRotationRunning)
      .Field("maxDistanceFromInitialPos", &AnimalMovementController::maxDistanceFromInitialPos)
      .Field("idleOnReachDestination", &AnimalMovementController::idleOnReachDestination)
      .Field("minIdleTime", &AnimalMovementController::minIdleTime)
      .Field("maxIdleTime", &AnimalMovementController::maxIdleTime)
      .Field("layerObstacles", &AnimalMovementController::layerObstacles)
      .Field("maxDistanceFromObstacles", &AnimalMovementController::maxDistanceFromObstacles)
      .Field("raycastObstacleCooldown", &AnimalMovementController::raycastObstacleCooldown)
      .Field("minRotationAngle", &AnimalMovementController::minRotationAngle)
      .Field("maxRotationAngle", &AnimalMovementController::maxRotationAngle)
      .Field("angleRotateOnCollider", &AnimalMovementController::angleRotateOnCollider)
      .Field("minTimeInDirectionRunning", &AnimalMovementController::minTimeInDirectionRunning)
      .Field("maxTimeInDirectionRunning", &AnimalMovementController::maxTimeInDirectionRunning)
      .Operation("StartRun", &AnimalMovementController::StartRun)
      .Operation("StopRun", &AnimalMovementController::StopRun)
      .Operation("DisableMovement", &AnimalMovementController::DisableMovement);
}

void AnimalMovementController::Start() {
  Init();
}

void AnimalMovementController::Init() {
  _isRunning = false;
  _isIdle = false;
  // The position at this moment becomes the centre of all wandering. Destinations are measured
  // from it and not from where the creature stands, so it cannot drift away step by step.
  _initialPos = GetTransform().Position();
  if (MovementController* mover = _movementController.Get()) {
    mover->SetSpeed(speedNormal, speedRotationNormal);
    mover->SetToRotateTowardsDestination(true);
  }
  SetWanderDestination();
  if (_animatorController) _animatorController->PlayWalkAnimation();
  // The flag keeps a second Init() from subscribing again, which would handle each arrival twice.
  if (_movementController && !_listensToMover) {
    _movementController->OnReachedDestination.Add({this, &AnimalMovementController::OnReachedDestination});
    _listensToMover = true;
  }
}

// The subscription carries a pointer to this object, so it is withdrawn here. The flag is cleared
// even if the mover is already gone, which lets Init() subscribe anew.
void AnimalMovementController::OnDisable() {
  if (_listensToMover && _movementController) {
    _movementController->OnReachedDestination.Remove({this, &AnimalMovementController::OnReachedDestination});
  }
  _listensToMover = false;
}

// --- wandering ---

void AnimalMovementController::SetWanderDestination() {
  // A uniform point of the unit disc, normalised, is a uniform direction: one angle draw gives it.
  const float angle = GetRandom().Range(0.0f, 2.0f * std::numbers::pi_v<float>);
  // The destination lies on the rim of the circle, not inside it: from (2, 0, 3) with a distance
  // of 5, angle 0 gives (7, 0, 3). The height stays that of the starting place.
  const engine::Vec3 direction(std::cos(angle), 0, std::sin(angle));
  if (_movementController)
    _movementController->SetDestination(_initialPos + direction * maxDistanceFromInitialPos);
}

void AnimalMovementController::OnReachedDestination() {
  // An arrival reported during a run must not put the creature to idle, and one reported while
  // idling must not start the wait over.
  if (_isRunning || _isIdle) return;
  if (!idleOnReachDestination) {
    ResumeMoving();
    return;
  }
  _reachedDestinationTime = GetTime().NowTicks();
  _idleTime = GetRandom().Range(minIdleTime, maxIdleTime);
  if (_animatorController) _animatorController->PlayIdleAnimation();
  // Holds the mover still for the idle time. ResumeMoving() and StartRun() are the two places that
  // lift this again.
  if (_movementController) _movementController->SetIsMovementForebidden(true);
  _isIdle = true;
}

void AnimalMovementController::ResumeMoving() {
  // The new destination is set before movement is allowed, so the mover does not set off for the
  // old one.
  SetWanderDestination();
  if (_animatorController) _animatorController->PlayWalkAnimation();
  if (_movementController) _movementController->SetIsMovementForebidden(false);
  _isIdle = false;
}

void AnimalMovementController::FixedUpdate(float /*fixedDeltaTime*/) {
  // Checked once per fixed step, so idling ends at the first step at or after _idleTime, not at
  // the exact moment.
  if (_isIdle && HasPassed(_reachedDestinationTime, _idleTime)) ResumeMoving();
  if (_isRunning) UpdateRunning();
}

bool AnimalMovementController::HasPassed(int64_t since, float seconds) const {
  // Compares whole ticks and includes the exact moment, so a duration of 0 has passed at once.
  return GetTime().NowTicks() - since >= engine::Time::ToTicks(seconds);
}

// --- running ---

void AnimalMovementController::StartRun() {
  // A repeated call must not turn the creature again or restart its direction timer.
  if (_isRunning) return;
  const CharacterWeapon* keeper = KeeperWeapon(GetScene());
  // Without a keeper the chaser is null, and the creature simply runs on in the direction it
  // faces.
  _transformChaser.Reset(keeper ? &keeper->Object() : nullptr);
  if (MovementController* mover = _movementController.Get()) {
    mover->SetSpeed(speedRun, speedRotationRunning);
    // Otherwise the mover would keep turning back to the last wander destination.
    mover->SetToRotateTowardsDestination(false);
    mover->SetIsMovementForebidden(false);
    if (_transformChaser) {
      engine::Vec3 away = GetTransform().Position() - _transformChaser->GetTransform().Position();
      // Keeps the heading level: a creature at (4, 1, 0) and a keeper at (1, 0, 0) give (3, 0, 0).
      // This is worked out once, so later moves of the keeper do not change the course.
      away.y = 0;
      mover->CalcRotationTowards(away);
    }
  }
  _lastDirChange = GetTime().NowTicks();
  if (_animatorController) _animatorController->PlayRunAnimation();
  _isRunning = true;
  _isIdle = false;
}

void AnimalMovementController::UpdateRunning() {
  MovementController* mover = _movementController.Get();
  if (!mover) return;
  const int64_t now = GetTime().NowTicks();
  bool turned = false;
  // Phase 1: an obstacle ahead turns the creature, at most once per cooldown.
  if (HasPassed(_lastObstacleRaycast, raycastObstacleCooldown)) {
    // The cooldown runs from the cast itself, whether or not it hit anything.
    _lastObstacleRaycast = now;
    engine::RaycastHit hit;
    const engine::Transform& t = GetTransform();
    if (GetScene().GetSystem<engine::PhysicsWorld>().Raycast(t.Position(), t.Forward(),
                                                             maxDistanceFromObstacles, hit, layerObstacles)) {
      mover->RotateInAngle(angleRotateOnCollider);
      // Restarts the direction timer, so a random turn cannot follow until the minimum time has
      // passed again.
      _lastDirChange = now;
      turned = true;
    }
  }
  // Phase 2: otherwise a random turn from time to time.
  if (!turned && IsTimeToChangeDirection()) {
    mover->RotateInAngle(GetRandom().Range(minRotationAngle, maxRotationAngle));
    _lastDirChange = now;
  }
}

// With a minimum of 1 s and a maximum of 3 s, the answer is no at 0.5 s, a one in ten chance per
// step at 2 s, and yes at 3.1 s. The random number is drawn only between the two limits.
bool AnimalMovementController::IsTimeToChangeDirection() {
  if (!HasPassed(_lastDirChange, minTimeInDirectionRunning)) return false;
  const bool overMax =
      GetTime().NowTicks() - _lastDirChange > engine::Time::ToTicks(maxTimeInDirectionRunning);
  return overMax || GetRandom().Value() < kChanceToTurnPerStep;
}

// Sets no new destination: StartRun() did not replace the last wander destination, and turning
// towards it is switched on again here. Wandering goes on from the next arrival.
void AnimalMovementController::StopRun() {
  if (!_isRunning) return;
  if (MovementController* mover = _movementController.Get()) {
    mover->SetSpeed(speedNormal, speedRotationNormal);
    mover->SetToRotateTowardsDestination(true);
  }
  if (_animatorController) _animatorController->PlayWalkAnimation();
  _isRunning = false;
}

// Switches off the animator and the mover before this component. The idle and running flags are
// left as they were.
void AnimalMovementController::DisableMovement() {
  if (_animatorController) _animatorController->SetAnimatorEnabled(false);
  if (_movementController) _movementController->SetEnabled(false);
  SetEnabled(false);
}
