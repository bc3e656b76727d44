#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "engine/audio/Synth.h"
#include "engine/services/AudioSdk.h"

namespace engine {

// A cue as the mixer started it, for the cue log written beside a recorded run.
struct CueLogEntry {
  int64_t sample = 0;  // where it starts in the output
  double time = 0;     // seconds of game time it was asked for
  std::string name;
  int32_t step = 0;  // the pitch step it played at (its own plus a series')
};

// Mixes the cues of a sound bank, in game time: AdvanceTo renders the samples up to a moment of game
// time, so a run with the same cues gives the same samples whatever its frame rate. Every cue is
// synthesised once, at Load. The output goes to an outbox the device backend drains, and, while
// recording, to a tape of the whole run. Main thread only.
class Mixer final : public AudioSdk {
 public:
  static constexpr int kMaxVoices = 32;  // the oldest effect gives way beyond this
  static constexpr float kStopFadeSeconds = 0.08f;
  static constexpr float kLoopFadeInSeconds = 0.03f;
  // A cue asked for again this soon after its last start is not doubled (a queue paying at once).
  static constexpr float kSameCueSeconds = 0.03f;

  explicit Mixer(int sampleRate = 48000);

  // Synthesises every cue of `bank` (replacing what was loaded).
  void Load(const SoundBank& bank);

  void Play(const SoundCue& cue) override;
  void Stop(std::string_view name) override;
  void AdvanceTo(int64_t ticks) override;
  void SetVolumes(float effects, float music) override;

  // The app's own scale on top of the game's volumes (--mute, --music-volume): 0..1 each.
  void SetOverride(float effects, float music);
  // A recording keeps at most this much sound (a 16-bit WAV file holds about 12 hours).
  static constexpr double kMaxTapeSeconds = 3600;

  // Keeps every rendered sample and every cue from now on (--audio-out), up to `maxSeconds` of sound.
  void SetRecording(bool on, double maxSeconds = kMaxTapeSeconds) {
    recording_ = on;
    tapeLimit_ = static_cast<size_t>(maxSeconds * sampleRate_);
  }
  // Keeps rendered samples for the device (at most `maxSamples`; older ones are dropped) or not.
  void SetOutbox(bool on, size_t maxSamples);
  // Moves the samples rendered since the last call out of the outbox.
  std::vector<float> TakeOutbox();

  const std::vector<float>& Tape() const { return tape_; }
  // The recording reached its limit: later sound and cues were not kept.
  bool TapeFull() const { return tapeFull_; }
  const std::vector<CueLogEntry>& CueLog() const { return cueLog_; }
  int SampleRate() const { return sampleRate_; }
  int64_t RenderedSamples() const { return rendered_; }
  size_t ActiveVoices() const { return voices_.size(); }
  bool Has(const std::string& name) const { return sounds_.count(name) > 0; }
  // The synthesised sound of a cue (null when the bank has none).
  const SoundBuffer* SoundOf(const std::string& name) const;

 private:
  struct Sound {
    SoundRecipe recipe;
    SoundBuffer buffer;
    double lastPlay = -1e9;  // game time, for series
    int32_t seriesStep = 0;
    int64_t lastStart = INT64_MIN / 2;  // output sample of the last voice started
  };
  struct Voice {
    const Sound* sound = nullptr;
    int64_t start = 0;  // output sample where it begins
    double position = 0;
    double rate = 1;     // samples of the sound per output sample (pitch)
    float fade = 1;      // 1 playing; falls to 0 once stopping
    int64_t played = 0;  // output samples so far (a loop fades in over its first kLoopFadeInSeconds)
    bool stopping = false;
  };
  void Render(int64_t count, float* out);

  int sampleRate_;
  std::map<std::string, Sound, std::less<>> sounds_;
  std::vector<Voice> voices_;
  int64_t rendered_ = 0;
  float effects_ = 1, music_ = 1;
  float overrideEffects_ = 1, overrideMusic_ = 1;
  bool recording_ = false;
  bool tapeFull_ = false;
  size_t tapeLimit_ = 0;
  bool outboxOn_ = false;
  size_t outboxMax_ = 0;
  std::vector<float> outbox_;
  std::vector<float> tape_;
  std::vector<CueLogEntry> cueLog_;
  std::vector<float> scratch_;
};

}  // namespace engine
