/*
 * Finds the screen rectangles that the HUD really covers and places the labels of world-space
 * canvases around them. Panels walks the screen-space canvases, multiplying group alphas on the
 * way down and uniting what is visible into one rectangle per top-level element. PlaceLabels takes
 * that list, projects each world-space canvas through the camera, shrinks it if it is too large
 * and moves it clear; ProjectLabels does the projection alone. The scene is only read and nothing
 * is kept between calls, so panels and labels should come from the same frame and surface.
 */
#include "render/HudLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "render/CameraView.h"

namespace render {

using engine::ScreenRect;

namespace {

ScreenRect Union(const ScreenRect& a, const ScreenRect& b) {
  const Vec2 lo(std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y));
  const Vec2 hi(std::max(a.Max().x, b.Max().x), std::max(a.Max().y, b.Max().y));
  return ScreenRect{lo, hi - lo};
}

// An empty `into` takes `more` as it is; uniting with a default rectangle would stretch the bounds
// to the origin.
void Grow(std::optional<ScreenRect>& into, const std::optional<ScreenRect>& more) {
  if (!more) return;
  into = into ? Union(*into, *more) : *more;
}

// Covers the groups on this object alone, 1 when it has none. Callers multiply in the alpha of the
// ancestors.
float GroupAlpha(const engine::SceneObject& object) {
  float alpha = 1;
  for (const auto& component : object.Components()) {
    const auto* g = dynamic_cast<const engine::CanvasGroup*>(component.get());
    if (g && !g->IsDestroyed() && g->Enabled()) alpha *= g->Alpha();
  }
  return alpha;
}

// How opaque the element itself draws (0: it draws nothing), its groups left aside.
float OwnOpacity(const engine::SceneObject& object) {
  float opacity = 0;
  if (const auto* image = object.GetComponent<engine::Image>();
      image && image->Enabled() && image->FillAmount() > 0) {
    opacity = std::max(opacity, image->GetColor().a);
  }
  if (const auto* label = object.GetComponent<engine::TextLabel>();
      label && label->Enabled() && !label->Text().empty() && label->FontSize() > 0) {
    opacity = std::max(opacity, label->GetColor().a);
  }
  // A slider without a fill image counts as fully opaque; one that has a fill image adds nothing
  // here.
  if (const auto* slider = object.GetComponent<engine::Slider>();
      slider && slider->Enabled() && !slider->FillImage()) {
    opacity = 1;
  }
  return opacity;
}

// Unites the visible rectangles of `object` and its descendants, or returns nothing when none
// draws. Elements covering a large share of `screenArea` are left out of the bounds and only raise
// `strongestLarge`, which the caller must initialise. `isRoot` lets the walk start on a canvas
// instead of stopping there.
std::optional<ScreenRect> Walk(const engine::SceneObject& object, const Vec2& surface, float parentAlpha,
                               float screenArea, float& strongestLarge, bool isRoot) {
  if (!object.ActiveInHierarchy() || object.IsDestroyed()) return std::nullopt;
  if (!isRoot && object.GetComponent<engine::Canvas>()) return std::nullopt;  // drawn on its own
  const float alpha = parentAlpha * GroupAlpha(object);
  // Alpha multiplies downwards, so nothing below a fully transparent group can show. The negated
  // test also rejects NaN.
  if (!(alpha > 0)) return std::nullopt;
  std::optional<ScreenRect> bounds;
  if (const auto* uiRect = object.GetComponent<engine::UiRect>();
      uiRect && !object.GetComponent<engine::Canvas>()) {
    // A colour alpha of 0.8 under groups of 0.5 gives 0.4.
    const float opacity = OwnOpacity(object) * alpha;
    if (opacity > 0) {
      const ScreenRect r = uiRect->GetRect(surface);
      if (r.size.x * r.size.y >= HudLayout::kLargeShare * screenArea) {
        strongestLarge = std::max(strongestLarge, opacity);
      } else if (r.size.x > 0 && r.size.y > 0) {
        bounds = r;
      }
    }
  }
  // Children are walked even when the element itself draws nothing or is large: a backdrop may
  // hold ordinary panels.
  for (const engine::Transform* child : object.GetTransform().Children()) {
    Grow(bounds, Walk(child->Object(), surface, alpha, screenArea, strongestLarge, false));
  }
  return bounds;
}

// One panel per top-level element; objects without a rectangle only group their children.
void CollectPanels(const engine::SceneObject& object, const Vec2& surface, float alpha, float screenArea,
                   float& strongestLarge, std::vector<ScreenRect>& out) {
  if (!object.ActiveInHierarchy() || object.IsDestroyed() || object.GetComponent<engine::Canvas>()) return;
  if (object.GetComponent<engine::UiRect>()) {
    // Walk applies this object's own groups, so it gets the parent's alpha; passing the product
    // would count them twice.
    if (auto r = Walk(object, surface, alpha, screenArea, strongestLarge, false)) out.push_back(*r);
    return;
  }
  const float a = alpha * GroupAlpha(object);
  if (!(a > 0)) return;
  for (const engine::Transform* child : object.GetTransform().Children()) {
    CollectPanels(child->Object(), surface, a, screenArea, strongestLarge, out);
  }
}

// With `panels` null the labels stay where the camera puts them; otherwise each is fitted to the
// screen and moved off the panels. Labels are not kept clear of one another.
std::vector<HudLayout::Label> Labels(const engine::Scene& scene, const CameraView& camera,
                                     const std::vector<ScreenRect>* panels) {
  const Viewport& vp = camera.GetViewport();
  const Vec2 surface(vp.width, vp.height);
  const ScreenRect screen{{0, 0}, surface};
  std::vector<HudLayout::Label> labels;
  for (const engine::Canvas* c : scene.FindComponents<engine::Canvas>()) {
    if (!c->IsActiveAndEnabled() || c->RenderMode() != engine::CanvasRenderMode::WorldSpace) continue;
    const engine::Transform& t = c->GetTransform();
    HudLayout::Label label;
    label.canvas = c;
    label.placement = WorldCanvasPlacement::Place(camera, t.Position(), std::abs(t.LossyScale().x),
                                                  c->ReferenceResolution());
    if (!(label.placement.PixelsPerUnit() > 0)) continue;  // behind the camera, or a speck
    float unusedLarge = 0;
    // Against an infinite screen area no element counts as large, so a sign's full-size background
    // stays in its bounds.
    const std::optional<ScreenRect> drawn =
        HudLayout::DrawnBounds(c->Object(), surface, 1, std::numeric_limits<float>::infinity(), unusedLarge);
    // A canvas that draws nothing visible still gets a label, the size of its reference
    // resolution.
    label.rect = label.placement.ToScreen(drawn ? *drawn : ScreenRect{{0, 0}, c->ReferenceResolution()});
    // Tested before any move, since StepAside would otherwise pull labels from outside the view
    // onto the screen edge.
    if (!HudLayout::Overlap(label.rect, screen)) continue;  // wholly off the screen
    if (panels) {
      // Larger than the screen (a sign seen from close by): shrunk to fit it, about its centre.
      const float fit = std::min((surface.x - 2 * HudLayout::kMargin) / label.rect.size.x,
                                 (surface.y - 2 * HudLayout::kMargin) / label.rect.size.y);
      // A surface too small for its margins gives a fit of zero or less, and the label then keeps
      // its size.
      if (fit < 1 && fit > 0) {
        const Vec2 centre = label.rect.Center();
        label.placement.Scale(centre, fit);
        // The placement and the rectangle must change together. A 1600-wide label centred at 400
        // with a fit of 0.5 becomes 800 wide and starts at 0.
        label.rect = ScreenRect{centre - label.rect.size * (0.5f * fit), label.rect.size * fit};
      }
      const Vec2 step = HudLayout::StepAside(label.rect, *panels, screen);
      label.placement.Shift(step);
      label.rect.min = label.rect.min + step;
    }
    labels.push_back(label);
  }
  // Greatest depth first, so painting in this order puts nearer labels on top; equal depths keep
  // the order they were found in.
  std::stable_sort(labels.begin(), labels.end(), [](const HudLayout::Label& a, const HudLayout::Label& b) {
    return a.placement.Depth() > b.placement.Depth();
  });
  return labels;
}

}  // namespace

