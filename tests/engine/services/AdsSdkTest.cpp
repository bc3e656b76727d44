/*
 * Runs ScriptedAds, an ad service that follows a script, and compares the notifications it raises
 * with expected logs. A Show call either ends at once or waits in a queue whose first entry is the
 * ad on screen. Waiting ads end through AdvanceFrame or through the matching Complete or Close
 * call, depending on the mode. A Listener attached to the three events turns each notification
 * into a line of text, so both content and order are compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/services/AdsSdk.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Writes every notification of `ads` into `log`: "rewarded Bike", "closed rewardedVideo Bike",
// "failed interstitial default".
struct Listener {
  Log log;
  // Called after the "rewarded" line is written, so whatever a nested request raises appears below
  // that line.
  std::function<void(Listener&, const std::string&)> onRewarded;  // runs inside the notification

  void Rewarded(const std::string& placement) {
    log.push_back("rewarded " + placement);
    if (onRewarded) onRewarded(*this, placement);
  }
  void Closed(const AdResult& r) {
    log.push_back("closed " + std::string(ToString(r.kind)) + " " + r.placement);
  }
  void Failed(const AdResult& r) {
    log.push_back("failed " + std::string(ToString(r.kind)) + " " + r.placement);
  }

  // The callbacks are bound to this object's address, so a listener must not be moved or destroyed
  // while the ads can still notify it.
  void Attach(AdsSdk& ads) {
    ads.onRewarded.Add(Callback<const std::string&>(this, &Listener::Rewarded));
    ads.onClosed.Add(Callback<const AdResult&>(this, &Listener::Closed));
    ads.onFailed.Add(Callback<const AdResult&>(this, &Listener::Failed));
  }
};

// One mode with the lines expected before and after the frames advance. Splitting them shows
// whether a notification came inside the Show call or later.
struct ModeCase {
  const char* what;
  ScriptedAdsMode mode;
  // Handed to the ScriptedAds constructor. The cases that wait for frames set it to 2, the others
  // leave it at 0.
  int32_t frames;
  Log atOnce;       // raised inside the two Show calls
  int framesToRun;  // then this many AdvanceFrame calls
  Log afterFrames;  // raised during them
};

TEST(ScriptedAds, EachModeEndsTheRequestsAsConfigured) {
  const ModeCase cases[] = {
      {"reward at once: watched to the end inside the call",
       ScriptedAdsMode::RewardAtOnce,
       0,
       {"rewarded Bike", "closed rewardedVideo Bike", "closed interstitial default"},
       3,
       {}},
      {"never: the video is closed before its end, nothing pays",
       ScriptedAdsMode::NeverReward,
       0,
       {"closed rewardedVideo Bike", "closed interstitial default"},
       3,
       {}},
      {"fail: nothing is shown",
       ScriptedAdsMode::Fail,
       0,
       {"failed rewardedVideo Bike", "failed interstitial default"},
       3,
       {}},
      {"after 2 frames each, one after the other: the interstitial waits behind the video",
       ScriptedAdsMode::RewardAfterFrames,
       2,
       {},
       3,
       {"rewarded Bike", "closed rewardedVideo Bike"}},
      {"after 2 frames each: four frames end both",
       ScriptedAdsMode::RewardAfterFrames,
       2,
       {},
       4,
       {"rewarded Bike", "closed rewardedVideo Bike", "closed interstitial default"}},
      {"manual: nothing ends by itself", ScriptedAdsMode::Manual, 0, {}, 10, {}},
  };
  for (const ModeCase& c : cases) {
    ScriptedAds ads(c.mode, c.frames);
    Listener listener;
    listener.Attach(ads);
    ads.ShowRewardedVideo("Bike");
    ads.ShowInterstitial("default");
    // Compared before a frame has passed and then cleared, so the second comparison sees just what
    // the frames raised.
    EXPECT_EQ(listener.log, c.atOnce) << c.what;
    listener.log.clear();
    // With 2 frames per ad, the video ends at frame 2 and the interstitial begins its own wait
    // only then, ending at frame 4. Three frames therefore leave it open.
    for (int i = 0; i < c.framesToRun; ++i) ads.AdvanceFrame();
    EXPECT_EQ(listener.log, c.afterFrames) << c.what;
    EXPECT_EQ(ads.Requests(),
              (std::vector<AdRequest>{{AdKind::RewardedVideo, "Bike"}, {AdKind::Interstitial, "default"}}))
        << c.what << ": every request is recorded, whatever became of it";
  }
}

// In manual mode the calls return whether they ended something. A call of the wrong kind, or one
// with no ad waiting, returns false and leaves the queue as it is.
TEST(ScriptedAds, AFrontEndEndsTheAdOnScreenOnlyWithTheMatchingCall) {
  ScriptedAds ads(ScriptedAdsMode::Manual);
  Listener listener;
  listener.Attach(ads);
  EXPECT_EQ(ads.PendingRequest(), nullptr);
  EXPECT_FALSE(ads.CompleteRewarded(true));

  ads.ShowRewardedVideo("Bike");
  ads.ShowInterstitial("default");
  // The queue now holds Bike, default and upgrade, and they must be ended in that order.
  ads.ShowRewardedVideo("upgrade");
  ASSERT_NE(ads.PendingRequest(), nullptr);
  EXPECT_EQ(*ads.PendingRequest(), (AdRequest{AdKind::RewardedVideo, "Bike"}));
  EXPECT_FALSE(ads.CloseInterstitial()) << "the video is on screen, not the interstitial";

  // Not watched to the end, so the log has a "closed" line for Bike but no "rewarded" line.
  EXPECT_TRUE(ads.CompleteRewarded(/*watchedToEnd=*/false));
  EXPECT_FALSE(ads.CompleteRewarded(true)) << "the interstitial is on screen now";
  EXPECT_TRUE(ads.CloseInterstitial());
  EXPECT_TRUE(ads.CompleteRewarded(/*watchedToEnd=*/true));
  EXPECT_EQ(ads.PendingRequest(), nullptr);
  EXPECT_EQ(listener.log, (Log{"closed rewardedVideo Bike", "closed interstitial default", "rewarded upgrade",
                               "closed rewardedVideo upgrade"}));
}

