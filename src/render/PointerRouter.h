#pragma once

#include <cstdint>
#include <vector>

#include "render/RenderTypes.h"

namespace engine {
class Input;
class UiSystem;
}  // namespace engine

namespace render {

class JoystickDrag;
class UiHitList;

// Decides, once per frame, who gets each pointer press of the frame's input: a press on a screen-space
// widget is the UiSystem's (it reads the input itself during the scene's frame); a press on a
// world-space widget is handed to the UiSystem as a press on that widget's object; a press on no UI at
// all starts the on-screen joystick. Releases go wherever their press went.
//
// World presses use pointer ids of their own (kWorldMousePointer, kWorldTouchPointerBase - touch id)
// so that the UiSystem's handling of the same mouse or finger on screen-space canvases never cancels
// them.
class PointerRouter {
 public:
  static constexpr int32_t kMousePointer = -1;  // the UiSystem's id of the mouse
  static constexpr int32_t kWorldMousePointer = -2;
  static constexpr int32_t kWorldTouchPointerBase = -1000;

  // Call after the frame's input is fed and before the scene's frame. `ui` may be null (a scene
  // without UI); `worldTargets` are last frame's world-space widgets.
  void Route(const engine::Input& input, engine::UiSystem* ui, const UiHitList& worldTargets,
             JoystickDrag& joystick);
  // Drops every open world press without a click (pause menu, focus lost, scene change).
  void Cancel(engine::UiSystem* ui, JoystickDrag& joystick);

 private:
  void Press(int32_t pointer, const Vec2& at, engine::UiSystem* ui, const UiHitList& worldTargets,
             JoystickDrag& joystick);
  void Release(int32_t pointer, const Vec2& at, engine::UiSystem* ui, const UiHitList& worldTargets,
               JoystickDrag& joystick);
  static int32_t WorldPointer(int32_t pointer);

  std::vector<int32_t> openWorldPresses_;  // input pointer ids
};

}  // namespace render
