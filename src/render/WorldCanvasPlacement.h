#pragma once

#include "engine/ui/UiTypes.h"
#include "render/RenderTypes.h"

namespace render {

class CameraView;

// Where a world-space canvas lands on the screen. The canvas is drawn facing the camera (the widgets
// above creatures, gardens and stations must stay readable from any camera angle), centred on its
// object's world position, one canvas unit being `unitWorldSize` world units (the object's scale, as
// designers set it). A canvas unit maps to the same number of pixels along x and y, so the canvas's
// own layout (UiRect rectangles in canvas units) is drawn with one offset and one scale.
class WorldCanvasPlacement {
 public:
  WorldCanvasPlacement() = default;

  // `referenceResolution`: the canvas's size in its own units; its centre sits at `anchor`.
  static WorldCanvasPlacement Place(const CameraView& camera, const Vec3& anchor, float unitWorldSize,
                                    const Vec2& referenceResolution);

  // In front of the near plane, of a usable size and at least partly inside the viewport.
  bool Visible() const { return visible_; }
  // Surface pixel of the canvas point (0, 0) (its top left corner).
  Vec2 Origin() const { return origin_; }
  float PixelsPerUnit() const { return pixelsPerUnit_; }
  // Distance in front of the camera, world units: far canvases are drawn first.
  float Depth() const { return depth_; }

  // Moves the canvas on the screen by `pixels` (stepping aside from the HUD, see HudLayout).
  void Shift(const Vec2& pixels) { origin_ = origin_ + pixels; }
  // Scales the canvas on the screen by `factor` about the surface pixel `about` (a label larger than
  // the screen is shrunk to fit it).
  void Scale(const Vec2& about, float factor) {
    origin_ = about + (origin_ - about) * factor;
    pixelsPerUnit_ *= factor;
  }

  Vec2 ToScreen(const Vec2& canvasPoint) const { return origin_ + canvasPoint * pixelsPerUnit_; }
  engine::ScreenRect ToScreen(const engine::ScreenRect& canvasRect) const;
  // The canvas point under a surface pixel (the inverse of ToScreen; the origin when not visible).
  Vec2 ToCanvas(const Vec2& screenPoint) const;

 private:
  bool visible_ = false;
  Vec2 origin_{0, 0};
  float pixelsPerUnit_ = 0;
  float depth_ = 0;
};

}  // namespace render
