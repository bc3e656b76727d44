#include "render/PauseMenu.h"

#include <imgui.h>

#include <algorithm>

#include "render/HudStyle.h"

namespace render {

void PauseMenu::SetOpen(bool open) {
  if (open && !open_) focused_ = Item::Resume;
  open_ = open;
}

PauseMenu::Choice PauseMenu::Choose(Choice choice) {
  if (choice == Choice::Resume) open_ = false;
  return choice;
}

PauseMenu::Choice PauseMenu::Navigate(const engine::NavReader::Command& command) {
  if (!open_) return Choice::None;
  // The two buttons stand one above the other.
  if (command.step.y < 0) focused_ = Item::Resume;
  if (command.step.y > 0) focused_ = Item::Quit;
  if (command.submit) return Choose(focused_ == Item::Resume ? Choice::Resume : Choice::Quit);
  if (command.cancel) return Choose(Choice::Resume);
  return Choice::None;
}

PauseMenu::Choice PauseMenu::Draw(float surfaceWidth, float surfaceHeight) {
  if (!open_) return Choice::None;
  // Dim the game behind the menu, as the popups do.
  ImGui::GetBackgroundDrawList()->AddRectFilled(
      ImVec2(0, 0), ImVec2(surfaceWidth, surfaceHeight),
      ImGui::ColorConvertFloat4ToU32(ImVec4(0, 0, 0, ScopedHudStyle::kDim.a)));
  const float scale = std::clamp(std::min(surfaceWidth, surfaceHeight) / 720.0f, 0.6f, 2.5f);
  ScopedHudStyle style(scale);
  ImGui::SetNextWindowPos(ImVec2(surfaceWidth / 2, surfaceHeight / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoNav;
  Choice choice = Choice::None;
  const ImVec2 button(260 * scale, 64 * scale);
  if (ImGui::Begin("##paused", nullptr, flags)) {
    ImGui::SetWindowFontScale(style.FontScaleFor(scale));
    const char* title = "PAUSED";
    const float titleWidth = ImGui::CalcTextSize(title).x;
    ImGui::SetCursorPosX((ImGui::GetWindowSize().x - titleWidth) / 2);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(ScopedHudStyle::kYellow.r, ScopedHudStyle::kYellow.g,
                                                ScopedHudStyle::kYellow.b, 1));
    ImGui::TextUnformatted(title);
    ImGui::PopStyleColor();
    ImGui::Spacing();

    if (ImGui::Button("RESUME", button)) choice = Choice::Resume;
    if (ImGui::IsItemHovered()) focused_ = Item::Resume;
    if (focused_ == Item::Resume) DrawFocusRingAroundLastItem();

    const ImVec4 red(ScopedHudStyle::kRed.r, ScopedHudStyle::kRed.g, ScopedHudStyle::kRed.b, 1);
    ImGui::PushStyleColor(ImGuiCol_Button, red);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(red.x * 1.1f, red.y * 1.1f, red.z * 1.1f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(red.x * 0.8f, red.y * 0.8f, red.z * 0.8f, 1));
    if (ImGui::Button("QUIT", button)) choice = Choice::Quit;
    ImGui::PopStyleColor(3);
    if (ImGui::IsItemHovered()) focused_ = Item::Quit;
    if (focused_ == Item::Quit) DrawFocusRingAroundLastItem();
  }
  ImGui::End();
  return Choose(choice);
}

}  // namespace render
