#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Callback.h"

namespace engine {

enum class AdKind : int32_t { Interstitial, RewardedVideo };
std::string_view ToString(AdKind kind);

// One ad the game asked for.
struct AdRequest {
  AdKind kind = AdKind::Interstitial;
  std::string placement;

  bool operator==(const AdRequest&) const = default;
};
std::ostream& operator<<(std::ostream& out, const AdRequest& request);  // for test messages

// How an ad ended, carried by AdsSdk::onClosed and onFailed.
struct AdResult {
  AdKind kind = AdKind::Interstitial;
  std::string placement;
  std::string reason;  // onFailed only: why nothing was shown
};

// The publisher's ads SDK, a platform service. The game asks for an ad by placement and hears back
// through the events below; it never asks whether an ad is available. Main thread only: every
// notification is raised on the main thread, possibly from inside the Show call that caused it, so a
// listener must be registered before it asks.
class AdsSdk {
 public:
  AdsSdk() = default;
  AdsSdk(const AdsSdk&) = delete;
  AdsSdk& operator=(const AdsSdk&) = delete;
  virtual ~AdsSdk() = default;

  // A full-screen ad. One that cannot be shown raises onFailed; one that was shown raises onClosed.
  virtual void ShowInterstitial(std::string_view placement) = 0;
  // A video that pays the player when watched to its end: onRewarded (with this placement), then
  // onClosed. Closed early: onClosed only. Not shown: onFailed.
  virtual void ShowRewardedVideo(std::string_view placement) = 0;

  Event<const std::string&> onRewarded;  // the placement of the rewarded video that paid out
  Event<const AdResult&> onClosed;       // an ad left the screen
  Event<const AdResult&> onFailed;       // an ad could not be shown
};

// What a ScriptedAds does with each request.
enum class ScriptedAdsMode : int32_t {
  RewardAtOnce,       // every ad plays to its end inside the Show call
  RewardAfterFrames,  // ads go on screen one after the other and end, watched, after N frames each
  NeverReward,        // every ad is closed at once; a rewarded video before its end (no reward)
  Fail,               // nothing can be shown: onFailed at once
  Manual,             // ads stay on screen, one after the other, until a front end ends them
};
std::string_view ToString(ScriptedAdsMode mode);

// The ads SDK of headless runs and tests, and the model behind the desktop's ad overlay (Manual mode:
// the overlay draws PendingRequest() and calls CompleteRewarded / CloseInterstitial). Records every
// request. Ads that wait (RewardAfterFrames, Manual) queue: only the oldest is on screen; the others
// follow it in request order. Changing the mode affects later requests only.
class ScriptedAds final : public AdsSdk {
 public:
  // `frames`: frames each ad stays on screen in RewardAfterFrames mode (0 or less: it ends at once).
  explicit ScriptedAds(ScriptedAdsMode mode = ScriptedAdsMode::RewardAtOnce, int32_t frames = 0);

  void SetMode(ScriptedAdsMode mode, int32_t frames = 0);
  ScriptedAdsMode Mode() const { return mode_; }

  void ShowInterstitial(std::string_view placement) override;
  void ShowRewardedVideo(std::string_view placement) override;

  // Once per frame, from the loop that owns this SDK: counts down the ad on screen in
  // RewardAfterFrames mode and ends it, watched, when its frames are used up.
  void AdvanceFrame();

  // The ad on screen (the oldest one not yet ended); null when none.
  const AdRequest* PendingRequest() const;
  size_t PendingCount() const { return pending_.size(); }
  // Ends the rewarded video on screen: onRewarded first when `watchedToEnd`, then onClosed. False (and
  // nothing happens) when the ad on screen is not a rewarded video or there is none.
  bool CompleteRewarded(bool watchedToEnd);
  // Closes the interstitial on screen. False when the ad on screen is not an interstitial or there is none.
  bool CloseInterstitial();

  // Every request, in order, whatever became of it.
  const std::vector<AdRequest>& Requests() const { return requests_; }
  void ClearRequests() { requests_.clear(); }

 private:
  struct Pending {
    AdRequest request;
    int32_t framesLeft = -1;  // frames until it ends by itself; -1: it waits for the front end
  };

  void Show(AdKind kind, std::string_view placement);
  // Removes the ad on screen, then raises its notifications (a listener may ask for the next ad).
  void EndFront(bool watchedToEnd);
  void Finish(const AdRequest& request, bool watchedToEnd);

  ScriptedAdsMode mode_;
  int32_t frames_;
  std::deque<Pending> pending_;
  std::vector<AdRequest> requests_;
};

}  // namespace engine
