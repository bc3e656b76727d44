#pragma once

#include <cstdint>
#include <vector>

#include "engine/input/InputTypes.h"
#include "render/RenderTypes.h"

union SDL_Event;

namespace engine {
class Input;
}

namespace render {

// Turns SDL events into the engine's Input: keys by physical position (WASD stays WASD on any layout),
// the mouse in window points, fingers as touches in window points, and the first game controller as
// the gamepad. Mouse events that SDL makes up from touches are dropped (the touches arrive as such).
// The caller runs Input::BeginFrame before the frame's events.
class InputFeeder {
 public:
  explicit InputFeeder(engine::Input& input) : input_(input) {}
  ~InputFeeder();
  InputFeeder(const InputFeeder&) = delete;
  InputFeeder& operator=(const InputFeeder&) = delete;

  // `surface`: the window in points (fingers come in 0..1 of it). `pointerBlocked`: ImGui's windows have
  // the mouse, so presses stay out of the game (releases always go through: nothing stays held).
  void Feed(const SDL_Event& event, const Viewport& surface, bool pointerBlocked);
  // Lets go of every key, button and finger (the window lost focus: their releases never come).
  void ReleaseAll();

  // A haptic pulse on the gamepad (rumble), `strength` 0..1 for `seconds`; nothing without a gamepad.
  // For the haptics stand-in.
  void Rumble(float strength, float seconds);
  bool HasGamepad() const { return pad_ != nullptr; }

  // The engine's key for an SDL scancode; Key::None for keys the game does not know.
  static engine::Key KeyFromScancode(int scancode);

 private:
  struct Finger {
    int64_t sdlId;
    int32_t id;
  };
  // The engine id of an SDL finger: small, stable while the finger is down; -1 when unknown.
  int32_t FingerId(int64_t sdlId, bool create);
  void DropFinger(int64_t sdlId);
  void OpenFirstGamepad();

  engine::Input& input_;
  std::vector<Finger> fingers_;
  int32_t nextFinger_ = 0;
  void* pad_ = nullptr;  // the SDL_GameController open as the gamepad (SDL stays out of this header)
  int32_t padInstance_ = -1;
};

}  // namespace render
