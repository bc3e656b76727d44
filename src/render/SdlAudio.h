#pragma once

#include <cstdint>

namespace engine {
class Mixer;
}

namespace render {

// The sound device: plays what the mixer renders in game time. Each frame Pump queues the samples that
// the last frame's fixed steps rendered. The device starts once a lead of queued sound is there (at
// first kStartSeconds); each time the queue runs dry while the game is running the lead grows by a
// little, up to kMaxLeadSeconds, so slow frames do not break the sound up. What would queue more than
// kSlackSeconds beyond the lead is dropped (the game ran ahead). While the game is paused nothing is
// rendered and the device falls silent with it; it starts again with a fresh lead. Without a device
// (none, or it cannot be opened) the game goes on silent after one warning on stderr.
class SdlAudio {
 public:
  static constexpr double kStartSeconds = 0.05;
  static constexpr double kLeadStepSeconds = 0.02;
  static constexpr double kMaxLeadSeconds = 0.25;
  static constexpr double kSlackSeconds = 0.15;

  explicit SdlAudio(engine::Mixer& mixer) : mixer_(mixer) {}
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the default output device at the mixer's rate; false (and a warning) without one.
  bool Open();
  // Once per frame, after the scene's frame or before the next.
  void Pump();
  bool IsOpen() const { return device_ != 0; }
  // Times the queue ran dry while the game ran (each made the lead longer).
  int Underruns() const { return underruns_; }

 private:
  engine::Mixer& mixer_;
  uint32_t device_ = 0;
  bool initialised_ = false;
  bool playing_ = false;
  bool lastHadSound_ = false;  // the previous Pump queued samples: the game was running
  double lead_ = kStartSeconds;
  int underruns_ = 0;
};

}  // namespace render
