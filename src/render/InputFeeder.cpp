/*
 * Translates SDL events into calls on the engine's Input. Feed switches on the event type, asks a
 * lookup function for the engine's name of the key, button or axis, and drops the event when there
 * is none. Two pieces of state outlive a single event: the table of fingers that are down, and the
 * open controller with its instance id. Touch moves and releases are matched against the first,
 * controller input against the second. Rumble goes the other way, from the game to that same
 * controller.
 */
#include "render/InputFeeder.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace render {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Key;

namespace {

// Writes `out` only when it returns true. Feed passes in an uninitialised variable, so the result
// has to be tested before `out` is read; AxisOf and PadButtonOf work the same way.
bool ButtonOf(Uint8 sdlButton, engine::PointerButton& out) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      out = engine::PointerButton::Left;
      return true;
    case SDL_BUTTON_RIGHT:
      out = engine::PointerButton::Right;
      return true;
    case SDL_BUTTON_MIDDLE:
      out = engine::PointerButton::Middle;
      return true;
    default:
      return false;
  }
}

bool AxisOf(Uint8 sdlAxis, GamepadAxis& out) {
  switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
      out = GamepadAxis::LeftX;
      return true;
    case SDL_CONTROLLER_AXIS_LEFTY:
      out = GamepadAxis::LeftY;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTX:
      out = GamepadAxis::RightX;
      return true;
    case SDL_CONTROLLER_AXIS_RIGHTY:
      out = GamepadAxis::RightY;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
      out = GamepadAxis::LeftTrigger;
      return true;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
      out = GamepadAxis::RightTrigger;
      return true;
    default:
      return false;
  }
}

// Face buttons are named by where they sit, not by their letter: A, B, X and Y become South, East,
// West and North. Buttons not listed return false and Feed ignores them.
bool PadButtonOf(Uint8 sdlButton, GamepadButton& out) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A:
      out = GamepadButton::South;
      return true;
    case SDL_CONTROLLER_BUTTON_B:
      out = GamepadButton::East;
      return true;
    case SDL_CONTROLLER_BUTTON_X:
      out = GamepadButton::West;
      return true;
    case SDL_CONTROLLER_BUTTON_Y:
      out = GamepadButton::North;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
      out = GamepadButton::LeftShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
      out = GamepadButton::RightShoulder;
      return true;
    case SDL_CONTROLLER_BUTTON_BACK:
      out = GamepadButton::Back;
      return true;
    case SDL_CONTROLLER_BUTTON_START:
      out = GamepadButton::Start;
      return true;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
      out = GamepadButton::LeftStick;
      return true;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
      out = GamepadButton::RightStick;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      out = GamepadButton::DpadUp;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      out = GamepadButton::DpadDown;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      out = GamepadButton::DpadLeft;
      return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      out = GamepadButton::DpadRight;
      return true;
    default:
      return false;
  }
}

// SDL axes run -32768..32767 (triggers 0..32767); the engine's -1..1 (triggers 0..1).
float AxisValue(Sint16 raw) {
  // The negative side has one more step than the positive: -32768 / 32767 is just below -1, and
  // the clamp brings it back to exactly -1.
  return std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
}

}  // namespace

namespace {

SDL_GameController* Pad(void* pad) {
  return static_cast<SDL_GameController*>(pad);
}

}  // namespace

// Closes the controller through SDL, so the feeder has to be destroyed before SDL's controller
// subsystem is shut down.
InputFeeder::~InputFeeder() {
  if (pad_) SDL_GameControllerClose(Pad(pad_));
}

Key InputFeeder::KeyFromScancode(int scancode) {
  // SDL numbers A to Z in a row, so an offset is enough: D is 3 past A and gives Key::A + 3. This
  // relies on the engine's Key listing its letters in the same unbroken order, and likewise Digit1
  // to Digit9 and F1 to F12 below.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
  }
  // SDL places 0 after 9 rather than before 1, so 0 is left to the switch.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (scancode - SDL_SCANCODE_1));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
  }
  switch (scancode) {
    case SDL_SCANCODE_0:
      return Key::Digit0;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return Key::Enter;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_DELETE:
      return Key::Delete;
    case SDL_SCANCODE_INSERT:
      return Key::Insert;
    case SDL_SCANCODE_HOME:
      return Key::Home;
    case SDL_SCANCODE_END:
      return Key::End;
    case SDL_SCANCODE_PAGEUP:
      return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return Key::PageDown;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_LCTRL:
      return Key::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return Key::RightControl;
    case SDL_SCANCODE_LALT:
      return Key::LeftAlt;
    case SDL_SCANCODE_RALT:
      return Key::RightAlt;
    case SDL_SCANCODE_MINUS:
      return Key::Minus;
    case SDL_SCANCODE_EQUALS:
      return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET:
      return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET:
      return Key::RightBracket;
    case SDL_SCANCODE_SEMICOLON:
      return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE:
      return Key::Quote;
    case SDL_SCANCODE_COMMA:
      return Key::Comma;
    case SDL_SCANCODE_PERIOD:
      return Key::Period;
    case SDL_SCANCODE_SLASH:
      return Key::Slash;
    case SDL_SCANCODE_BACKSLASH:
      return Key::Backslash;
    case SDL_SCANCODE_GRAVE:
      return Key::Backquote;
    default:
      return Key::None;
  }
}

