/*
 * Plays clips by name, using playheads that index the `clips` vector: one for the current clip and
 * one for a clip fading out. Play resets both, and CrossFade builds on it by putting the old
 * playhead back as the fading one. Update advances both playheads and the fade timer; a
 * non-looping clip that ends clears its own playhead, which is also how the player comes to read
 * as stopped.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/data/Registry.h"

namespace engine {

namespace {
const std::string kNoName;
}  // namespace

void AnimationClip::Describe(Describer<AnimationClip>& d) {
  d.Field("name", &AnimationClip::name, Requirement::Required)
      .Field("length", &AnimationClip::length)
      .Field("speed", &AnimationClip::speed)
      .Field("loop", &AnimationClip::loop);
}

void ClipPlayer::Describe(Describer<ClipPlayer>& d) {
  d.Field("clips", &ClipPlayer::clips)
      .Field("defaultClip", &ClipPlayer::defaultClip)
      .Field("playAutomatically", &ClipPlayer::playAutomatically)
      .Operation("Stop", &ClipPlayer::Stop);
}

int32_t ClipPlayer::Find(const std::string& name) const {
  // The first clip of a given name wins.
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name == name) return static_cast<int32_t>(i);
  }
  return -1;
}

bool ClipPlayer::HasClip(const std::string& name) const {
  return Find(name) >= 0;
}

const std::string& ClipPlayer::NameOf(const Playhead& p) const {
  // The index may be out of range if `clips` shrank after the clip started.
  return p.clip >= 0 && static_cast<size_t>(p.clip) < clips.size() ? clips[static_cast<size_t>(p.clip)].name
                                                                   : kNoName;
}

bool ClipPlayer::Play(const std::string& clip) {
  const int32_t index = Find(clip);
  if (index < 0) return false;
  current_ = Playhead{index, 0};
  fading_ = Playhead{};
  fadeSeconds_ = fadeElapsed_ = 0;
  return true;
}

bool ClipPlayer::CrossFade(const std::string& clip, float seconds) {
  const int32_t index = Find(clip);
  if (index < 0) return false;
  if (index == current_.clip) return true;
  if (seconds <= 0 || current_.clip < 0) return Play(clip);
  // Saved before Play, which overwrites `current_` and clears `fading_`. Play also leaves
  // `fadeElapsed_` at 0, so only the length needs setting.
  const Playhead from = current_;
  Play(clip);
  fading_ = from;
  fadeSeconds_ = seconds;
  return true;
}

void ClipPlayer::Stop() {
  current_ = Playhead{};
  fading_ = Playhead{};
  fadeSeconds_ = fadeElapsed_ = 0;
}

bool ClipPlayer::IsPlaying(const std::string& clip) const {
  return IsPlaying() && NameOf(current_) == clip;
}

const std::string& ClipPlayer::CurrentClip() const {
  return NameOf(current_);
}

const std::string& ClipPlayer::FadingClip() const {
  return NameOf(fading_);
}

float ClipPlayer::NormalizedTime() const {
  if (current_.clip < 0 || static_cast<size_t>(current_.clip) >= clips.size()) return 0.0f;
  const float length = clips[static_cast<size_t>(current_.clip)].length;
  return length > 0 ? std::clamp(current_.time / length, 0.0f, 1.0f) : 0.0f;
}

float ClipPlayer::FadeWeight() const {
  if (fading_.clip < 0 || fadeSeconds_ <= 0) return 1.0f;
  return std::clamp(fadeElapsed_ / fadeSeconds_, 0.0f, 1.0f);
}

void ClipPlayer::SetClipSpeed(const std::string& clip, float clipSpeed) {
  const int32_t index = Find(clip);
  // Writes to the clip entry itself, so a clip already playing changes speed at the next Update
  // without losing its position.
  if (index >= 0) clips[static_cast<size_t>(index)].speed = clipSpeed;
}

float ClipPlayer::ClipSpeed(const std::string& clip) const {
  const int32_t index = Find(clip);
  return index >= 0 ? clips[static_cast<size_t>(index)].speed : 0.0f;
}

void ClipPlayer::Advance(Playhead& p, float seconds) const {
  if (p.clip < 0 || static_cast<size_t>(p.clip) >= clips.size()) {
    // A playhead whose clip no longer exists is cleared, so IsPlaying turns false.
    p = Playhead{};
    return;
  }
  const AnimationClip& c = clips[static_cast<size_t>(p.clip)];
  // A negative speed runs the clip back to 0 and holds it there, still playing.
  p.time = std::max(0.0f, p.time + seconds * c.speed);
  if (c.length <= 0 || p.time < c.length) return;
  if (c.loop) {
    // Removes whole cycles and keeps the remainder: length 1.5 and time 3.5 leave 0.5.
    p.time -= std::floor(p.time / c.length) * c.length;
  } else {
    p = Playhead{};
  }
}

void ClipPlayer::OnEnable() {
  // A clip that is still playing when the component is enabled again continues from where it was.
  if (!playAutomatically || IsPlaying() || clips.empty()) return;
  // A default name that matches no clip falls back to the first clip.
  if (defaultClip.empty() || !Play(defaultClip)) Play(clips.front().name);
}

void ClipPlayer::Update(float deltaTime) {
  if (fading_.clip >= 0) {
    Advance(fading_, deltaTime);
    // The fade counts plain frame time, unaffected by either clip's speed.
    fadeElapsed_ += deltaTime;
    // Advance clears the fading playhead when its clip ends, which finishes the fade early and
    // takes FadeWeight straight to 1.
    if (fadeElapsed_ >= fadeSeconds_ || fading_.clip < 0) {
      fading_ = Playhead{};
      fadeSeconds_ = fadeElapsed_ = 0;
    }
  }
  Advance(current_, deltaTime);
}

}  // namespace engine
