/*
 * Turns cue requests into a stream of samples. Load synthesises each recipe into sounds_; Play
 * adds a voice that points at one of those sounds, Stop marks voices to fade, and AdvanceTo has
 * Render mix the stretch from rendered_ to the new time, then copies it to the tape and the
 * outbox. Load has to come before Play, since a cue without a sound is ignored.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Time.h"

namespace engine {

namespace {

float Clamp01(float v) {
  return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// Transparent below the knee, then bends smoothly towards 1: a pile of cues never clips.
float Limit(float x) {
  constexpr float kKnee = 0.8f;
  const float a = std::abs(x);
  if (a <= kKnee) return x;
  // The curve leaves the knee with slope 1, so the join has no corner. An input of 1.0 gives 0.8 +
  // 0.2 * tanh(1), about 0.952.
  const float bent = kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee));
  return x < 0 ? -bent : bent;
}

}  // namespace

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate) {}

void Mixer::Load(const SoundBank& bank) {
  // Voices hold pointers into sounds_, so they have to go before the sounds do.
  voices_.clear();
  sounds_.clear();
  const Synth synth(sampleRate_);
  for (const SoundRecipe& r : bank.Cues) {
    Sound& s = sounds_[r.Name];
    s.recipe = r;
    s.buffer = synth.Make(r);
  }
}

const SoundBuffer* Mixer::SoundOf(const std::string& name) const {
  auto it = sounds_.find(name);
  return it == sounds_.end() ? nullptr : &it->second.buffer;
}

void Mixer::Play(const SoundCue& cue) {
  auto it = sounds_.find(cue.name);
  if (it == sounds_.end() || it->second.buffer.samples.empty()) return;
  Sound& s = it->second;
  const SoundRecipe& r = s.recipe;
  if (r.Loop) {
    for (Voice& v : voices_) {
      if (v.sound == &s && !v.stopping) return;  // already running
    }
  }
  // A time that is already rendered moves to the next sample still to come. At 48000 Hz a time of
  // 0.5 gives sample 24000, unless more has been rendered.
  const int64_t start = std::max(rendered_, static_cast<int64_t>(std::llround(cue.time * sampleRate_)));
  if (std::llabs(start - s.lastStart) <
      static_cast<int64_t>(kSameCueSeconds * static_cast<float>(sampleRate_)))
    return;
  // A quick series climbs one step a play; a pause starts it again at the bottom.
  if (r.Series > 0) {
    // lastPlay begins far in the past, so the first play gets 0. With Series 0.5, plays at 1.0,
    // 1.3 and 2.0 seconds get series steps 0, 1 and 0.
    s.seriesStep = cue.time - s.lastPlay <= r.Series ? s.seriesStep + 1 : 0;
    s.lastPlay = cue.time;
  }
  const int32_t step = std::min(cue.step + s.seriesStep, r.MaxSteps);
  Voice v;
  v.sound = &s;
  v.start = start;
  v.rate = std::pow(2.0, r.StepSemitones * step / 12.0);
  if (voices_.size() >= static_cast<size_t>(kMaxVoices)) {
    // New voices go to the back, so the first one found is the oldest. Loops are never evicted: if
    // all the voices are loops, the new cue is dropped.
    auto oldest =
        std::find_if(voices_.begin(), voices_.end(), [](const Voice& o) { return !o.sound->recipe.Loop; });
    if (oldest == voices_.end()) return;
    voices_.erase(oldest);
  }
  voices_.push_back(v);
  s.lastStart = start;
  if (recording_ && !tapeFull_) cueLog_.push_back({v.start, cue.time, cue.name, step});
}

void Mixer::Stop(std::string_view name) {
  for (Voice& v : voices_) {
    if (v.sound->recipe.Name == name) v.stopping = true;
  }
}

void Mixer::SetVolumes(float effects, float music) {
  effects_ = Clamp01(effects);
  music_ = Clamp01(music);
}

void Mixer::SetOverride(float effects, float music) {
  overrideEffects_ = Clamp01(effects);
  overrideMusic_ = Clamp01(music);
}

void Mixer::SetOutbox(bool on, size_t maxSamples) {
  outboxOn_ = on;
  outboxMax_ = maxSamples;
  if (!on) outbox_.clear();
}

std::vector<float> Mixer::TakeOutbox() {
  std::vector<float> out;
  out.swap(outbox_);
  return out;
}

void Mixer::AdvanceTo(int64_t ticks) {
  // Worked out from the absolute time, so rounding down does not add up over many frames.
  const auto target = ticks * sampleRate_ / Time::kTicksPerSecond;
  if (target <= rendered_) return;
  const int64_t count = target - rendered_;
  scratch_.assign(static_cast<size_t>(count), 0.0f);
  Render(count, scratch_.data());
  rendered_ = target;
  if (recording_ && !tapeFull_) {
    const size_t kept = std::min(tapeLimit_ - tape_.size(), scratch_.size());
    tape_.insert(tape_.end(), scratch_.begin(), scratch_.begin() + static_cast<ptrdiff_t>(kept));
    tapeFull_ = tape_.size() >= tapeLimit_;
  }
  if (outboxOn_) {
    outbox_.insert(outbox_.end(), scratch_.begin(), scratch_.end());
    if (outbox_.size() > outboxMax_)
      outbox_.erase(outbox_.begin(), outbox_.end() - static_cast<ptrdiff_t>(outboxMax_));
  }
}

void Mixer::Render(int64_t count, float* out) {
  const float fadeStep = 1.0f / (kStopFadeSeconds * static_cast<float>(sampleRate_));
  const float fadeInSamples = kLoopFadeInSeconds * static_cast<float>(sampleRate_);
  for (Voice& v : voices_) {
    const SoundRecipe& r = v.sound->recipe;
    const std::vector<float>& src = v.sound->buffer.samples;
    const auto size = static_cast<double>(src.size());
    const float gain =
        r.Category == SoundCategory::Music ? music_ * overrideMusic_ : effects_ * overrideEffects_;
    // Where the voice enters this block: start 1000 with 800 rendered gives 200, and a voice
    // already running gives 0. AdvanceTo must therefore move rendered_ only after Render returns.
    int64_t i = std::max<int64_t>(0, v.start - rendered_);
    for (; i < count; ++i) {
      if (v.position >= size) {
        if (!r.Loop) break;
        v.position = std::fmod(v.position, size);
      }
      if (v.stopping) {
        v.fade -= fadeStep;
        if (v.fade <= 0) break;
      }
      // Linear interpolation between neighbours (a loop's last sample leads back to its first).
      const auto k = static_cast<size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(k));
      const size_t next = k + 1 < src.size() ? k + 1 : (r.Loop ? 0 : k);
      const float x = src[k] + (src[next] - src[k]) * frac;
      // played keeps counting when position wraps, so a loop fades in once and not on every pass.
      const float in = r.Loop ? std::min(1.0f, static_cast<float>(v.played) / fadeInSamples) : 1.0f;
      out[i] += x * gain * v.fade * in;
      v.position += v.rate;
      ++v.played;
    }
  }
  // Voices that ended (played out, or faded after a stop) leave.
  const int64_t end = rendered_ + count;
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [end](const Voice& v) {
                                 if (v.stopping && v.fade <= 0) return true;
                                 if (v.sound->recipe.Loop) return false;
                                 return v.start < end &&
                                        v.position >= static_cast<double>(v.sound->buffer.samples.size());
                               }),
                voices_.end());
  // The limit applies to the sum, since voices that are each below 1 can add up beyond it.
  for (int64_t i = 0; i < count; ++i) out[i] = Limit(out[i]);
}

}  // namespace engine
