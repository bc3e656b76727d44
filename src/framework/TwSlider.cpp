#include "framework/TwSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "framework/TwMotion.h"

namespace Tidewell {

void TwSlider::Describe(engine::Describer<TwSlider>& d) {
  d.Field("canvasGroup", &TwSlider::canvasGroup)
      .Field("imgFill", &TwSlider::imgFill)
      .Field("speed", &TwSlider::speed)
      .Field("hideOnStart", &TwSlider::hideOnStart)
      .Field("hideWhenNotChanged", &TwSlider::hideWhenNotChanged)
      .Field("hideWhenNotChangedDelay", &TwSlider::hideWhenNotChangedDelay)
      .Field("isRelativeValue", &TwSlider::isRelativeValue)
      .Field("lerpColor", &TwSlider::lerpColor)
      .Field("colorStart", &TwSlider::colorStart)
      .Field("colorEnd", &TwSlider::colorEnd)
      .Field("slider", &TwSlider::slider)
      .Operation("Show", &TwSlider::Show)
      .Operation("Hide", &TwSlider::Hide);
}

void TwSlider::Awake() {
  if (!slider) slider.Reset(Object().GetComponent<engine::Slider>());
}

void TwSlider::Init(float newMaxValue, float initialValue) {
  maxValue = newMaxValue;
  _targetVal = initialValue;
  if (engine::Slider* bar = slider.Get()) {
    bar->SetMaxValue(maxValue);
    bar->SetValue(initialValue);
  }
  if (hideOnStart) Hide();
  isInitialized = true;
}

void TwSlider::UpdateValue(float value, bool disableOnReach) {
  // maxValue is 0 until Init sets it, so an aim given earlier ends up as 0.
  _targetVal = std::max(0.0f, std::min(value, maxValue));
  disableWhenReachTarget = disableOnReach;
  _lastVal = GetValue();
  // From 3 to 8 the absolute glide lasts 5 seconds.
  _durationLerp = std::abs(_targetVal - _lastVal);
  _reachRaised = false;
  Show();
  lastChangeTime = GetTime().NowTicks();
}

float TwSlider::GetValue() const {
  const engine::Slider* bar = slider.Get();
  return bar ? bar->Value() : 0.0f;
}

void TwSlider::Show() {
  if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(1);
  _isVisible = true;
}

void TwSlider::Hide() {
  if (engine::CanvasGroup* group = canvasGroup.Get()) group->SetAlpha(0);
  _isVisible = false;
}

double TwSlider::TimeSinceLastChange() const {
  return TwMotion::SecondsBetween(lastChangeTime, GetTime().NowTicks());
}

bool TwSlider::IsReachedTarget() const {
  const engine::Slider* bar = slider.Get();
  // The exact comparison relies on Glide ending on the aim itself and on the bar keeping the value
  // it is given.
  return bar && bar->Value() == _targetVal;
}

float TwSlider::Fraction(float value) const {
  return maxValue > 0 ? value / maxValue : 0.0f;
}

void TwSlider::Update(float /*deltaTime*/) {
  if (!isInitialized || !_isVisible) return;
  if (IsReachedTarget()) {
    ReachStep();
  } else {
    Glide();
  }
  engine::Image* fill = lerpColor ? imgFill.Get() : nullptr;
  if (fill) {
    const float f = Fraction(GetValue());
    fill->SetColor({std::lerp(colorEnd.r, colorStart.r, f), std::lerp(colorEnd.g, colorStart.g, f),
                    std::lerp(colorEnd.b, colorStart.b, f), std::lerp(colorEnd.a, colorStart.a, f)});
  }
}

void TwSlider::ReachStep() {
  if (!_reachRaised) {
    _reachRaised = true;  // before the raise: a listener's UpdateValue re-arms it
    OnReachedTarget.Raise(_targetVal);
  }
  // Switching the object off takes precedence over the delayed hide, whose delay counts from the
  // last UpdateValue, not from the arrival.
  if (disableWhenReachTarget) {
    Object().SetActive(false);
  } else if (hideWhenNotChanged &&
             GetTime().NowTicks() - lastChangeTime >= engine::Time::ToTicks(hideWhenNotChangedDelay)) {
    Hide();
  }
}

void TwSlider::Glide() {
  engine::Slider* bar = slider.Get();
  if (!bar) return;
  // One second after the change, relative mode with speed 2 closes half of the gap shown now,
  // while absolute mode always measures its share from the value at the change.
  const double since = TimeSinceLastChange();
  // std::lerp gives exactly the aim at a factor of 1, so the bar does arrive.
  const float value = isRelativeValue
                          ? std::lerp(bar->Value(), _targetVal, TwMotion::Progress(since, speed))
                          : std::lerp(_lastVal, _targetVal, TwMotion::Progress(since, _durationLerp));
  bar->SetValue(value);
}

}  // namespace Tidewell
