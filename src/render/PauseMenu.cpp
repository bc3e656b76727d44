/*
 * Draws the pause menu with ImGui and reports the button clicked, so Draw must run inside an ImGui
 * frame.
 */
#include "render/PauseMenu.h"

#include <imgui.h>

namespace render {

PauseMenu::Choice PauseMenu::Draw(float surfaceWidth, float surfaceHeight) {
  if (!open_) return Choice::None;
  // Dim the game behind the menu.
  ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), ImVec2(surfaceWidth, surfaceHeight),
                                                IM_COL32(0, 0, 0, 110));
  // The 0.5 pivot puts the window's own centre, not its corner, on the middle of the surface.
  ImGui::SetNextWindowPos(ImVec2(surfaceWidth / 2, surfaceHeight / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
  Choice choice = Choice::None;
  if (ImGui::Begin("Paused", nullptr, flags)) {
    ImGui::TextUnformatted("Paused");
    ImGui::Separator();
    if (ImGui::Button("Resume", ImVec2(180, 0))) choice = Choice::Resume;
    if (ImGui::Button("Quit", ImVec2(180, 0))) choice = Choice::Quit;
    ImGui::TextDisabled("Esc: resume");
  }
  // ImGui needs End for every Begin, even one that returned false.
  ImGui::End();
  // Quit leaves the menu open; acting on it is up to the caller.
  if (choice == Choice::Resume) open_ = false;
  return choice;
}

}  // namespace render
