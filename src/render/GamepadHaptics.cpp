/*
 * Passes a pulse to the gamepad's rumble, using kTapSeconds when its length isn't positive.
 */
#include "render/GamepadHaptics.h"

#include "render/InputFeeder.h"

namespace render {

void GamepadHaptics::Play(const engine::HapticPulse& pulse) {
  devices_.Rumble(pulse.intensity, pulse.seconds > 0 ? pulse.seconds : kTapSeconds);
}

}  // namespace render