// A plain search, as few fingers are down at once. Only SDL_FINGERDOWN passes `create`; moves and
// releases get -1 for a finger whose press was never let in, and Feed then skips them.
int32_t InputFeeder::FingerId(int64_t sdlId, bool create) {
  for (const Finger& f : fingers_) {
    if (f.sdlId == sdlId) return f.id;
  }
  if (!create) return -1;
  // Ids count up and wrap well inside int32, so a finger never reuses the id of one still down.
  const int32_t id = nextFinger_;
  // Ids stay within 0..1,000,000, so -1 can never be a real finger.
  nextFinger_ = nextFinger_ < 1'000'000 ? nextFinger_ + 1 : 0;
  fingers_.push_back(Finger{sdlId, id});
  return id;
}

void InputFeeder::DropFinger(int64_t sdlId) {
  fingers_.erase(
      std::remove_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.sdlId == sdlId; }),
      fingers_.end());
}

void InputFeeder::OpenFirstGamepad() {
  // The pad already open keeps its role when a second one is plugged in.
  if (pad_) return;
  // `i` is a device index, which shifts as devices come and go. The instance id stored below stays
  // with the device, and it is what later controller events carry.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    pad_ = SDL_GameControllerOpen(i);
    // A pad that fails to open leaves pad_ null, and the search goes on to the next device.
    if (!pad_) continue;
    padInstance_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(Pad(pad_)));
    input_.SetGamepadConnected(true);
    return;
  }
}

void InputFeeder::Feed(const SDL_Event& event, const Viewport& surface, bool pointerBlocked) {
  switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const Key key = KeyFromScancode(event.key.keysym.scancode);
      if (key == Key::None) break;
      // A held key makes SDL send further key-down events with `repeat` set. Those are dropped, so
      // a long hold counts as one press.
      if (event.type == SDL_KEYUP) {
        input_.ReleaseKey(key);
      } else if (event.key.repeat == 0) {
        input_.PressKey(key);
      }
      break;
    }

    case SDL_MOUSEMOTION:
      // Without this a finger would act as a mouse as well as a touch. Real motion is passed on
      // even when `pointerBlocked` is set, which keeps the pointer position current.
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      input_.SetPointer(Vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN: {
      engine::PointerButton button;
      // ButtonOf comes last, so getting past this line means `button` has been filled in.
      if (event.button.which == SDL_TOUCH_MOUSEID || pointerBlocked || !ButtonOf(event.button.button, button))
        break;
      // The position is set before the press, so that the press happens where the event says even
      // if no motion event came first.
      input_.SetPointer(Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      input_.PressPointer(button);
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      engine::PointerButton button;
      if (event.button.which == SDL_TOUCH_MOUSEID || !ButtonOf(event.button.button, button)) break;
      input_.SetPointer(Vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      input_.ReleasePointer(button);
      break;
    }

    case SDL_FINGERDOWN:
      // A blocked finger gets no table entry, so its later moves and its release are ignored too,
      // even if the block has ended by then.
      if (pointerBlocked) break;
      // SDL gives fingers as fractions of the window: x = 0.25 on a surface 800 wide becomes 200.
      input_.BeginTouch(FingerId(event.tfinger.fingerId, true),
                        Vec2(event.tfinger.x * surface.width, event.tfinger.y * surface.height));
      break;
    case SDL_FINGERMOTION:
      if (const int32_t id = FingerId(event.tfinger.fingerId, false); id >= 0) {
        input_.MoveTouch(id, Vec2(event.tfinger.x * surface.width, event.tfinger.y * surface.height));
      }
      break;
    case SDL_FINGERUP:
      if (const int32_t id = FingerId(event.tfinger.fingerId, false); id >= 0) {
        input_.EndTouch(id, Vec2(event.tfinger.x * surface.width, event.tfinger.y * surface.height));
        // Dropped only after the touch has ended. If SDL uses the same finger id for a later
        // press, that press gets a new engine id.
        DropFinger(event.tfinger.fingerId);
      }
      break;

    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index, not an instance id, so it is not compared with
      // padInstance_; the devices are simply scanned again.
      OpenFirstGamepad();
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Here `which` is an instance id, and the removal of a pad that is not the open one changes
      // nothing.
      if (pad_ && event.cdevice.which == padInstance_) {
        SDL_GameControllerClose(Pad(pad_));
        // Must be null before OpenFirstGamepad runs, since that returns at once while a pad is
        // set. Input hears of the disconnect first, then of a replacement if one opens.
        pad_ = nullptr;
        padInstance_ = -1;
        input_.SetGamepadConnected(false);
        OpenFirstGamepad();  // another one may still be plugged in
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      GamepadAxis axis;
      if (pad_ && event.caxis.which == padInstance_ && AxisOf(event.caxis.axis, axis)) {
        input_.SetGamepadAxis(axis, AxisValue(event.caxis.value));
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      GamepadButton button;
      if (!pad_ || event.cbutton.which != padInstance_ || !PadButtonOf(event.cbutton.button, button)) break;
      if (event.type == SDL_CONTROLLERBUTTONDOWN) {
        input_.PressGamepadButton(button);
      } else {
        input_.ReleaseGamepadButton(button);
      }
      break;
    }
    default:
      break;
  }
}

// Both sides are emptied together. A finger still on the glass is unknown from here on, so its
// moves and release do nothing until it is pressed again. The controller stays open.
void InputFeeder::ReleaseAll() {
  input_.ReleaseAll();  // cancels the touches too
  fingers_.clear();
}

void InputFeeder::Rumble(float strength, float seconds) {
  // Written as negated comparisons so that NaN is turned away along with zero and negative values.
  if (!pad_ || !(strength > 0) || !(seconds > 0)) return;
  const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
  // One pulse lasts at most 10 seconds, which also keeps the conversion in range: 0.25 becomes 250
  // ms, and 60 becomes 10,000 ms.
  const auto ms = static_cast<Uint32>(std::min(seconds, 10.0f) * 1000.0f);
  SDL_GameControllerRumble(Pad(pad_), level, level, ms);
}

}  // namespace render
