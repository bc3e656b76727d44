// The ad screens over the ads stand-in: a rewarded video pays only when watched to its end, closing it
// early pays nothing, an interstitial waits for its close button, and queued ads follow with a fresh
// clock.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/services/AdsSdk.h"
#include "render/AdOverlay.h"

namespace render::test {
namespace {

class AdOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ads_.onRewarded.Add(engine::Callback<const std::string&>::Function(
        [this](const std::string& p) { events_.push_back("rewarded " + p); }));
    ads_.onClosed.Add(engine::Callback<const engine::AdResult&>::Function(
        [this](const engine::AdResult& r) { events_.push_back("closed " + r.placement); }));
  }
  // `seconds` of wall time in frames of 1/60 s.
  void Play(float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) overlay_.Advance(1.0f / 60);
  }

  engine::ScriptedAds ads_{engine::ScriptedAdsMode::Manual};
  AdOverlay overlay_{ads_};
  std::vector<std::string> events_;
};

TEST_F(AdOverlayTest, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
  ads_.ShowRewardedVideo("double_money");
  EXPECT_TRUE(overlay_.IsModal());
  Play(AdOverlay::kVideoSeconds - 0.5f);
  EXPECT_TRUE(events_.empty());
  EXPECT_GT(overlay_.Progress(), 0.8f);
  Play(1);
  EXPECT_EQ(events_, (std::vector<std::string>{"rewarded double_money", "closed double_money"}));
  EXPECT_FALSE(overlay_.IsModal());
}

TEST_F(AdOverlayTest, ClosingAVideoEarlyPaysNothing) {
  ads_.ShowRewardedVideo("free_rope");
  Play(2);
  overlay_.Close();
  EXPECT_EQ(events_, (std::vector<std::string>{"closed free_rope"}));
  EXPECT_FALSE(overlay_.IsModal());
}

TEST_F(AdOverlayTest, InterstitialWaitsForItsCloseButton) {
  ads_.ShowInterstitial("level_end");
  Play(30);
  EXPECT_TRUE(overlay_.IsModal());
  EXPECT_EQ(overlay_.Progress(), 0);
  overlay_.Close();
  EXPECT_EQ(events_, (std::vector<std::string>{"closed level_end"}));
}

TEST_F(AdOverlayTest, QueuedAdsFollowWithAFreshClock) {
  ads_.ShowRewardedVideo("first");
  ads_.ShowRewardedVideo("second");
  Play(AdOverlay::kVideoSeconds + 0.1f);
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_TRUE(overlay_.IsModal());
  overlay_.Advance(0.01f);
  EXPECT_LT(overlay_.Progress(), 0.05f);  // the second video starts from its beginning
  overlay_.Close();
  EXPECT_EQ(events_.back(), "closed second");
}

}  // namespace
}  // namespace render::test
