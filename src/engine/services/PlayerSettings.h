#pragma once

namespace engine {

// What the player sets in the settings panel. The defaults are a new installation's.
struct PlayerSettings {
  float effectsVolume = 1;   // 0..1
  float musicVolume = 0.5f;  // 0..1
  bool vibration = true;     // the gamepad's rumble
  bool fullscreen = false;
  bool highQuality = true;  // outlines and blob shadows; off: neither is drawn

  bool operator==(const PlayerSettings&) const = default;
};

}  // namespace engine
