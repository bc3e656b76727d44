#pragma once

#include <optional>
#include <vector>

#include "engine/ui/UiTypes.h"
#include "render/RenderTypes.h"
#include "render/WorldCanvasPlacement.h"

namespace engine {
class Canvas;
class Scene;
class SceneObject;
}  // namespace engine

namespace render {

class CameraView;

// Keeps the world's labels readable under the HUD. The HUD's panels are the on-screen rectangles of
// what the screen-space canvases draw, one per top-level element (the element and everything drawn
// under it). A world-space canvas (a sign, a garden's count, a pad's price, a creature's bar) is placed
// over its object as WorldCanvasPlacement says, then, when what it draws is partly off the screen or
// under a panel, moved by the shortest step that brings it wholly on the screen and clear of every
// panel; one larger than the screen is first shrunk to fit it. A canvas wholly off the screen stays
// hidden.
//
// A canvas that dims the screen (an element over half of it, drawn at least kDimAlpha opaque: a
// popup's backdrop) puts the world behind it: its panels are not avoided. Nor are near-invisible
// full-screen touch blockers. Reads the scene only.
class HudLayout {
 public:
  static constexpr float kMargin = 4;         // pixels kept between a label and a panel or the edge
  static constexpr float kLargeShare = 0.5f;  // of the screen's area: a backdrop, not a panel
  static constexpr float kDimAlpha = 0.2f;

  struct Label {
    const engine::Canvas* canvas = nullptr;
    WorldCanvasPlacement placement;  // moved where it is drawn
    engine::ScreenRect rect;         // what it draws, on the screen
  };

  // The HUD's panels on a surface of `surface` pixels.
  static std::vector<engine::ScreenRect> Panels(const engine::Scene& scene, const Vec2& surface);
  // The world-space canvases that show, farthest first, each where it is drawn.
  static std::vector<Label> PlaceLabels(const engine::Scene& scene, const CameraView& camera,
                                        const std::vector<engine::ScreenRect>& panels);
  // The same without stepping aside or clamping: where each canvas lands over its object.
  static std::vector<Label> ProjectLabels(const engine::Scene& scene, const CameraView& camera);

  // The shortest move of `rect` that puts it inside `screen` (less the margin) and clear of `panels`
  // (plus the margin). When no such place exists, the move that only brings it inside the screen.
  static Vec2 StepAside(const engine::ScreenRect& rect, const std::vector<engine::ScreenRect>& panels,
                        const engine::ScreenRect& screen);

  static bool Overlap(const engine::ScreenRect& a, const engine::ScreenRect& b);

  // The union of the rectangles `object` and its descendants draw (layout units of its canvas for
  // world-space canvases, surface pixels for screen-space ones), each faded by the canvas groups on
  // the way; empty when nothing is drawn. `strongestLarge`: the largest opacity of an element drawn
  // over kLargeShare of `screenArea` (such elements are left out of the union).
  static std::optional<engine::ScreenRect> DrawnBounds(const engine::SceneObject& object, const Vec2& surface,
                                                       float parentAlpha, float screenArea,
                                                       float& strongestLarge);
};

}  // namespace render
