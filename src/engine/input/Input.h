#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/InputTypes.h"

namespace engine {

// What the player's devices say this frame: keys, the pointer and its buttons, touches and a gamepad.
// Fed by the desktop front end, by tests and by the bot; read by the game through Services::input.
//
// Frames: the feeder calls BeginFrame once per frame before feeding that frame's events. A key (or
// button) pressed since then reads Down this frame and Held; released, Up this frame and not Held;
// pressed and released within one frame, Down and Up but not Held. BeginFrame forgets the Down and Up
// marks, moves touches on (ended ones disappear) and restarts the pointer delta.
// Positions are pixels of the game's surface, origin at the top left, y down.
class Input {
 public:
  void BeginFrame();
  // How many times BeginFrame has run (lets readers tell one input frame from the next).
  uint64_t FrameIndex() const { return frameIndex_; }
  // Releases everything that is held (the window lost focus); the releases read as Up this frame.
  void ReleaseAll();

  // --- keyboard ---
  void PressKey(Key key);
  void ReleaseKey(Key key);
  // By name (see KeyFromName); false, with nothing pressed, for an unknown name.
  bool PressKey(std::string_view name);
  bool ReleaseKey(std::string_view name);
  bool KeyDown(Key key) const;  // went down this frame
  bool KeyHeld(Key key) const;  // is down now (also in the frame it went down)
  bool KeyUp(Key key) const;    // went up this frame
  bool KeyDown(std::string_view name) const { return KeyDown(KeyFromName(name)); }
  bool KeyHeld(std::string_view name) const { return KeyHeld(KeyFromName(name)); }
  bool KeyUp(std::string_view name) const { return KeyUp(KeyFromName(name)); }
  // The key of a name ("W", "Space", "Digit1", "LeftShift"; any letter case); Key::None when unknown.
  static Key KeyFromName(std::string_view name);
  // The name of a key ("" for None and unknown codes).
  static const char* KeyName(Key key);

  // --- pointer (mouse) ---
  void SetPointer(const Vec2& pixels);
  Vec2 PointerPosition() const { return pointer_; }
  // Movement since BeginFrame.
  Vec2 PointerDelta() const { return pointer_ - pointerAtFrameStart_; }
  void PressPointer(PointerButton button = PointerButton::Left);
  void ReleasePointer(PointerButton button = PointerButton::Left);
  bool PointerDown(PointerButton button = PointerButton::Left) const;
  bool PointerHeld(PointerButton button = PointerButton::Left) const;
  bool PointerUp(PointerButton button = PointerButton::Left) const;

  // --- touches ---
  // A new finger `id` at `pixels`; a finger already down only moves there.
  void BeginTouch(int32_t id, const Vec2& pixels);
  // Ignored for an unknown id (as are EndTouch and CancelTouch).
  void MoveTouch(int32_t id, const Vec2& pixels);
  void EndTouch(int32_t id, const Vec2& pixels);
  // The system took the touch away (no tap should come of it).
  void CancelTouch(int32_t id);
  // Every touch of this frame, in the order they began (ended ones until the next BeginFrame).
  const std::vector<Touch>& Touches() const { return touches_; }
  const Touch* FindTouch(int32_t id) const;

  // --- gamepad ---
  // Disconnecting zeroes the axes and releases the buttons.
  void SetGamepadConnected(bool connected);
  bool GamepadConnected() const { return gamepadConnected_; }
  // Clamped to the axis's range (NaN reads 0).
  void SetGamepadAxis(GamepadAxis axis, float value);
  float GamepadAxisValue(GamepadAxis axis) const;
  void PressGamepadButton(GamepadButton button);
  void ReleaseGamepadButton(GamepadButton button);
  bool GamepadButtonDown(GamepadButton button) const;
  bool GamepadButtonHeld(GamepadButton button) const;
  bool GamepadButtonUp(GamepadButton button) const;

 private:
  struct ButtonState {
    bool held = false;
    bool down = false;  // this frame
    bool up = false;    // this frame
    void Press() {
      if (held) return;
      held = true;
      down = true;
    }
    void Release() {
      if (!held) return;
      held = false;
      up = true;
    }
    void NextFrame() { down = up = false; }
  };

  static constexpr size_t kKeyCount = static_cast<size_t>(Key::Backquote) + 1;
  static constexpr size_t kPointerButtons = 3;
  static constexpr size_t kGamepadAxes = static_cast<size_t>(GamepadAxis::RightTrigger) + 1;
  static constexpr size_t kGamepadButtons = static_cast<size_t>(GamepadButton::DpadRight) + 1;

  // The state of entry `index` of `states`; null when out of range (Key::None, bad codes).
  template <size_t N, class E>
  static ButtonState* Slot(std::array<ButtonState, N>& states, E index) {
    const auto i = static_cast<size_t>(index);
    return i < N ? &states[i] : nullptr;
  }
  template <size_t N, class E>
  static const ButtonState* Slot(const std::array<ButtonState, N>& states, E index) {
    const auto i = static_cast<size_t>(index);
    return i < N ? &states[i] : nullptr;
  }
  Touch* FindTouchMutable(int32_t id);

  uint64_t frameIndex_ = 0;
  std::array<ButtonState, kKeyCount> keys_{};
  Vec2 pointer_{0, 0};
  Vec2 pointerAtFrameStart_{0, 0};
  std::array<ButtonState, kPointerButtons> pointerButtons_{};
  std::vector<Touch> touches_;
  bool gamepadConnected_ = false;
  std::array<float, kGamepadAxes> gamepadAxes_{};
  std::array<ButtonState, kGamepadButtons> gamepadButtons_{};
};

}  // namespace engine
