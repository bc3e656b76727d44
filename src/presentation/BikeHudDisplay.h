#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class TextLabel;
}

// The HUD clock of the lent bike: while the bike station's bike is out it shows the time left as
// "mm:ss", and otherwise hides its own object. The station shows and hides it. One per scene; reach it
// through Instance() from Start onwards (it registers on creation, also while hidden).
class BikeHudDisplay : public engine::Component {
 public:
  // The scene's bike clock, or null when there is none.
  static BikeHudDisplay* Instance();
  static void Describe(engine::Describer<BikeHudDisplay>& d);

  // --- settings ---
  engine::Ref<engine::TextLabel> _textRemainingTime;

  // Shows / hides the clock's own object.
  void Enable();
  void Disable();

  // `seconds` as two-digit minutes and two-digit whole seconds: 65.7 reads "01:05". Like a time span's
  // minutes, the minutes wrap at an hour; negative times read "00:00".
  static std::string FormatRemainingTime(float seconds);

  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate(float fixedDeltaTime) override;
};
