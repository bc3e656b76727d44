#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Animator;
class CharacterController;
class Joystick;
}  // namespace engine
namespace Tidewell {
template <class T>
class TwCharacterDataItem;
}
class UpgradeLevelsDataSO;

// Moves the keeper under the on-screen joystick. Every frame it reads the stick, ramps its effect up
// and down (accelerationSpeed), turns it into a step of at most movementSpeed x MovementSpeedMultiplier
// world units per fixed step, and blends the facing towards the direction of travel. Every fixed step
// it moves the collision mover by that step (sliding along colliders), holds the height at defaultY,
// applies the facing and sets the "Speed" animation parameter and the animation playback speed.
//
// The move-speed ladder's value replaces movementSpeed whenever its level changes (while enabled);
// Load restores the saved level at start-up, Save writes it. The collision mover (a CharacterController
// on the same object) is required: without one the keeper turns but cannot walk.
class CharacterMovement : public engine::Component {
 public:
  static void Describe(engine::Describer<CharacterMovement>& d);

  // --- settings ---
  engine::Ref<engine::Animator> animator;  // the keeper's animation controller
  engine::Ref<engine::Joystick> joystick;  // the on-screen joystick
  float movementSpeed = 0.15f;             // step length at full stick, world units per fixed step
  float accelerationSpeed = 20;            // ramp rate of the stick's effect, per second; 0: no ramp
  std::string animParamSpeed = "Speed";    // float parameter that receives the step length
  bool LockYAxis = true;                   // hold the keeper at height defaultY
  float defaultY = 0;
  float rotationSpeed = 10;              // turning rate, per second
  bool isAnalogRotation = false;         // false: the turning rate also scales with the step length
  std::string _keySavingMoveSpeedLevel;  // save key of the move-speed level
  UpgradeLevelsDataSO* _moveSpeedUpgradeLevels = nullptr;  // the move-speed ladder (values per fixed step)

  // The step length over which a full step turns at the plain rotationSpeed (not tied to movementSpeed:
  // a faster keeper also turns faster).
  static constexpr float kRotationReferenceStep = 0.15f;

  // --- properties ---
  engine::Joystick* Joystick() const { return joystick.Get(); }
  float MovementSpeed() const { return movementSpeed; }
  void SetMovementSpeed(float value) { movementSpeed = value; }
  float RotationSpeed() const { return rotationSpeed; }
  void SetRotationSpeed(float value) { rotationSpeed = value; }
  float AccelerationSpeed() const { return accelerationSpeed; }
  void SetAccelerationSpeed(float value) { accelerationSpeed = value; }
  // The character states' speed factor; it also sets the animation playback speed.
  float MovementSpeedMultiplier() const { return _movementSpeedMultiplier; }
  void SetMovementSpeedMultiplier(float value) { _movementSpeedMultiplier = value; }
  bool IsMovementAllowed() const { return _isMovementAllowed; }
  // Forbidding stops the keeper at once: the pending step and turn are dropped, so no further fixed
  // step moves or turns him; the ramp keeps its state.
  void SetIsMovementAllowed(bool allowed);
  // The ladder inside _moveSpeedUpgradeLevels; null when none is set.
  Tidewell::TwCharacterDataItem<float>* MoveSpeedLevels() const;

  // Places the keeper at `position` with the collision mover switched off, so the jump is not swept
  // through colliders.
  void SetPosition(const engine::Vec3& position);
  // Restores the move-speed level saved under _keySavingMoveSpeedLevel (rung 0 when absent or no
  // longer on the ladder); raises the ladder's level change, which sets movementSpeed. Nothing without
  // a ladder.
  void Load();
  // Writes the move-speed level under _keySavingMoveSpeedLevel; nothing without a ladder.
  void Save();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update(float deltaTime) override;
  void FixedUpdate(float fixedDeltaTime) override;

 private:
  void ComputeStep(float deltaTime);
  void ComputeFacing(float deltaTime);
  void OnMoveSpeedLevelChanged();

  engine::Ref<engine::CharacterController> _characterController;  // found on the own object on creation
  float _movementSpeed = 0;               // effective speed: movementSpeed x MovementSpeedMultiplier
  engine::Vec3 _movementVector{0, 0, 0};  // the step for the next fixed steps, world units
  engine::Vec2 _currentInput{0, 0};       // the stick as read
  engine::Vec2 _normalizedInput{0, 0};    // its unit direction (zero when centred)
  engine::Vec2 _lerpedInput{0, 0};        // the ramped stick
  float _acceleration = 0;                // ramp factor, 0..1
  float _horizontalMovement = 0;
  float _verticalMovement = 0;
  float _lerpedTime = 0;                      // this frame's turn blend factor
  engine::Quat _targetRotation{1, 0, 0, 0};   // the wanted facing
  engine::Quat _rotationToApply{1, 0, 0, 0};  // the facing the next fixed step applies
  float _movementSpeedMultiplier = 1;
  bool _isMovementAllowed = true;
  engine::Subscriptions _subscriptions;  // the level events heard while enabled
};
