/*
 * Lets two buttons step one live value, chosen by debugValueType, and shows it in a label. A press
 * goes through Change, which reads the current value from its holder, writes back the stepped one
 * and refreshes the label. No copy of the value is kept here, so a change made elsewhere is picked
 * up by the next press, though the label shows it only after UpdateValue.
 */
#include "services/ValueDebugger.h"

#include <fmt/format.h>

#include "character/CharacterMovement.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/input/Joystick.h"

void ValueDebugger::Describe(engine::Describer<ValueDebugger>& d) {
  d.Field("debugValueType", &ValueDebugger::debugValueType)
      .Field("txtValue", &ValueDebugger::txtValue, engine::Requirement::Required)
      .Operation("IncreaseValue", &ValueDebugger::IncreaseValue)
      .Operation("ReduceValue", &ValueDebugger::ReduceValue)
      .Operation("UpdateValue", &ValueDebugger::UpdateValue);
}

float ValueDebugger::Step(DebugValueType type) {
  switch (type) {
    case DebugValueType::MovementSpeed:
      return 0.01f;
    case DebugValueType::RotationSpeed:
    case DebugValueType::AccelerationSpeed:
      return 1.0f;
    case DebugValueType::JoystickHandle:
      return 0.05f;
  }
  // Reached only by a number outside the enum; a step of 0 leaves the value as it was.
  return 0.0f;
}

void ValueDebugger::Start() {
  UpdateValue();
}

void ValueDebugger::IncreaseValue() {
  Change(Step(debugValueType));
}

void ValueDebugger::ReduceValue() {
  Change(-Step(debugValueType));
}

void ValueDebugger::Change(float delta) {
  // When nothing holds the value, Read fails and nothing is written, so the placeholder 0 never
  // becomes a setting. From a movement speed of 0.5, one increase writes 0.51.
  if (float value = 0; Read(value)) Write(value + delta);
  // Reads the value again rather than showing the sum, so the label gives what the holder now
  // reports.
  UpdateValue();
}

void ValueDebugger::UpdateValue() {
  engine::TextLabel* label = txtValue.Get();
  if (float value = 0; label && Read(value)) label->SetText(fmt::format("{}", value));  // shortest exact text
}

bool ValueDebugger::Read(float& out) const {
  // Handled before the movement lookup because a joystick can be found in a scene without a
  // CharacterMovement.
  if (debugValueType == DebugValueType::JoystickHandle) {
    const engine::Joystick* joystick = FindJoystick();
    if (joystick) out = joystick->HandleRange();
    return joystick != nullptr;
  }
  const CharacterMovement* movement = Movement();
  if (!movement) return false;
  switch (debugValueType) {
    case DebugValueType::MovementSpeed:
      out = movement->MovementSpeed();
      return true;
    case DebugValueType::RotationSpeed:
      out = movement->RotationSpeed();
      return true;
    case DebugValueType::AccelerationSpeed:
      out = movement->AccelerationSpeed();
      return true;
    // Already answered above; listed so that the switch names every enumerator.
    case DebugValueType::JoystickHandle:
      break;
  }
  return false;
}

void ValueDebugger::Write(float value) const {
  if (debugValueType == DebugValueType::JoystickHandle) {
    if (engine::Joystick* joystick = FindJoystick()) joystick->SetHandleRange(value);
    return;
  }
  CharacterMovement* movement = Movement();
  if (!movement) return;
  switch (debugValueType) {
    case DebugValueType::MovementSpeed:
      movement->SetMovementSpeed(value);
      break;
    case DebugValueType::RotationSpeed:
      movement->SetRotationSpeed(value);
      break;
    case DebugValueType::AccelerationSpeed:
      movement->SetAccelerationSpeed(value);
      break;
    case DebugValueType::JoystickHandle:
      break;
  }
}

// Looked up at each use: a press is rare, and the keeper may have been rebuilt since the last one.
CharacterMovement* ValueDebugger::Movement() const {
  // Inactive objects count too, so the value can be tuned while the keeper is switched off.
  return GetScene().FindComponent<CharacterMovement>(/*includeInactive=*/true);
}

engine::Joystick* ValueDebugger::FindJoystick() const {
  // The movement's own joystick comes first, so that the one being tuned is the one it uses even
  // if the scene has several.
  if (const CharacterMovement* movement = Movement()) {
    if (engine::Joystick* joystick = movement->Joystick()) return joystick;
  }
  return GetScene().FindComponent<engine::Joystick>(/*includeInactive=*/true);
}
