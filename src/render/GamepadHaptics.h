#pragma once

#include "engine/services/HapticsSdk.h"

namespace render {

class InputFeeder;

// The haptics stand-in on the desktop: a pulse rumbles the gamepad (when one is connected) at the
// pulse's intensity for its length, or for a short tap when it gives none. Without a gamepad nothing
// is felt, as on a phone without a motor.
class GamepadHaptics final : public engine::HapticsSdk {
 public:
  static constexpr float kTapSeconds = 0.08f;

  explicit GamepadHaptics(InputFeeder& devices) : devices_(devices) {}
  void Play(const engine::HapticPulse& pulse) override;

 private:
  InputFeeder& devices_;
};

}  // namespace render
