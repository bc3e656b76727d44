/*
 * Gathers the engine's type registrations behind one call that hands the same registry to each
 * group.
 */
#include "engine/EngineTypes.h"

#include "engine/EngineTypesPresentation.h"
#include "engine/audio/SoundBank.h"
#include "engine/input/Joystick.h"
#include "engine/nav/NavTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// The leading :: picks the registrars declared in the global namespace.
void RegisterEngineTypes(TypeRegistry& registry) {
  ::RegisterUiTypes(registry);
  ::RegisterJoystickTypes(registry);
  RegisterPresentationTypes(registry);
  RegisterPhysicsTypes(registry);
  RegisterNavTypes(registry);
  RegisterAudioTypes(registry);
}

}  // namespace engine
