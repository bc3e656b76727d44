#include <gtest/gtest.h>

#include <vector>

#include "FrameworkFixture.h"
#include "framework/DelayedIndicator.h"
#include "framework/TwTimer.h"

namespace framework::test {
namespace {

class DelayedIndicatorTest : public FrameworkFixture {};

// The steps (1-based) on which the indicator was shown, for a failed attempt before every
// `period`-th step (0: a single attempt before the first step), over `steps` steps of a fresh scene.
std::vector<int> ShownSteps(int period, int steps) {
  engine::Scene scene;
  Tidewell::TwTimer& timer = scene.CreateObject("indicator").AddComponent<Tidewell::TwTimer>();
  timer.time = 1;
  DelayedIndicator& indicator = scene.CreateObject("stack").AddComponent<DelayedIndicator>();
  indicator.timer.Reset(&timer);
  std::vector<int> shown;
  int step = 0;
  timer.OnTimerReset.Add(engine::Callback<>::Function([&] { shown.push_back(step); }));
  for (step = 1; step <= steps; ++step) {
    if (period == 0 ? step == 1 : (step - 1) % period == 0) indicator.ShowIndicatorWithDelay();
    scene.AdvanceFixedSteps(1);
  }
  return shown;
}

TEST_F(DelayedIndicatorTest, ShowsOnlyWhenFailuresKeepComing) {
  struct Case {
    int period;
    std::vector<int> shown;
  };
  const Case cases[] = {
      {1, {18, 36, 54}},  // +5 -1 per step: 72 >= 70 on step 18, then again from 0
      {2, {45}},          // +5 -2 per two steps
      {5, {}},            // +5 -5: never builds up
      {0, {}},            // a lone failure decays away
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ShownSteps(c.period, 60), c.shown) << "attempt every " << c.period << " steps";
  }
}

TEST_F(DelayedIndicatorTest, ShowIndicatorResetsTheTimerAtOnce) {
  Tidewell::TwTimer& timer = Spawn<Tidewell::TwTimer>("indicator", [](Tidewell::TwTimer& t) { t.time = 2; });
  DelayedIndicator& indicator = Spawn<DelayedIndicator>("stack");
  indicator.ShowIndicator();  // no timer yet: nothing happens
  indicator.timer.Reset(&timer);
  indicator.ShowIndicator();
  EXPECT_EQ(timer.RemainingTime(), 2);
}

}  // namespace
}  // namespace framework::test
