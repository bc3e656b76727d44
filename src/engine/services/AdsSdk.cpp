/*
 * Plays scripted ads in place of a real ad network. Each request is logged, then the current mode
 * ends it inside the call, fails it, or queues it; queued ads leave from the front, through the
 * frame countdown or a front end's call. Ads that count as shown all end in one function, which
 * raises the reward before the close.
 */
#include "engine/services/AdsSdk.h"

#include <ostream>
#include <utility>

namespace engine {

std::string_view ToString(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial:
      return "interstitial";
    case AdKind::RewardedVideo:
      return "rewardedVideo";
  }
  return "unknown";
}

std::string_view ToString(ScriptedAdsMode mode) {
  switch (mode) {
    case ScriptedAdsMode::RewardAtOnce:
      return "RewardAtOnce";
    case ScriptedAdsMode::RewardAfterFrames:
      return "RewardAfterFrames";
    case ScriptedAdsMode::NeverReward:
      return "NeverReward";
    case ScriptedAdsMode::Fail:
      return "Fail";
    case ScriptedAdsMode::Manual:
      return "Manual";
  }
  return "Unknown";
}

std::ostream& operator<<(std::ostream& out, const AdRequest& request) {
  return out << ToString(request.kind) << " \"" << request.placement << '"';
}

ScriptedAds::ScriptedAds(ScriptedAdsMode mode, int32_t frames) : mode_(mode), frames_(frames) {}

// Ads already queued keep the countdown that was copied into them when they were requested.
void ScriptedAds::SetMode(ScriptedAdsMode mode, int32_t frames) {
  mode_ = mode;
  frames_ = frames;
}

void ScriptedAds::ShowInterstitial(std::string_view placement) {
  Show(AdKind::Interstitial, placement);
}

void ScriptedAds::ShowRewardedVideo(std::string_view placement) {
  Show(AdKind::RewardedVideo, placement);
}

void ScriptedAds::Show(AdKind kind, std::string_view placement) {
  AdRequest request{kind, std::string(placement)};
  // Logged before the mode is looked at, so failed requests are kept too. It must be a copy, as
  // some branches below move from `request`.
  requests_.push_back(request);
  switch (mode_) {
    case ScriptedAdsMode::RewardAtOnce:
      Finish(request, /*watchedToEnd=*/true);
      return;
    case ScriptedAdsMode::NeverReward:
      Finish(request, /*watchedToEnd=*/false);
      return;
    case ScriptedAdsMode::Fail:
      onFailed.Raise(AdResult{kind, std::move(request.placement), "no ad to show (scripted)"});
      return;
    case ScriptedAdsMode::RewardAfterFrames:
      // With 0 frames and an empty queue the ad ends here. Behind another ad it waits its turn and
      // gets 1 frame, since a negative count would mean waiting for the front end.
      if (frames_ <= 0 && pending_.empty()) {
        Finish(request, /*watchedToEnd=*/true);
        return;
      }
      pending_.push_back(Pending{std::move(request), frames_ > 0 ? frames_ : 1});
      return;
    case ScriptedAdsMode::Manual:
      pending_.push_back(Pending{std::move(request), -1});
      return;
  }
}

void ScriptedAds::AdvanceFrame() {
  if (pending_.empty()) return;
  Pending& front = pending_.front();
  if (front.framesLeft < 0) return;  // waits for the front end
  // A count of 3 goes 2, 1, 0 and ends on the third call; the next ad starts counting on the call
  // after that. EndFront destroys `front`, so nothing may use it afterwards.
  if (--front.framesLeft <= 0) EndFront(/*watchedToEnd=*/true);
}

const AdRequest* ScriptedAds::PendingRequest() const {
  return pending_.empty() ? nullptr : &pending_.front().request;
}

bool ScriptedAds::CompleteRewarded(bool watchedToEnd) {
  if (pending_.empty() || pending_.front().request.kind != AdKind::RewardedVideo) return false;
  EndFront(watchedToEnd);
  return true;
}

bool ScriptedAds::CloseInterstitial() {
  if (pending_.empty() || pending_.front().request.kind != AdKind::Interstitial) return false;
  EndFront(/*watchedToEnd=*/true);
  return true;
}

void ScriptedAds::EndFront(bool watchedToEnd) {
  // Moved out first because pop_front destroys the entry that Finish still needs.
  const AdRequest request = std::move(pending_.front().request);
  pending_.pop_front();
  Finish(request, watchedToEnd);
}

// `watchedToEnd` makes no difference for an interstitial.
void ScriptedAds::Finish(const AdRequest& request, bool watchedToEnd) {
  if (request.kind == AdKind::RewardedVideo && watchedToEnd) onRewarded.Raise(request.placement);
  onClosed.Raise(AdResult{request.kind, request.placement, {}});
}

}  // namespace engine
