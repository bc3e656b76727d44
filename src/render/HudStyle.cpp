/*
 * Gives ImGui panels the HUD's look for the length of a C++ scope. ScopedHudStyle pushes a font,
 * colours and style variables onto ImGui's stacks, counting them so that its destructor pops
 * exactly as many. ScopedMenuCard builds on it, opening a centred window over a dimmed game. As
 * the stacks are last in, first out, these objects must be destroyed in the reverse order of their
 * making, within the same ImGui frame.
 */
#include "render/HudStyle.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "render/ImGuiLayer.h"

namespace render {

namespace {

ImVec4 Im(const Color& c, float alpha = 1) {
  return ImVec4(c.r, c.g, c.b, c.a * alpha);
}

// Capped at 1 per channel, so a factor above 1 can't leave the colour range; alpha is unchanged.
ImVec4 Lit(const Color& c, float factor) {
  return ImVec4(std::min(1.0f, c.r * factor), std::min(1.0f, c.g * factor), std::min(1.0f, c.b * factor),
                c.a);
}

}  // namespace

ScopedHudStyle::ScopedHudStyle(float scale) {
  const float s = std::clamp(scale, 0.5f, 3.0f);
  // The HUD's face at the size nearest to the one the panel draws in.
  const HudFonts* fonts = ImGuiLayer::ActiveFonts();
  if (ImFont* font = fonts ? fonts->Pick(kTextPoints * s) : nullptr) {
    ImGui::PushFont(font);
    font_ = true;
  }
  // Read after the push, so it is the size of the font really in use, whether picked or ImGui's
  // current one.
  fontPixels_ = ImGui::GetFont()->FontSize;
  // Push through these helpers only: a direct push would be missing from the counts the destructor
  // pops by.
  auto colour = [&](ImGuiCol slot, const ImVec4& value) {
    ImGui::PushStyleColor(slot, value);
    ++colours_;
  };
  colour(ImGuiCol_WindowBg, Im(kPanel));
  colour(ImGuiCol_Border, Im(kTrack));
  colour(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
  colour(ImGuiCol_TextDisabled, Im(kYellow));
  colour(ImGuiCol_Separator, Im(kTrack));
  colour(ImGuiCol_Button, Im(kGreen));
  colour(ImGuiCol_ButtonHovered, Lit(kGreen, 1.12f));
  colour(ImGuiCol_ButtonActive, Lit(kGreen, 0.82f));
  colour(ImGuiCol_FrameBg, Im(kTrack));
  colour(ImGuiCol_PlotHistogram, Im(kYellow));
  colour(ImGuiCol_NavHighlight, Im(kYellow));
  auto var = [&](ImGuiStyleVar slot, float value) {
    ImGui::PushStyleVar(slot, value);
    ++vars_;
  };
  auto var2 = [&](ImGuiStyleVar slot, const ImVec2& value) {
    ImGui::PushStyleVar(slot, value);
    ++vars_;
  };
  var(ImGuiStyleVar_WindowRounding, 18 * s);
  var(ImGuiStyleVar_FrameRounding, 12 * s);
  var(ImGuiStyleVar_WindowBorderSize, 2);
  var2(ImGuiStyleVar_WindowPadding, ImVec2(28 * s, 22 * s));
  var2(ImGuiStyleVar_FramePadding, ImVec2(18 * s, 10 * s));
  var2(ImGuiStyleVar_ItemSpacing, ImVec2(12 * s, 14 * s));
}

float ScopedHudStyle::FontScaleFor(float points) const {
  // The argument multiplies kTextPoints: 1.5 asks for 39 pixels, which from a 32-pixel font is a
  // scale of about 1.22.
  return fontPixels_ > 0 ? kTextPoints * points / fontPixels_ : 1;
}

ScopedHudStyle::~ScopedHudStyle() {
  ImGui::PopStyleVar(vars_);
  ImGui::PopStyleColor(colours_);
  if (font_) ImGui::PopFont();
}

// The shorter side sets the scale, so 1080x1920 gives 1.5. scale_ is declared before style_, and
// so is ready when style_ is built from it.
ScopedMenuCard::ScopedMenuCard(const char* id, float surfaceWidth, float surfaceHeight)
    : scale_(std::clamp(std::min(surfaceWidth, surfaceHeight) / 720.0f, 0.6f, 2.5f)), style_(scale_) {
  // Dim the game behind the card, as the popups do.
  ImGui::GetBackgroundDrawList()->AddRectFilled(
      ImVec2(0, 0), ImVec2(surfaceWidth, surfaceHeight),
      ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, ScopedHudStyle::kDim.a)));
  // Set on every frame with a centre pivot, so the card stays centred as its content changes its
  // size.
  ImGui::SetNextWindowPos(ImVec2(surfaceWidth / 2, surfaceHeight / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoNav;
  visible_ = ImGui::Begin(id, nullptr, flags);
  // The font scale belongs to the current window, so it can be set only after Begin.
  if (visible_) ImGui::SetWindowFontScale(style_.FontScaleFor(scale_));
}

ScopedMenuCard::~ScopedMenuCard() {
  // ImGui wants End even when Begin returned false. It runs before style_ is destroyed, so the
  // window closes with the style still pushed.
  ImGui::End();
}

// Call it directly after the item it should mark, since any later item replaces the rectangle read
// here.
void DrawFocusRingAroundLastItem() {
  const ImVec2 lo = ImGui::GetItemRectMin();
  const ImVec2 hi = ImGui::GetItemRectMax();
  const float pulse = 0.85f + 0.15f * std::sin(static_cast<float>(ImGui::GetTime()) * 5.0f);
  const float gap = 4;
  ImGui::GetWindowDrawList()->AddRect(ImVec2(lo.x - gap, lo.y - gap), ImVec2(hi.x + gap, hi.y + gap),
                                      ImGui::ColorConvertFloat4ToU32(Im(ScopedHudStyle::kYellow, pulse)),
                                      ImGui::GetStyle().FrameRounding + gap, ImDrawFlags_None, 3.5f);
}

}  // namespace render
