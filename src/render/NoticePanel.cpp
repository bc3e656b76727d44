#include "render/NoticePanel.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

namespace render {

void NoticePanel::Advance(float wallSeconds) {
  if (source_) {
    const std::vector<std::string> all = source_();
    if (all.size() > seen_) {
      shown_.insert(shown_.end(), all.begin() + static_cast<std::ptrdiff_t>(seen_), all.end());
      seen_ = all.size();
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

void NoticePanel::Dismiss() {
  shown_.clear();
  left_ = 0;
}

void NoticePanel::Draw(const Viewport& surface, float wallSeconds) {
  Advance(wallSeconds);
  if (shown_.empty()) {
    return;
  }
  const float width = std::min(560.0f, surface.width - 24);
  ImGui::SetNextWindowPos(ImVec2(surface.width / 2, 12), ImGuiCond_Always, ImVec2(0.5f, 0));
  ImGui::SetNextWindowSize(ImVec2(width, 0));
  ImGui::SetNextWindowBgAlpha(0.9f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoFocusOnAppearing;
  bool dismiss = false;
  if (ImGui::Begin("##notices", nullptr, flags)) {
    ImGui::TextUnformatted("Your save");
    ImGui::Separator();
    ImGui::PushTextWrapPos(width - 16);
    for (const std::string& notice : shown_) {
      ImGui::TextUnformatted(notice.c_str());
    }
    ImGui::PopTextWrapPos();
    dismiss = ImGui::Button("OK", ImVec2(120, 0));
  }
  ImGui::End();
  if (dismiss) {
    Dismiss();
  }
}

bool ShowStartupError(const std::string& title, const std::string& message) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

}  // namespace render
