// Easing functions: exact ends, known midpoints, and In/Out forms that mirror each other.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/TweenEase.h"

namespace engine {
namespace {

// Linear and ten families in three forms, 31 in all. An enum cannot be walked by itself, so a new
// ease is covered by the loops below only once it is added here.
constexpr Ease kAll[] = {
    Ease::Linear,      Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InQuad,   Ease::OutQuad,
    Ease::InOutQuad,   Ease::InCubic,   Ease::OutCubic,   Ease::InOutCubic,   Ease::InQuart,  Ease::OutQuart,
    Ease::InOutQuart,  Ease::InQuint,   Ease::OutQuint,   Ease::InOutQuint,   Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};

// The ends are compared exactly because tweens must land on their target, not near it. A bare
// formula is not always enough: the exponential ease-in, 2^(10(t - 1)), gives about 0.001 at time
// 0. NaN counts as the start.
TEST(TweenEase, EveryEaseStartsAtZeroAndEndsAtOneExactly) {
  for (const Ease e : kAll) {
    const int i = static_cast<int>(e);
    EXPECT_EQ(EvaluateEase(e, 0), 0) << i;
    EXPECT_EQ(EvaluateEase(e, 1), 1) << i;
    EXPECT_EQ(EvaluateEase(e, -0.5f), 0) << i;  // outside the tween's time: held at the ends
    EXPECT_EQ(EvaluateEase(e, 1.5f), 1) << i;
    EXPECT_EQ(EvaluateEase(e, std::nanf("")), 0) << i;
  }
}

TEST(TweenEase, MidpointsMatchTheirFormulas) {
  struct Case {
    Ease ease;
    float at;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},  {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InSine, 0.5f, 0.29289322f},
      {Ease::OutSine, 0.5f, 0.70710678f},  {Ease::InOutSine, 0.25f, 0.14644661f},
      {Ease::InExpo, 0.5f, 0.03125f},      {Ease::InCirc, 0.5f, 0.13397460f},
      {Ease::OutBack, 0.5f, 1.0876975f},   {Ease::InBack, 0.5f, -0.0876975f},
      {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InBounce, 0.5f, 0.234375f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EvaluateEase(c.ease, c.at), c.expected, 2e-6f) << static_cast<int>(c.ease) << " at " << c.at;
  }
  for (const Ease e : kAll) {  // every symmetric ease passes the middle at one half
    const bool inOut = e == Ease::Linear || e == Ease::InOutSine || e == Ease::InOutQuad ||
                       e == Ease::InOutCubic || e == Ease::InOutQuart || e == Ease::InOutQuint ||
                       e == Ease::InOutExpo || e == Ease::InOutCirc || e == Ease::InOutBack ||
                       e == Ease::InOutElastic || e == Ease::InOutBounce;
    if (inOut) {
      EXPECT_NEAR(EvaluateEase(e, 0.5f), 0.5f, 1e-6f) << static_cast<int>(e);
    }
  }
}

// An ease-in run backwards and upside down is its ease-out: in(t) = 1 - out(1 - t). For quad at
// 0.05, in gives 0.0025 and out(0.95) gives 0.9975.
TEST(TweenEase, InAndOutFormsMirrorEachOther) {
  const std::pair<Ease, Ease> pairs[] = {
      {Ease::InSine, Ease::OutSine},     {Ease::InQuad, Ease::OutQuad},   {Ease::InCubic, Ease::OutCubic},
      {Ease::InQuart, Ease::OutQuart},   {Ease::InQuint, Ease::OutQuint}, {Ease::InExpo, Ease::OutExpo},
      {Ease::InCirc, Ease::OutCirc},     {Ease::InBack, Ease::OutBack},   {Ease::InElastic, Ease::OutElastic},
      {Ease::InBounce, Ease::OutBounce},
  };
  for (const auto& [in, out] : pairs) {
    // Ten samples from about 0.05 to 0.95. They stay off the exact ends and the middle, which the
    // tests above cover.
    for (float t = 0.05f; t < 1; t += 0.1f) {
      EXPECT_NEAR(EvaluateEase(in, t), 1 - EvaluateEase(out, 1 - t), 2e-5f)
          << static_cast<int>(in) << " at " << t;
    }
  }
}

}  // namespace
}  // namespace engine
