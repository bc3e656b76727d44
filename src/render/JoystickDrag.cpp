/*
 * Remembers where the owning pointer went down and where it is now, and works out offset, axes and
 * view from those on request.
 */
#include "render/JoystickDrag.h"

#include <cmath>

namespace render {

void JoystickDrag::PointerDown(int32_t pointer, const Vec2& at) {
  if (active_) return;
  active_ = true;
  pointer_ = pointer;
  center_ = at;
  at_ = at;
}

void JoystickDrag::PointerMove(int32_t pointer, const Vec2& at) {
  if (active_ && pointer == pointer_) at_ = at;
}

void JoystickDrag::PointerUp(int32_t pointer) {
  if (active_ && pointer == pointer_) active_ = false;
}

Vec2 JoystickDrag::Offset() const {
  const Vec2 d = at_ - center_;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  // The negated test also catches a NaN length, which gives no offset.
  if (!(length > range_)) return std::isfinite(length) ? d : Vec2(0, 0);
  // With range 110, a drag of (165, 220) is 275 long and shrinks to (66, 88).
  return d * (range_ / length);
}

Vec2 JoystickDrag::Axes() const {
  if (!active_) return Vec2(0, 0);
  const Vec2 o = Offset() / range_;
  return Vec2(o.x, -o.y);
}

JoystickView JoystickDrag::View() const {
  JoystickView v;
  v.visible = active_;
  v.range = range_;
  v.center = center_;
  v.handle = active_ ? center_ + Offset() : center_;
  return v;
}

}  // namespace render
