/*
 * Keeps a value inside its bounds and mirrors it into a fill image. Changes of value, bounds or
 * rounding all pass through Assign, which constrains, stores, syncs the fill and raises the event
 * last.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/data/Registry.h"
#include "engine/ui/Image.h"

namespace engine {

void Slider::Describe(Describer<Slider>& d) {
  d.Field("minValue", &Slider::min_)
      .Field("maxValue", &Slider::max_)
      .Field("value", &Slider::value_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("fillImage", &Slider::fillImage_)
      .Operation("SetValue", &Slider::SetValue);
}

void Slider::Awake() {
  Assign(value_, false);
}

float Slider::Constrain(float value) const {
  const float lo = min_;
  const float hi = max_ < min_ ? min_ : max_;
  auto clamp = [&](float v) { return v > lo ? (v < hi ? v : hi) : lo; };  // NaN fails `v > lo`
  float v = clamp(value);
  // Rounding can leave fractional bounds, hence the second clamp: with a maximum of 2.5, 2.5
  // rounds to 3 and comes back to 2.5.
  if (wholeNumbers_) v = clamp(std::round(v));
  return v;
}

void Slider::Assign(float value, bool notify) {
  const float next = Constrain(value);
  const bool changed = next != value_;
  value_ = next;
  // Synced even when the value is unchanged, since a moved bound alters the fraction: 5 fills half
  // of 0..10 but a quarter of 0..20.
  SyncFill();
  if (changed && notify) onValueChanged.Raise(value_);
}

void Slider::SetValue(float value) {
  Assign(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
  Assign(value, false);
}

void Slider::SetMinValue(float min) {
  min_ = min;
  Assign(value_, true);
}

void Slider::SetMaxValue(float max) {
  max_ = max;
  // The earlier value is not remembered: lowering the maximum to 4 turns 8 into 4, and raising it
  // again leaves 4.
  Assign(value_, true);
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Assign(value_, true);
}

float Slider::NormalizedValue() const {
  const float range = max_ - min_;
  return range > 0 ? (value_ - min_) / range : 0.0f;
}

void Slider::SetNormalizedValue(float normalized) {
  SetValue(min_ + (max_ - min_) * normalized);
}

void Slider::SetFillImage(Image* image) {
  fillImage_.Reset(image);
  SyncFill();
}

void Slider::SyncFill() {
  if (Image* fill = fillImage_.Get()) fill->SetFillAmount(NormalizedValue());
}

}  // namespace engine
