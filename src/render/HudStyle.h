#pragma once

#include "render/RenderTypes.h"

namespace render {

// The HUD's own look for the panels drawn with ImGui (the pause menu, the notice panel, the ads
// stand-in's screens): the navy rounded cards, white and yellow type in the HUD's face, green buttons,
// the same colours the scene's HUD uses. While one lives, ImGui draws in that style.
class ScopedHudStyle {
 public:
  // `scale`: spacing relative to a 720-point screen. The type is the HUD's face (ImGuiLayer::HudFont)
  // when a layer is up, else ImGui's current one.
  explicit ScopedHudStyle(float scale = 1);
  ~ScopedHudStyle();
  ScopedHudStyle(const ScopedHudStyle&) = delete;
  ScopedHudStyle& operator=(const ScopedHudStyle&) = delete;

  // The HUD's colours (sRGB, as in the scene).
  // The window font scale that draws this style's type `points` high (SetWindowFontScale).
  float FontScaleFor(float points) const;
  // The panels' type height on a 720-point screen.
  static constexpr float kTextPoints = 26;

  static constexpr Color kPanel{0.118f, 0.165f, 0.220f, 0.96f};  // #1e2a38
  static constexpr Color kTrack{0.176f, 0.231f, 0.302f, 1.0f};   // #2d3b4d
  static constexpr Color kYellow{1.0f, 0.824f, 0.227f, 1.0f};    // #ffd23a
  static constexpr Color kGreen{0.180f, 0.800f, 0.443f, 1.0f};   // #2ecc71
  static constexpr Color kRed{0.906f, 0.298f, 0.235f, 1.0f};     // #e74c3c
  static constexpr Color kDim{0.0f, 0.0f, 0.0f, 0.55f};

 private:
  bool font_ = false;
  float fontPixels_ = kTextPoints;
  int colours_ = 0;
  int vars_ = 0;
};

// A menu card in the HUD's style over the dimmed game, centred and sized to its content, as the pause
// menu and the settings are: an ImGui window from construction to destruction, its type at Scale()
// (relative to a 720-point screen). Draw into it only while Visible().
class ScopedMenuCard {
 public:
  ScopedMenuCard(const char* id, float surfaceWidth, float surfaceHeight);
  ~ScopedMenuCard();
  ScopedMenuCard(const ScopedMenuCard&) = delete;
  ScopedMenuCard& operator=(const ScopedMenuCard&) = delete;

  bool Visible() const { return visible_; }
  float Scale() const { return scale_; }

 private:
  float scale_;
  ScopedHudStyle style_;
  bool visible_ = false;
};

// Draws the focus ring of the keyboard and gamepad around the last ImGui item.
void DrawFocusRingAroundLastItem();

}  // namespace render
