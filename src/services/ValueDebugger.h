#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/ui/TextLabel.h"

class CharacterMovement;
namespace engine {
class Joystick;
}

// The keeper movement values a ValueDebugger steps.
enum class DebugValueType : int32_t {
  MovementSpeed = 0,      // the keeper movement's movementSpeed
  RotationSpeed = 1,      // its rotationSpeed
  AccelerationSpeed = 2,  // its accelerationSpeed
  JoystickHandle = 3,     // the on-screen joystick's handle range
};

// Live tuning of one keeper movement value from two buttons. The label shows the value as plain
// decimal text at start and after every change. Steps per press: movement speed 0.01, rotation and
// acceleration speed 1, joystick handle range 0.05; there is no bound (a speed may go negative).
// The values belong to the scene's keeper movement and its joystick (the scene's joystick when the
// movement has none); without them the buttons do nothing.
class ValueDebugger : public engine::Component {
 public:
  static void Describe(engine::Describer<ValueDebugger>& d);

  // --- settings ---
  DebugValueType debugValueType = DebugValueType::MovementSpeed;
  engine::Ref<engine::TextLabel> txtValue;

  void IncreaseValue();
  void ReduceValue();
  // Writes the value into the label.
  void UpdateValue();

  // What one press adds or takes away for `type`.
  static float Step(DebugValueType type);

  void Start() override;

 private:
  void Change(float delta);
  // Reads the value into `out`; false when nothing in the scene holds it.
  bool Read(float& out) const;
  void Write(float value) const;
  CharacterMovement* Movement() const;
  engine::Joystick* FindJoystick() const;
};
