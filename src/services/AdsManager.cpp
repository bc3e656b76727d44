#include "services/AdsManager.h"

#include <utility>

#include "core/GameManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/SaveStore.h"
#include "services/AdPlacements.h"
#include "services/AnalyticsManager.h"

namespace {
constinit engine::InstanceSlot<AdsManager> s_instance;
}  // namespace

AdsManager* AdsManager::Instance() {
  return s_instance.Get();
}

void AdsManager::Describe(engine::Describer<AdsManager>& d) {
  d.Field("_adFrequencySeconds", &AdsManager::_adFrequencySeconds)
      .Field("_onTutorialFinishedEventChannel", &AdsManager::_onTutorialFinishedEventChannel)
      .Field("keySaving", &AdsManager::keySaving)
      .Field("_keySavingISCount", &AdsManager::_keySavingISCount)
      .Operation("EnableShowingAds", &AdsManager::EnableShowingAds)
      .Operation("DisableShowingAds", &AdsManager::DisableShowingAds)
      .Operation("ShowInterstitial", &AdsManager::ShowInterstitial)
      .Operation("ResetAdTimer", &AdsManager::ResetAdTimer);
}

void AdsManager::Awake() {
  s_instance.Claim(this);
}

void AdsManager::OnDestroy() {
  Unsubscribe();
  s_instance.Release(this);
}

void AdsManager::OnEnable() {
  if (_onTutorialFinishedEventChannel) {
    _subscriptions.Add(_onTutorialFinishedEventChannel->Subscribe(this, &AdsManager::OnTutorialFinished));
  }
}

void AdsManager::OnDisable() {
  _subscriptions.Reset();
}

void AdsManager::Start() {
  if (engine::SaveStore* store = GetServices().saveStore) {
    isTutorial = store->LoadChecked(keySaving, true);
    _counterISAds = store->LoadChecked(_keySavingISCount, int32_t{0}, engine::SaveAtLeast{0});
  }
  _secSinceLastAd = 0;
  lastSample = 0.0;
}

void AdsManager::FixedUpdate(float /*fixedDeltaTime*/) {
  if (isTutorial) return;
  // Compared in whole ticks: a difference of doubles could read 0.99999... and delay the count a step.
  const int64_t now = GetTime().NowTicks();
  if (now - engine::Time::ToTicks(lastSample) < engine::Time::kTicksPerSecond) return;
  if (IsInterstitialTime()) {
    // Forbidden: nothing changes, so the test repeats every step and the ad comes once ads are allowed.
    if (!_isAdForbidden) ShowInterstitial();
    // lastSample stays: the first count after an ad comes on the next fixed step.
    return;
  }
  lastSample = engine::Time::ToSeconds(now);
  ++_secSinceLastAd;
}

void AdsManager::ShowInterstitial() {
  // Counted whether or not the SDK can show one: the request is what is reported.
  if (engine::AdsSdk* sdk = GetServices().ads) sdk->ShowInterstitial(AdPlacements::kInterstitial);
  _secSinceLastAd = 0;
  ++_counterISAds;
  if (AnalyticsManager* analytics = AnalyticsManager::Instance())
    analytics->OnAdWatchInterstitial(_counterISAds);
  engine::SaveStore* store = GetServices().saveStore;
  if (!store || store->Save(_keySavingISCount, _counterISAds) != engine::SaveResult::Ok) {
    ReportSavingError("interstitial counter");
  }
}

void AdsManager::OnTutorialFinished() {
  if (!isTutorial) return;
  isTutorial = false;
  engine::SaveStore* store = GetServices().saveStore;
  if (!store || store->Save(keySaving, false) != engine::SaveResult::Ok)
    ReportSavingError("ads tutorial state");
  ShowInterstitial();
}

void AdsManager::EnableShowingAds() {
  _isAdForbidden = false;
}

void AdsManager::DisableShowingAds() {
  _isAdForbidden = true;
}

void AdsManager::ResetAdTimer() {
  _secSinceLastAd = 0;
}

void AdsManager::ShowRewardedVideo(const std::string& placeName, engine::Callback<> onRewarded) {
  _callbackOnRewarded = std::move(onRewarded);
  _rewardedPlacement = placeName;
  engine::AdsSdk* sdk = GetServices().ads;
  if (!sdk) return;  // no ads in this run: the video never pays
  // Subscribed before asking: an SDK may pay out from inside the call.
  if (!_isRewardSubscribed) {
    sdk->onRewarded.Add(engine::Callback<const std::string&>(this, &AdsManager::OnRewardedVideoRewarded));
    _isRewardSubscribed = true;
  }
  sdk->ShowRewardedVideo(placeName);
}

void AdsManager::OnRewardedVideoRewarded(const std::string& placement) {
  // A reward for a placement other than the last request's (a late reward of an earlier video) does not
  // pay the feature that asked last.
  if (!_isRewardSubscribed || placement != _rewardedPlacement) return;
  // Released before the callback runs, so that a callback asking for another video keeps its own
  // subscription and callback.
  engine::Callback<> callback = std::exchange(_callbackOnRewarded, {});
  Unsubscribe();
  callback();
  _secSinceLastAd = 0;  // a rewarded video postpones the next interstitial by a full period
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->OnAdWatchReward(placement);
}

void AdsManager::Unsubscribe() {
  if (!_isRewardSubscribed) return;
  _isRewardSubscribed = false;
  if (engine::AdsSdk* sdk = GetServices().ads) {
    sdk->onRewarded.Remove(engine::Callback<const std::string&>(this, &AdsManager::OnRewardedVideoRewarded));
  }
}

void AdsManager::ReportSavingError(const std::string& moduleName) const {
  if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError(moduleName);
}
