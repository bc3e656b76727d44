/*
 * Works out an element's pixel rectangle by climbing its ancestors. The element's frame and its
 * parent's call each other until a canvas or the top of the hierarchy ends the climb, then sizes
 * resolve on the way back down. Nothing is cached, so each query climbs again. Mirrored sizes stay
 * negative inside the frames and are straightened only in the rectangle handed out.
 */
#include "engine/ui/UiRect.h"

#include "engine/data/Registry.h"
#include "engine/ui/Canvas.h"

namespace engine {

void UiRect::Describe(Describer<UiRect>& d) {
  d.Field("anchor", &UiRect::anchor_)
      .Field("pivot", &UiRect::pivot_)
      .Field("size", &UiRect::size_)
      .Field("offset", &UiRect::offset_)
      .Field("narrowBelow", &UiRect::narrowBelow_)
      .Field("narrowAnchor", &UiRect::narrowAnchor_)
      .Field("narrowPivot", &UiRect::narrowPivot_)
      .Field("narrowSize", &UiRect::narrowSize_)
      .Field("narrowOffset", &UiRect::narrowOffset_);
}

namespace {

void Normalise(ScreenRect& r) {
  if (r.size.x < 0) {
    r.min.x += r.size.x;
    r.size.x = -r.size.x;
  }
  if (r.size.y < 0) {
    r.min.y += r.size.y;
    r.size.y = -r.size.y;
  }
}

}  // namespace

UiRect::Frame UiRect::ParentFrame(const Transform* parent, const Vec2& screenSize) {
  for (const Transform* p = parent; p; p = p->Parent()) {
    if (const Canvas* canvas = p->Object().GetComponent<Canvas>()) {
      const float s = canvas->ScaleFactor(screenSize);
      return Frame{canvas->RootRect(screenSize), Vec2(s, s)};
    }
    // Ancestors with neither component are passed over, so their local scale has no effect.
    if (const UiRect* rect = p->Object().GetComponent<UiRect>()) return rect->FrameIn(screenSize);
  }
  return Frame{ScreenRect{{0, 0}, screenSize}, Vec2(1, 1)};  // outside any canvas: plain pixels
}

UiRect::Frame UiRect::FrameIn(const Vec2& screenSize) const {
  const Transform& t = GetTransform();
  if (const Canvas* canvas = Object().GetComponent<Canvas>()) {
    // The canvas's own object is its root: the whole canvas, whatever its UiRect says.
    const float s = canvas->ScaleFactor(screenSize);
    return Frame{canvas->RootRect(screenSize), Vec2(s, s)};
  }
  const Frame parent = ParentFrame(t.Parent(), screenSize);
  // Pixels are turned back into layout units first: 1080 pixels at 1.5 per unit are 720 units,
  // narrow for a limit of 800.
  const bool narrow =
      narrowBelow_ > 0 && parent.unit.x > 0 && parent.rect.size.x / parent.unit.x < narrowBelow_;
  const Vec3 scale = t.LocalScale();
  Frame f;
  f.unit = parent.unit * Vec2(scale.x, scale.y);
  const Vec2 anchorPoint = parent.rect.min + (narrow ? narrowAnchor_ : anchor_) * parent.rect.size;
  // The offset uses the parent's unit and the size the element's own, so scaling leaves the pivot
  // in place.
  const Vec2 pivotPoint = anchorPoint + (narrow ? narrowOffset_ : offset_) * parent.unit;
  f.rect.size = (narrow ? narrowSize_ : size_) * f.unit;
  f.rect.min = pivotPoint - (narrow ? narrowPivot_ : pivot_) * f.rect.size;
  return f;
}

ScreenRect UiRect::GetRect(const Vec2& screenSize) const {
  ScreenRect r = FrameIn(screenSize).rect;
  Normalise(r);
  return r;
}

}  // namespace engine