// The comparisons are strict: rectangles that only share an edge, such as 0 to 10 and 10 to 20, do
// not overlap.
bool HudLayout::Overlap(const ScreenRect& a, const ScreenRect& b) {
  return a.min.x < b.Max().x && b.min.x < a.Max().x && a.min.y < b.Max().y && b.min.y < a.Max().y;
}

// `object` may itself be a canvas, whose own rectangle is not counted; canvases nested below it
// are skipped.
std::optional<ScreenRect> HudLayout::DrawnBounds(const engine::SceneObject& object, const Vec2& surface,
                                                 float parentAlpha, float screenArea, float& strongestLarge) {
  return Walk(object, surface, parentAlpha, screenArea, strongestLarge, true);
}

std::vector<ScreenRect> HudLayout::Panels(const engine::Scene& scene, const Vec2& surface) {
  std::vector<ScreenRect> panels;
  // Gathered per canvas, because a strong backdrop discards all panels of its canvas but none of
  // the others'.
  std::vector<ScreenRect> mine;
  const float area = surface.x * surface.y;
  for (const engine::Canvas* c : scene.FindComponents<engine::Canvas>()) {
    if (!c->IsActiveAndEnabled() || c->RenderMode() != engine::CanvasRenderMode::ScreenSpace) continue;
    float alpha = 1;
    if (const engine::Transform* parent = c->GetTransform().Parent()) {
      alpha = engine::CanvasGroup::EffectiveAlpha(parent->Object());
    }
    // CollectPanels starts at the children, so the canvas's own groups have to be applied here.
    alpha *= GroupAlpha(c->Object());
    if (!(alpha > 0)) continue;
    mine.clear();
    float strongestLarge = 0;
    for (const engine::Transform* child : c->GetTransform().Children()) {
      CollectPanels(child->Object(), surface, alpha, area, strongestLarge, mine);
    }
    if (strongestLarge >= kDimAlpha) continue;  // a backdrop: the world is behind it
    panels.insert(panels.end(), mine.begin(), mine.end());
  }
  return panels;
}

