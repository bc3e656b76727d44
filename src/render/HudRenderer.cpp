/*
 * Turns the scene's canvases into commands on ImGui's background draw list and, in the same walk,
 * collects the pointer targets of the world-space ones. DrawCanvases first sets the list, fonts
 * and surface size that the private methods read, then hands each canvas to DrawCanvas with a
 * Mapping from layout to screen. DrawCanvas takes the opacity and raycast state from above the
 * canvas, and DrawObject carries both down the object tree, drawing an element before its
 * children. DrawJoystick fetches the draw list itself and needs none of that state.
 */
#include "render/HudRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "render/CameraView.h"
#include "render/HudFonts.h"
#include "render/HudLayout.h"
#include "render/IconAtlas.h"
#include "render/SpriteArt.h"

namespace render {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

ImVec2 Im(const Vec2& v) {
  return ImVec2(v.x, v.y);
}

// Compared with the part a fill leaves shown, not the whole rectangle: on a 1280x720 surface the
// limit is 460800 square pixels.
constexpr float kLargeRectShare = 0.5f;

ImU32 Packed(const Color& c, float alpha) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

// Alpha is left alone, so a pressed or dimmed button gets darker without becoming see-through.
Color Scaled(const Color& c, float factor) {
  return Color{c.r * factor, c.g * factor, c.b * factor, c.a};
}

// The shown part of `rect` for a straight fill: from the left (horizontal) or the bottom (vertical).
engine::ScreenRect StraightFill(const engine::ScreenRect& rect, float amount, engine::FillMethod method) {
  engine::ScreenRect r = rect;
  // The bottom edge has to stay put while y runs down, so the top moves: min.y 100, height 40 and
  // amount 0.25 give height 10 and min.y 130.
  if (method == engine::FillMethod::Vertical) {
    r.size.y = rect.size.y * amount;
    r.min.y = rect.min.y + rect.size.y - r.size.y;
  } else {
    r.size.x = rect.size.x * amount;
  }
  return r;
}

// A clockwise sector from 12 o'clock covering `amount` of the turn, filled in convex quarter pieces
// (ImGui fills convex paths only). Screen y runs down, so growing angles run clockwise.
void FillSector(ImDrawList& list, const Vec2& centre, float radius, float amount, ImU32 colour) {
  const float start = -kPi / 2;
  const float total = 2 * kPi * amount;
  // The small tolerance stops float rounding from adding a last sliver. Amount 0.6 is 3.77
  // radians, filled as two quarters of 1.571 and a rest of 0.628.
  for (float done = 0; done < total - 1e-4f;) {
    const float piece = std::min(kPi / 2, total - done);
    // Starting at the centre makes each piece a pie wedge; PathFillConvex then clears the path, so
    // the next wedge starts afresh.
    list.PathLineTo(Im(centre));
    list.PathArcTo(Im(centre), radius, start + done, start + done + piece, 16);
    list.PathFillConvex(colour);
    done += piece;
  }
}

// Interactability is not asked here: an enabled button counts as a target even while it is dimmed.
bool IsHitTarget(const engine::SceneObject& object) {
  if (!object.GetComponent<engine::UiRect>()) return false;
  const engine::Image* image = object.GetComponent<engine::Image>();
  if (image && image->Enabled() && image->RaycastTarget()) return true;
  const engine::Button* button = object.GetComponent<engine::Button>();
  return button && button->Enabled();
}

}  // namespace

void HudRenderer::DrawCanvases(const engine::Scene& scene, const CameraView& camera, const Viewport& surface,
                               const HudFonts* fonts) {
  list_ = ImGui::GetBackgroundDrawList();
  fonts_ = fonts;
  surfaceSize_ = surface.Size();
  // Cleared on each call, so WorldTargets() describes just the latest walk.
  worldTargets_.Clear();
  solidRects_.BeginFrame();

  // A member rather than a local so that its capacity is reused from frame to frame. Only the
  // screen-space pass below reads it; the world-space canvases come from PlaceLabels.
  canvases_.clear();
  for (const engine::Canvas* c : scene.FindComponents<engine::Canvas>()) {
    if (c->IsActiveAndEnabled()) canvases_.push_back(c);
  }

  // World-space canvases, farthest first so nearer widgets cover farther ones, each stepped aside from
  // the HUD's panels and kept on the screen.
  for (const HudLayout::Label& label :
       HudLayout::PlaceLabels(scene, camera, HudLayout::Panels(scene, surfaceSize_))) {
    Mapping m;
    m.world = true;
    m.placement = label.placement;
    m.baseUnit = m.placement.PixelsPerUnit();
    DrawCanvas(*label.canvas, m);
  }

  // Screen-space canvases, lowest sort order first (drawn first, so under the others).
  std::vector<const engine::Canvas*> screen;
  for (const engine::Canvas* c : canvases_) {
    if (c->RenderMode() == engine::CanvasRenderMode::ScreenSpace) screen.push_back(c);
  }
  // The sort must be stable: canvases with equal sort orders keep the order in which the scene
  // returned them.
  std::stable_sort(screen.begin(), screen.end(), [](const engine::Canvas* a, const engine::Canvas* b) {
    return a->SortOrder() < b->SortOrder();
  });
  for (const engine::Canvas* c : screen) {
    Mapping m;
    // Screen-space layout is already in surface pixels, so this factor never moves a rectangle; it
    // only sizes text where DrawObject can't derive a unit from the element's height.
    m.baseUnit = c->ScaleFactor(surfaceSize_);
    DrawCanvas(*c, m);
  }
}

