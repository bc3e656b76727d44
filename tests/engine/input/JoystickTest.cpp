// The on-screen joystick: pointer and touch drags, keys, the gamepad stick, direct axes, and reads
// from components that run before it in the frame.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"

namespace engine {
namespace {

constexpr float kTolerance = 1e-4f;

class JoystickTest : public ::testing::Test {
 protected:
  JoystickTest() { scene.MutableServices().input = &input; }

  Joystick& MakeJoystick(float range = 100) {
    Joystick& j = scene.CreateObject("Joystick").AddComponent<Joystick>();
    j.handleRange = range;
    return j;
  }

  // One frame: fresh input marks, `feed` the frame's events, run the frame.
  void Frame(const std::function<void(Input&)>& feed = {}) {
    // Clears the last frame's down and up marks before new events arrive; the scene then runs with
    // this frame's input in place.
    input.BeginFrame();
    // Calling an empty std::function throws, so a frame without events skips it.
    if (feed) feed(input);
    scene.AdvanceFixedSteps(1);
  }

  static void ExpectAxes(const Joystick& j, float x, float y, const std::string& what) {
    EXPECT_NEAR(j.Horizontal(), x, kTolerance) << what;
    EXPECT_NEAR(j.Vertical(), y, kTolerance) << what;
  }

