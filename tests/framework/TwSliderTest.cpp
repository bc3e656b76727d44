/*
 * Checks two bars that glide towards a value given to UpdateValue: TwSlider, and ImageFiller,
 * which drives an image's fill amount. Each test builds a bar, calls Init with a maximum and a
 * starting value, then UpdateValue, and steps frames of 0.02 s to see where the value is and when
 * the reach event comes. TwSlider glides either at a constant rate or by a growing share of the
 * distance left. Hiding, disabling and colouring hang on the same progress.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FrameworkFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "framework/ImageFiller.h"
#include "framework/TwSlider.h"

namespace framework::test {
namespace {

using Tidewell::TwSlider;

class TwSliderTest : public FrameworkFixture {
 protected:
  // A bar object: Slider, CanvasGroup, fill Image and the TwSlider, initialised to (max, initial).
  TwSlider& MakeBar(float max, float initial, bool relative = true) {
    scene.BeginBuild();
    engine::SceneObject& o = scene.CreateObject("bar");
    o.AddComponent<engine::Slider>();
    group = &o.AddComponent<engine::CanvasGroup>();
    fill = &o.AddComponent<engine::Image>();
    TwSlider& bar = o.AddComponent<TwSlider>();
    bar.canvasGroup.Reset(group);
    bar.imgFill.Reset(fill);
    bar.isRelativeValue = relative;
    scene.EndBuild();
    bar.Init(max, initial);
    // Added after Init, so the list holds nothing raised during set-up. Bars from earlier loop
    // passes stay in the scene and write to the same list, which is why the loops clear it.
    bar.OnReachedTarget.Add(engine::Callback<float>::Function([this](float v) { reached.push_back(v); }));
    return bar;
  }

  // Both pointers refer to the parts of the bar made last; the scene owns them.
  engine::CanvasGroup* group = nullptr;
  engine::Image* fill = nullptr;
  std::vector<float> reached;
};

TEST_F(TwSliderTest, UpdateValueAimsWithinZeroAndTheMaximum) {
  struct Case {
    float value;
    float aim;
  };
  for (const Case c : {Case{150, 100}, Case{-5, 0}, Case{40, 40}, Case{100, 100}}) {
    reached.clear();
    TwSlider& bar = MakeBar(100, 50);
    bar.UpdateValue(c.value);
    // 3 s, longer than the 2 s a relative glide takes, so each bar has arrived and reported.
    Frames(150);
    EXPECT_EQ(bar.GetValue(), c.aim) << "for " << c.value;
    EXPECT_EQ(reached, std::vector<float>{c.aim}) << "for " << c.value;
  }
}

// A straight glide at one unit per second: half way at half time, exactly there on time.
TEST_F(TwSliderTest, AbsoluteGlideArrivesExactlyAfterOneSecondPerUnit) {
  struct Case {
    float from, to;
    int arrivalFrame;  // frames of 0.02 s after UpdateValue
  };
  for (const Case c : {Case{50, 53, 150}, Case{50, 49.5f, 25}, Case{0, 100, 5000}}) {
    reached.clear();
    TwSlider& bar = MakeBar(100, c.from, /*relative=*/false);
    bar.UpdateValue(c.to);
    // Integer division: for 25 frames this is 12, so the share below is 12/25 = 0.48 and the
    // expected value 50 - 0.5 x 0.48 = 49.76.
    const int half = c.arrivalFrame / 2;
    Frames(half);
    const float share = static_cast<float>(half) / static_cast<float>(c.arrivalFrame);
    EXPECT_NEAR(bar.GetValue(), c.from + (c.to - c.from) * share, 1e-3) << c.from << " to " << c.to;
    // Stops one frame short of arrival. For 25 frames that is 12 + 12 = 24, whether the count is
    // odd or even.
    Frames(c.arrivalFrame - c.arrivalFrame / 2 - 1);
    EXPECT_NE(bar.GetValue(), c.to) << c.from << " to " << c.to;
    Frames(1);
    EXPECT_EQ(bar.GetValue(), c.to) << c.from << " to " << c.to;
    EXPECT_TRUE(reached.empty()) << "the reach is seen on the next frame";
    Frames(1);
    EXPECT_EQ(reached, std::vector<float>{c.to});
  }
}

TEST_F(TwSliderTest, RelativeGlideClosesAGrowingShareAndArrivesAfterSpeedSeconds) {
  TwSlider& bar = MakeBar(100, 50);
  bar.UpdateValue(100);
  // Frame k closes k/100 of what is left (k x 0.02 s over a speed of 2 s): 50 x (0.99 x 0.98 x ... x 0.90).
  Frames(10);
  EXPECT_NEAR(100 - bar.GetValue(), 28.267, 1e-3);
  // Frame 100 closes 100/100 of what is left, so the value lands exactly on the aim and can be
  // compared without a tolerance.
  Frames(90);
  EXPECT_EQ(bar.GetValue(), 100);
  Frames(1);
  EXPECT_EQ(reached, std::vector<float>{100});
}