std::vector<HudLayout::Label> HudLayout::PlaceLabels(const engine::Scene& scene, const CameraView& camera,
                                                     const std::vector<ScreenRect>& panels) {
  return Labels(scene, camera, &panels);
}

std::vector<HudLayout::Label> HudLayout::ProjectLabels(const engine::Scene& scene, const CameraView& camera) {
  return Labels(scene, camera, nullptr);
}

// Returns the offset to add to `rect`, not a position. When no candidate is clear, the label is
// only brought onto the screen and may still cover a panel.
Vec2 HudLayout::StepAside(const ScreenRect& rect, const std::vector<ScreenRect>& panels,
                          const ScreenRect& screen) {
  const Vec2 lo = screen.min + Vec2(kMargin, kMargin);
  const Vec2 hi = screen.Max() - Vec2(kMargin, kMargin);
  // Inside the screen: a label larger than it keeps its top left corner on it.
  auto inside = [&](Vec2 at) {
    // The lower limit is applied last so that it wins: with limits 10 and 90 and a width of 100,
    // the minimum gives -10 and the maximum restores 10.
    at.x = std::max(lo.x, std::min(at.x, hi.x - rect.size.x));
    at.y = std::max(lo.y, std::min(at.y, hi.y - rect.size.y));
    return at;
  };
  auto clear = [&](const Vec2& at) {
    const ScreenRect moved{at, rect.size};
    return std::none_of(panels.begin(), panels.end(), [&](const ScreenRect& p) {
      const ScreenRect grown{p.min - Vec2(kMargin, kMargin), p.size + Vec2(2 * kMargin, 2 * kMargin)};
      return Overlap(moved, grown);
    });
  };
  const Vec2 onScreen = inside(rect.min);
  if (clear(onScreen)) return onScreen - rect.min;

  // Places beside each panel, on each axis; the nearest pair that is clear wins.
  std::vector<float> xs{onScreen.x};
  std::vector<float> ys{onScreen.y};
  for (const ScreenRect& p : panels) {
    // The extra half pixel keeps float rounding from making a spot right beside the grown panel
    // count as overlapping. With a margin of 8, a 50-wide label beside a panel from 100 to 200
    // tries 41.5 and 208.5.
    xs.push_back(p.min.x - kMargin - rect.size.x - 0.5f);
    xs.push_back(p.Max().x + kMargin + 0.5f);
    ys.push_back(p.min.y - kMargin - rect.size.y - 0.5f);
    ys.push_back(p.Max().y + kMargin + 0.5f);
  }
  Vec2 best = onScreen;
  float bestDistance = std::numeric_limits<float>::infinity();
  // The lists also hold the on-screen x and y, so a label can move along one axis only. With n
  // panels this tries (1 + 2n) squared pairs.
  for (const float x : xs) {
    for (const float y : ys) {
      // Clamping can push a candidate back over a panel, so it comes before the clear test.
      const Vec2 at = inside(Vec2(x, y));
      const Vec2 d = at - rect.min;
      const float distance = d.x * d.x + d.y * d.y;
      // Distance is measured from the original position, and the cheap comparison spares most
      // panel checks. On a tie the earlier candidate stays.
      if (distance < bestDistance && clear(at)) {
        bestDistance = distance;
        best = at;
      }
    }
  }
  return best - rect.min;
}

}  // namespace render
