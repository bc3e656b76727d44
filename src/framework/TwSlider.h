#pragma once

#include <cstdint>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace Tidewell {

// A value bar that glides to the value it is given. It works only between Init and the end of the
// scene, and only while visible (UpdateValue shows it).
//
// Each frame: when the shown value has reached the aim, OnReachedTarget is raised once per
// UpdateValue, then the bar either deactivates its object (UpdateValue(value, true)) or, with
// hideWhenNotChanged, hides after hideWhenNotChangedDelay seconds of rest. Otherwise it glides:
//   relative (isRelativeValue): value = lerp(value, aim, t / speed), arriving `speed` seconds after
//     the change (each frame closes a growing share of what is left);
//   absolute: value = lerp(value at the change, aim, t / |aim - that value|), one unit per second;
// t being the seconds of game time since the last UpdateValue. With lerpColor the fill image runs
// from colorEnd (empty) to colorStart (full).
class TwSlider : public engine::Component {
 public:
  static void Describe(engine::Describer<TwSlider>& d);

  // --- settings ---
  engine::Ref<engine::CanvasGroup> canvasGroup;  // opacity 1 shows the bar, 0 hides it; may be empty
  engine::Ref<engine::Image> imgFill;            // recoloured when lerpColor is set; may be empty
  float speed = 2;                               // seconds: glide time scale
  bool hideOnStart = false;                      // hide when initialised
  bool hideWhenNotChanged = false;               // hide once the value has rested
  float hideWhenNotChangedDelay = 0;             // seconds of rest before hiding
  bool isRelativeValue = true;                   // glide mode (see above)
  bool lerpColor = false;
  engine::Color colorStart;            // fill colour at full
  engine::Color colorEnd;              // fill colour at empty
  engine::Ref<engine::Slider> slider;  // the bar; found on the same object when empty

  // Raised with the aimed value when the bar reaches it: once after each UpdateValue.
  engine::Event<float> OnReachedTarget;

  // Sets the maximum (on the bar too) and shows `initialValue` at once, without gliding; hides the
  // bar when hideOnStart is set.
  virtual void Init(float newMaxValue, float initialValue);
  // Aims at `value`, clamped to [0, maximum]; shows the bar. With `disableOnReach` the bar's object
  // is deactivated once the value is reached.
  void UpdateValue(float value, bool disableOnReach = false);
  // The value shown now.
  virtual float GetValue() const;
  void Show();
  void Hide();
  bool IsVisible() const { return _isVisible; }
  // Seconds of game time since the last UpdateValue.
  double TimeSinceLastChange() const;
  // The shown value equals the aim.
  virtual bool IsReachedTarget() const;
  float MaxValue() const { return maxValue; }
  float TargetValue() const { return _targetVal; }

  void Awake() override;
  void Update(float deltaTime) override;

 protected:
  // One frame of motion towards the aim (called only while it is not reached).
  virtual void Glide();
  // value / maximum, 0 for a maximum that is not positive.
  float Fraction(float value) const;

  float _targetVal = 0;
  float maxValue = 0;
  float _lastVal = 0;          // shown value when the aim last changed
  float _durationLerp = 0;     // |aim - _lastVal|: seconds of the absolute glide
  int64_t lastChangeTime = 0;  // game time of the last UpdateValue, in engine::Time ticks
  bool isInitialized = false;
  bool disableWhenReachTarget = false;

 private:
  void ReachStep();

  bool _isVisible = false;
  bool _reachRaised = true;  // OnReachedTarget already raised for the current aim
};

}  // namespace Tidewell
