#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {
class Scene;
}

namespace bot {

struct TapTarget;

// Everything the bot can do to the game: what a player's thumb and finger do.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // The joystick's two axes, each in [-1, 1] (x right, y up the screen), held until changed.
  virtual void SetStick(const engine::Vec2& axes) = 0;
  // A tap (press and release) on a button, delivered the way the pointer delivers one. False, with
  // nothing pressed, when the finger would not land on it (something is drawn over it, it is gone).
  virtual bool Tap(const TapTarget& target) = 0;
};

// The real thing: the keeper's joystick (SetAxes, the source that holds while no device is used)
// and the scene's UiSystem, pressed and released at the button's centre on a screen-space canvas
// (after a hit test: a tap that would land on something drawn over the button is not made) or on
// its object on a world-space one (what the renderer hands over for those).
class SceneInputSink final : public InputSink {
 public:
  // The UiSystem's pointer id of the bot's finger, apart from the mouse and the touches.
  static constexpr int32_t kBotPointer = -77;

  explicit SceneInputSink(engine::Scene& scene) : scene_(scene) {}
  void SetStick(const engine::Vec2& axes) override;
  bool Tap(const TapTarget& target) override;

 private:
  engine::Scene& scene_;
};

}  // namespace bot