void HudRenderer::DrawCanvas(const engine::Canvas& canvas, const Mapping& mapping) {
  // Groups above the canvas object fade and block it too.
  float alpha = 1;
  bool raycasts = true;
  // The parent is asked, not the canvas object, because DrawObject applies the canvas object's own
  // groups.
  if (const engine::Transform* parent = canvas.GetTransform().Parent()) {
    alpha = engine::CanvasGroup::EffectiveAlpha(parent->Object());
    raycasts = engine::CanvasGroup::AllowsRaycasts(parent->Object());
  }
  DrawObject(canvas.Object(), mapping, alpha, raycasts, true);
}

void HudRenderer::DrawObject(const engine::SceneObject& object, const Mapping& mapping, float parentAlpha,
                             bool parentRaycasts, bool isRoot) {
  // Returning here skips the whole subtree, not just this object.
  if (!object.ActiveInHierarchy() || object.IsDestroyed()) return;
  const engine::Canvas* canvas = object.GetComponent<engine::Canvas>();
  if (!isRoot && canvas) return;  // a nested canvas is drawn as a canvas of its own

  float alpha = parentAlpha;
  bool raycasts = parentRaycasts;
  // Each enabled group on the object counts. Opacities multiply, so 0.5 under 0.5 gives 0.25,
  // while a single group that doesn't block raycasts removes all targets below it.
  for (const auto& component : object.Components()) {
    const auto* g = dynamic_cast<const engine::CanvasGroup*>(component.get());
    if (!g || g->IsDestroyed() || !g->Enabled()) continue;
    alpha *= g->Alpha();
    raycasts = raycasts && g->BlocksRaycasts();
  }

  const engine::UiRect* uiRect = object.GetComponent<engine::UiRect>();
  // The root may lack a UiRect and takes the canvas's root rectangle instead, which is why the
  // uses of uiRect below test isRoot first.
  if (isRoot || uiRect) {
    const engine::ScreenRect layout = isRoot ? canvas->RootRect(surfaceSize_) : uiRect->GetRect(surfaceSize_);
    const engine::ScreenRect rect = mapping.ToScreen(layout);
    // Pixels per layout unit here: the canvas's, times the scales of the element and its parents.
    float unit = mapping.baseUnit;
    // An element 50 layout units high that covers 100 pixels has 2 pixels per unit. The absolute
    // value keeps the unit positive for a negative height, and a zero height, which can't be
    // divided by, leaves the canvas's unit.
    if (!isRoot && uiRect->Size().y != 0) unit = rect.size.y / std::abs(uiRect->Size().y);
    if (alpha > 0) {
      if (const engine::Image* image = object.GetComponent<engine::Image>(); image && image->Enabled()) {
        DrawImage(*image, rect, alpha, object);
      }
      // A slider with a fill image shows its value through that image, so a bar is drawn only for
      // those without one.
      if (const engine::Slider* slider = object.GetComponent<engine::Slider>();
          slider && slider->Enabled() && !slider->FillImage()) {
        DrawSliderBar(*slider, rect, alpha);
      }
      if (const engine::TextLabel* label = object.GetComponent<engine::TextLabel>();
          label && label->Enabled()) {
        DrawText(*label, rect, unit, alpha);
      }
    }
    if (alpha > 0) {
      if (const engine::Button* button = object.GetComponent<engine::Button>();
          button && button->IsFocused()) {
        DrawFocusRing(rect, alpha);
      }
    }
    // Opacity plays no part here: a fully faded element is still recorded if its groups let
    // raycasts through. Targets are added in draw order, so a later one lies over an earlier one.
    if (mapping.world && raycasts && IsHitTarget(object)) {
      // Recorded to be handed to the UiSystem as a press target later; never changed here.
      worldTargets_.Add(const_cast<engine::SceneObject&>(object), rect);
    }
  }
  for (const engine::Transform* child : object.GetTransform().Children()) {
    DrawObject(child->Object(), mapping, alpha, raycasts, false);
  }
}

