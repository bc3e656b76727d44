/*
 * Each fixed step reads the bike station through BikeArea and either writes the time left into the
 * label or, with no station or no activated bike, switches its own object off. Nothing here calls
 * Enable, so showing the clock again is left to outside callers.
 */
#include "presentation/BikeHudDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "catching/BikeArea.h"
#include "engine/core/InstanceSlot.h"
#include "engine/data/Registry.h"
#include "engine/ui/TextLabel.h"

namespace {
constinit engine::InstanceSlot<BikeHudDisplay> s_instance;
}  // namespace

BikeHudDisplay* BikeHudDisplay::Instance() {
  return s_instance.Get();
}

void BikeHudDisplay::Describe(engine::Describer<BikeHudDisplay>& d) {
  d.Field("_textRemainingTime", &BikeHudDisplay::_textRemainingTime, engine::Requirement::Required)
      .Operation("Enable", &BikeHudDisplay::Enable)
      .Operation("Disable", &BikeHudDisplay::Disable);
}

void BikeHudDisplay::Awake() {
  s_instance.Claim(this);
}

void BikeHudDisplay::OnDestroy() {
  s_instance.Release(this);
}

void BikeHudDisplay::Enable() {
  Object().SetActive(true);
}

void BikeHudDisplay::Disable() {
  Object().SetActive(false);
}

std::string BikeHudDisplay::FormatRemainingTime(float seconds) {
  // Negative input is raised to 0 before rounding down, so neither part can come out negative. For
  // example, 3725.9 becomes 3725: 3725 / 60 = 62, which wraps to 2, and 3725 % 60 = 5, giving
  // "02:05".
  const auto whole = static_cast<int64_t>(std::floor(std::max(seconds, 0.0f)));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(whole / 60 % 60),
                static_cast<int>(whole % 60));
  return text;
}

void BikeHudDisplay::FixedUpdate(float /*fixedDeltaTime*/) {
  const BikeArea* bike = BikeArea::Instance();
  if (!bike || !bike->IsActivated()) {
    Disable();
    return;
  }
  if (engine::TextLabel* label = _textRemainingTime.Get())
    label->SetText(FormatRemainingTime(bike->GetRemainingTime()));
}
