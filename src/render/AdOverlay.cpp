/*
 * Puts the pending ad request on screen with ImGui and tells the ads service how it ended. Draw
 * runs the clock, draws the window and handles the button last. Advance and Close both fetch the
 * request through Current, which restarts the clock for a new request, and both call Ended before
 * they notify the service.
 */
#include "render/AdOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/services/AdsSdk.h"

namespace render {

bool AdOverlay::IsModal() const {
  return ads_.PendingRequest() != nullptr;
}

const engine::AdRequest* AdOverlay::Current() {
  const engine::AdRequest* request = ads_.PendingRequest();
  // Requests are told apart by address alone; Ended clears shown_, so a next ad at the same
  // address still starts from 0.
  if (request != shown_) {
    shown_ = request;
    elapsed_ = 0;
  }
  return request;
}

void AdOverlay::Ended() {
  shown_ = nullptr;
  elapsed_ = 0;
}

void AdOverlay::Advance(float wallSeconds) {
  const engine::AdRequest* request = Current();
  // The negated test drops a NaN step as well as zero and negative ones.
  if (!request || !(wallSeconds > 0)) return;
  elapsed_ += wallSeconds;
  // Two steps of 3 s reach 6, past the 5 s length, and end the video; the extra second is not
  // carried over to the next ad.
  if (request->kind == engine::AdKind::RewardedVideo && elapsed_ >= kVideoSeconds) {
    Ended();
    ads_.CompleteRewarded(/*watchedToEnd=*/true);  // raises the notifications: may queue the next ad
  }
}

void AdOverlay::Close() {
  const engine::AdRequest* request = Current();
  if (!request) return;
  // Both facts are taken first: Ended zeroes elapsed_, and the request is not read again once the
  // service is told.
  const bool watched = elapsed_ >= kVideoSeconds;
  const engine::AdKind kind = request->kind;
  Ended();
  if (kind == engine::AdKind::Interstitial) {
    ads_.CloseInterstitial();
  } else {
    ads_.CompleteRewarded(watched);
  }
}

float AdOverlay::Progress() const {
  const engine::AdRequest* request = ads_.PendingRequest();
  // This const method cannot restart the clock, so a request Current has not seen yet reports 0
  // instead of the previous ad's time.
  if (!request || request != shown_ || request->kind != engine::AdKind::RewardedVideo) return 0;
  return std::clamp(elapsed_ / kVideoSeconds, 0.0f, 1.0f);
}

void AdOverlay::Draw(const Viewport& surface, float wallSeconds) {
  Advance(wallSeconds);
  // Fetched after Advance, which may have ended one ad and let another become pending.
  const engine::AdRequest* request = Current();
  if (!request) return;
  const bool video = request->kind == engine::AdKind::RewardedVideo;

  // One window over the whole surface: it takes the pointer, so nothing reaches the game behind it.
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(ImVec2(surface.width, surface.height));
  ImGui::SetNextWindowBgAlpha(0.92f);
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus;
  bool close = false;
  if (ImGui::Begin("##ad", nullptr, flags)) {
    const float width = std::min(420.0f, surface.width - 40);
    ImGui::SetCursorPos(ImVec2((surface.width - width) / 2, surface.height * 0.38f));
    ImGui::BeginGroup();
    ImGui::TextUnformatted(video ? "Rewarded video" : "Advertisement");
    ImGui::TextDisabled("%s", request->placement.c_str());
    if (video) {
      const float left = std::max(0.0f, kVideoSeconds - elapsed_);
      ImGui::ProgressBar(Progress(), ImVec2(width, 0));
      // Rounded up: at 1.2 s elapsed, 3.8 s are left and the text says 4.
      ImGui::Text("Reward in %.0f s", std::ceil(left));
      close = ImGui::Button("Close (no reward)", ImVec2(width, 0));
    } else {
      close = ImGui::Button("Close", ImVec2(width, 0));
    }
    ImGui::EndGroup();
  }
  // ImGui requires End even when Begin returned false. Close waits until after it, as the drawing
  // above still reads the request.
  ImGui::End();
  if (close) Close();
}

}  // namespace render
