#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/Synth.h"

namespace engine {
namespace {

constexpr int kRate = 48000;

SynthLayer Tone(Wave wave, float frequency, float attack, float decay, float sustain, float hold,
                float release, float gain = 0.5f) {
  SynthLayer l;
  l.Wave = wave;
  l.Frequency = frequency;
  l.Attack = attack;
  l.Decay = decay;
  l.Sustain = sustain;
  l.Hold = hold;
  l.Release = release;
  l.Gain = gain;
  return l;
}

SoundRecipe RecipeOf(std::vector<SynthLayer> layers, float gain = 1) {
  SoundRecipe r;
  r.Name = "test";
  r.Gain = gain;
  r.Layers = std::move(layers);
  return r;
}

float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  float p = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
  return p;
}

// Upward zero crossings per second over [from, to) samples.
double CrossingsPerSecond(const std::vector<float>& s, size_t from, size_t to) {
  int n = 0;
  for (size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0 && s[i] >= 0) ? 1 : 0;
  return n * static_cast<double>(kRate) / static_cast<double>(to - from);
}

TEST(Synth, ASoundLastsItsLongestLayerWithItsDelay) {
  struct Case {
    std::vector<SynthLayer> layers;
    double seconds;
  };
  SynthLayer late = Tone(Wave::Sine, 440, 0.01f, 0.1f, 0, 0, 0.05f);
  late.Delay = 0.3f;
  const Case cases[] = {
      {{Tone(Wave::Sine, 440, 0.01f, 0.1f, 0, 0, 0.05f)}, 0.16},
      {{Tone(Wave::Square, 220, 0.0f, 0.0f, 1, 0.5f, 0.0f)}, 0.5},
      {{Tone(Wave::Noise, 2000, 0.01f, 0.1f, 0.5f, 0.2f, 0.1f), late}, 0.46},
  };
  const Synth synth(kRate);
  for (const Case& c : cases) {
    const SoundBuffer b = synth.Make(RecipeOf(c.layers));
    EXPECT_NEAR(b.Seconds(), c.seconds, 1.5 / kRate);
  }
}

TEST(Synth, TheEnvelopeRisesHoldsAndFallsToSilence) {
  const SynthLayer l = Tone(Wave::Sine, 440, 0.1f, 0.1f, 0.5f, 0.2f, 0.1f);
  EXPECT_FLOAT_EQ(Synth::Envelope(l, 0), 0);
  EXPECT_NEAR(Synth::Envelope(l, 0.05f), 0.5f, 1e-4);
  EXPECT_NEAR(Synth::Envelope(l, 0.1f), 1.0f, 1e-4);
  EXPECT_NEAR(Synth::Envelope(l, 0.3f), 0.5f, 1e-4);  // holding
  EXPECT_GT(Synth::Envelope(l, 0.41f), 0);
  EXPECT_LT(Synth::Envelope(l, 0.41f), 0.5f);
  EXPECT_FLOAT_EQ(Synth::Envelope(l, 0.5f), 0);
  // Without decay and hold the release starts from the top.
  const SynthLayer pluck = Tone(Wave::Sine, 440, 0.01f, 0, 0, 0, 0.2f);
  EXPECT_NEAR(Synth::Envelope(pluck, 0.0100001f), 1.0f, 1e-3);

  // The samples follow it: soft at the very start and end, loudest just after the attack.
  const std::vector<float> s = Synth(kRate).MakeLayer(l);
  EXPECT_LT(Peak(s, 0, 48), 0.01f);
  EXPECT_LT(Peak(s, s.size() - 48), 0.01f);
  EXPECT_NEAR(Peak(s, 4600, 5200), 0.5f, 0.01f);
}

TEST(Synth, NothingClipsHoweverLoudTheRecipe) {
  std::vector<SynthLayer> loud;
  for (Wave w : {Wave::Square, Wave::Saw, Wave::Triangle, Wave::Sine, Wave::Noise}) {
    loud.push_back(Tone(w, 110, 0, 0, 1, 0.2f, 0, 1.0f));
  }
  const SoundBuffer b = Synth(kRate).Make(RecipeOf(loud));
  EXPECT_LE(Peak(b.samples), Synth::kPeak + 1e-6f);
  EXPECT_GT(Peak(b.samples), Synth::kPeak * 0.99f);  // scaled down, not silenced

  // A quiet recipe keeps its level.
  const SoundBuffer quiet =
      Synth(kRate).Make(RecipeOf({Tone(Wave::Sine, 440, 0.01f, 0.2f, 0, 0, 0, 0.2f)}, 0.5f));
  EXPECT_NEAR(Peak(quiet.samples), 0.1f, 0.005f);
}

TEST(Synth, ASweepGlidesFromItsStartPitchToItsEnd) {
  SynthLayer l = Tone(Wave::Sine, 200, 0, 0, 1, 1.0f, 0);
  l.FrequencyEnd = 800;
  const std::vector<float> s = Synth(kRate).MakeLayer(l);
  EXPECT_NEAR(CrossingsPerSecond(s, 0, 4800), 214, 15);       // first 0.1 s, near 200 Hz
  EXPECT_NEAR(CrossingsPerSecond(s, 43200, 48000), 750, 40);  // last 0.1 s, near 800 Hz
  // Transposed by an octave, every pitch doubles.
  const std::vector<float> up = Synth(kRate).MakeLayer(l, 12);
  EXPECT_NEAR(CrossingsPerSecond(up, 0, 4800), 2 * CrossingsPerSecond(s, 0, 4800), 30);
}

TEST(Synth, TheSameRecipeGivesTheSameSamples) {
  const SoundRecipe r =
      RecipeOf({Tone(Wave::Noise, 3000, 0.01f, 0.2f, 0, 0, 0), Tone(Wave::Saw, 330, 0.01f, 0.2f, 0, 0, 0)});
  EXPECT_EQ(Synth(kRate).Make(r).samples, Synth(kRate).Make(r).samples);
}

TEST(Synth, ALoopingTuneIsExactlyItsBeatsLongWithItsTailsWrapped) {
  SoundRecipe r = RecipeOf({Tone(Wave::Sine, 440, 0.01f, 0.6f, 0, 0, 0)});
  r.Loop = true;
  r.Tempo = 120;  // half a second a beat
  r.Beats = 4;
  r.Notes = {{0, 0, 0}, {3.5f, 0, 7}};
  const SoundBuffer b = Synth(kRate).Make(r);
  EXPECT_EQ(b.samples.size(), static_cast<size_t>(2 * kRate));
  // The last note rings past the end: its tail is heard at the loop's start, over the first note.
  const SoundBuffer once = Synth(kRate).Make([&] {
    SoundRecipe first = r;
    first.Loop = false;
    first.Notes = {{0, 0, 0}};
    return first;
  }());
  const size_t at = kRate / 10;  // 0.1 s in: the first note alone would give `once`
  EXPECT_GT(std::abs(b.samples[at] - once.samples[at]), 1e-4f);
}

}  // namespace
}  // namespace engine
