/*
 * Tests a countdown timer and the display that turns its remaining time into text. The timer tests
 * count raised events while fixed steps of 0.02 s use up the time, so they can name the exact step
 * on which it ends. The text rules are checked directly through BuildText, without a scene. The
 * last test joins the two and checks how often the label is refreshed.
 */
#include <gtest/gtest.h>

#include <string>

#include "FrameworkFixture.h"
#include "engine/ui/TextLabel.h"
#include "framework/TwTimer.h"
#include "framework/TwTimerDisplay.h"

namespace framework::test {
namespace {

using Tidewell::TwTimer;
using Tidewell::TwTimerDisplay;

class TwTimerTest : public FrameworkFixture {
 protected:
  TwTimer& MakeTimer(float time) {
    // Setting the time does not start the countdown; a test has to reset the timer first.
    TwTimer& timer = Spawn<TwTimer>("timer", [time](TwTimer& t) { t.time = time; });
    ends.Watch(timer.OnTimerEnd);
    resets.Watch(timer.OnTimerReset);
    return timer;
  }
  RaiseCounter<> ends;
  RaiseCounter<> resets;
};

TEST_F(TwTimerTest, EndsOnTheStepThatUsesUpItsTimeAndThenStaysSilent) {
  TwTimer& timer = MakeTimer(1);
  timer.ResetTimer();
  EXPECT_EQ(resets.count, 1);
  // 49 steps use 0.98 s of the 1 s, so the timer is one step short of its end.
  Frames(49);
  EXPECT_NEAR(timer.RemainingTime(), 0.02, 1e-6);
  EXPECT_EQ(ends.count, 0);
  Frames(1);
  EXPECT_EQ(timer.RemainingTime(), 0);
  EXPECT_EQ(ends.count, 1);
  Frames(100);
  EXPECT_EQ(ends.count, 1);
}

TEST_F(TwTimerTest, ATimerAtZeroRaisesNothingUntilReset) {
  TwTimer& timer = MakeTimer(0.5f);
  Frames(100);
  EXPECT_EQ(ends.count + resets.count, 0);
  // 0.1 s is five steps, so the end is raised on the last of the frames below.
  timer.ResetWithTime(0.1f);
  Frames(5);
  EXPECT_EQ(resets.count, 1);
  EXPECT_EQ(ends.count, 1);
}

TEST_F(TwTimerTest, ForceEndOnARunningTimerEndsItOnce) {
  TwTimer& timer = MakeTimer(1);
  timer.ResetTimer();
  Frames(10);
  timer.ForceEnd();
  EXPECT_EQ(timer.RemainingTime(), 0);
  EXPECT_EQ(ends.count, 1);
  // More than the full second passes here, so an end still pending from the original countdown
  // would show up as a second raise.
  Frames(100);
  EXPECT_EQ(ends.count, 1);
}

TEST_F(TwTimerTest, DestroyOnFinishHandsItsObjectToTheTrashBin) {
  RecordingBin& bin = Spawn<RecordingBin>("bin");
  // The bin has to be in the scene's slot before the timer finishes, or it would not receive the
  // object.
  bin.Install();
  TwTimer& timer = MakeTimer(0.1f);
  timer.destroyOnFinish = true;
  timer.ResetTimer();
  Frames(5);
  // ASSERT guards the index on the next line if nothing was received.
  ASSERT_EQ(bin.received.size(), 1u);
  EXPECT_EQ(bin.received[0].Get(), &timer.Object());
}

// The text for a remaining time.
TEST(TwTimerDisplayText, MinutesAndRoundedSeconds) {
  struct Case {
    double remaining;
    const char* text;
  };
  // Minutes are not carried into hours: 3661 is 61 minutes and 1 second. A part-second above a
  // whole minute still shows, so 60.4 gives "0s" where 120 gives no seconds.
  const Case cases[] = {
      {75, "1m 15s"},
      {45.4, "45s"},
      // a whole number of minutes keeps its space and shows no seconds
      {120, "2m "},
      {0, ""},
      // ties go to the even neighbour
      {44.5, "44s"},
      {45.5, "46s"},
      {0.4, "0s"},
      {60.4, "1m 0s"},
      // seconds that round up to 60 make a whole minute, never "60s"
      {59.6, "1m "},
      {119.6, "2m "},
      {3599.5, "60m "},
      {3661, "61m 1s"},
  };
  // One string serves all cases, so BuildText must replace the old text; the empty result for 0
  // follows "2m " and would expose a leftover.
  std::string text = "stale";
  for (const Case& c : cases) {
    TwTimerDisplay::BuildText(c.remaining, text);
    EXPECT_EQ(text, c.text) << "for " << c.remaining;
  }
}

TEST_F(TwTimerTest, DisplayRefreshesAtMostOncePerUpdateTime) {
  TwTimer& timer = MakeTimer(10);
  engine::TextLabel& label = Spawn<engine::TextLabel>("label");
  // The dash marks a label that the display has not written yet.
  label.SetText("-");
  Spawn<TwTimerDisplay>("display", [&](TwTimerDisplay& d) {
    d.timer.Reset(&timer);
    d.txtCounter.Reset(&label);
    d.updateTime = 1;
  });
  timer.ResetTimer();
  Frames(49);
  EXPECT_EQ(label.Text(), "-");
  Frames(1);  // 1 s of game time since the last refresh (game time 0)
  EXPECT_EQ(label.Text(), "9s");
  Frames(40);  // 8.2 s left, but no refresh yet
  EXPECT_EQ(label.Text(), "9s");
  // This makes 100 frames in all, 2 s of game time, so the second refresh falls due with 8 s left.
  Frames(10);
  EXPECT_EQ(label.Text(), "8s");
}

}  // namespace
}  // namespace framework::test
