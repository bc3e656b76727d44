/*
 * Passes handle calls on to the tween, after looking it up through the stored reference and
 * checking for null. Setters write the tween's fields directly, while Kill goes through
 * TweenSystem::Finish and so takes the same steps as a tween that ends by itself.
 */
#include "engine/anim/TweenHandle.h"

#include "engine/anim/TweenSystem.h"
#include "engine/core/Time.h"

namespace engine {

bool TweenHandle::IsActive() const {
  const Tween* t = tween_.Get();
  // An ended tween can stay in the system's list until the end of the next step, so its state is
  // asked too.
  return t && t->Running();
}

void TweenHandle::Kill(bool complete) {
  if (Tween* t = tween_.Get()) t->system_->Finish(*t, complete);
}

SceneObject* TweenHandle::Target() const {
  return IsActive() ? tween_.Get()->Target() : nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (Tween* t = tween_.Get()) t->ease_ = ease;
  return *this;
}

TweenHandle& TweenHandle::SetCurve(const AnimationCurve& curve) {
  if (Tween* t = tween_.Get()) t->curve_ = curve;
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  // Zero, negative and NaN delays all become no delay.
  if (Tween* t = tween_.Get()) t->delayTicks_ = seconds > 0 ? Time::ToTicks(seconds) : 0;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int32_t plays, LoopType type) {
  if (Tween* t = tween_.Get()) {
    // Stored as -1 for endless or as a count of at least 1: -3 becomes -1, 0 becomes 1, 4 stays 4.
    t->loops_ = plays == 0 ? 1 : (plays < 0 ? -1 : plays);
    t->loopType_ = type;
  }
  return *this;
}

TweenHandle& TweenHandle::SetUnscaledTime(bool unscaled) {
  Tween* t = tween_.Get();
  // An unchanged flag is left alone, since re-basing would throw away the time already elapsed.
  if (t && t->unscaled_ != unscaled) {
    // Re-base the creation time on the other clock, so the tween starts now on either.
    t->unscaled_ = unscaled;
    t->startClock_ = t->system_->Clock(unscaled);
  }
  return *this;
}

TweenHandle& TweenHandle::OnComplete(Callback<> callback) {
  if (Tween* t = tween_.Get()) t->onComplete_ = std::move(callback);
  return *this;
}

}  // namespace engine
