// The on-screen joystick from pointer drags: axes from the drag, the knob held within its range, one
// pointer owning the stick, and the stick following the engine's Input frame by frame.

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "render/JoystickDrag.h"

namespace render::test {
namespace {

constexpr float kRange = 100;
const Vec2 kDown{400, 500};

TEST(JoystickDrag, AxesFollowTheDragFromWhereThePointerWentDown) {
  struct Case {
    const char* what;
    Vec2 drag;  // from kDown, surface pixels (y down)
    Vec2 axes;  // y up
    Vec2 knob;  // offset of the knob from the centre
  } const cases[] = {
      {"no drag", {0, 0}, {0, 0}, {0, 0}},
      {"half right", {50, 0}, {0.5f, 0}, {50, 0}},
      {"up the screen reads up", {0, -100}, {0, 1}, {0, -100}},
      {"down the screen reads down", {0, 30}, {0, -0.3f}, {0, 30}},
      {"beyond the range is full tilt", {300, 0}, {1, 0}, {100, 0}},
      {"a long diagonal keeps its direction at length 1",
       {-300, -300},
       {-0.70710678f, 0.70710678f},
       {-70.710678f, -70.710678f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    JoystickDrag stick(kRange);
    stick.PointerDown(7, kDown);
    stick.PointerMove(7, kDown + c.drag);
    EXPECT_NEAR(stick.Axes().x, c.axes.x, 1e-5f);
    EXPECT_NEAR(stick.Axes().y, c.axes.y, 1e-5f);
    const JoystickView view = stick.View();
    EXPECT_TRUE(view.visible);
    EXPECT_EQ(view.center, kDown);
    EXPECT_NEAR(view.handle.x - kDown.x, c.knob.x, 1e-3f);
    EXPECT_NEAR(view.handle.y - kDown.y, c.knob.y, 1e-3f);
  }
}

TEST(JoystickDrag, OnePointerOwnsTheStickUntilItIsReleased) {
  JoystickDrag stick(kRange);
  stick.PointerDown(1, kDown);
  stick.PointerDown(2, Vec2(900, 100));  // a second finger does not move the stick's centre
  stick.PointerMove(2, Vec2(1000, 100));
  EXPECT_EQ(stick.View().center, kDown);
  EXPECT_EQ(stick.Axes(), Vec2(0, 0));
  stick.PointerUp(2);
  EXPECT_TRUE(stick.Active());

  stick.PointerMove(1, kDown + Vec2(0, -50));
  EXPECT_NEAR(stick.Axes().y, 0.5f, 1e-5f);
  stick.PointerUp(1);
  EXPECT_FALSE(stick.Active());
  EXPECT_FALSE(stick.View().visible);
  EXPECT_EQ(stick.Axes(), Vec2(0, 0));

  // The next press starts a new stick where it lands.
  stick.PointerDown(2, Vec2(10, 10));
  EXPECT_EQ(stick.View().center, Vec2(10, 10));
}

TEST(JoystickDrag, BadRangeIsTakenAsOnePixel) {
  for (const float bad : {0.0f, -5.0f}) {
    JoystickDrag stick(bad);
    stick.PointerDown(0, kDown);
    stick.PointerMove(0, kDown + Vec2(3, 0));
    EXPECT_EQ(stick.Axes(), Vec2(1, 0));
  }
}

}  // namespace
}  // namespace render::test
