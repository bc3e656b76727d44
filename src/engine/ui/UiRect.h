#pragma once

#include "engine/core/Object.h"
#include "engine/ui/UiTypes.h"

namespace engine {

template <class T>
class Describer;

// Where a UI element sits inside its parent's rectangle (the nearest ancestor with a UiRect, else its
// canvas). Screen frame: origin top left, y down; sizes and offsets are in layout units (reference
// pixels of the canvas, times the parents' local scale).
//   anchor  point of the parent rectangle the element hangs from ((0,0) top left, (1,1) bottom right)
//   offset  from the anchor to the element's pivot
//   pivot   point of the element placed there ((0.5,0.5) its centre); scaling happens about it
//   size    width and height
// The object's local scale (x, y) scales the element and everything under it.
//
// Narrow screens: with `narrowBelow` > 0, while the parent rectangle is narrower than that many layout
// units (a portrait window, where the top corners leave no room between them), the element takes its
// `narrowAnchor`, `narrowPivot`, `narrowOffset` and `narrowSize` instead (all four: their defaults are
// those of the normal values).
class UiRect final : public Component {
 public:
  static void Describe(Describer<UiRect>& d);

  Vec2 Anchor() const { return anchor_; }
  void SetAnchor(const Vec2& anchor) { anchor_ = anchor; }
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(const Vec2& pivot) { pivot_ = pivot; }
  Vec2 Size() const { return size_; }
  void SetSize(const Vec2& size) { size_ = size; }
  Vec2 Offset() const { return offset_; }
  void SetOffset(const Vec2& offset) { offset_ = offset; }

  // The element's rectangle in pixels on a screen of `screenSize` pixels (for a world-space canvas:
  // in the canvas's own units). A negative scale mirrors it; the rectangle is still given with a
  // positive size.
  ScreenRect GetRect(const Vec2& screenSize) const;

 private:
  struct Frame {
    ScreenRect rect;
    Vec2 unit{1, 1};  // pixels per layout unit inside this rectangle
  };
  Frame FrameIn(const Vec2& screenSize) const;
  static Frame ParentFrame(const Transform* parent, const Vec2& screenSize);

  Vec2 anchor_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 size_{100, 100};
  Vec2 offset_{0, 0};
  float narrowBelow_ = 0;
  Vec2 narrowAnchor_{0.5f, 0.5f};
  Vec2 narrowPivot_{0.5f, 0.5f};
  Vec2 narrowSize_{100, 100};
  Vec2 narrowOffset_{0, 0};
};

}  // namespace engine