void HudRenderer::DrawImage(const engine::Image& image, const engine::ScreenRect& rect, float alpha,
                            const engine::SceneObject& object) {
  const float amount = image.FillAmount();
  // Written as negated comparisons so that NaN is turned away along with zero and negative values.
  if (!(amount > 0) || !(rect.size.x > 0) || !(rect.size.y > 0)) return;
  Color colour = image.GetColor();
  if (const engine::Button* button = object.GetComponent<engine::Button>(); button && button->Enabled()) {
    // Not interactable is tested first, so it wins over pressed.
    if (!button->IsInteractable()) {
      colour = Scaled(colour, 0.55f);
    } else if (button->IsPressed()) {
      colour = Scaled(colour, 0.78f);
    }
  }
  const ImU32 packed = Packed(colour, alpha);
  if (DrawIcon(image, rect, packed)) return;
  const QuadShape shape = SpriteArt::ShapeOf(image.Sprite());
  const Vec2 centre = rect.Center();
  const float radius = 0.5f * std::min(rect.size.x, rect.size.y);
  // A full radial fill is drawn as the whole shape, without going through sectors.
  const bool radial = image.GetFillMethod() == engine::FillMethod::Radial && amount < 1;

  if (shape == QuadShape::Ring) {
    // A stroke is centred on its path, so the path runs half a thickness inside the edge: radius
    // 50 gives thickness 11 and path radius 44.5, covering 39 to 50.
    const float thickness = std::max(1.0f, radius * 0.22f);
    if (radial) {
      list_->PathArcTo(Im(centre), radius - thickness / 2, -kPi / 2, -kPi / 2 + 2 * kPi * amount, 48);
      list_->PathStroke(packed, ImDrawFlags_None, thickness);
    } else {
      // A straight fill cuts the full-size ring with a clip rather than resizing it, so its curve
      // stays the same at any amount.
      const engine::ScreenRect shown = amount < 1 ? StraightFill(rect, amount, image.GetFillMethod()) : rect;
      list_->PushClipRect(Im(shown.min), Im(shown.Max()), true);
      list_->AddCircle(Im(centre), radius - thickness / 2, packed, 48, thickness);
      list_->PopClipRect();
    }
    return;
  }
  // For a 60x80 quad the reach is 50, the distance from its centre to a corner.
  if (radial) {
    // A quad's sector reaches its corners; the clip keeps it inside the rectangle.
    const float reach = shape == QuadShape::Disc ? radius : 0.5f * std::hypot(rect.size.x, rect.size.y);
    list_->PushClipRect(Im(rect.min), Im(rect.Max()), true);
    FillSector(*list_, centre, reach, amount, packed);
    list_->PopClipRect();
    return;
  }
  const engine::ScreenRect shown = amount < 1 ? StraightFill(rect, amount, image.GetFillMethod()) : rect;
  if (shape == QuadShape::Disc) {
    list_->PushClipRect(Im(shown.min), Im(shown.Max()), true);
    list_->AddCircleFilled(Im(centre), radius, packed, 48);
    list_->PopClipRect();
    return;
  }
  // A plain rectangle over half the screen or more (a popup's dim) goes square and flat.
  if (shown.size.x * shown.size.y >= kLargeRectShare * surfaceSize_.x * surfaceSize_.y) {
    solidRects_.Add(*list_, shown.min, shown.Max(), Color{colour.r, colour.g, colour.b, colour.a * alpha});
    return;
  }
  // Corners follow the shorter side of the shown part: a 100x20 bar gets 2.4 pixels, and the same
  // bar filled to 5 pixels wide gets 0.6.
  const float rounding = std::min(shown.size.x, shown.size.y) * 0.12f;
  list_->AddRectFilled(Im(shown.min), Im(shown.Max()), packed, rounding);
}

bool HudRenderer::DrawIcon(const engine::Image& image, const engine::ScreenRect& rect,
                           unsigned int packedColour) {
  const IconAtlas::Cell* cell = icons_ ? icons_->Find(image.Sprite()) : nullptr;
  if (!cell || icons_->Texture() == 0) return false;
  // A square picture in the middle of the rectangle; a partial fill shows the part it covers.
  const float side = std::min(rect.size.x, rect.size.y);
  const Vec2 min = rect.Center() - Vec2(side, side) * 0.5f;
  const float amount = image.FillAmount();
  // The fill is measured over the whole rectangle, not the picture. In a 120x80 one the picture
  // starts 20 pixels in, so a horizontal fill of 0.25 shows 30 pixels, 10 of them picture.
  const bool clipped = amount < 1 && image.GetFillMethod() != engine::FillMethod::Radial;
  if (clipped) {
    const engine::ScreenRect shown = StraightFill(rect, amount, image.GetFillMethod());
    list_->PushClipRect(Im(shown.min), Im(shown.Max()), true);
  }
  // ImGui's GL backend takes the texture name as its texture id.
  const auto texture = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(icons_->Texture()));  // NOLINT
  list_->AddImage(texture, Im(min), Im(min + Vec2(side, side)), Im(cell->uvMin), Im(cell->uvMax),
                  packedColour);
  if (clipped) list_->PopClipRect();
  return true;
}

