#pragma once

#include <cstdint>

#include "engine/core/Math.h"

// Every keyboard key the game knows, by name; the names are what data and Input::KeyFromName use.
// clang-format off
#define KEEPER_INPUT_KEYS(ENTRY)                                                                     \
  ENTRY(A) ENTRY(B) ENTRY(C) ENTRY(D) ENTRY(E) ENTRY(F) ENTRY(G) ENTRY(H) ENTRY(I) ENTRY(J) ENTRY(K) \
  ENTRY(L) ENTRY(M) ENTRY(N) ENTRY(O) ENTRY(P) ENTRY(Q) ENTRY(R) ENTRY(S) ENTRY(T) ENTRY(U) ENTRY(V) \
  ENTRY(W) ENTRY(X) ENTRY(Y) ENTRY(Z) ENTRY(Digit0) ENTRY(Digit1) ENTRY(Digit2) ENTRY(Digit3)        \
  ENTRY(Digit4) ENTRY(Digit5) ENTRY(Digit6) ENTRY(Digit7) ENTRY(Digit8) ENTRY(Digit9) ENTRY(Space)   \
  ENTRY(Enter) ENTRY(Escape) ENTRY(Tab) ENTRY(Backspace) ENTRY(Delete) ENTRY(Insert) ENTRY(Home)     \
  ENTRY(End) ENTRY(PageUp) ENTRY(PageDown) ENTRY(Up) ENTRY(Down) ENTRY(Left) ENTRY(Right)            \
  ENTRY(LeftShift) ENTRY(RightShift) ENTRY(LeftControl) ENTRY(RightControl) ENTRY(LeftAlt)           \
  ENTRY(RightAlt) ENTRY(F1) ENTRY(F2) ENTRY(F3) ENTRY(F4) ENTRY(F5) ENTRY(F6) ENTRY(F7) ENTRY(F8)    \
  ENTRY(F9) ENTRY(F10) ENTRY(F11) ENTRY(F12) ENTRY(Minus) ENTRY(Equals) ENTRY(LeftBracket)           \
  ENTRY(RightBracket) ENTRY(Semicolon) ENTRY(Quote) ENTRY(Comma) ENTRY(Period) ENTRY(Slash)          \
  ENTRY(Backslash) ENTRY(Backquote)
// clang-format on

namespace engine {

// A keyboard key, by its code. None names no key.
enum class Key : int32_t {
  None = 0,
#define KEEPER_INPUT_KEY_ENUM(name) name,
  KEEPER_INPUT_KEYS(KEEPER_INPUT_KEY_ENUM)
#undef KEEPER_INPUT_KEY_ENUM
};

enum class PointerButton : int32_t { Left = 0, Right = 1, Middle = 2 };

// A touch's phase in the current frame. Began: it started this frame; Moved / Stationary: it went on,
// moving or not; Ended / Canceled: it stopped this frame (it is gone after the next BeginFrame).
enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int32_t id = 0;            // stable while the finger is down
  Vec2 position{0, 0};       // pixels, origin top left, y down
  Vec2 startPosition{0, 0};  // where it began
  TouchPhase phase = TouchPhase::Began;
  bool beganThisFrame = false;  // also true when it began and stopped within one frame
};

// Sticks read -1..1 (x right, y down as the device reports it), triggers 0..1.
enum class GamepadAxis : int32_t { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger };

// Face buttons by position (South is the bottom one).
enum class GamepadButton : int32_t {
  South = 0,
  East,
  West,
  North,
  LeftShoulder,
  RightShoulder,
  Back,
  Start,
  LeftStick,
  RightStick,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
};

}  // namespace engine
