/*
 * Owns the scene's tweens and steps them once per frame. The makers go through Add, which creates
 * the tween on the game clock, and then fill in its end value. BeforeUpdate computes each tween's
 * active time, captures the start value when the first play begins and applies the progress;
 * Finish ends those that are done and also serves kills by handle or by object. An ended tween
 * stays in the list until the sweep that closes BeforeUpdate, so callbacks can end tweens while
 * the list is being walked.
 */
#include "engine/anim/TweenSystem.h"

#include <algorithm>

namespace engine {

TweenSystem::TweenSystem(Scene& scene) : scene_(scene) {}

TweenSystem::~TweenSystem() = default;

int64_t TweenSystem::Clock(bool unscaled) const {
  const Time& time = scene_.GetTime();
  // Both clocks answer in ticks, so start time and delay subtract the same way on either.
  return unscaled ? Time::ToTicks(time.RealTime()) : time.NowTicks();
}

TweenHandle TweenSystem::Add(Tween::Property property, SceneObject& object, float seconds) {
  tweens_.push_back(std::unique_ptr<Tween>(new Tween(*this, property, object, seconds, Clock(false))));
  return TweenHandle(tweens_.back().get());
}

TweenHandle TweenSystem::MoveTo(SceneObject& object, const Vec3& target, float seconds) {
  TweenHandle h = Add(Tween::Property::Position, object, seconds);
  // Only the end is stored here; the start is captured after any delay, from wherever the object
  // is by then.
  h.tween_.Get()->toVector_ = target;
  return h;
}

TweenHandle TweenSystem::LocalMoveTo(SceneObject& object, const Vec3& target, float seconds) {
  TweenHandle h = Add(Tween::Property::LocalPosition, object, seconds);
  h.tween_.Get()->toVector_ = target;
  return h;
}

TweenHandle TweenSystem::ScaleTo(SceneObject& object, const Vec3& localScale, float seconds) {
  TweenHandle h = Add(Tween::Property::LocalScale, object, seconds);
  h.tween_.Get()->toVector_ = localScale;
  return h;
}

TweenHandle TweenSystem::RotateTo(SceneObject& object, const Quat& target, float seconds) {
  TweenHandle h = Add(Tween::Property::Rotation, object, seconds);
  h.tween_.Get()->toRotation_ = target;
  return h;
}

TweenHandle TweenSystem::LocalRotateTo(SceneObject& object, const Quat& target, float seconds) {
  TweenHandle h = Add(Tween::Property::LocalRotation, object, seconds);
  h.tween_.Get()->toRotation_ = target;
  return h;
}

TweenHandle TweenSystem::Float(SceneObject& object, float from, float to, float seconds,
                               Callback<float> setter) {
  TweenHandle h = Add(Tween::Property::Value, object, seconds);
  Tween& t = *h.tween_.Get();
  t.fromValue_ = from;
  t.toValue_ = to;
  t.setter_ = std::move(setter);
  return h;
}

void TweenSystem::Finish(Tween& tween, bool complete) {
  // A second call for an ended tween stops here, so its completion does not run again.
  if (!tween.IsAlive()) return;
  // Kept from before End, because the completion test below comes after it.
  const bool running = tween.Running();
  if (complete && running) {
    // A tween completed during its delay has not captured its start yet, so that happens before
    // the end value is applied.
    if (!tween.started_) tween.CaptureStart();
    tween.Apply(tween.FinalProgress());
  }
  const Callback<> onComplete = std::move(tween.onComplete_);
  tween.End();  // before the completion, which may look at (or kill) this object's tweens
  if (complete && running) onComplete();
}

int32_t TweenSystem::KillAll(SceneObject& object, bool complete) {
  int32_t ended = 0;
  const size_t count = tweens_.size();  // tweens made by completions below are not ours to end
  // Walks by index because a completion may add tweens and reallocate the vector, which would
  // invalidate iterators.
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];
    if (t.IsAlive() && t.Target() == &object) {
      Finish(t, complete);
      ++ended;
    }
  }
  return ended;
}

void TweenSystem::KillAll() {
  for (auto& t : tweens_) t->End();
}

int32_t TweenSystem::CountOf(const SceneObject& object) const {
  int32_t n = 0;
  // Running leaves out ended tweens that still wait in the list for the sweep.
  for (const auto& t : tweens_) n += t->Running() && t->Target() == &object ? 1 : 0;
  return n;
}

size_t TweenSystem::ActiveCount() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->Running(); }));
}

void TweenSystem::BeforeUpdate(float /*deltaTime*/) {
  // Both clocks are read once, so all tweens of this step see the same moment.
  const int64_t scaledNow = Clock(false);
  const int64_t realNow = Clock(true);
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween& t = *tweens_[i];  // the vector may grow meanwhile; the tweens themselves stay put
    if (!t.IsAlive()) continue;
    if (!t.Running()) {
      t.End();  // its object (or the setter's receiver) is gone
      continue;
    }
    // Time since the delay ran out. Made at tick 1000 with a delay of 300, a tween is at -100 at
    // tick 1200 and still waits; at tick 1350 it is 50 ticks into its first play.
    const int64_t active = (t.unscaled_ ? realNow : scaledNow) - t.startClock_ - t.delayTicks_;
    if (active < 0) continue;
    if (!t.started_) t.CaptureStart();
    bool done = false;
    const float progress = t.ProgressAt(active, done);
    if (done) {
      // Finish applies FinalProgress rather than the progress computed here, so a late frame still
      // lands on the end value.
      Finish(t, true);
    } else {
      t.Apply(progress);
    }
  }
  // Erasing inside the loop would shift the indexes and could destroy a tween that Finish is still
  // working on.
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t->IsAlive(); });
}

}  // namespace engine
