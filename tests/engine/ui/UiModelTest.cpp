// The UI model's state rules: slider bounds and rounding, group alpha, fill clamps, layout.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

// Checks the UI components' state rules by setting values directly and reading back the result,
// with no scene file, registry or input involved. Sliders and their fill, clamped amounts,
// inherited group settings and rectangle layout are each tried on a scene local to the test.
// Tables hold the cases that share one sequence of calls, while rules that depend on earlier
// changes are written out step by step.
TEST(Slider, KeepsItsValueWithinBoundsAndWholeWhenAsked) {
  struct Case {
    const char* what;
    float min, max;
    bool whole;
    float set;
    float expected;
  };
  // Bounds win over wholeness: 2.6 is held to 2.5, which would round to 3, outside the range, so
  // 2.5 stays although it is not whole. Halves round away from zero on both sides, so -2.5 gives
  // -3, where adding a half and flooring would give -2.
  const Case cases[] = {
      {"inside", 0, 10, false, 3.25f, 3.25f},
      {"above the maximum", 0, 10, false, 12, 10},
      {"below the minimum", -5, 5, false, -7, -5},
      {"NaN reads as the minimum", 2, 10, false, std::nanf(""), 2},
      {"whole: rounds down", 0, 10, true, 2.4f, 2},
      {"whole: a half rounds away from zero", 0, 10, true, 2.5f, 3},
      {"whole: negative half", -10, 0, true, -2.5f, -3},
      {"whole: clamped first", 0, 10, true, 10.6f, 10},
      {"whole within fractional bounds stays inside", 0, 2.5f, true, 2.6f, 2.5f},
      {"maximum below minimum counts as the minimum", 4, 1, false, 3, 4},
  };
  Scene scene;
  for (const Case& c : cases) {
    // A new slider for each case keeps one case's bounds and value out of the next.
    Slider& s = scene.CreateObject(c.what).AddComponent<Slider>();
    s.SetWholeNumbers(c.whole);
    s.SetMinValue(c.min);
    s.SetMaxValue(c.max);
    // Set last, so the value is judged against the final bounds and rounding mode.
    s.SetValue(c.set);
    EXPECT_EQ(s.Value(), c.expected) << c.what;
  }
}

TEST(Slider, RaisesOnlyForRealChangesAndDrivesItsFill) {
  Scene scene;
  SceneObject& o = scene.CreateObject("bar");
  Image& fill = o.AddComponent<Image>();
  Slider& s = o.AddComponent<Slider>();
  s.SetFillImage(&fill);
  // Widened before the callback is added, so the recorded list starts with the SetValue calls.
  s.SetMaxValue(4);
  std::vector<float> raised;
  s.onValueChanged.Add(Callback<float>::Function([&](float v) { raised.push_back(v); }));

  s.SetValue(3);
  s.SetValue(3);  // no change
  s.SetValue(9);  // clamped to 4
  // Moves the value from 4 to 1 silently, which is why no 1 shows up in the recorded list.
  s.SetValueWithoutNotify(1);
  s.SetMaxValue(0.5f);  // pulls the value down
  EXPECT_EQ(raised, (std::vector<float>{3, 4, 0.5f}));
  // The value and the maximum are both 0.5 by now, so the fill is full; raising the maximum to 2
  // then leaves 0.5 / 2 = 0.25.
  EXPECT_EQ(fill.FillAmount(), 1);
  s.SetMaxValue(2);
  EXPECT_FLOAT_EQ(fill.FillAmount(), 0.25f);
  EXPECT_FLOAT_EQ(s.NormalizedValue(), 0.25f);
  s.SetMaxValue(0);  // empty range: normalised 0, not NaN
  EXPECT_EQ(s.NormalizedValue(), 0);
  EXPECT_EQ(fill.FillAmount(), 0);
}

TEST(Image, FillAmountAndGroupAlphaAreClamped) {
  struct Case {
    float set;
    float expected;
  };
  // NaN needs its own case because it fails every ordered comparison and can slip through a plain
  // clamp; both setters turn it into 0.
  const Case cases[] = {{0.3f, 0.3f}, {-1, 0}, {1.5f, 1}, {std::nanf(""), 0}, {1, 1}, {0, 0}};
  Scene scene;
  SceneObject& o = scene.CreateObject("o");
  Image& image = o.AddComponent<Image>();
  CanvasGroup& group = o.AddComponent<CanvasGroup>();
  for (const Case& c : cases) {
    image.SetFillAmount(c.set);
    group.SetAlpha(c.set);
    EXPECT_EQ(image.FillAmount(), c.expected) << c.set;
    EXPECT_EQ(group.Alpha(), c.expected) << c.set;
  }
}

