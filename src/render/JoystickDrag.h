#pragma once

#include <cstdint>

#include "render/RenderTypes.h"

namespace render {

// The on-screen joystick as a pointer drag: the stick's centre is where the pointer went down, the
// knob follows the pointer up to `range` pixels away, and the axes are the knob's offset over the
// range (each in [-1, 1], the pair no longer than 1). Axis x is to the right, axis y is up the screen
// (the surface's y runs down, so it is negated). One pointer owns the stick from its press to its
// release; other pointers are ignored meanwhile.
class JoystickDrag {
 public:
  // `range`: pixels of drag for full tilt (values <= 0 are taken as 1).
  explicit JoystickDrag(float range = 110) { SetRange(range); }

  void SetRange(float range) { range_ = range > 0 ? range : 1.0f; }
  float Range() const { return range_; }

  // Pointer `pointer` went down at `at` (surface pixels): starts the stick unless another pointer
  // holds it. The caller leaves out presses that land on the HUD.
  void PointerDown(int32_t pointer, const Vec2& at);
  void PointerMove(int32_t pointer, const Vec2& at);
  // Releases the stick when `pointer` holds it; the axes return to zero.
  void PointerUp(int32_t pointer);
  // Lets go whatever holds it (focus lost, pause menu opened).
  void Cancel() { active_ = false; }

  bool Active() const { return active_; }
  // Zero while inactive.
  Vec2 Axes() const;
  JoystickView View() const;

 private:
  Vec2 Offset() const;  // knob offset from the centre, clamped to the range

  float range_ = 110;
  bool active_ = false;
  int32_t pointer_ = 0;
  Vec2 center_{0, 0};
  Vec2 at_{0, 0};
};

}  // namespace render
