/*
 * Binds the joystick component type to the name "Joystick" in the registry.
 */
#include "engine/data/Registry.h"
#include "engine/input/Joystick.h"

void RegisterJoystickTypes(engine::TypeRegistry& r) {
  r.Component<engine::Joystick>("Joystick");
}
