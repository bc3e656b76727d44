// Input state: down / held / up across frame boundaries, key names, touches and the gamepad.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace engine {
namespace {

// One frame of a script: what happens to the key during it, then what reads true.
struct Step {
  const char* events;  // 'p' press, 'r' release, in order
  // down and up tell that the event happened during the frame, held tells the state at its end, so
  // a tap reads down and up but not held.
  bool down, held, up;
};

TEST(Input, KeysAndButtonsReadDownHeldUpAcrossFrames) {
  // The frames run in order on one Input, so each step builds on the state the last one left.
  struct Script {
    const char* what;
    std::vector<Step> frames;
  };
  const Script scripts[] = {
      {"press, hold, release, rest",
       {{"p", true, true, false},
        {"", false, true, false},
        {"r", false, false, true},
        {"", false, false, false}}},
      {"tap within one frame", {{"pr", true, false, true}, {"", false, false, false}}},
      {"release and press again within a frame",
       {{"p", true, true, false}, {"rp", true, true, true}, {"", false, true, false}}},
      {"repeated press while held is not a new press", {{"p", true, true, false}, {"p", false, true, false}}},
      {"release without a press is nothing", {{"r", false, false, false}}},
  };
  // The same rules hold for every kind of button; run each script on each.
  struct Device {
    const char* name;
    void (*press)(Input&);
    void (*release)(Input&);
    bool (*down)(const Input&);
    bool (*held)(const Input&);
    bool (*up)(const Input&);
  };
  // The by-name row presses space, releases SPACE and asks for Space, so it also checks that names
  // match without regard to case and share their state with the Key values.
  const Device devices[] = {
      {"key", [](Input& i) { i.PressKey(Key::W); }, [](Input& i) { i.ReleaseKey(Key::W); },
       [](const Input& i) { return i.KeyDown(Key::W); }, [](const Input& i) { return i.KeyHeld(Key::W); },
       [](const Input& i) { return i.KeyUp(Key::W); }},
      {"key by name", [](Input& i) { i.PressKey("space"); }, [](Input& i) { i.ReleaseKey("SPACE"); },
       [](const Input& i) { return i.KeyDown(Key::Space); },
       [](const Input& i) { return i.KeyHeld("Space"); }, [](const Input& i) { return i.KeyUp(Key::Space); }},
      {"pointer", [](Input& i) { i.PressPointer(PointerButton::Right); },
       [](Input& i) { i.ReleasePointer(PointerButton::Right); },
       [](const Input& i) { return i.PointerDown(PointerButton::Right); },
       [](const Input& i) { return i.PointerHeld(PointerButton::Right); },
       [](const Input& i) { return i.PointerUp(PointerButton::Right); }},
      {"gamepad", [](Input& i) { i.PressGamepadButton(GamepadButton::South); },
       [](Input& i) { i.ReleaseGamepadButton(GamepadButton::South); },
       [](const Input& i) { return i.GamepadButtonDown(GamepadButton::South); },
       [](const Input& i) { return i.GamepadButtonHeld(GamepadButton::South); },
       [](const Input& i) { return i.GamepadButtonUp(GamepadButton::South); }},
  };
  for (const Device& d : devices) {
    for (const Script& s : scripts) {
      // A new Input for each script keeps a key left held by one, such as release and press again,
      // out of the next.
      Input input;
      for (size_t f = 0; f < s.frames.size(); ++f) {
        const Step& step = s.frames[f];
        // Has to come before the events: it ends the down and up marks of the previous frame and
        // would wipe this frame's.
        input.BeginFrame();
        // press and release share one type, so the character picks the function; an empty string
        // runs the frame with no event.
        for (const char* e = step.events; *e; ++e) (*e == 'p' ? d.press : d.release)(input);
        const std::string where = std::string(d.name) + ", " + s.what + ", frame " + std::to_string(f);
        EXPECT_EQ(d.down(input), step.down) << where;
        EXPECT_EQ(d.held(input), step.held) << where;
        EXPECT_EQ(d.up(input), step.up) << where;
      }
    }
  }
}

TEST(Input, KeyNamesMapBothWaysAndUnknownNamesPressNothing) {
  EXPECT_EQ(Input::KeyFromName("LeftShift"), Key::LeftShift);
  EXPECT_EQ(Input::KeyFromName("digit1"), Key::Digit1);
  EXPECT_EQ(Input::KeyFromName("F12"), Key::F12);
  EXPECT_STREQ(Input::KeyName(Key::Backquote), "Backquote");
  EXPECT_EQ(Input::KeyFromName(Input::KeyName(Key::X)), Key::X);
  // Names must match in full: LeftShift is a key, Shift alone is not.
  EXPECT_EQ(Input::KeyFromName("Shift"), Key::None);
  Input input;
  EXPECT_FALSE(input.PressKey("NoSuchKey"));
  EXPECT_FALSE(input.KeyHeld("NoSuchKey"));
  EXPECT_FALSE(input.KeyHeld(Key::None));
  // Unknown names map to None, so None itself must stay unheld even when pressed.
  input.PressKey(Key::None);
  EXPECT_FALSE(input.KeyHeld(Key::None));
}

TEST(Input, TouchesMoveThroughTheirPhasesAndLeaveAfterEnding) {
  Input input;
  input.BeginFrame();
  input.BeginTouch(7, Vec2(10, 10));
  input.MoveTouch(7, Vec2(12, 10));  // moved in the frame it began: still Began
  ASSERT_EQ(input.Touches().size(), 1u);
  EXPECT_EQ(input.FindTouch(7)->phase, TouchPhase::Began);
  EXPECT_EQ(input.FindTouch(7)->position, Vec2(12, 10));

  input.BeginFrame();
  // A finger without events turns Stationary at the frame start, and a later move in the same
  // frame makes it Moved.
  EXPECT_EQ(input.FindTouch(7)->phase, TouchPhase::Stationary);
  input.MoveTouch(7, Vec2(20, 10));
  EXPECT_EQ(input.FindTouch(7)->phase, TouchPhase::Moved);
  EXPECT_EQ(input.FindTouch(7)->startPosition, Vec2(10, 10));
  input.BeginTouch(8, Vec2(50, 50));
  input.EndTouch(8, Vec2(51, 50));  // a tap within one frame
  // The phase holds just the latest state, so code that waits for Began would miss this tap;
  // beganThisFrame still tells of it.
  EXPECT_EQ(input.FindTouch(8)->phase, TouchPhase::Ended);
  EXPECT_TRUE(input.FindTouch(8)->beganThisFrame);

  // Ended and canceled touches stay listed until the next BeginFrame, which gives readers one
  // frame to see them; after that FindTouch returns null.
  input.BeginFrame();
  EXPECT_EQ(input.Touches().size(), 1u);  // the ended touch is gone
  EXPECT_EQ(input.FindTouch(8), nullptr);
  input.CancelTouch(7);
  EXPECT_EQ(input.FindTouch(7)->phase, TouchPhase::Canceled);
  input.BeginFrame();
  EXPECT_TRUE(input.Touches().empty());
}

TEST(Input, PointerDeltaGamepadAxesAndReleaseAll) {
  Input input;
  // Set before BeginFrame so that the frame starts at (100, 100): the delta is then 130 - 100 = 30
  // and 90 - 100 = -10.
  input.SetPointer(Vec2(100, 100));
  input.BeginFrame();
  input.SetPointer(Vec2(130, 90));
  EXPECT_EQ(input.PointerDelta(), Vec2(30, -10));
  input.BeginFrame();
  EXPECT_EQ(input.PointerDelta(), Vec2(0, 0));

  input.SetGamepadConnected(true);
  struct Case {
    GamepadAxis axis;
    float set, expected;
  };
  // Sticks are clamped to -1..1 and triggers to 0..1, so -3 reads -1 and a trigger at -0.5 reads
  // 0; NaN also reads 0.
  const Case cases[] = {{GamepadAxis::LeftX, 0.25f, 0.25f},
                        {GamepadAxis::LeftY, -3, -1},
                        {GamepadAxis::RightX, 2, 1},
                        {GamepadAxis::LeftTrigger, -0.5f, 0},
                        {GamepadAxis::RightTrigger, 0.75f, 0.75f},
                        {GamepadAxis::RightY, std::nanf(""), 0}};
  for (const Case& c : cases) {
    input.SetGamepadAxis(c.axis, c.set);
    EXPECT_EQ(input.GamepadAxisValue(c.axis), c.expected) << static_cast<int>(c.axis);
  }
  input.PressKey(Key::A);
  input.PressGamepadButton(GamepadButton::Start);
  // Puts the presses in an earlier frame, so the KeyUp below comes from ReleaseAll.
  input.BeginFrame();
  input.ReleaseAll();
  EXPECT_FALSE(input.KeyHeld(Key::A));
  EXPECT_TRUE(input.KeyUp(Key::A));
  input.SetGamepadConnected(false);
  // The axis was set to 0.25 above; with no gamepad it reads 0.
  EXPECT_EQ(input.GamepadAxisValue(GamepadAxis::LeftX), 0);
  EXPECT_FALSE(input.GamepadButtonHeld(GamepadButton::Start));
}

}  // namespace
}  // namespace engine
