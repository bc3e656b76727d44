#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/ui/UiTypes.h"

namespace engine {

template <class T>
class Describer;

// The root of a piece of UI: the objects under it with a UiRect are laid out in its space. A
// screen-space canvas covers the whole screen and is hit-tested by the UiSystem, higher sort orders
// above lower ones; a world-space canvas is a flat object in the world, laid out in its own units
// (reference resolution, scale 1) and hit-tested by whoever projects it (the renderer).
//
// Layout units are reference pixels: on a screen of another size they are scaled by ScaleFactor, a
// blend between matching the reference width (0) and height (1).
class Canvas final : public Component {
 public:
  static void Describe(Describer<Canvas>& d);

  CanvasRenderMode RenderMode() const { return renderMode_; }
  void SetRenderMode(CanvasRenderMode mode) { renderMode_ = mode; }
  int32_t SortOrder() const { return sortOrder_; }
  void SetSortOrder(int32_t order) { sortOrder_ = order; }
  Vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(const Vec2& size) { referenceResolution_ = size; }
  float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
  void SetMatchWidthOrHeight(float match) { matchWidthOrHeight_ = match; }

  // Screen pixels per layout unit on a screen of `screenSize` pixels (1 for world-space canvases, and
  // when either size is not positive).
  float ScaleFactor(const Vec2& screenSize) const;
  // The canvas's own rectangle: the whole screen (screen space), or the reference resolution at the
  // origin (world space).
  ScreenRect RootRect(const Vec2& screenSize) const;

  // Makes sure the scene's UiSystem exists, so pointer input reaches this canvas's buttons, and tells
  // it of the canvas.
  void Awake() override;

 private:
  CanvasRenderMode renderMode_ = CanvasRenderMode::ScreenSpace;
  int32_t sortOrder_ = 0;
  Vec2 referenceResolution_{1080, 1920};
  float matchWidthOrHeight_ = 0.5f;
};

}  // namespace engine
