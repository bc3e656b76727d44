/*
 * Runs the pause menu through two entry points that share one state: Navigate takes keys and
 * gamepad, while Draw builds the ImGui buttons and takes the mouse. Both work on the same focused
 * item and pass what was picked through Choose, which closes the menu on Resume and leaves it open
 * for the other choices. While the menu is closed, both return None and change nothing.
 */
#include "render/PauseMenu.h"

#include <imgui.h>

#include <algorithm>

#include "render/HudStyle.h"

namespace render {

void PauseMenu::SetOpen(bool open) {
  // Only the step from closed to open resets the focus; opening an already open menu keeps it
  // where it is.
  if (open && !open_) focused_ = Item::Resume;
  open_ = open;
}

PauseMenu::Choice PauseMenu::Choose(Choice choice) {
  if (choice == Choice::Resume) open_ = false;
  return choice;
}

PauseMenu::Choice PauseMenu::Navigate(const engine::NavReader::Command& command) {
  if (!open_) return Choice::None;
  // The buttons stand one above the other.
  const int item = static_cast<int>(focused_);
  // Clamped to the Item values 0 to 2, so the focus stops at either end instead of wrapping. The
  // step comes before submit: a command with both presses the newly focused button.
  if (command.step.y < 0) focused_ = static_cast<Item>(std::max(0, item - 1));
  if (command.step.y > 0) focused_ = static_cast<Item>(std::min(2, item + 1));
  if (command.submit) {
    switch (focused_) {
      case Item::Resume:
        return Choose(Choice::Resume);
      case Item::Settings:
        return Choose(Choice::Settings);
      case Item::Quit:
        return Choose(Choice::Quit);
    }
  }
  if (command.cancel) return Choose(Choice::Resume);
  return Choice::None;
}

PauseMenu::Choice PauseMenu::Draw(float surfaceWidth, float surfaceHeight) {
  if (!open_) return Choice::None;
  Choice choice = Choice::None;
  ScopedMenuCard card("##paused", surfaceWidth, surfaceHeight);
  const float scale = card.Scale();
  const ImVec2 button(260 * scale, 64 * scale);
  if (card.Visible()) {
    const char* title = "PAUSED";
    const float titleWidth = ImGui::CalcTextSize(title).x;
    ImGui::SetCursorPosX((ImGui::GetWindowSize().x - titleWidth) / 2);
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(ScopedHudStyle::kYellow.r, ScopedHudStyle::kYellow.g,
                                                ScopedHudStyle::kYellow.b, 1));
    ImGui::TextUnformatted(title);
    ImGui::PopStyleColor();
    ImGui::Spacing();

    if (ImGui::Button("RESUME", button)) choice = Choice::Resume;
    // Hover and focus ring both refer to the last ImGui item, so they must directly follow their
    // button. Hovering moves the shared focus, and keys continue from there.
    if (ImGui::IsItemHovered()) focused_ = Item::Resume;
    if (focused_ == Item::Resume) DrawFocusRingAroundLastItem();

    if (ImGui::Button("SETTINGS", button)) choice = Choice::Settings;
    if (ImGui::IsItemHovered()) focused_ = Item::Settings;
    if (focused_ == Item::Settings) DrawFocusRingAroundLastItem();

    const ImVec4 red(ScopedHudStyle::kRed.r, ScopedHudStyle::kRed.g, ScopedHudStyle::kRed.b, 1);
    ImGui::PushStyleColor(ImGuiCol_Button, red);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(red.x * 1.1f, red.y * 1.1f, red.z * 1.1f, 1));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(red.x * 0.8f, red.y * 0.8f, red.z * 0.8f, 1));
    if (ImGui::Button("QUIT", button)) choice = Choice::Quit;
    ImGui::PopStyleColor(3);
    if (ImGui::IsItemHovered()) focused_ = Item::Quit;
    if (focused_ == Item::Quit) DrawFocusRingAroundLastItem();
  }
  return Choose(choice);
}

}  // namespace render
