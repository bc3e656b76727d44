/*
 * Checks the scene's clocks and the random generator. The time tests drive a scene by whole fixed
 * steps or by frames of a chosen length, then compare game time, wall time and step counts; the
 * expected values rest on a fixed step of 0.02 s.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneTestSupport.h"

namespace engine::test {
namespace {

TEST(SceneTime, FixedStepsAddUpExactly) {
  Scene scene;
  scene.AdvanceFixedSteps(250);
  // Compared exactly: 250 * 0.02 is 5.0, while adding 0.02 over and over could drift.
  EXPECT_EQ(scene.GetTime().Now(), 5.0);
  EXPECT_EQ(scene.GetTime().FixedStepCount(), 250);
  EXPECT_EQ(scene.GetTime().FrameCount(), 250);
}

TEST(SceneTime, FixedClockInsideTheStepAndAccumulatorAcrossFrames) {
  Scene scene;
  std::vector<double> clocks;
  auto& spy = scene.CreateObject("o").AddComponent<Spy>(nullptr, "o");
  spy.onFixed = [&](Spy& s) { clocks.push_back(s.GetTime().Now()); };
  scene.Tick(0.05);  // two steps, 0.01 s left over
  EXPECT_EQ(clocks, (std::vector<double>{0.02, 0.04}));
  EXPECT_DOUBLE_EQ(scene.GetTime().Now(), 0.05);
  scene.Tick(0.01);  // the leftover completes a third step
  EXPECT_EQ(clocks.size(), 3u);
  EXPECT_DOUBLE_EQ(clocks.back(), 0.06);
}

TEST(SceneTime, CappedStepsDropTheExcessFromGameTime) {
  Scene scene;
  scene.Tick(1.0);  // 50 steps worth; only the cap runs
  EXPECT_EQ(scene.GetTime().FixedStepCount(), Time::kMaxFixedStepsPerFrame);
  EXPECT_DOUBLE_EQ(scene.GetTime().Now(), Time::kMaxFixedStepsPerFrame * 0.02);
}

TEST(SceneTime, TimeScaleSlowsGameTimeNotWallTime) {
  Scene scene;
  scene.MutableTime().SetTimeScale(0.5f);
  // Each frame adds 0.01 s of game time, so a fixed step falls due every second frame: 5 in 10.
  for (int i = 0; i < 10; ++i) scene.Tick(0.02);
  EXPECT_DOUBLE_EQ(scene.GetTime().Now(), 0.1);
  EXPECT_EQ(scene.GetTime().FixedStepCount(), 5);
  EXPECT_DOUBLE_EQ(scene.GetTime().RealTime(), 0.2);
}

TEST(SceneRandom, SameSeedSameDrawsAndRangesStayInBounds) {
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 1000; ++i) {
    const int32_t x = a.Range(-3, 4);
    EXPECT_EQ(x, b.Range(-3, 4));
    EXPECT_GE(x, -3);
    EXPECT_LT(x, 4);
    const float f = a.Value();
    EXPECT_EQ(f, b.Value());
    EXPECT_GE(f, 0.0f);
    EXPECT_LT(f, 1.0f);
    // Range yields just seven values here, so different seeds may agree on single draws; one
    // mismatch is enough.
    differs |= c.Range(-3, 4) != x;
  }
  EXPECT_TRUE(differs);
  EXPECT_EQ(a.Range(5, 5), 5);
}

}  // namespace
}  // namespace engine::test
