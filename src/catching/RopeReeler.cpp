/*
 * Turns rope events into changes of a single spin speed, currentVal, and hands that speed to the
 * rotator. The channel handlers do not touch the speed: they play a feedback, and the subscription
 * to that feedback's onPlay calls AddSpinPower or SpinBackwards. Those two only change currentVal,
 * so a kick reaches the rotator at the next fixed step, already eased once.
 */
#include "catching/RopeReeler.h"

#include <cmath>

#include "catching/AutoRotator.h"
#include "engine/data/Registry.h"
#include "engine/fx/FeedbackPlayer.h"

void RopeReeler::Describe(engine::Describer<RopeReeler>& d) {
  d.Field("rotator", &RopeReeler::rotator, engine::Requirement::Required)
      .Field("defaultSpeed", &RopeReeler::defaultSpeed)
      .Field("spinSpeedAddition", &RopeReeler::spinSpeedAddition)
      .Field("speedLerp", &RopeReeler::speedLerp)
      .Field("feedbackAddSpinPower", &RopeReeler::feedbackAddSpinPower)
      .Field("feedbackSpinBackwards", &RopeReeler::feedbackSpinBackwards)
      .Field("_onRopeShootChannel", &RopeReeler::_onRopeShootChannel)
      .Field("_onRopeDetachedItemChannel", &RopeReeler::_onRopeDetachedItemChannel)
      .Operation("AddSpinPower", &RopeReeler::AddSpinPower)
      .Operation("SpinBackwards", &RopeReeler::SpinBackwards);
}

void RopeReeler::Start() {
  // The rest speed is captured once, so a later change of defaultSpeed does not move the value the
  // spin eases back to.
  defaultVal = engine::Vec3(defaultSpeed, 0, 0);
  currentVal = defaultVal;
  if (AutoRotator* r = rotator.Get()) {
    r->StartRotate();
    r->SetSpeed(currentVal);
  }
}

// The feedbacks carry no authored events of their own here: each of their plays spins the reel.
void RopeReeler::OnEnable() {
  if (_onRopeShootChannel) _subscriptions.Add(_onRopeShootChannel->Subscribe(this, &RopeReeler::OnShootRope));
  if (_onRopeDetachedItemChannel)
    _subscriptions.Add(_onRopeDetachedItemChannel->Subscribe(this, &RopeReeler::OnRopeDetach));
  // The speed change hangs on this subscription: without the feedback, a shot leaves the reel's
  // speed as it is.
  if (engine::FeedbackPlayer* f = feedbackAddSpinPower.Get()) {
    _subscriptions.Add(f->onPlay.Subscribe({this, &RopeReeler::OnAddSpinPowerPlayed}));
  }
  if (engine::FeedbackPlayer* f = feedbackSpinBackwards.Get()) {
    _subscriptions.Add(f->onPlay.Subscribe({this, &RopeReeler::OnSpinBackwardsPlayed}));
  }
}

void RopeReeler::OnDisable() {
  _subscriptions.Reset();
}

// Eases the spin back towards defaultSpeed by at most speedLerp per fixed step.
void RopeReeler::FixedUpdate(float /*fixedDeltaTime*/) {
  // Exact comparison is enough because the easing below ends by assigning defaultVal itself.
  if (currentVal == defaultVal) return;
  const engine::Vec3 delta = defaultVal - currentVal;
  const float distance = std::sqrt(glm::dot(delta, delta));
  // With a rest speed of 0, a spin of 900 and speedLerp 30, the step is -900 x 30/900 = -30,
  // giving 870. Landing on defaultVal within the last step prevents overshoot; a speedLerp of 0
  // leaves the spin where it was kicked.
  currentVal =
      distance <= speedLerp || distance == 0.0f ? defaultVal : currentVal + delta * (speedLerp / distance);
  if (AutoRotator* r = rotator.Get()) r->SetSpeed(currentVal);
}

void RopeReeler::AddSpinPower() {
  // Kicks add up without a cap: two quick shots from rest at 0 give 1800 with the default
  // addition, less any easing between them.
  currentVal = engine::Vec3(currentVal.x + spinSpeedAddition, 0, 0);
}

void RopeReeler::SpinBackwards() {
  currentVal = engine::Vec3(currentVal.x - 0.5f * spinSpeedAddition, 0, 0);
}

void RopeReeler::OnShootRope() {
  if (engine::FeedbackPlayer* f = feedbackAddSpinPower.Get()) f->Play();
}

void RopeReeler::OnRopeDetach(DragRope* /*rope*/, DraggableItem* /*item*/) {
  if (engine::FeedbackPlayer* f = feedbackSpinBackwards.Get()) f->Play();
}

void RopeReeler::OnAddSpinPowerPlayed(const engine::FeedbackPlayer& /*feedback*/) {
  AddSpinPower();
}

void RopeReeler::OnSpinBackwardsPlayed(const engine::FeedbackPlayer& /*feedback*/) {
  SpinBackwards();
}
