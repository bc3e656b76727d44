// The keyboard and gamepad focus of popups and menus: which buttons take it, how the arrows, the d-pad
// and the stick move it, what Enter / Space / South and Escape / East press; and the narrow-screen
// places of UI rectangles.

#include "UiTestSupport.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine::test {
namespace {

using Notes_ = std::vector<std::string>;

// A button at (x, y) of the layout, 200 x 100, noting `name` when clicked.
std::string ButtonJson(const std::string& name, int x, int y, bool cancel = false) {
  return R"({"name": ")" + name + R"(", "components": [
      {"$type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "offset": [)" +
         std::to_string(x) + ", " + std::to_string(y) + R"(], "size": [200, 100]},
      {"$type": "Image"},
      {"$type": "Button", "cancel": )" +
         (cancel ? "true" : "false") +
         R"(, "onClick": [{"target": "#log:Recorder", "call": "Note", "arg": ")" + name + R"("}]}]})";
}

class Focus : public UiScene {
 protected:
  // A HUD with a button of its own, and a menu above it: a dim over the screen, a close button at the
  // top right, two rows of two buttons, and a button hidden under a cover.
  void SetUp() override {
    Build(R"([
      {"name": "Hud", "components": [{"$type": "Canvas"}], "children": [)" +
          ButtonJson("hud", 20, 20) + R"(]},
      {"id": "menu", "name": "Menu", "components": [{"$type": "Canvas", "sortOrder": 5}], "children": [
        {"name": "Dim", "components": [{"$type": "UiRect", "size": [4000, 4000]}, {"$type": "Image"}]},
        )" +
          ButtonJson("close", 800, 100, true) + ", " + ButtonJson("a", 100, 400) + ", " +
          ButtonJson("b", 500, 400) + ", " + ButtonJson("c", 100, 700) + ", " + ButtonJson("d", 500, 700) +
          ", " + ButtonJson("hidden", 100, 1000) + R"(,
        {"name": "Cover", "components": [
          {"$type": "UiRect", "anchor": [0, 0], "pivot": [0, 0], "offset": [50, 950], "size": [400, 200]},
          {"$type": "Image"}]}]},
      {"id": "log", "name": "Log", "components": [{"$type": "Recorder"}]}
    ])");
    scene_.MutableServices().input = &input_;
    scene_.GetSystem<UiSystem>().SetFocusWatched(true);  // as a window that draws the focus
  }

  // One input frame: `feed` presses, a scene frame reads it, then everything is let go.
  template <class F>
  void Frame(F feed) {
    input_.BeginFrame();
    feed(input_);
    scene_.Tick(0.02);
    input_.BeginFrame();
    input_.ReleaseAll();
    scene_.Tick(0.02);
  }
  void Key(engine::Key key) {
    Frame([&](Input& in) { in.PressKey(key); });
  }
  void Pad(GamepadButton button) {
    Frame([&](Input& in) { in.PressGamepadButton(button); });
  }
  std::string Focused() {
    const Button* b = scene_.GetSystem<UiSystem>().Focus().Focused();
    return b ? b->Object().Name() : "";
  }

  Input input_;
};

TEST_F(Focus, TheMenuFocusesItsFirstButtonAndArrowsMoveItAcrossItsRows) {
  Frame([](Input&) {});
  EXPECT_EQ(Focused(), "a");  // reading order, the close button left aside
  EXPECT_TRUE(Get<Button>("a").IsFocused());
  EXPECT_TRUE(scene_.GetSystem<UiSystem>().Focus().CanCancel());

  // The close button lies off to the side of everything: it is reached when nothing else lies that way.
  const std::pair<engine::Key, const char*> steps[] = {
      {engine::Key::Right, "b"},
      {engine::Key::Right, "close"},
      {engine::Key::Down, "b"},
      {engine::Key::Down, "d"},
      {engine::Key::Left, "c"},
      {engine::Key::Down, "c"},  // the button under the cover cannot be pressed, nor focused
      {engine::Key::Up, "a"},
      {engine::Key::Up, "close"},
  };
  for (const auto& [key, expected] : steps) {
    Key(key);
    EXPECT_EQ(Focused(), expected) << Input::KeyName(key);
  }
  EXPECT_FALSE(Get<Button>("a").IsFocused());
  EXPECT_TRUE(Notes().empty()) << "moving presses nothing";
}

TEST_F(Focus, EnterSpaceAndSouthPressTheFocusedButtonEscapeAndEastTheCancelOne) {
  input_.SetGamepadConnected(true);
  Frame([](Input&) {});
  Key(engine::Key::Enter);
  Key(engine::Key::Right);
  Key(engine::Key::Space);
  Pad(GamepadButton::DpadDown);
  Pad(GamepadButton::South);
  Key(engine::Key::Escape);
  Pad(GamepadButton::East);
  EXPECT_EQ(Notes(), (Notes_{"a", "b", "d", "close", "close"}));
  EXPECT_EQ(Focused(), "d");
}

TEST_F(Focus, TheStickStepsOncePerPush) {
  input_.SetGamepadConnected(true);
  Frame([](Input&) {});
  // Pushed right and held for three frames: one step.
  for (int i = 0; i < 3; ++i) {
    input_.BeginFrame();
    input_.SetGamepadAxis(GamepadAxis::LeftX, 0.9f);
    scene_.Tick(0.02);
  }
  EXPECT_EQ(Focused(), "b");
  // Back to the centre, then down (the device's y runs down): a second step.
  input_.BeginFrame();
  input_.SetGamepadAxis(GamepadAxis::LeftX, 0.1f);
  scene_.Tick(0.02);
  input_.BeginFrame();
  input_.SetGamepadAxis(GamepadAxis::LeftY, 0.8f);
  scene_.Tick(0.02);
  EXPECT_EQ(Focused(), "d");
}

TEST_F(Focus, WithoutAMenuNothingIsFocusedAndTheKeysPressNothing) {
  scene_.FindObject("Menu")->SetActive(false);
  Key(engine::Key::Enter);
  Key(engine::Key::Escape);
  EXPECT_EQ(Focused(), "");
  EXPECT_FALSE(scene_.GetSystem<UiSystem>().Focus().CanCancel());
  EXPECT_TRUE(Notes().empty());

  // The menu comes back: it starts again from its first button, not from where it was left.
  scene_.FindObject("Menu")->SetActive(true);
  Key(engine::Key::Down);
  EXPECT_EQ(Focused(), "c");
  scene_.FindObject("Menu")->SetActive(false);
  Frame([](Input&) {});
  scene_.FindObject("Menu")->SetActive(true);
  for (int i = 0; i < 4; ++i) Frame([](Input&) {});  // looked for now and then, not in every frame
  EXPECT_EQ(Focused(), "a");
}

TEST_F(Focus, UnwatchedTheFocusIsFoundByTheFirstKeyWhichActsAtOnce) {
  scene_.GetSystem<UiSystem>().SetFocusWatched(false);
  for (int i = 0; i < 20; ++i) Frame([](Input&) {});
  EXPECT_EQ(Focused(), "") << "nobody draws it, nobody asked: not looked for";
  Key(engine::Key::Enter);
  EXPECT_EQ(Notes(), (Notes_{"a"}));
  EXPECT_EQ(Focused(), "a");
}

TEST_F(Focus, AFocusedButtonThatGoesAwayHandsTheFocusToTheNearestOne) {
  Frame([](Input&) {});
  Key(engine::Key::Down);
  ASSERT_EQ(Focused(), "c");
  scene_.FindObject("c")->SetActive(false);  // a buy face turning into a video face, say
  Frame([](Input&) {});
  EXPECT_EQ(Focused(), "a");  // 300 units above it; d is 400 beside it
  // Not interactable counts as gone too.
  Get<Button>("a").SetInteractable(false);
  Frame([](Input&) {});
  EXPECT_EQ(Focused(), "b");
}

TEST_F(Focus, WhileAMenuHoldsTheFocusTheArrowsMoveItNotTheKeeper) {
  Joystick& stick = scene_.FindObject("Log")->AddComponent<Joystick>();
  Frame([](Input&) {});
  input_.BeginFrame();
  input_.PressKey(engine::Key::Right);
  scene_.Tick(0.02);
  EXPECT_EQ(Focused(), "b");
  EXPECT_EQ(stick.Direction(), Vec2(0, 0));

  // The menu closes with the key still held: the keeper walks.
  scene_.FindObject("Menu")->SetActive(false);
  input_.BeginFrame();
  scene_.Tick(0.02);
  EXPECT_EQ(Focused(), "");
  EXPECT_EQ(stick.Direction(), Vec2(1, 0));
}

TEST(FocusSteps, AStepPrefersWhatLiesStraightAheadAndReadingOrderSkipsCancelButtons) {
  Button a;
  Button b;
  Button c;
  Button x;
  x.SetCancel(true);
  // a at the top left, b far to the right on the same row, c a little right and well below, x the
  // close button above everything.
  const std::vector<UiFocus::Target> targets{
      {&a, ScreenRect{{0, 100}, {100, 50}}},
      {&b, ScreenRect{{600, 105}, {100, 50}}},
      {&c, ScreenRect{{150, 300}, {100, 50}}},
      {&x, ScreenRect{{600, 0}, {50, 50}}},
  };
  EXPECT_EQ(UiFocus::First(targets), 0);
  EXPECT_EQ(UiFocus::Step(targets, 0, Vec2(1, 0)), 1);  // b is farther than c but straight ahead
  EXPECT_EQ(UiFocus::Step(targets, 0, Vec2(0, 1)), 2);
  EXPECT_EQ(UiFocus::Step(targets, 0, Vec2(-1, 0)), -1);
  EXPECT_EQ(UiFocus::Step(targets, 1, Vec2(0, -1)), 3);
  EXPECT_EQ(UiFocus::First({targets[3]}), 0) << "a lone cancel button is still focused";
  EXPECT_EQ(UiFocus::First({}), -1);
}

TEST_F(UiScene, ANarrowScreenTakesTheNarrowPlaceOfARect) {
  Build(
      R"([{"name": "C", "components": [{"$type": "Canvas", "referenceResolution": [1280, 720]}], "children": [
    {"name": "Banner", "components": [{"$type": "UiRect", "anchor": [0.5, 0], "pivot": [0.5, 0], "offset": [0, 20],
      "size": [560, 60], "narrowBelow": 1080, "narrowAnchor": [0.5, 0], "narrowPivot": [0.5, 0],
      "narrowSize": [500, 60], "narrowOffset": [0, 140]}]}]}])");
  const UiRect& banner = Get<UiRect>("Banner");
  // Landscape: 1280 layout units wide.
  EXPECT_EQ(banner.GetRect(Vec2(1280, 720)), (ScreenRect{{360, 20}, {560, 60}}));
  // Portrait: the canvas's scale is 1 and it is 720 units wide.
  EXPECT_EQ(banner.GetRect(Vec2(720, 1280)), (ScreenRect{{110, 140}, {500, 60}}));
  // Twice the landscape size: still wide (the width is counted in layout units).
  EXPECT_EQ(banner.GetRect(Vec2(2560, 1440)), (ScreenRect{{720, 40}, {1120, 120}}));
}

}  // namespace
}  // namespace engine::test
