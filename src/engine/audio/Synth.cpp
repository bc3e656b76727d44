#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Small and deterministic: xorshift32, seeded per layer.
struct Noise {
  uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

uint32_t SeedOf(const SynthLayer& l) {
  const uint32_t f = static_cast<uint32_t>(l.Frequency * 16) * 2654435761u;
  return (f ^ 0x9e3779b9u ^ static_cast<uint32_t>(l.Delay * 1000)) | 1u;
}

// One period of the wave at phase 0..1.
float WaveAt(Wave wave, double phase) {
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(kTwoPi * phase));
    case Wave::Triangle:
      return static_cast<float>(phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase);
    case Wave::Square:
      return phase < 0.5 ? 1.0f : -1.0f;
    case Wave::Saw:
      return static_cast<float>(2 * phase - 1);
    case Wave::Noise:
      return 0;
  }
  return 0;
}

}  // namespace

float Synth::Envelope(const SynthLayer& l, float t) {
  if (t < 0) return 0;
  if (t < l.Attack) return t / l.Attack;
  t -= l.Attack;
  if (t < l.Decay) {
    const float x = t / l.Decay;  // a soft curve down, quick at first like a plucked string
    return l.Sustain + (1 - l.Sustain) * (1 - x) * (1 - x);
  }
  t -= l.Decay;
  if (t < l.Hold) return l.Sustain;
  t -= l.Hold;
  const float start = (l.Decay > 0 || l.Hold > 0) ? l.Sustain : 1.0f;
  if (t < l.Release) {
    const float x = t / l.Release;
    return start * (1 - x) * (1 - x);
  }
  return 0;
}

std::vector<float> Synth::MakeLayer(const SynthLayer& l, float semitones) const {
  const float length = l.Length();
  const auto n = static_cast<size_t>(std::max(0.0f, length) * static_cast<float>(sampleRate_));
  std::vector<float> out(n);
  const double transpose = std::pow(2.0, semitones / 12.0);
  const double f0 = l.Frequency * transpose;
  const double f1 = (l.FrequencyEnd > 0 ? l.FrequencyEnd : l.Frequency) * transpose;
  const double rate = sampleRate_;
  Noise noise{SeedOf(l)};
  double phase = 0;
  float filtered = 0;
  float smoothed = 0;
  // Low-pass: two one-pole stages, y += a (x - y), a from the cutoff. Noise without a cutoff sweeps its own.
  const bool filter = l.Lowpass > 0 || l.Wave == Wave::Noise;
  // The sweep is exponential (even steps of pitch): the frequency is multiplied by one factor a sample.
  const double sweep =
      n > 0 && length > 0 ? std::pow(f1 / f0, 1.0 / (static_cast<double>(length) * rate)) : 1.0;
  const bool vibrato = l.VibratoHz > 0 && l.VibratoDepth > 0;
  double swept = f0;
  double lastCutoff = -1;
  float a = 1;
  for (size_t i = 0; i < n; ++i, swept *= sweep) {
    const double t = static_cast<double>(i) / rate;
    double f = swept;
    if (vibrato) f *= std::exp2(l.VibratoDepth / 12.0 * std::sin(kTwoPi * l.VibratoHz * t));
    float x;
    if (l.Wave == Wave::Noise) {
      x = noise.Next();
    } else {
      x = WaveAt(l.Wave, phase);
      phase += f / rate;
      phase -= std::floor(phase);
    }
    if (filter) {
      const double cutoff = std::min(l.Wave == Wave::Noise && l.Lowpass <= 0 ? f : l.Lowpass, rate * 0.45);
      if (std::abs(cutoff - lastCutoff) > 0.002 * cutoff) {  // a sweeping cutoff: recomputed as it moves
        a = static_cast<float>(1 - std::exp(-kTwoPi * cutoff / rate));
        lastCutoff = cutoff;
      }
      filtered += a * (x - filtered);
      smoothed += a * (filtered - smoothed);  // two poles: a soft slope, no fizz above the cutoff
      x = smoothed;
    }
    out[i] = x * l.Gain * Envelope(l, static_cast<float>(t));
  }
  return out;
}

SoundBuffer Synth::Make(const SoundRecipe& r) const {
  SoundBuffer buffer;
  buffer.sampleRate = sampleRate_;
  std::vector<float>& s = buffer.samples;
  auto mixAt = [&s](const std::vector<float>& layer, size_t at) {
    if (s.size() < at + layer.size()) s.resize(at + layer.size(), 0.0f);
    for (size_t i = 0; i < layer.size(); ++i) s[at + i] += layer[i];
  };
  const bool tune = !r.Notes.empty() && r.Tempo > 0;
  if (tune) {
    const double beat = 60.0 / r.Tempo;
    for (const SynthNote& n : r.Notes) {
      if (n.Layer < 0 || static_cast<size_t>(n.Layer) >= r.Layers.size()) continue;
      const SynthLayer& l = r.Layers[static_cast<size_t>(n.Layer)];
      const double start = n.Beat * beat + l.Delay;
      mixAt(MakeLayer(l, n.Semitones), static_cast<size_t>(std::llround(start * sampleRate_)));
    }
  } else {
    for (const SynthLayer& l : r.Layers) {
      mixAt(MakeLayer(l), static_cast<size_t>(std::llround(static_cast<double>(l.Delay) * sampleRate_)));
    }
  }
  if (tune && r.Loop) {
    // Exactly the tune's length: what rings past the end is heard again from the start.
    const auto length = static_cast<size_t>(std::llround(r.Beats * 60.0 / r.Tempo * sampleRate_));
    if (length > 0 && s.size() > length) {
      for (size_t i = length; i < s.size(); ++i) s[i % length] += s[i];
    }
    s.resize(length, 0.0f);
  }
  float peak = 0;
  for (float& x : s) {
    x *= r.Gain;
    peak = std::max(peak, std::abs(x));
  }
  if (peak > kPeak) {
    const float scale = kPeak / peak;
    for (float& x : s) x *= scale;
  }
  return buffer;
}

}  // namespace engine