  // Declared before scene and so destroyed after it, because the scene holds a pointer to it.
  Input input;
  Scene scene;
};

TEST_F(JoystickTest, MouseDragMovesTheHandleWithinTheRangeAndReleaseCentresIt) {
  struct Case {
    const char* what;
    float range;
    Vec2 drag;  // from the press, surface pixels (y down)
    Vec2 axes;
    Vec2 handleOffset;
  };
  // A drag longer than the range is scaled back along its direction: (300, -400) is 500 long, so a
  // range of 100 gives (60, -80). The axes are that offset over the range with y flipped, (0.6,
  // 0.8). With range 0 the limit is 1, so (3, 4), 5 long, shortens to (0.6, 0.8).
  const Case cases[] = {
      {"inside the range, to the right", 100, {50, 0}, {0.5f, 0}, {50, 0}},
      {"up the screen is up the stick", 100, {0, -25}, {0, 0.25f}, {0, -25}},
      {"exactly at the range", 100, {-60, 80}, {-0.6f, -0.8f}, {-60, 80}},
      {"beyond the range: clamped to it", 100, {300, -400}, {0.6f, 0.8f}, {60, -80}},
      {"no drag yet", 100, {0, 0}, {0, 0}, {0, 0}},
      {"a range below one pixel counts as one", 0, {3, 4}, {0.6f, -0.8f}, {0.6f, 0.8f}},
  };
  for (const Case& c : cases) {
    Joystick& j = MakeJoystick(c.range);
    const Vec2 press(400, 700);
    // The press frame fixes the centre; the drag comes a frame later and is measured from it.
    Frame([&](Input& in) {
      in.SetPointer(press);
      in.PressPointer();
    });
    Frame([&](Input& in) { in.SetPointer(press + c.drag); });
    ExpectAxes(j, c.axes.x, c.axes.y, c.what);
    EXPECT_TRUE(j.Visible()) << c.what;
    EXPECT_NEAR(glm::distance(j.Center(), press), 0, kTolerance) << c.what;
    EXPECT_NEAR(glm::distance(j.HandlePosition(), press + c.handleOffset), 0, kTolerance) << c.what;

    // The next case needs this too, as a press while the button is held is not a new one.
    Frame([](Input& in) { in.ReleasePointer(); });
    ExpectAxes(j, 0, 0, std::string(c.what) + ", released");
    EXPECT_FALSE(j.Visible()) << c.what;
    EXPECT_NEAR(glm::distance(j.HandlePosition(), j.Center()), 0, kTolerance) << c.what;
    scene.Destroy(j.Object());
  }
}

TEST_F(JoystickTest, TheFirstTouchOwnsTheStickUntilItEnds) {
  Joystick& j = MakeJoystick(100);
  Frame([](Input& in) { in.BeginTouch(7, Vec2(200, 800)); });
  Frame([](Input& in) {
    in.MoveTouch(7, Vec2(250, 800));
    in.BeginTouch(8, Vec2(900, 100));  // a second finger does not take over
  });
  ExpectAxes(j, 0.5f, 0, "first finger dragged right");
  Frame([](Input& in) { in.MoveTouch(8, Vec2(900, 0)); });
  ExpectAxes(j, 0.5f, 0, "second finger moving");
  EXPECT_NEAR(glm::distance(j.Center(), Vec2(200, 800)), 0, kTolerance);

  // Touch 8 is still down, but it does not inherit the stick.
  Frame([](Input& in) { in.EndTouch(7, Vec2(250, 800)); });
  ExpectAxes(j, 0, 0, "first finger lifted");
  EXPECT_FALSE(j.Visible());
}

TEST_F(JoystickTest, APressOnTheUiDoesNotStartADrag) {
  SceneObject& canvas = scene.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  SceneObject& button = scene.CreateObject("Button", &canvas.GetTransform());
  button.AddComponent<UiRect>();  // 100 x 100 in the middle of the 1080 x 1920 screen
  button.AddComponent<Image>();
  Joystick& j = MakeJoystick(100);

  // The press lands in the middle of the button, which spans x 490 to 590. The later move to x 600
  // leaves it and still starts nothing, since the press decides.
  Frame([](Input& in) {
    in.SetPointer(Vec2(540, 960));
    in.PressPointer();
  });
  Frame([](Input& in) { in.SetPointer(Vec2(600, 960)); });
  EXPECT_FALSE(j.Visible());
  ExpectAxes(j, 0, 0, "press on the UI");

  // The pointer has to come up first, or the press beside the UI would not be a new one.
  Frame([](Input& in) { in.ReleasePointer(); });
  Frame([](Input& in) {
    in.SetPointer(Vec2(100, 100));
    in.PressPointer();
  });
  Frame([](Input& in) { in.SetPointer(Vec2(150, 100)); });
  ExpectAxes(j, 0.5f, 0, "press beside the UI");
}

TEST_F(JoystickTest, KeysGiveUnitDirections) {
  struct Case {
    std::vector<Key> held;
    Vec2 axes;
  };
  // (d, d) has length 1, as 0.5 + 0.5 = 1, so a diagonal is no stronger than a straight direction.
  const float d = std::sqrt(0.5f);
  // Opposite keys cancel, and two keys for the same direction count once.
  const Case cases[] = {
      {{Key::W}, {0, 1}},         {{Key::S}, {0, -1}},         {{Key::A}, {-1, 0}},
      {{Key::Right}, {1, 0}},     {{Key::W, Key::D}, {d, d}},  {{Key::Down, Key::Left}, {-d, -d}},
      {{Key::A, Key::D}, {0, 0}}, {{Key::W, Key::Up}, {0, 1}},
  };
  Joystick& j = MakeJoystick();
  for (const Case& c : cases) {
    Frame([&](Input& in) {
      for (Key k : c.held) in.PressKey(k);
    });
    std::string what;
    for (Key k : c.held) what += std::string(Input::KeyName(k)) + " ";
    ExpectAxes(j, c.axes.x, c.axes.y, what);
    Frame([&](Input& in) {
      for (Key k : c.held) in.ReleaseKey(k);
    });
    ExpectAxes(j, 0, 0, what + "released");
  }
}

TEST_F(JoystickTest, GamepadStickHasARadialDeadZoneWithoutAJump) {
  struct Case {
    Vec2 stick;  // as the device reports it (y down)
    Vec2 axes;
  };
  // The length of the stick decides, not each axis: (0.1, 0.1) is about 0.14 long and reads 0.
  // Beyond the edge the rest is stretched to the full range, (0.6 - 0.2) / (1 - 0.2) = 0.5, so the
  // output starts from 0 at the edge.
  const Case cases[] = {
      {{0.1f, 0.1f}, {0, 0}},                         // inside the 0.2 dead zone
      {{0.2f, 0}, {0, 0}},                            // on its edge
      {{0.6f, 0}, {0.5f, 0}},                         // halfway between the edge and full
      {{1, 0}, {1, 0}},                               //
      {{0, -1}, {0, 1}},                              // device up is stick up
      {{1, 1}, {std::sqrt(0.5f), -std::sqrt(0.5f)}},  // the corner is capped to the unit circle
  };
  Joystick& j = MakeJoystick();
  j.deadZone = 0.2f;
  for (const Case& c : cases) {
    Frame([&](Input& in) {
      in.SetGamepadConnected(true);
      in.SetGamepadAxis(GamepadAxis::LeftX, c.stick.x);
      in.SetGamepadAxis(GamepadAxis::LeftY, c.stick.y);
    });
    ExpectAxes(j, c.axes.x, c.axes.y,
               "stick " + std::to_string(c.stick.x) + ", " + std::to_string(c.stick.y));
  }
  // The last case left the stick in the corner, so the zero comes from the disconnect.
  Frame([](Input& in) { in.SetGamepadConnected(false); });
  ExpectAxes(j, 0, 0, "disconnected");
}

TEST_F(JoystickTest, DirectAxesHoldWhileNoDeviceIsInUse) {
  Joystick& j = MakeJoystick();
  // A key hides these axes without overwriting them: once W is up they apply again with no further
  // SetAxes.
  j.SetAxes(0.3f, -0.4f);
  Frame();
  ExpectAxes(j, 0.3f, -0.4f, "set");
  Frame([](Input& in) { in.PressKey(Key::W); });
  ExpectAxes(j, 0, 1, "a key in use wins");
  Frame([](Input& in) { in.ReleaseKey(Key::W); });
  ExpectAxes(j, 0.3f, -0.4f, "back to the set axes");

  struct Case {
    float x, y;
    Vec2 axes;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The limit is on length, so (1, 1) becomes about (0.71, 0.71); NaN turns into 0 for its own
  // axis and leaves the other alone.
  const Case clamped[] = {
      {2, 0, {1, 0}}, {-5, 0, {-1, 0}}, {1, 1, {std::sqrt(0.5f), std::sqrt(0.5f)}}, {nan, 0.5f, {0, 0.5f}}};
  for (const Case& c : clamped) {
    // No frame runs between the write and the read, so the limits hold at once.
    j.SetAxes(c.x, c.y);
    ExpectAxes(j, c.axes.x, c.axes.y, std::to_string(c.x) + ", " + std::to_string(c.y));
  }
}

// Reads the joystick in its own Update; made before the joystick, so it runs first in each frame.
class EarlyReader final : public Component {
 public:
  // Must be set before the first frame, as Update uses it unchecked.
  Joystick* joystick = nullptr;
  std::vector<float> vertical;
  void Update(float) override { vertical.push_back(joystick->Vertical()); }
};

TEST_F(JoystickTest, AReaderThatRunsFirstSeesThisFramesInput) {
  EarlyReader& reader = scene.CreateObject("Reader").AddComponent<EarlyReader>();
  Joystick& j = MakeJoystick();
  reader.joystick = &j;
  Frame([](Input& in) { in.PressKey(Key::W); });
  Frame([](Input& in) { in.ReleaseKey(Key::W); });
  // A joystick that sampled devices just in its own, later Update would give {0, 1} here.
  EXPECT_EQ(reader.vertical, (std::vector<float>{1, 0}));
}

TEST_F(JoystickTest, DisablingLetsGoOfTheDragAndIgnoresDevices) {
  Joystick& j = MakeJoystick(100);
  Frame([](Input& in) {
    in.SetPointer(Vec2(100, 100));
    in.PressPointer();
  });
  Frame([](Input& in) { in.SetPointer(Vec2(150, 100)); });
  ASSERT_TRUE(j.Visible());
  j.SetEnabled(false);
  // The pointer is still down and D is pressed, and neither moves a disabled joystick.
  Frame([](Input& in) { in.PressKey(Key::D); });
  EXPECT_FALSE(j.Visible());
  ExpectAxes(j, 0, 0, "disabled");

  // Enabled again with the button still held: the old drag does not come back.
  j.SetEnabled(true);
  Frame();
  EXPECT_FALSE(j.Visible());
  // Keys are read as held state, so D counts although it went down while the joystick was
  // disabled; a drag needs a new press.
  ExpectAxes(j, 1, 0, "enabled, the key still held");
}

}  // namespace
}  // namespace engine
