#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/Asset.h"

namespace engine {

template <class T>
class Describer;
class Diagnostics;
class TypeRegistry;

enum class Wave : int32_t { Sine, Triangle, Square, Saw, Noise };

enum class SoundCategory : int32_t { Effect, Music };

// One voice of a recipe: a wave through an envelope. The envelope rises from 0 to 1 in Attack, falls
// to Sustain in Decay, holds Sustain for Hold and falls to 0 in Release (seconds each).
struct SynthLayer {
  engine::Wave Wave = engine::Wave::Sine;
  float Frequency = 440;   // Hz at the start (noise: the low-pass cutoff's start, see Lowpass)
  float FrequencyEnd = 0;  // Hz at the end of the layer; 0: no sweep (the sweep is exponential)
  float Delay = 0;         // seconds after the cue starts
  float Attack = 0.005f;   // seconds
  float Decay = 0.08f;     // seconds
  float Sustain = 0;       // 0..1, the level held after Decay
  float Hold = 0;          // seconds at Sustain
  float Release = 0.05f;   // seconds
  float Gain = 0.3f;       // 0..1
  float Lowpass = 0;       // Hz, a gentle low-pass (two poles); 0: none
  float VibratoHz = 0;     // wobble of the pitch, per second; 0: none
  float VibratoDepth = 0;  // semitones of the wobble

  // Seconds from the layer's start to the end of its release.
  float Length() const { return Attack + Decay + Hold + Release; }

  static void Describe(Describer<SynthLayer>& d);
};

// A music note: layer `Layer` started on `Beat`, transposed by `Semitones`.
struct SynthNote {
  float Beat = 0;
  int32_t Layer = 0;
  float Semitones = 0;

  static void Describe(Describer<SynthNote>& d);
};

// How one cue sounds. Without Notes every layer plays once; with Notes only the notes play (a tune
// of Beats beats at Tempo, whose last notes' tails wrap round to its start when it loops).
struct SoundRecipe {
  std::string Name;  // the cue name game code plays
  SoundCategory Category = SoundCategory::Effect;
  bool Loop = false;        // repeats until stopped (music, a running machine)
  float Gain = 1;           // 0..1, on top of the layers' gains
  float StepSemitones = 0;  // pitch per step of a cue's step (a stack's height)
  int32_t MaxSteps = 12;    // steps above this count as this
  float Series = 0;         // seconds: a play this soon after the last one goes one step higher
  float Tempo = 120;        // beats per minute, for Notes
  float Beats = 0;          // the tune's length in beats, for Notes
  std::vector<SynthLayer> Layers;
  std::vector<SynthNote> Notes;

  static void Describe(Describer<SoundRecipe>& d);
};

// Every cue the game can play (assets/data/sounds.json).
class SoundBank : public DataAsset {
 public:
  std::vector<SoundRecipe> Cues;

  // The recipe named `name`, or null.
  const SoundRecipe* Find(const std::string& name) const;

  static void Describe(Describer<SoundBank>& d);
};

// Faults the loader's shape checks cannot see (a negative length, a gain that would clip, a note
// naming no layer, a name given twice), each at its place in `file`.
void ValidateSoundBank(const SoundBank& bank, const std::string& file, Diagnostics& d);

void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace engine
