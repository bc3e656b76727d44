/*
 * Registers one enum and nine components with the type registry, each under the text name given
 * beside it.
 */
#include "services/ServicesTypes.h"

#include "engine/data/Registry.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "services/DebugManager.h"
#include "services/HapticManager.h"
#include "services/SlowmoToggler.h"
#include "services/SoundManager.h"
#include "services/TwFpsCounter.h"
#include "services/TwKeyInputManager.h"
#include "services/ValueDebugger.h"

void RegisterServicesTypes(engine::TypeRegistry& r) {
  // Names and enumerators are paired by hand, so a new DebugValueType needs an entry here as well
  // as cases in ValueDebugger's Step, Read and Write.
  r.Enum<DebugValueType>("DebugValueType", {{"MovementSpeed", DebugValueType::MovementSpeed},
                                            {"RotationSpeed", DebugValueType::RotationSpeed},
                                            {"AccelerationSpeed", DebugValueType::AccelerationSpeed},
                                            {"JoystickHandle", DebugValueType::JoystickHandle}});

  r.Component<AnalyticsManager>("AnalyticsManager");
  r.Component<AdsManager>("AdsManager");
  r.Component<HapticManager>("HapticManager");
  r.Component<SoundManager>("SoundManager");
  r.Component<DebugManager>("DebugManager");
  r.Component<ValueDebugger>("ValueDebugger");
  // The text names of this type and the next leave out the Tidewell namespace.
  r.Component<Tidewell::TwFpsCounter>("TwFpsCounter");
  r.Component<Tidewell::TwKeyInputManager>("TwKeyInputManager");
  r.Component<SlowmoToggler>("SlowmoToggler");
}