TEST_F(TwSliderTest, ReachEventOncePerUpdateValueNotPerFrame) {
  TwSlider& bar = MakeBar(100, 0);
  bar.UpdateValue(10);
  // 4 s, twice the length of the glide, so a report repeated on each frame at rest would show up
  // in the list.
  Frames(200);
  bar.UpdateValue(20);
  Frames(200);
  bar.UpdateValue(20);  // already there: still one report for this call
  Frames(10);
  EXPECT_EQ(reached, (std::vector<float>{10, 20, 20}));
}

TEST_F(TwSliderTest, ReachedBarHidesAfterItsRestOrDisablesItsObject) {
  {
    TwSlider& bar = MakeBar(100, 0);
    bar.hideWhenNotChanged = true;
    bar.hideWhenNotChangedDelay = 3;
    bar.UpdateValue(10);
    Frames(140);  // reached by 2 s, still within the 3 s of rest
    EXPECT_TRUE(bar.IsVisible());
    EXPECT_EQ(group->Alpha(), 1);
    // 160 frames in all, 3.2 s after UpdateValue and past the 3 s delay. Hiding sets the alpha to
    // 0 but leaves the object active.
    Frames(20);
    EXPECT_FALSE(bar.IsVisible());
    EXPECT_EQ(group->Alpha(), 0);
    EXPECT_TRUE(bar.Object().ActiveSelf());
  }
  {
    reached.clear();
    TwSlider& bar = MakeBar(100, 0, /*relative=*/false);
    bar.UpdateValue(1, /*disableOnReach=*/true);
    Frames(50);  // arrives on the 50th frame
    EXPECT_TRUE(bar.Object().ActiveSelf());
    // The frame that reports the reach also disables the object, so the listener is still called
    // once.
    Frames(1);
    EXPECT_FALSE(bar.Object().ActiveSelf());
    EXPECT_EQ(reached, std::vector<float>{1});
  }
}

TEST_F(TwSliderTest, FillColourRunsFromEndColourAtEmptyToStartColourAtFull) {
  TwSlider& bar = MakeBar(100, 0, /*relative=*/false);
  bar.lerpColor = true;
  bar.colorStart = {0, 1, 0, 1};  // full
  bar.colorEnd = {1, 0, 0, 1};    // empty
  bar.UpdateValue(1);
  Frames(25);  // half way: value 0.5 of a maximum of 100
  // The share of the maximum is 0.5 / 100 = 0.005, so red is 1 - 0.005 = 0.995 and green 0.005.
  EXPECT_NEAR(fill->GetColor().r, 0.995, 1e-4);
  EXPECT_NEAR(fill->GetColor().g, 0.005, 1e-4);
  bar.Init(100, 100);
  bar.UpdateValue(100);
  Frames(1);
  EXPECT_EQ(fill->GetColor(), (engine::Color{0, 1, 0, 1}));
}

class ImageFillerTest : public FrameworkFixture {};

TEST_F(ImageFillerTest, OnlyAnExactlyFullFillCountsAsReached) {
  struct Case {
    float aim;
    float fill;
    int reports;
  };
  // An aim of 50 fills half the image and arrives without a report, unlike TwSlider, which reports
  // any aim it reaches. An aim of 250 is capped at a fill of 1 and does count.
  for (const Case c : {Case{50, 0.5f, 0}, Case{100, 1.0f, 1}, Case{250, 1.0f, 1}}) {
    scene.BeginBuild();
    engine::SceneObject& o = scene.CreateObject("ring");
    engine::Image& image = o.AddComponent<engine::Image>();
    ImageFiller& ring = o.AddComponent<ImageFiller>();
    ring.image.Reset(&image);
    scene.EndBuild();
    ring.Init(100, 0);
    RaiseCounter<float> reach;
    reach.Watch(ring.OnReachedTarget);
    ring.UpdateValue(c.aim);
    Frames(500);
    EXPECT_EQ(image.FillAmount(), c.fill) << "aim " << c.aim;
    EXPECT_EQ(reach.count, c.reports) << "aim " << c.aim;
  }
}

TEST_F(ImageFillerTest, HideOnStartHidesAfterAnEarlyInit) {
  scene.BeginBuild();
  engine::SceneObject& o = scene.CreateObject("ring");
  engine::Image& image = o.AddComponent<engine::Image>();
  engine::CanvasGroup& group = o.AddComponent<engine::CanvasGroup>();
  ImageFiller& ring = o.AddComponent<ImageFiller>();
  ring.image.Reset(&image);
  ring.canvasGroup.Reset(&group);
  ring.hideOnStart = true;
  scene.EndBuild();
  ring.Init(10, 5);  // before its first frame: shown, half full
  EXPECT_TRUE(ring.IsVisible());
  EXPECT_EQ(image.FillAmount(), 0.5f);
  // The hide comes with the first frame and overrides the showing done by Init, so the order of
  // these calls matters.
  Frames(1);
  EXPECT_FALSE(ring.IsVisible());
  EXPECT_EQ(group.Alpha(), 0);
}

}  // namespace
}  // namespace framework::test
