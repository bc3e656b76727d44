#pragma once

#include <cstdint>

namespace engine {

// Easing functions: progress (0..1, some overshoot) from a time fraction 0..1. Every ease maps 0 to 0
// and 1 to 1 exactly. In: slow start; Out: slow end; InOut: both. Back overshoots, Elastic springs,
// Bounce bounces at the end.
// clang-format off
enum class Ease : int32_t {
  Linear = 0,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
// clang-format on

// How a tween with several plays repeats: from the start each time, or back and forth (every second
// play runs backwards in time).
enum class LoopType : int32_t { Restart = 0, Yoyo = 1 };

// What a designer tween (TweenAnimation) animates on its object.
enum class TweenAnimationKind : int32_t {
  Move = 0,         // world position
  LocalMove = 1,    // local position
  Scale = 2,        // local scale
  Rotate = 3,       // world rotation, target in Euler degrees
  LocalRotate = 4,  // local rotation, target in Euler degrees
};

}  // namespace engine
