/*
 * Splits walking between two clocks. Update turns the stick into a step and a facing, and
 * FixedUpdate applies them; _movementVector and _rotationToApply are the hand-over between the
 * two. Several fixed steps in one frame repeat the same step, and several frames between fixed
 * steps leave just the latest one to apply. ComputeStep must run before ComputeFacing, which takes
 * both direction and turning rate from the new step.
 */
#include "character/CharacterMovement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "character/CharacterMotion.h"
#include "character/TwCharacterDataItem.h"
#include "core/CatalogueTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/core/Services.h"
#include "engine/data/Registry.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CharacterController.h"

namespace {

float Length(const engine::Vec2& v) {
  return std::sqrt(v.x * v.x + v.y * v.y);
}
float Length(const engine::Vec3& v) {
  return std::sqrt(glm::dot(v, v));
}

// `v` with its length capped at `maxLength`.
engine::Vec2 ClampMagnitude(const engine::Vec2& v, float maxLength) {
  const float length = Length(v);
  return length > maxLength && length > 0 ? v * (maxLength / length) : v;
}

float Clamp01(float t) {
  // NaN is caught first because std::clamp would pass it through, and it would then stay in the
  // ramp state for good.
  return std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void CharacterMovement::Describe(engine::Describer<CharacterMovement>& d) {
  d.Field("animator", &CharacterMovement::animator)
      .Field("joystick", &CharacterMovement::joystick, engine::Requirement::Required)
      .Field("movementSpeed", &CharacterMovement::movementSpeed)
      .Field("accelerationSpeed", &CharacterMovement::accelerationSpeed)
      .Field("animParamSpeed", &CharacterMovement::animParamSpeed)
      .Field("LockYAxis", &CharacterMovement::LockYAxis)
      .Field("defaultY", &CharacterMovement::defaultY)
      .Field("rotationSpeed", &CharacterMovement::rotationSpeed)
      .Field("isAnalogRotation", &CharacterMovement::isAnalogRotation)
      .Field("_keySavingMoveSpeedLevel", &CharacterMovement::_keySavingMoveSpeedLevel)
      .Field("_moveSpeedUpgradeLevels", &CharacterMovement::_moveSpeedUpgradeLevels);
}

void CharacterMovement::Awake() {
  _characterController = Object().GetComponent<engine::CharacterController>();
  if (!_characterController) {
    std::fprintf(stderr,
                 "CharacterMovement on '%s': its object has no CharacterController; the keeper cannot walk\n",
                 Object().Name().c_str());
  }
  _isMovementAllowed = true;
  _movementSpeedMultiplier = 1;
  // Starting from the placed rotation keeps a fixed step that runs before the first Update from
  // turning the keeper to the identity rotation.
  _rotationToApply = GetTransform().Rotation();
  _targetRotation = _rotationToApply;
}

void CharacterMovement::OnEnable() {
  if (Tidewell::TwCharacterDataItem<float>* levels = MoveSpeedLevels()) {
    // Level changes are heard only while enabled, so a Load on a disabled component changes the
    // ladder but not movementSpeed.
    _subscriptions.Add(levels->OnLevelChanged.Subscribe({this, &CharacterMovement::OnMoveSpeedLevelChanged}));
  }
}

void CharacterMovement::OnDisable() {
  _subscriptions.Reset();
}

Tidewell::TwCharacterDataItem<float>* CharacterMovement::MoveSpeedLevels() const {
  return _moveSpeedUpgradeLevels ? &_moveSpeedUpgradeLevels->UpgradeLevels : nullptr;
}

void CharacterMovement::OnMoveSpeedLevelChanged() {
  if (Tidewell::TwCharacterDataItem<float>* levels = MoveSpeedLevels())
    movementSpeed = levels->GetCurrentValue();
}

void CharacterMovement::SetIsMovementAllowed(bool allowed) {
  _isMovementAllowed = allowed;
  if (allowed) return;
  _movementVector = engine::Vec3(0, 0, 0);
  // FixedUpdate keeps writing _rotationToApply while movement is forbidden, so it must hold the
  // present rotation rather than an unfinished turn.
  _rotationToApply = GetTransform().Rotation();
}

void CharacterMovement::Load() {
  if (Tidewell::TwCharacterDataItem<float>* levels = MoveSpeedLevels()) {
    levels->Load(GetServices().saveStore, _keySavingMoveSpeedLevel, 0);
  }
}

void CharacterMovement::Save() {
  if (Tidewell::TwCharacterDataItem<float>* levels = MoveSpeedLevels()) {
    levels->Save(GetServices().saveStore, _keySavingMoveSpeedLevel);
  }
}

void CharacterMovement::SetPosition(const engine::Vec3& position) {
  engine::CharacterController* mover = _characterController.Get();
  // The earlier state is remembered so that a mover that was already off is not switched on by the
  // jump.
  const bool wasEnabled = mover && mover->Enabled();
  if (wasEnabled) mover->SetEnabled(false);
  GetTransform().SetPosition(position);
  if (wasEnabled) mover->SetEnabled(true);
}

// --- every frame: read the stick, compute the step and the facing ---

void CharacterMovement::Update(float deltaTime) {
  const engine::Joystick* stick = joystick.Get();
  _horizontalMovement = stick ? stick->Horizontal() : 0.0f;
  _verticalMovement = stick ? stick->Vertical() : 0.0f;
  ComputeStep(deltaTime);
  ComputeFacing(deltaTime);
}

void CharacterMovement::ComputeStep(float deltaTime) {
  _movementVector = engine::Vec3(0, 0, 0);
  if (!_isMovementAllowed) return;  // the ramp keeps its state; the keeper stands

  _currentInput = engine::Vec2(_horizontalMovement, _verticalMovement);
  const float inputLength = Length(_currentInput);
  _normalizedInput = inputLength > 0 ? _currentInput / inputLength : engine::Vec2(0, 0);

  if (accelerationSpeed != 0) {
    // The ramp closes a fraction t of the remaining gap each frame. At rate 20 and a 0.02 s frame
    // t is 0.4, so _acceleration goes 0, 0.4, 0.64; the clamp stops a long frame from overshooting
    // 1.
    const float t = Clamp01(accelerationSpeed * deltaTime);
    if (_normalizedInput != engine::Vec2(0, 0)) {
      _acceleration += (1 - _acceleration) * t;
      // The ramp caps the stick rather than scaling it: half stick gives 0.4 on the first of those
      // frames and its full 0.5 on the second.
      _lerpedInput = ClampMagnitude(_currentInput, _acceleration);
    } else {
      // Centred stick: the keeper coasts to a stop.
      _acceleration += (0 - _acceleration) * t;
      // The old input shrinks by a growing share as _acceleration falls. With t at 0.4 and a full
      // ramp, _acceleration drops to 0.6 and the input keeps 1 - 0.4 x 0.4 = 0.84 of its length,
      // then 0.744 of that on the next frame.
      _lerpedInput += (_lerpedInput * _acceleration - _lerpedInput) * t;
    }
  } else {
    _lerpedInput = _currentInput;
  }

  // Stick right is world +x, stick up world +z.
  _movementSpeed = movementSpeed * _movementSpeedMultiplier;
  _movementVector = engine::Vec3(_lerpedInput.x, 0, _lerpedInput.y) * _movementSpeed;
  // A negative speed (the debug panel steps past zero) walks backwards; the cap keeps the direction.
  const float cap = std::abs(_movementSpeed);
  const float length = Length(_movementVector);
  // This matters for a stick vector longer than 1. At speed 0.15, an input of (1, 1) without a
  // ramp gives a step 0.212 long, which is cut to 0.15, about 0.106 on each axis.
  if (length > cap && length > 0) _movementVector *= cap / length;
}

void CharacterMovement::ComputeFacing(float deltaTime) {
  const float length = Length(_movementVector);
  // A zero step has no direction to look along, so the last computed facing stays in force.
  if (!(length > 0)) return;
  _targetRotation = engine::LookRotation(_movementVector);
  _lerpedTime = deltaTime * rotationSpeed;
  // A half step of 0.075 halves the blend: at rate 10 and a 0.02 s frame it is 0.1 instead of 0.2,
  // so slow walking turns more gently.
  if (!isAnalogRotation) _lerpedTime *= length / kRotationReferenceStep;
  // The blend starts from the transform's rotation, which this class changes only in FixedUpdate,
  // so frames between two fixed steps replace each other's turn instead of adding to it.
  _rotationToApply = character_detail::BlendRotation(GetTransform().Rotation(), _targetRotation, _lerpedTime);
}

// --- every fixed step: move, hold the height, face, animate ---

void CharacterMovement::FixedUpdate(float /*fixedDeltaTime*/) {
  engine::Transform& transform = GetTransform();
  // The vector is already a distance per fixed step, so it is not multiplied by the step time.
  if (engine::CharacterController* mover = _characterController.Get()) mover->Move(_movementVector);

  if (LockYAxis) {
    // The position is read after the move, so any height gained or lost by sliding along colliders
    // is removed in the same step.
    const engine::Vec3 position = transform.Position();
    if (position.y != defaultY) transform.SetPosition(engine::Vec3(position.x, defaultY, position.z));
  }

  transform.SetRotation(_rotationToApply);

  if (engine::Animator* a = animator.Get()) {
    // The parameter receives the planned step length, not the distance covered, so a keeper
    // pressed against a wall still animates as walking.
    a->SetFloat(animParamSpeed, Length(_movementVector));
    a->speed = _movementSpeedMultiplier;
  }
}
