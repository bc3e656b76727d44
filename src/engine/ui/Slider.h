#pragma once

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"

namespace engine {

template <class T>
class Describer;
class Image;

// A value bar: a value kept within [min, max] (rounded to whole numbers when asked). When a fill image
// is set, its fill amount follows the normalised value, which is all a renderer needs to draw it.
// A maximum below the minimum counts as equal to it.
class Slider final : public Component {
 public:
  static void Describe(Describer<Slider>& d);

  float Value() const { return value_; }
  // Clamps (NaN reads as the minimum), rounds with wholeNumbers (half away from zero; the result
  // stays within the bounds, so fractional bounds may give a fractional value), and raises
  // onValueChanged when the value changed.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  // Changing the bounds re-applies them to the value (raising onValueChanged when it moves).
  void SetMinValue(float min);
  void SetMaxValue(float max);
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool whole);
  // (value - min) / (max - min); 0 when the range is empty.
  float NormalizedValue() const;
  void SetNormalizedValue(float normalized);
  Image* FillImage() const { return fillImage_.Get(); }
  void SetFillImage(Image* image);

  // Raised with the new value after it changed.
  Event<float> onValueChanged;

  // Applies the bounds to a value read from data (without raising) and syncs the fill.
  void Awake() override;

 private:
  float Constrain(float value) const;
  void Assign(float value, bool notify);
  void SyncFill();

  float min_ = 0;
  float max_ = 1;
  float value_ = 0;
  bool wholeNumbers_ = false;
  Ref<Image> fillImage_;
};

}  // namespace engine
