#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/SoundBank.h"

namespace engine {

// A mono sound, samples in -1..1.
struct SoundBuffer {
  int sampleRate = 48000;
  std::vector<float> samples;

  double Seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0; }
};

// Makes sounds from recipes: sine, triangle, square, saw and noise waves, each through an
// attack-decay-sustain-release envelope, with exponential pitch sweeps, vibrato and a two-pole
// low-pass. The same recipe gives the same samples every time (the noise is seeded by the layer).
class Synth {
 public:
  static constexpr float kPeak = 0.89f;  // a sound louder than this is scaled down to it (about -1 dBFS)

  explicit Synth(int sampleRate = 48000) : sampleRate_(sampleRate) {}

  // The whole cue: its layers mixed (or its tune's notes), times its gain, scaled down to kPeak when
  // louder. A looping tune is exactly Beats long, its tails wrapped round to the start.
  SoundBuffer Make(const SoundRecipe& recipe) const;
  // One layer alone, from its start (its Delay is not included), transposed by `semitones`.
  std::vector<float> MakeLayer(const SynthLayer& layer, float semitones = 0) const;
  // The envelope's level `seconds` after the layer's start (0..1).
  static float Envelope(const SynthLayer& layer, float seconds);

  int SampleRate() const { return sampleRate_; }

 private:
  int sampleRate_;
};

}  // namespace engine
