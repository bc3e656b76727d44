/*
 * Runs a tween described by the component's settings on its own object. Play and Restart both end
 * in Begin, which asks the scene's TweenSystem for a new tween and keeps its handle; Stop and
 * Complete act through that handle. The start pose is captured once, on the first Play or Restart,
 * and later Restarts return to it, while Play leaves the object where it is.
 */
#include "engine/anim/TweenAnimation.h"

#include <vector>

#include "engine/anim/TweenSystem.h"
#include "engine/data/Registry.h"

namespace engine {

void TweenAnimation::Describe(Describer<TweenAnimation>& d) {
  d.Field("id", &TweenAnimation::id)
      .Field("kind", &TweenAnimation::kind)
      .Field("to", &TweenAnimation::to)
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("ease", &TweenAnimation::ease)
      .Field("curve", &TweenAnimation::curve)
      .Field("loops", &TweenAnimation::loops)
      .Field("loopType", &TweenAnimation::loopType)
      .Field("autoplay", &TweenAnimation::autoplay)
      .Field("unscaledTime", &TweenAnimation::unscaledTime)
      .Operation("Play", &TweenAnimation::Play)
      .Operation("Restart", &TweenAnimation::Restart)
      .Operation("Stop", &TweenAnimation::Stop)
      .Operation("Complete", &TweenAnimation::Complete);
}

void TweenAnimation::OnEnable() {
  // Restart rather than Play, so a tween still running from an earlier enable begins again from
  // the start pose instead of carrying on.
  if (autoplay) Restart();
}

void TweenAnimation::Play() {
  if (IsPlaying()) return;
  if (!hasStart_) CaptureStart();
  Begin();
}

void TweenAnimation::Restart() {
  // Killed before the pose is written, so that the old tween cannot move the object again and does
  // not go on beside the new one.
  tween_.Kill();
  if (!hasStart_) {
    // On the first run the present pose becomes the start pose, so there is nothing to put back.
    CaptureStart();
  } else {
    Transform& t = GetTransform();
    switch (kind) {
      case TweenAnimationKind::Move:
        t.SetPosition(startVector_);
        break;
      case TweenAnimationKind::LocalMove:
        t.SetLocalPosition(startVector_);
        break;
      case TweenAnimationKind::Scale:
        t.SetLocalScale(startVector_);
        break;
      case TweenAnimationKind::Rotate:
        t.SetRotation(startRotation_);
        break;
      case TweenAnimationKind::LocalRotate:
        t.SetLocalRotation(startRotation_);
        break;
    }
  }
  Begin();
}

void TweenAnimation::Stop() {
  tween_.Kill();
}

void TweenAnimation::Complete() {
  if (IsPlaying()) {
    tween_.Complete();
  } else {
    // Starts a play just to finish it, so that Complete brings an idle animation to its end too.
    Play();
    tween_.Complete();
  }
}

void TweenAnimation::CaptureStart() {
  const Transform& t = GetTransform();
  hasStart_ = true;
  // Stores only the part of the pose that `kind` animates, and Restart writes back by the `kind`
  // it finds then. `kind` must therefore stay the same once the start is captured.
  switch (kind) {
    case TweenAnimationKind::Move:
      startVector_ = t.Position();
      break;
    case TweenAnimationKind::LocalMove:
      startVector_ = t.LocalPosition();
      break;
    case TweenAnimationKind::Scale:
      startVector_ = t.LocalScale();
      break;
    case TweenAnimationKind::Rotate:
      startRotation_ = t.Rotation();
      break;
    case TweenAnimationKind::LocalRotate:
      startRotation_ = t.LocalRotation();
      break;
  }
}

// Replaces the handle without stopping the tween it referred to, so callers make sure that none is
// running: Play returns early and Restart kills it. The tween reads its own start value when the
// delay ends, so a move made during the delay shifts where it starts.
void TweenAnimation::Begin() {
  TweenSystem& tweens = GetScene().GetSystem<TweenSystem>();
  SceneObject& object = Object();
  switch (kind) {
    case TweenAnimationKind::Move:
      tween_ = tweens.MoveTo(object, to, duration);
      break;
    case TweenAnimationKind::LocalMove:
      tween_ = tweens.LocalMoveTo(object, to, duration);
      break;
    case TweenAnimationKind::Scale:
      tween_ = tweens.ScaleTo(object, to, duration);
      break;
    case TweenAnimationKind::Rotate:
      // `to` holds Euler degrees for the rotation kinds and is converted to a quaternion at each
      // start, so an edited target takes effect on the next play.
      tween_ = tweens.RotateTo(object, EulerDegrees(to), duration);
      break;
    case TweenAnimationKind::LocalRotate:
      tween_ = tweens.LocalRotateTo(object, EulerDegrees(to), duration);
      break;
  }
  tween_.SetDelay(delay)
      .SetLoops(loops, loopType)
      .SetUnscaledTime(unscaledTime)
      .SetEase(ease)
      .SetCurve(curve)
      .OnComplete(Callback<>(this, &TweenAnimation::HandleComplete));
}

// Counts the matches, not the plays started: an animation that is already playing carries on
// undisturbed and is still counted.
int32_t TweenAnimation::PlayById(SceneObject& object, std::string_view wanted) {
  std::vector<TweenAnimation*> found;
  object.GetComponents(found);
  int32_t n = 0;
  for (TweenAnimation* a : found) {
    if (a->id == wanted) {
      a->Play();
      ++n;
    }
  }
  return n;
}

// Unlike PlayById, this also interrupts matching animations that are running and sends them back
// to their start pose.
int32_t TweenAnimation::RestartById(SceneObject& object, std::string_view wanted) {
  std::vector<TweenAnimation*> found;
  object.GetComponents(found);
  int32_t n = 0;
  for (TweenAnimation* a : found) {
    if (a->id == wanted) {
      a->Restart();
      ++n;
    }
  }
  return n;
}

}  // namespace engine
