// Who gets a pointer press: world-space widgets (through the UiSystem, to their Button), screen-space
// UI (the UiSystem on its own), or the joystick (no UI under the pointer).

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "render/JoystickDrag.h"
#include "render/PointerRouter.h"
#include "render/UiHitList.h"

namespace render::test {
namespace {

const engine::ScreenRect kWorldButtonOnScreen{{100, 100}, {60, 40}};
const Vec2 kOnWorldButton{120, 120};
const Vec2 kOnScreenPanel{1000, 1800};  // the screen-space panel's corner of a 1080 x 1920 screen
const Vec2 kOnNothing{500, 900};

class PointerRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene_.MutableServices().input = &input_;

    // A world-space canvas with a button (as drawn last frame, at kWorldButtonOnScreen).
    engine::SceneObject& world = scene_.CreateObject("meter canvas");
    world.AddComponent<engine::Canvas>().SetRenderMode(engine::CanvasRenderMode::WorldSpace);
    engine::SceneObject& buttonObject = scene_.CreateObject("collect", &world.GetTransform());
    buttonObject.AddComponent<engine::UiRect>();
    buttonObject.AddComponent<engine::Image>();
    button_ = &buttonObject.AddComponent<engine::Button>();
    button_->clicked.Add(engine::Callback<>::Function([this] { ++clicks_; }));
    button_->released.Add(engine::Callback<>::Function([this] { ++releases_; }));
    hits_.Add(buttonObject, kWorldButtonOnScreen);

    // A screen-space panel in the bottom right corner.
    engine::SceneObject& screen = scene_.CreateObject("hud");
    screen.AddComponent<engine::Canvas>();
    engine::SceneObject& panel = scene_.CreateObject("panel", &screen.GetTransform());
    auto& rect = panel.AddComponent<engine::UiRect>();
    rect.SetAnchor(Vec2(1, 1));
    rect.SetPivot(Vec2(1, 1));
    rect.SetSize(Vec2(200, 200));
    panel.AddComponent<engine::Image>();

    ui_ = scene_.FindSystem<engine::UiSystem>();
    ASSERT_NE(ui_, nullptr);
  }

  // One frame: the pointer at `at`, pressed or released, routed, then the scene's frame (in which the
  // UiSystem reads the same input for the screen-space canvases).
  void Frame(const Vec2& at, bool press, bool release) {
    input_.BeginFrame();
    input_.SetPointer(at);
    if (press) input_.PressPointer();
    if (release) input_.ReleasePointer();
    router_.Route(input_, ui_, hits_, stick_);
    scene_.Tick(1.0 / 60);
  }

  engine::Scene scene_;
  engine::Input input_;
  engine::UiSystem* ui_ = nullptr;
  engine::Button* button_ = nullptr;
  UiHitList hits_;
  JoystickDrag stick_;
  PointerRouter router_;
  int clicks_ = 0;
  int releases_ = 0;
};

TEST_F(PointerRouterTest, PressesGoToTheWorldWidgetTheScreenUiOrTheJoystick) {
  struct Case {
    const char* what;
    Vec2 press;
    Vec2 release;
    bool buttonPressed;  // while held
    bool joystick;       // while held
    int clicks;
    int releases;
  } const cases[] = {
      {"press and release on the world button", kOnWorldButton, kOnWorldButton + Vec2(10, 5), true, false, 1,
       1},
      {"press on the world button, release off it", kOnWorldButton, kOnNothing, true, false, 0, 1},
      {"press on nothing drives the joystick", kOnNothing, kOnWorldButton, false, true, 0, 0},
      {"press on the screen-space panel is the UiSystem's", kOnScreenPanel, kOnScreenPanel, false, false, 0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks_ = releases_ = 0;
    Frame(c.press, true, false);
    Frame(c.press, false, false);  // held over a frame: the UiSystem's own mouse handling runs meanwhile
    EXPECT_EQ(button_->IsPressed(), c.buttonPressed);
    EXPECT_EQ(stick_.Active(), c.joystick);
    Frame(c.release, false, true);
    EXPECT_FALSE(button_->IsPressed());
    EXPECT_FALSE(stick_.Active());
    EXPECT_EQ(clicks_, c.clicks);
    EXPECT_EQ(releases_, c.releases);
  }
}

TEST_F(PointerRouterTest, ATapWithinOneFrameClicks) {
  Frame(kOnWorldButton, true, true);
  EXPECT_EQ(clicks_, 1);
  EXPECT_FALSE(button_->IsPressed());
}

TEST_F(PointerRouterTest, TouchesPressWorldWidgetsAndDriveTheJoystickSideBySide) {
  input_.BeginFrame();
  input_.BeginTouch(3, kOnNothing);
  input_.BeginTouch(4, kOnWorldButton);
  router_.Route(input_, ui_, hits_, stick_);
  EXPECT_TRUE(stick_.Active());
  EXPECT_TRUE(button_->IsPressed());

  input_.BeginFrame();
  input_.MoveTouch(3, kOnNothing + Vec2(0, -stick_.Range()));
  input_.EndTouch(4, kOnWorldButton);
  router_.Route(input_, ui_, hits_, stick_);
  EXPECT_EQ(clicks_, 1);
  EXPECT_NEAR(stick_.Axes().y, 1, 1e-5f);
}

TEST_F(PointerRouterTest, CancelReleasesWithoutAClick) {
  Frame(kOnWorldButton, true, false);
  ASSERT_TRUE(button_->IsPressed());
  router_.Cancel(ui_, stick_);
  EXPECT_FALSE(button_->IsPressed());
  Frame(kOnWorldButton, false, true);
  EXPECT_EQ(clicks_, 0);
}

}  // namespace
}  // namespace render::test