TEST(ScriptedAds, AListenerMayAskForTheNextAdFromInsideANotification) {
  struct Case {
    ScriptedAdsMode mode;
    Log expected;
  };
  const Case cases[] = {
      // The nested request runs inside the reward that caused it.
      {ScriptedAdsMode::RewardAtOnce,
       {"rewarded Bike", "rewarded upgrade", "closed rewardedVideo upgrade", "closed rewardedVideo Bike"}},
      // The nested request goes on screen once the first video has left it.
      {ScriptedAdsMode::Manual,
       {"rewarded Bike", "closed rewardedVideo Bike", "rewarded upgrade", "closed rewardedVideo upgrade"}},
  };
  for (const Case& c : cases) {
    ScriptedAds ads(c.mode);
    Listener listener;
    // Reacts to the first placement only. Answering "upgrade" as well would make the
    // reward-at-once mode request ads without end.
    listener.onRewarded = [&ads](Listener&, const std::string& placement) {
      if (placement == "Bike") ads.ShowRewardedVideo("upgrade");
    };
    listener.Attach(ads);
    ads.ShowRewardedVideo("Bike");
    // In manual mode this ends Bike, then the upgrade it asked for, and stops at the first false.
    // In reward-at-once mode nothing is waiting, so the first call already returns false.
    while (ads.CompleteRewarded(true)) {
    }
    EXPECT_EQ(listener.log, c.expected) << ToString(c.mode);
    EXPECT_EQ(ads.PendingCount(), 0u) << ToString(c.mode);
  }
}

}  // namespace
}  // namespace engine