void HudRenderer::DrawSliderBar(const engine::Slider& slider, const engine::ScreenRect& rect, float alpha) {
  if (!(rect.size.x > 0) || !(rect.size.y > 0)) return;
  const float rounding = rect.size.y * 0.3f;
  list_->AddRectFilled(Im(rect.min), Im(rect.Max()), Packed(Color{0, 0, 0, 0.45f}, alpha), rounding);
  // Clamped so that the bar can't run past its track; at zero only the track is drawn.
  const float value = std::clamp(slider.NormalizedValue(), 0.0f, 1.0f);
  if (value > 0) {
    const Vec2 max(rect.min.x + rect.size.x * value, rect.Max().y);
    list_->AddRectFilled(Im(rect.min), Im(max), Packed(Color{1, 1, 1, 0.9f}, alpha), rounding);
  }
}

void HudRenderer::DrawText(const engine::TextLabel& label, const engine::ScreenRect& rect, float unit,
                           float alpha) {
  const std::string& text = label.Text();
  if (text.empty()) return;
  const float size = label.FontSize() * unit;
  if (!(size >= 1)) return;  // too small to read (or a broken size): nothing
  const ImU32 colour = Packed(label.GetColor(), alpha);
  ImFont* font = fonts_ ? fonts_->Pick(size) : nullptr;
  if (!font) font = ImGui::GetFont();

  // Lines are laid out one by one so that each is aligned on its own; the block is centred vertically.
  std::vector<std::string_view> lines;
  // The views point into the label's own text, without copies. Empty lines are kept, so "a\n"
  // yields two lines and takes the height of two.
  for (size_t start = 0;;) {
    const size_t end = text.find('\n', start);
    lines.emplace_back(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Three lines of size 20 centred on y 100 start at y 70.
  float y = rect.Center().y - size * static_cast<float>(lines.size()) * 0.5f;
  for (const std::string_view line : lines) {
    const char* begin = line.data();
    const char* end = line.data() + line.size();
    // No width limit and no wrapping: a line longer than the rectangle runs past it.
    const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x;
    float x = rect.min.x;
    if (label.Alignment() == engine::TextAlignment::Center) x = rect.Center().x - width * 0.5f;
    if (label.Alignment() == engine::TextAlignment::Right) x = rect.Max().x - width;
    list_->AddText(font, size, ImVec2(x, y), colour, begin, end);
    y += size;
  }
}

void HudRenderer::DrawFocusRing(const engine::ScreenRect& rect, float alpha) {
  if (!(rect.size.x > 0) || !(rect.size.y > 0)) return;
  // Just outside the button, in the HUD's yellow, breathing so that it catches the eye.
  const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(ImGui::GetTime()) * 5.0f);
  const float gap = std::max(3.0f, 0.06f * std::min(rect.size.x, rect.size.y));
  const float thickness = std::max(3.0f, 0.07f * std::min(rect.size.x, rect.size.y));
  const Vec2 lo = rect.min - Vec2(gap, gap);
  const Vec2 hi = rect.Max() + Vec2(gap, gap);
  // Adding the gap to the button's own rounding keeps the ring's corners parallel to it: a 200x50
  // button has 6, plus a gap of 3, giving 9.
  const float rounding = std::min(rect.size.x, rect.size.y) * 0.12f + gap;
  list_->AddRect(Im(lo), Im(hi), Packed(Color{1.0f, 0.82f, 0.23f, pulse}, alpha), rounding, ImDrawFlags_None,
                 thickness);
}

void HudRenderer::DrawJoystick(const JoystickView& joystick) {
  if (!joystick.visible || !(joystick.range > 0)) return;
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  list->AddCircleFilled(Im(joystick.center), joystick.range, Packed(Color{0, 0, 0, 0.18f}, 1), 48);
  list->AddCircle(Im(joystick.center), joystick.range, Packed(Color{1, 1, 1, 0.55f}, 1), 48, 3);
  list->AddCircleFilled(Im(joystick.handle), joystick.range * 0.42f, Packed(Color{1, 1, 1, 0.8f}, 1), 32);
}

}  // namespace render
