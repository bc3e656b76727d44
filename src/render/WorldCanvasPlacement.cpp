/*
 * Projects a canvas's anchor to the screen and derives one scale and one offset from it, which
 * ToScreen and ToCanvas then share. An anchor that cannot be projected, or an unusable scale,
 * leaves the placement invisible with scale 0.
 */
#include "render/WorldCanvasPlacement.h"

#include <cmath>

#include "render/CameraView.h"

namespace render {

namespace {

// Below this a canvas is a speck (or its scale is broken): nothing to draw or hit.
constexpr float kMinPixelsPerUnit = 1e-4f;

}  // namespace

WorldCanvasPlacement WorldCanvasPlacement::Place(const CameraView& camera, const Vec3& anchor,
                                                 float unitWorldSize, const Vec2& referenceResolution) {
  WorldCanvasPlacement p;
  const auto centre = camera.WorldToScreen(anchor);
  if (!centre) return p;
  p.depth_ = centre->depth;
  p.pixelsPerUnit_ = std::abs(unitWorldSize) * camera.PixelsPerWorldUnit(centre->depth);
  // Written as a negated comparison so that NaN is caught too; isfinite catches infinity.
  if (!(p.pixelsPerUnit_ > kMinPixelsPerUnit) || !std::isfinite(p.pixelsPerUnit_)) {
    p.pixelsPerUnit_ = 0;
    return p;
  }
  // For an anchor at pixel (400, 300), a 200 x 100 canvas at 2 pixels per unit starts at (200,
  // 200).
  p.origin_ = centre->pixels - referenceResolution * 0.5f * p.pixelsPerUnit_;
  const engine::ScreenRect onScreen = p.ToScreen(engine::ScreenRect{{0, 0}, referenceResolution});
  const Viewport& vp = camera.GetViewport();
  // Strict comparisons: a canvas that only touches the viewport's edge is not visible.
  p.visible_ =
      onScreen.Max().x > 0 && onScreen.Max().y > 0 && onScreen.min.x < vp.width && onScreen.min.y < vp.height;
  return p;
}

engine::ScreenRect WorldCanvasPlacement::ToScreen(const engine::ScreenRect& canvasRect) const {
  return engine::ScreenRect{ToScreen(canvasRect.min), canvasRect.size * pixelsPerUnit_};
}

Vec2 WorldCanvasPlacement::ToCanvas(const Vec2& screenPoint) const {
  if (!(pixelsPerUnit_ > 0)) return Vec2(0, 0);
  return (screenPoint - origin_) / pixelsPerUnit_;
}

}  // namespace render
