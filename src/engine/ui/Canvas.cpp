/*
 * Gives the UI under a canvas its root: how many pixels a layout unit takes and which rectangle
 * the elements hang from. Both are computed afresh from the screen size passed in.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void Canvas::Describe(Describer<Canvas>& d) {
  d.Field("renderMode", &Canvas::renderMode_)
      .Field("sortOrder", &Canvas::sortOrder_)
      .Field("referenceResolution", &Canvas::referenceResolution_)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight_);
}

void Canvas::Awake() {
  GetScene().GetSystem<UiSystem>().AddCanvas(*this);
}

float Canvas::ScaleFactor(const Vec2& screenSize) const {
  if (renderMode_ == CanvasRenderMode::WorldSpace) return 1.0f;
  const Vec2& ref = referenceResolution_;
  // The negated test also catches NaN, which fails each comparison, so log2 gets positive numbers
  // only.
  if (!(ref.x > 0 && ref.y > 0 && screenSize.x > 0 && screenSize.y > 0)) return 1.0f;
  // Blended in log space, so that a screen twice as wide and half as high keeps the scale at 1 for 0.5.
  const float match = std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
  const float logWidth = std::log2(screenSize.x / ref.x);
  const float logHeight = std::log2(screenSize.y / ref.y);
  // With a 1080 x 1920 reference, a 2160 x 1920 screen gives logs 1 and 0; at match 0.5 the scale
  // is 2^0.5, about 1.41.
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

ScreenRect Canvas::RootRect(const Vec2& screenSize) const {
  if (renderMode_ == CanvasRenderMode::WorldSpace) return ScreenRect{{0, 0}, referenceResolution_};
  return ScreenRect{{0, 0}, screenSize};
}

}  // namespace engine
