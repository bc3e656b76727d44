#pragma once

#include <cstdint>

namespace engine {
class Mixer;
}

namespace render {

// The sound device: plays what the mixer renders in game time. Each frame Pump queues the samples the
// last frame's fixed steps rendered; the queue is kept short (at most kMaxQueuedSeconds, older sound
// is dropped when the game ran ahead) and starts playing once kStartSeconds are queued. While the game
// is paused nothing is rendered, so the device falls silent with it. Without a device (none, or it
// cannot be opened) the game goes on silent after one warning on stderr.
class SdlAudio {
 public:
  static constexpr double kStartSeconds = 0.06;
  static constexpr double kMaxQueuedSeconds = 0.2;

  explicit SdlAudio(engine::Mixer& mixer) : mixer_(mixer) {}
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the default output device at the mixer's rate; false (and a warning) without one.
  bool Open();
  // Once per frame, after the scene's frame or before the next.
  void Pump();
  bool IsOpen() const { return device_ != 0; }

 private:
  engine::Mixer& mixer_;
  uint32_t device_ = 0;
  bool playing_ = false;
  bool initialised_ = false;
};

}  // namespace render
