/*
 * Ties the sound bank's data to its C++ types and checks the values it holds. The Describe
 * functions pair field names with members, RegisterAudioTypes makes the enums and the asset type
 * known to the registry, and ValidateSoundBank walks a filled bank cue by cue. Validation changes
 * nothing and does not stop at the first fault: each one goes to Diagnostics with a path such as
 * /Cues/2/Layers/0/Gain, so the field names used there should match the described ones.
 */
#include "engine/audio/SoundBank.h"

#include <cmath>
#include <set>

#include "engine/data/Diagnostics.h"
#include "engine/data/Registry.h"

namespace engine {

void SynthLayer::Describe(Describer<SynthLayer>& d) {
  d.Field("Wave", &SynthLayer::Wave)
      .Field("Frequency", &SynthLayer::Frequency)
      .Field("FrequencyEnd", &SynthLayer::FrequencyEnd)
      .Field("Delay", &SynthLayer::Delay)
      .Field("Attack", &SynthLayer::Attack)
      .Field("Decay", &SynthLayer::Decay)
      .Field("Sustain", &SynthLayer::Sustain)
      .Field("Hold", &SynthLayer::Hold)
      .Field("Release", &SynthLayer::Release)
      .Field("Gain", &SynthLayer::Gain)
      .Field("Lowpass", &SynthLayer::Lowpass)
      .Field("VibratoHz", &SynthLayer::VibratoHz)
      .Field("VibratoDepth", &SynthLayer::VibratoDepth);
}

void SynthNote::Describe(Describer<SynthNote>& d) {
  d.Field("Beat", &SynthNote::Beat)
      .Field("Layer", &SynthNote::Layer)
      .Field("Semitones", &SynthNote::Semitones);
}

void SoundRecipe::Describe(Describer<SoundRecipe>& d) {
  d.Field("Name", &SoundRecipe::Name, Requirement::Required)
      .Field("Category", &SoundRecipe::Category)
      .Field("Loop", &SoundRecipe::Loop)
      .Field("Gain", &SoundRecipe::Gain)
      .Field("StepSemitones", &SoundRecipe::StepSemitones)
      .Field("MaxSteps", &SoundRecipe::MaxSteps)
      .Field("Series", &SoundRecipe::Series)
      .Field("Tempo", &SoundRecipe::Tempo)
      .Field("Beats", &SoundRecipe::Beats)
      .Field("Layers", &SoundRecipe::Layers, Requirement::Required)
      .Field("Notes", &SoundRecipe::Notes);
}

void SoundBank::Describe(Describer<SoundBank>& d) {
  d.Field("Cues", &SoundBank::Cues, Requirement::Required);
}

// A linear search that returns the first match. The pointer leads into Cues, so changing that
// vector can invalidate it.
const SoundRecipe* SoundBank::Find(const std::string& name) const {
  for (const SoundRecipe& r : Cues) {
    if (r.Name == name) return &r;
  }
  return nullptr;
}

namespace {

constexpr float kMaxSeconds = 60;  // one layer, or a tune
constexpr float kMaxFrequency = 20000;

// Both bounds are included; NaN and infinities fail whatever the bounds are.
bool InRange(float v, float lo, float hi) {
  return std::isfinite(v) && v >= lo && v <= hi;
}

void CheckLayer(const SynthLayer& l, const std::string& file, const std::string& at, Diagnostics& d) {
  auto check = [&](bool ok, const char* field, const char* expected) {
    if (!ok) d.Error(file, at + "/" + field, expected);
  };
  check(InRange(l.Frequency, 1, kMaxFrequency), "Frequency", "expected Hz from 1 to 20000");
  check(l.FrequencyEnd == 0 || InRange(l.FrequencyEnd, 1, kMaxFrequency), "FrequencyEnd",
        "expected 0 (no sweep) or Hz from 1 to 20000");
  check(InRange(l.Delay, 0, kMaxSeconds), "Delay", "expected seconds from 0 to 60");
  check(InRange(l.Attack, 0, kMaxSeconds), "Attack", "expected seconds from 0 to 60");
  check(InRange(l.Decay, 0, kMaxSeconds), "Decay", "expected seconds from 0 to 60");
  check(InRange(l.Sustain, 0, 1), "Sustain", "expected a level from 0 to 1");
  check(InRange(l.Hold, 0, kMaxSeconds), "Hold", "expected seconds from 0 to 60");
  check(InRange(l.Release, 0, kMaxSeconds), "Release", "expected seconds from 0 to 60");
  check(InRange(l.Gain, 0, 1), "Gain", "expected a gain from 0 to 1");
  check(l.Lowpass == 0 || InRange(l.Lowpass, 20, kMaxFrequency), "Lowpass",
        "expected 0 (none) or Hz from 20 to 20000");
  check(InRange(l.VibratoHz, 0, 50), "VibratoHz", "expected 0 to 50 per second");
  check(InRange(l.VibratoDepth, 0, 12), "VibratoDepth", "expected 0 to 12 semitones");
  // A negative time has its own fault above, and a NaN fails these comparisons too, so the length
  // check below does not report the same mistake again.
  const bool timesValid = l.Attack >= 0 && l.Decay >= 0 && l.Hold >= 0 && l.Release >= 0;
  // Delay is not part of Length, so a layer with only a Delay is refused: Synth would make no
  // samples for it. The default times give 0.005 + 0.08 + 0 + 0.05 = 0.135 seconds and pass.
  if (timesValid && std::isfinite(l.Length()) && l.Length() <= 0)
    d.Error(file, at, "the layer lasts no time: give it an Attack, Decay, Hold or Release");
}

}  // namespace

void ValidateSoundBank(const SoundBank& bank, const std::string& file, Diagnostics& d) {
  std::set<std::string> names;
  for (size_t i = 0; i < bank.Cues.size(); ++i) {
    const SoundRecipe& r = bank.Cues[i];
    const std::string at = "/Cues/" + std::to_string(i);
    if (r.Name.empty()) d.Error(file, at + "/Name", "expected the cue's name");
    // Names must be unique because Mixer::Load stores sounds by name, where a later cue would
    // replace an earlier one. The fault is placed at the repeat, not at the first use.
    if (!names.insert(r.Name).second) d.Error(file, at + "/Name", "the cue '" + r.Name + "' is given twice");
    if (!InRange(r.Gain, 0, 1)) d.Error(file, at + "/Gain", "expected a gain from 0 to 1");
    if (!InRange(r.StepSemitones, -12, 12))
      d.Error(file, at + "/StepSemitones", "expected -12 to 12 semitones");
    if (r.MaxSteps < 0 || r.MaxSteps > 48) d.Error(file, at + "/MaxSteps", "expected 0 to 48 steps");
    if (!InRange(r.Series, 0, 10)) d.Error(file, at + "/Series", "expected 0 to 10 seconds");
    if (r.Layers.empty()) d.Error(file, at + "/Layers", "expected at least one layer");
    for (size_t j = 0; j < r.Layers.size(); ++j) {
      CheckLayer(r.Layers[j], file, at + "/Layers/" + std::to_string(j), d);
    }
    // Tempo and Beats matter only to a tune, so a cue without notes may keep the default Beats of
    // 0, which would fail below.
    if (r.Notes.empty()) continue;
    if (!InRange(r.Tempo, 20, 300)) d.Error(file, at + "/Tempo", "expected 20 to 300 beats per minute");
    // The limit is on the tune's duration as well as its beats: at Tempo 120, 120 beats last
    // exactly 60 seconds and pass, while 121 are refused. Testing Tempo > 0 first avoids a
    // division by zero.
    if (!InRange(r.Beats, 1, 256) ||
        (std::isfinite(r.Tempo) && r.Tempo > 0 && r.Beats * 60 / r.Tempo > kMaxSeconds)) {
      d.Error(file, at + "/Beats", "expected the tune's length: 1 to 256 beats, at most 60 seconds");
    }
    for (size_t j = 0; j < r.Notes.size(); ++j) {
      const SynthNote& n = r.Notes[j];
      const std::string nat = at + "/Notes/" + std::to_string(j);
      // The sign is tested before the cast, as a negative index would turn into a huge unsigned
      // number.
      if (n.Layer < 0 || static_cast<size_t>(n.Layer) >= r.Layers.size()) {
        d.Error(file, nat + "/Layer",
                "expected the index of one of the cue's " + std::to_string(r.Layers.size()) + " layers");
      }
      // InRange accepts its upper bound, so the second test shuts out the end itself: with Beats
      // 16, beat 15.5 passes and 16 does not. When Beats is 0, a note on beat 0 adds no fault of
      // its own, because Beats was already reported.
      if (!InRange(n.Beat, 0, r.Beats) || (std::isfinite(n.Beat) && n.Beat >= r.Beats && r.Beats > 0)) {
        d.Error(file, nat + "/Beat", "expected a beat inside the tune (0 to Beats)");
      }
      if (!InRange(n.Semitones, -48, 48)) d.Error(file, nat + "/Semitones", "expected -48 to 48 semitones");
    }
  }
}

void RegisterAudioTypes(TypeRegistry& r) {
  r.Enum<Wave>("Wave", {{"Sine", Wave::Sine},
                        {"Triangle", Wave::Triangle},
                        {"Square", Wave::Square},
                        {"Saw", Wave::Saw},
                        {"Noise", Wave::Noise}});
  r.Enum<SoundCategory>("SoundCategory",
                        {{"Effect", SoundCategory::Effect}, {"Music", SoundCategory::Music}});
  r.Asset<SoundBank>("SoundBank");
}

}  // namespace engine