TEST(CanvasGroup, EffectiveAlphaIsTheProductOfEnabledGroupsAbove) {
  Scene scene;
  SceneObject& root = scene.CreateObject("root");
  SceneObject& middle = scene.CreateObject("middle", &root.GetTransform());
  SceneObject& leaf = scene.CreateObject("leaf", &middle.GetTransform());
  root.AddComponent<CanvasGroup>().SetAlpha(0.5f);
  CanvasGroup& mid = middle.AddComponent<CanvasGroup>();
  mid.SetAlpha(0.4f);
  middle.AddComponent<CanvasGroup>().SetAlpha(0.5f);  // two on one object multiply too

  // 0.5 * 0.4 * 0.5 = 0.1 for the leaf, while the root counts just its own 0.5 and nothing below
  // it.
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.1f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(root), 0.5f);
  // Drops the 0.4 alone: the second group on the same object still counts, leaving 0.5 * 0.5 =
  // 0.25.
  mid.SetEnabled(false);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(leaf), 0.25f);
  EXPECT_TRUE(CanvasGroup::AllowsInteraction(leaf));
  // The root's flag reaches the leaf through the middle object, but interaction and raycasts are
  // separate: the leaf still lets raycasts hit.
  root.GetComponent<CanvasGroup>()->SetInteractable(false);
  EXPECT_FALSE(CanvasGroup::AllowsInteraction(leaf));
  EXPECT_TRUE(CanvasGroup::AllowsRaycasts(leaf));
}

TEST(UiRect, LaysOutInsideItsParentAndScalesWithTheScreen) {
  Scene scene;
  SceneObject& canvasObject = scene.CreateObject("canvas");
  Canvas& canvas = canvasObject.AddComponent<Canvas>();  // reference 1080 x 1920
  SceneObject& panel = scene.CreateObject("panel", &canvasObject.GetTransform());
  UiRect& panelRect = panel.AddComponent<UiRect>();
  panelRect.SetAnchor(Vec2(1, 1));  // bottom right, 20 units in
  panelRect.SetPivot(Vec2(1, 1));
  panelRect.SetOffset(Vec2(-20, -20));
  panelRect.SetSize(Vec2(400, 200));
  SceneObject& badge = scene.CreateObject("badge", &panel.GetTransform());
  UiRect& badgeRect = badge.AddComponent<UiRect>();  // centred in the panel, 10 units right
  badgeRect.SetOffset(Vec2(10, 0));
  badgeRect.SetSize(Vec2(100, 50));

  struct Case {
    const char* what;
    Vec2 screen;
    Vec3 panelScale;
    ScreenRect panel, badge;
  };
  // In the first case the panel's pivot lies at (1080 - 20, 1920 - 20) = (1060, 1900), so its top
  // left is (660, 1700). Its centre is (860, 1800); the badge's centre is 10 further right, giving
  // a top left of (820, 1775). In the scaled case the pivot stays at (1060, 1900), and the badge's
  // offset shrinks from 10 to 5.
  const Case cases[] = {
      {"reference screen", {1080, 1920}, {1, 1, 1}, {{660, 1700}, {400, 200}}, {{820, 1775}, {100, 50}}},
      {"half-size screen", {540, 960}, {1, 1, 1}, {{330, 850}, {200, 100}}, {{410, 887.5f}, {50, 25}}},
      // Scaled about its pivot (the bottom right corner); the badge and its offset scale along.
      {"panel scaled by 0.5",
       {1080, 1920},
       {0.5f, 0.5f, 1},
       {{860, 1800}, {200, 100}},
       {{940, 1837.5f}, {50, 25}}},
  };
  for (const Case& c : cases) {
    panel.GetTransform().SetLocalScale(c.panelScale);
    EXPECT_EQ(panelRect.GetRect(c.screen), c.panel) << c.what;
    EXPECT_EQ(badgeRect.GetRect(c.screen), c.badge) << c.what;
  }

  // Screens of another shape: the scale blends width (0) and height (1) matching in log space.
  canvas.SetMatchWidthOrHeight(0);
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(Vec2(1080, 960)), 1);
  canvas.SetMatchWidthOrHeight(1);
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(Vec2(1080, 960)), 0.5f);
  canvas.SetMatchWidthOrHeight(0.5f);
  // The width ratio is 1 and the height ratio 0.5; halfway in log space is their geometric mean,
  // about 0.707, not the plain average of 0.75.
  EXPECT_FLOAT_EQ(canvas.ScaleFactor(Vec2(1080, 960)), std::sqrt(0.5f));
  // A screen without size has no usable ratio, so the scale falls back to 1.
  EXPECT_EQ(canvas.ScaleFactor(Vec2(0, 0)), 1);
}

}  // namespace
}  // namespace engine
