/*
 * Turns a time fraction into eased progress. EvaluateEase settles both ends first, so the formulas
 * see only 0 < t < 1, then picks one closed-form curve. Most InOut curves are built by the InOut
 * helper from their In formula, and several Out curves are the In formula applied to u = 1 - t and
 * flipped. There is no shared mutable state, so calls may come in any order.
 */
#include "engine/anim/TweenEase.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;             // overshoot of the Back eases (about 10 %)
constexpr float kBackInOut = kBack * 1.525f;  // the same overshoot spread over both halves
constexpr float kElastic = 2 * kPi / 3;       // angular speed of the Elastic eases (period 0.3)
// Period 0.45 in the x that InOut passes; x runs at twice the speed of t, so that is 0.225 of the
// whole time.
constexpr float kElasticInOut = 2 * kPi / 4.5f;

float OutBounce(float t) {
  // Four parabolic arcs, each lower than the last, touching 1 between them.
  constexpr float k = 7.5625f;
  // k is d squared, so the first arc reaches 1 at t = 1/d: 7.5625 / 2.75^2 = 1.
  constexpr float d = 2.75f;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    // Centres t on the middle of the arc from 1/d to 2/d. At either edge t is 0.5/d off centre,
    // which gives 0.25 + 0.75 = 1, so the arcs join without a jump.
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

// The InOut form of an In ease: the In ease over the first half, its mirror over the second.
template <class F>
float InOut(float t, F in) {
  // Relies on in(1) being 1, so both halves give 0.5 in the middle. With x * x, t = 0.75 gives 1 -
  // 0.25 / 2 = 0.875.
  return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float Power(float t, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= t;
  return r;
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
  // The negated test matters: t <= 0 is false for NaN and would let it through to the formulas.
  if (!(t > 0)) return 0;  // also NaN
  if (t >= 1) return 1;
  const float u = 1 - t;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return (1 - std::cos(t * kPi)) / 2;
    case Ease::InQuad:
      return Power(t, 2);
    case Ease::OutQuad:
      return 1 - Power(u, 2);
    case Ease::InOutQuad:
      return InOut(t, [](float x) { return Power(x, 2); });
    case Ease::InCubic:
      return Power(t, 3);
    case Ease::OutCubic:
      return 1 - Power(u, 3);
    case Ease::InOutCubic:
      return InOut(t, [](float x) { return Power(x, 3); });
    case Ease::InQuart:
      return Power(t, 4);
    case Ease::OutQuart:
      return 1 - Power(u, 4);
    case Ease::InOutQuart:
      return InOut(t, [](float x) { return Power(x, 4); });
    case Ease::InQuint:
      return Power(t, 5);
    case Ease::OutQuint:
      return 1 - Power(u, 5);
    case Ease::InOutQuint:
      return InOut(t, [](float x) { return Power(x, 5); });
    case Ease::InExpo:
      // Close to t = 0 this is about 2^-10, or 0.001, so the exact 0 at the start comes from the
      // early return.
      return std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return InOut(t, [](float x) { return std::exp2(10 * x - 10); });
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - u * u);
    case Ease::InOutCirc:
      return InOut(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
    case Ease::InBack:
      // Negative until t is about 0.63 (1.70158 / 2.70158), which is the pull back before the
      // move.
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack:
      return 1 - (kBack + 1) * u * u * u + kBack * u * u;
    case Ease::InOutBack:
      return InOut(t, [](float x) { return (kBackInOut + 1) * x * x * x - kBackInOut * x * x; });
    case Ease::InElastic:
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * kElastic);
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * kElastic) + 1;
    case Ease::InOutElastic:
      // At x = 1 the sine is that of -1.125 * 2 pi / 4.5 = -pi / 2, so the In half ends at 1 as
      // InOut needs.
      return InOut(
          t, [](float x) { return -std::exp2(10 * x - 10) * std::sin((10 * x - 11.125f) * kElasticInOut); });
    case Ease::InBounce:
      return 1 - OutBounce(u);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOut(t, [](float x) { return 1 - OutBounce(1 - x); });
  }
  // Reached only by a value that is none of the enumerators; it runs linearly.
  return t;
}

}  // namespace engine
