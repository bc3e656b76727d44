#pragma once

#include <cstdint>
#include <string>

#include "core/EventChannels.h"
#include "engine/core/Callback.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// Decides when an interstitial is shown and runs the rewarded videos that features offer (the bike
// station, the upgrade buttons). One per scene; reach it through Instance() from Start onwards.
//
// Interstitials: none while the tutorial lasts (until the tutorial-finished channel is raised, once per
// install); then one every _adFrequencySeconds one-second counts of game time, held back while some
// feature forbids ads and shown on the first fixed step after they are allowed again. Each request is
// counted and the count saved, so the analytics numbers continue across launches.
// Rewarded videos: the last request's callback is paid once, only by the SDK's reward for that
// request's placement.
class AdsManager : public engine::Component {
 public:
  // The scene's ads manager, or null when there is none.
  static AdsManager* Instance();

  static void Describe(engine::Describer<AdsManager>& d);

  // --- settings ---
  int32_t _adFrequencySeconds = 100;                              // one-second counts between interstitials
  VoidEventChannelSO* _onTutorialFinishedEventChannel = nullptr;  // the missions' tutorial is over
  std::string keySaving = "isTutorial";                           // save key of the tutorial flag
  std::string _keySavingISCount = "is";                           // save key of the interstitial counter

  // Asks the SDK for a rewarded video at `placeName`. `onRewarded` replaces the callback of any earlier
  // request and runs once, when the SDK reports that this placement's video paid out; a video closed
  // early, or one that cannot be shown, never pays. A callback whose receiver was destroyed is skipped.
  void ShowRewardedVideo(const std::string& placeName, engine::Callback<> onRewarded);

  // Allow / forbid interstitials (upgrade menus, zone upgrades, the unlock sequence, the bike station).
  // Not counted: one Enable undoes any number of Disables. Not saved.
  void EnableShowingAds();
  void DisableShowingAds();

  // Restarts the count towards the next interstitial.
  void ResetAdTimer();
  bool IsInterstitialTime() const { return _secSinceLastAd >= _adFrequencySeconds; }
  // Shows an interstitial now (no availability check), restarts the count, counts and saves the request
  // and reports it to analytics. A failed save of the counter is reported as "interstitial counter".
  void ShowInterstitial();

  // --- read-only state ---
  bool IsTutorial() const { return isTutorial; }
  bool IsAdForbidden() const { return _isAdForbidden; }
  int32_t CounterISAds() const { return _counterISAds; }
  int32_t SecSinceLastAd() const { return _secSinceLastAd; }
  // A rewarded video was asked for and has not paid out yet.
  bool IsRewardPending() const { return _isRewardSubscribed; }

  void Awake() override;
  void OnEnable() override;
  // Loads the tutorial flag and the interstitial counter; the count towards the next interstitial
  // starts from zero at every launch.
  void Start() override;
  // The one-second count and the interstitial it leads to.
  void FixedUpdate(float fixedDeltaTime) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The tutorial-finished channel: ends the tutorial for good and shows an interstitial at once, whether
  // ads are forbidden or not. Later raises do nothing.
  void OnTutorialFinished();
  // The SDK's reward notification.
  void OnRewardedVideoRewarded(const std::string& placement);
  void Unsubscribe();
  void ReportSavingError(const std::string& moduleName) const;

  int32_t _secSinceLastAd = 0;  // one-second counts since the last ad
  double lastSample = 0.0;      // game time of the last count
  bool isTutorial = true;       // saved; interstitials are off until the tutorial is over
  bool _isAdForbidden = false;
  int32_t _counterISAds = 0;  // saved; interstitials requested since the first start
  engine::Callback<> _callbackOnRewarded;
  std::string _rewardedPlacement;        // the placement of the request _callbackOnRewarded belongs to
  bool _isRewardSubscribed = false;      // this manager listens to the SDK's reward notification
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
