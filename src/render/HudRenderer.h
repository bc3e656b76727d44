#pragma once

#include <vector>

#include "engine/ui/UiTypes.h"
#include "render/RenderTypes.h"
#include "render/SolidRectPass.h"
#include "render/UiHitList.h"
#include "render/WorldCanvasPlacement.h"

struct ImDrawList;
struct ImFont;

namespace engine {
class Canvas;
class Image;
class Scene;
class SceneObject;
class Slider;
class TextLabel;
}  // namespace engine

namespace render {

class CameraView;
class HudFonts;
class IconAtlas;

// Draws the scene's UI model with ImGui, as authored: images as coloured shapes of their sprite id
// with their fill amount and method, sliders without a fill image as a bar, text labels in their
// rectangle and alignment, everything faded by its canvas groups. Buttons look pressed while pressed
// and dimmed while not interactable (their clicks come from the UiSystem and the PointerRouter).
//
// Order: world-space canvases first, farthest first, each facing the camera over its object (see
// WorldCanvasPlacement); then screen-space canvases by sort order, equal orders in scene order; inside
// a canvas, depth first in child order (later on top). Nested canvases are drawn as canvases of their
// own. Only objects with a UiRect draw; objects without one group their children.
//
// World-space canvases step aside from the HUD's panels and stay on the screen (see HudLayout). The
// button holding the keyboard and gamepad focus gets a ring around it.
//
// Everything goes to ImGui's background list, below ImGui's own windows. Call between
// ImGuiLayer::BeginFrame and EndFrame. Reads the scene only.
class HudRenderer {
 public:
  // `fonts`: the type text is drawn in (ImGuiLayer::Fonts), each label from its nearest size; null:
  // ImGui's current font.
  void DrawCanvases(const engine::Scene& scene, const CameraView& camera, const Viewport& surface,
                    const HudFonts* fonts);
  // The on-screen joystick, where the pointer went down.
  void DrawJoystick(const JoystickView& joystick);

  // Pictures for sprite ids: an image whose sprite has a cell there shows it, fitted into the middle of
  // its rectangle and tinted by the image's colour; others keep their stand-in shape. Null: none.
  void SetIcons(const IconAtlas* icons) { icons_ = icons; }

  // The world-space pointer targets of the last DrawCanvases (for the PointerRouter).
  const UiHitList& WorldTargets() const { return worldTargets_; }

 private:
  // How a canvas's layout rectangles reach the screen.
  struct Mapping {
    bool world = false;
    WorldCanvasPlacement placement;  // world-space canvases
    float baseUnit = 1;              // pixels per layout unit at the canvas root

    engine::ScreenRect ToScreen(const engine::ScreenRect& layoutRect) const {
      return world ? placement.ToScreen(layoutRect) : layoutRect;
    }
  };

  void DrawCanvas(const engine::Canvas& canvas, const Mapping& mapping);
  void DrawObject(const engine::SceneObject& object, const Mapping& mapping, float parentAlpha,
                  bool parentRaycasts, bool isRoot);
  void DrawImage(const engine::Image& image, const engine::ScreenRect& rect, float alpha,
                 const engine::SceneObject& object);
  // True when `image`'s sprite has a picture, which is then drawn.
  bool DrawIcon(const engine::Image& image, const engine::ScreenRect& rect, unsigned int packedColour);
  void DrawSliderBar(const engine::Slider& slider, const engine::ScreenRect& rect, float alpha);
  void DrawText(const engine::TextLabel& label, const engine::ScreenRect& rect, float unit, float alpha);
  // The keyboard and gamepad focus around a button.
  void DrawFocusRing(const engine::ScreenRect& rect, float alpha);

  ImDrawList* list_ = nullptr;
  SolidRectPass solidRects_;
  const HudFonts* fonts_ = nullptr;
  const IconAtlas* icons_ = nullptr;
  Vec2 surfaceSize_{1, 1};
  UiHitList worldTargets_;
  std::vector<const engine::Canvas*> canvases_;  // scratch
};

}  // namespace render
