/*
 * Collects notices from a callback and shows them in one ImGui window until time runs out or the
 * player closes it. Each Draw call first runs Advance, which takes new notices and counts down, so
 * a second call in a frame would spend the time twice. The timer, the OK button and Navigate all
 * end in Dismiss.
 */
#include "render/NoticePanel.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "render/HudStyle.h"

namespace render {

void NoticePanel::Advance(float wallSeconds) {
  if (source_) {
    const std::vector<std::string> all = source_();
    // The source returns its whole list each time; with seen_ at 2 and 3 entries, only the last is
    // appended.
    if (all.size() > seen_) {
      shown_.insert(shown_.end(), all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
      seen_ = all.size();
      // One timer serves the whole panel, so older notices still showing get the full time again.
      left_ = kShowSeconds;
      return;  // a new notice gets its full time from the frame it appears
    }
  }
  if (shown_.empty() || !(wallSeconds > 0)) {
    return;
  }
  left_ -= wallSeconds;
  if (left_ <= 0) {
    Dismiss();
  }
}

// Leaves seen_ alone, so dismissed notices are not collected again.
void NoticePanel::Dismiss() {
  shown_.clear();
  left_ = 0;
}

bool NoticePanel::Navigate(const engine::NavReader::Command& command) {
  if (shown_.empty() || !command.submit) return false;
  Dismiss();
  return true;
}

void NoticePanel::Draw(const Viewport& surface, float wallSeconds) {
  Advance(wallSeconds);
  if (shown_.empty()) {
    return;
  }
  // A 1920x1080 surface gives 1.5, and so a width of 960.
  const float scale = std::clamp(std::min(surface.width, surface.height) / 720.0f, 0.6f, 2.5f);
  ScopedHudStyle style(scale);
  const float width = std::min(640.0f * scale, surface.width - 24);
  // Under the HUD's top corners and the mission banner: a notice must not hide the level or the money.
  ImGui::SetNextWindowPos(ImVec2(surface.width / 2, surface.height * 0.3f), ImGuiCond_Always,
                          ImVec2(0.5f, 0));
  ImGui::SetNextWindowSize(ImVec2(width, 0));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoFocusOnAppearing;
  bool dismiss = false;
  if (ImGui::Begin("##notices", nullptr, flags)) {
    ImGui::SetWindowFontScale(style.FontScaleFor(0.75f * scale));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::TextUnformatted("YOUR SAVE");
    ImGui::PopStyleColor();
    ImGui::Separator();
    ImGui::PushTextWrapPos(0);
    for (const std::string& notice : shown_) {
      ImGui::TextUnformatted(notice.c_str());
    }
    ImGui::PopTextWrapPos();
    dismiss = ImGui::Button("OK", ImVec2(140 * scale, 0));
    DrawFocusRingAroundLastItem();
  }
  // ImGui requires End even when Begin returned false.
  ImGui::End();
  if (dismiss) {
    Dismiss();
  }
}

bool ShowStartupError(const std::string& title, const std::string& message) {
  // SDL returns 0 on success; the null parent means no window is needed.
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace render
