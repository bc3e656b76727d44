#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;

// One request for a sound: the cue's name (a recipe of the sound bank), a pitch step (a stack's height;
// the bank's recipe says how many semitones one step is) and the game time it was asked for.
struct SoundCue {
  std::string name;
  int32_t step = 0;
  double time = 0;  // seconds of game time

  bool operator==(const SoundCue&) const = default;
};
std::ostream& operator<<(std::ostream& out, const SoundCue& cue);  // for test messages

// The game's sound output, a platform service. Never fails: an unknown cue or a missing device is
// silence. Main thread only.
class AudioSdk {
 public:
  AudioSdk() = default;
  AudioSdk(const AudioSdk&) = delete;
  AudioSdk& operator=(const AudioSdk&) = delete;
  virtual ~AudioSdk() = default;

  // Starts the cue at cue.time (a looping cue that is playing already goes on, unchanged).
  virtual void Play(const SoundCue& cue) = 0;
  // Fades a looping cue out; nothing when it is not playing.
  virtual void Stop(std::string_view name) = 0;
  // Game time has reached `ticks` (Time ticks): the sound up to there is due. The scene calls it after
  // its fixed steps, so sound follows game time and stops while the game is paused.
  virtual void AdvanceTo(int64_t ticks) = 0;
  // 0..1 each; the game's own settings (the player's choice).
  virtual void SetVolumes(float effects, float music) = 0;
};

// Keeps every request, in order, for tests to read.
class RecordingAudio final : public AudioSdk {
 public:
  void Play(const SoundCue& cue) override { plays_.push_back(cue); }
  void Stop(std::string_view name) override { stops_.emplace_back(name); }
  void AdvanceTo(int64_t ticks) override { advancedTo_ = ticks; }
  void SetVolumes(float effects, float music) override {
    effects_ = effects;
    music_ = music;
  }

  const std::vector<SoundCue>& Plays() const { return plays_; }
  const std::vector<std::string>& Stops() const { return stops_; }
  // The names of the cues played, in order.
  std::vector<std::string> Names() const;
  int64_t AdvancedTo() const { return advancedTo_; }
  float EffectsVolume() const { return effects_; }
  float MusicVolume() const { return music_; }
  void Clear() {
    plays_.clear();
    stops_.clear();
  }

 private:
  std::vector<SoundCue> plays_;
  std::vector<std::string> stops_;
  int64_t advancedTo_ = 0;
  float effects_ = 1;
  float music_ = 1;
};

// Plays the cue `name` at the component's game time (or `delay` seconds of game time later) through
// the scene's audio service; nothing when the run has none. For game code: one line at the moment a
// sound belongs to.
void PlayCue(const Component& from, std::string_view name, int32_t step = 0, float delay = 0);
// Fades the looping cue `name` out (see AudioSdk::Stop).
void StopCue(const Component& from, std::string_view name);

}  // namespace engine
