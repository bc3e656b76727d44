/*
 * Checks when the ads manager requests interstitials, when a rewarded video pays its callback, and
 * what gets saved and reported on the way. A test prepares the save, spawns the manager, advances
 * game time in fixed steps, then compares the requests recorded by the scripted ads service, the
 * design events and the manager's counters. Interstitials are driven by the clock or by the
 * tutorial-finished channel, while rewards come back through the ads service's onRewarded event.
 * The save has to be written before SpawnAds, because the manager's Start runs inside it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "engine/services/AdsSdk.h"
#include "game/services/ServicesFixture.h"
#include "services/AdPlacements.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"

namespace game::test {
namespace {

using engine::AdKind;
using engine::AdRequest;
using engine::ScriptedAdsMode;

// One over the 0.02 s fixed step. RunUntil converts seconds to steps with it, so it has to change
// together with the scene's step length.
constexpr int kStepsPerSecond = 50;

// What a feature does when its video pays out.
struct Payee : engine::Component {
  // A count rather than a flag, so that a reward paid twice shows up as 2.
  int paid = 0;
  void Pay() { ++paid; }
  engine::Callback<> OnRewarded() { return engine::Callback<>(this, &Payee::Pay); }
};

class AdsManagerTest : public ServicesFixture {
 protected:
  // Both managers are needed before an ads manager saves or sends events. A test that unloads the
  // scene and then looks at events or errors again has to spawn them anew.
  AdsManagerTest() {
    Spawn<GameManager>("Game");  // reports failed saves
    Spawn<AnalyticsManager>("Analytics");
  }

  // The ads manager as a scene sets it up; `savedTutorial`: the tutorial flag left by an earlier launch
  // (none: a first launch).
  AdsManager& SpawnAds(std::optional<bool> savedTutorial, int32_t frequency = 100) {
    // Without a value no key is written, which keeps a first launch distinct from a saved false.
    if (savedTutorial) savedData.Save("isTutorial", *savedTutorial);
    AdsManager& manager = Spawn<AdsManager>("Ads", [&](AdsManager& m) {
      m._adFrequencySeconds = frequency;
      m._onTutorialFinishedEventChannel = &tutorialFinished;
    });
    scene.AdvanceFixedSteps(1);  // Start, and the first fixed step
    return manager;
  }

  // Steps until game time reaches `seconds` (the fixture starts at 0; one step is 0.02 s).
  void RunUntil(double seconds) {
    // Rounded, not truncated: 100.98 * 50 may land just below 5049 in floating point, and a lost
    // step would break the checks that are exact to one step.
    const int64_t step = std::lround(seconds * kStepsPerSecond);
    // The target is absolute, so the step already made by SpawnAds is counted: RunUntil(101.0)
    // right after it on a new scene advances 5050 - 1 = 5049 steps. The target must not lie in the
    // past.
    scene.AdvanceFixedSteps(static_cast<int>(step - scene.GetTime().FixedStepCount()));
  }

  int Interstitials() const {
    int count = 0;
    for (const AdRequest& r : ads.Requests()) count += r.kind == AdKind::Interstitial ? 1 : 0;
    return count;
  }
  std::vector<std::string> AdEvents() const {
    std::vector<std::string> names;
    for (const std::string& name : analytics.DesignEventNames()) {
      // rfind with position 0 matches at the start of the name only, so other design events that
      // merely contain the text are left out.
      if (name.rfind("ads:", 0) == 0) names.push_back(name);
    }
    return names;
  }

  VoidEventChannelSO tutorialFinished;
};

// One launch per case: game time starts at 0, as it does when the game is opened.
struct FrequencyCase {
  int32_t frequency;
  int32_t savedCounter;  // -1: nothing saved
};

// GoogleTest finds this by argument-dependent lookup and prints it for a failing case instead of
// the raw bytes.
void PrintTo(const FrequencyCase& c, std::ostream* out) {
  *out << "every " << c.frequency << " s, saved counter " << c.savedCounter;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class InterstitialFrequencyTest : public AdsManagerTest,
                                  public ::testing::WithParamInterface<FrequencyCase> {};

TEST_P(InterstitialFrequencyTest, InterstitialsComeEveryPeriodAndTheirCounterContinuesAcrossLaunches) {
  // The count starts with the first full second after start; the ad is shown on the first step after
  // the count has reached the period and another second has begun; the count then restarts on the very
  // next step. So the first ad comes at F + 1 s, the next one F + 0.02 s later.
  const FrequencyCase c = GetParam();
  if (c.savedCounter >= 0) savedData.Save("is", c.savedCounter);
  AdsManager& manager = SpawnAds(/*savedTutorial=*/false, c.frequency);
  // Nothing saved counts as 0, so the first ad ever is number 1; a saved 7 makes the next two 8
  // and 9.
  const int32_t before = c.savedCounter < 0 ? 0 : c.savedCounter;
  const double first = c.frequency + 1.0;
  // For a period of 3 s the ads fall at 4.00 s and 7.02 s, for 100 s at 101.00 s and 201.02 s.
  const double second = first + c.frequency + 0.02;

  // Each ad is checked one step before it is due and on the step itself, so a shift of a single
  // step in either direction fails.
  RunUntil(first - 0.02);
  EXPECT_EQ(Interstitials(), 0);
  RunUntil(first);
  EXPECT_EQ(Interstitials(), 1);
  RunUntil(second - 0.02);
  EXPECT_EQ(Interstitials(), 1);
  RunUntil(second);
  EXPECT_EQ(Interstitials(), 2);

  EXPECT_EQ(ads.Requests().back(), (AdRequest{AdKind::Interstitial, "default"}));
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{"ads:interstitial:" + std::to_string(before + 1),
                                                  "ads:interstitial:" + std::to_string(before + 2)}));
  // The default of -1 can't equal an expected counter, so a key that was never written fails too.
  EXPECT_EQ(savedData.LoadOr("is", int32_t{-1}), before + 2);
  EXPECT_EQ(manager.CounterISAds(), before + 2);
}

INSTANTIATE_TEST_SUITE_P(AdsManager, InterstitialFrequencyTest,
                         ::testing::Values(FrequencyCase{100, -1}, FrequencyCase{3, 7}, FrequencyCase{1, 0}),
                         [](const ::testing::TestParamInfo<FrequencyCase>& tested) {
                           // Test names may hold only letters, digits and underscores, so the -1
                           // becomes "None", as in Every100sSavedNone.
                           const FrequencyCase& c = tested.param;
                           return "Every" + std::to_string(c.frequency) + "sSaved" +
                                  (c.savedCounter < 0 ? std::string("None") : std::to_string(c.savedCounter));
                         });

TEST_F(AdsManagerTest, TheSavedTutorialStateDecidesWhetherInterstitialsRun) {
  struct Case {
    const char* what;
    std::optional<bool> saved;
    int expected;
  };
  const Case cases[] = {
      {"a first launch is in the tutorial", std::nullopt, 0},
      {"a tutorial not yet finished", true, 0},
      {"a tutorial finished in an earlier launch", false, 3},
  };
  for (const Case& c : cases) {
    AdsManager& manager = SpawnAds(c.saved);
    // Relative to the current time, because the clock need not be back at 0 for the later cases.
    // With the period of 100 s, ads come about 101, 201 and 301 s after the start and the fourth
    // would need 401 s, so 350 s gives three.
    RunUntil(scene.GetTime().Now() + 350.0);
    EXPECT_EQ(Interstitials(), c.expected) << c.what;
    EXPECT_EQ(manager.IsTutorial(), c.expected == 0) << c.what;
    scene.Unload();
    ads.ClearRequests();
    // Drops the tutorial flag and the ad counter, so that the next case starts from its own saved
    // state.
    savedData.DeleteSaveFile();
  }
}

TEST_F(AdsManagerTest, FinishingTheTutorialShowsAnInterstitialAtOnceEvenWhenAdsAreForbidden) {
  AdsManager& manager = SpawnAds(std::nullopt);
  // Two and a half periods, long enough for a running count to have shown an ad.
  RunUntil(250.0);
  EXPECT_EQ(Interstitials(), 0) << "no interstitial in the tutorial";
  manager.DisableShowingAds();  // an upgrade menu is open

  // No step is advanced before the check, so the request has to be made inside RaiseEvent itself,
  // not by the clock.
  tutorialFinished.RaiseEvent();
  EXPECT_EQ(Interstitials(), 1);
  EXPECT_FALSE(manager.IsTutorial());
  EXPECT_EQ(savedData.LoadOr("isTutorial", true), false) << "for good";
  tutorialFinished.RaiseEvent();
  EXPECT_EQ(Interstitials(), 1) << "later raises do nothing";
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{"ads:interstitial:1"}));
  EXPECT_EQ(manager.SecSinceLastAd(), 0);
}

TEST_F(AdsManagerTest, AnInterstitialHeldBackByAForbiddingFeatureComesOnTheFirstStepItIsAllowed) {
  AdsManager& manager = SpawnAds(/*savedTutorial=*/false);
  RunUntil(50.0);
  manager.DisableShowingAds();
  // The count passes the period of 100 s while ads are forbidden. It is neither dropped nor
  // restarted, so the ad stays due.
  RunUntil(180.0);
  EXPECT_EQ(Interstitials(), 0);
  EXPECT_TRUE(manager.IsInterstitialTime());
  manager.EnableShowingAds();
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(Interstitials(), 1);
  EXPECT_FALSE(manager.IsInterstitialTime());
}

TEST_F(AdsManagerTest, AFailedSaveIsReportedAndTheCountersInMemoryStay) {
  struct Case {
    const char* key;
    const char* message;
  };
  const Case cases[] = {{"is", "Unable to save interstitial counter"},
                        {"isTutorial", "Unable to save ads tutorial state"}};
  for (const Case& c : cases) {
    store.FailSavesOf(c.key);
    AdsManager& manager = SpawnAds(std::nullopt);
    // One raise saves both the interstitial counter and the tutorial state. Just one of the two
    // keys fails per case, so exactly one message is expected.
    tutorialFinished.RaiseEvent();
    EXPECT_EQ(analytics.ErrorMessages(), (std::vector<std::string>{c.message})) << c.key;
    EXPECT_EQ(manager.CounterISAds(), 1) << c.key;
    EXPECT_FALSE(manager.IsTutorial()) << c.key;
    scene.Unload();
    // The failure has to be lifted before the next case, which expects the message of its own key
    // alone.
    store.ClearFailures();
    analytics.Clear();
    savedData.DeleteSaveFile();
    Spawn<GameManager>("Game");
    Spawn<AnalyticsManager>("Analytics");
  }
}

TEST_F(AdsManagerTest, ARewardPaysOnlyAVideoWatchedToTheEnd) {
  struct Case {
    ScriptedAdsMode mode;
    int paid;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {ScriptedAdsMode::RewardAtOnce, 1, {"ads:reward:Bike"}},
      {ScriptedAdsMode::NeverReward, 0, {}},
      {ScriptedAdsMode::Fail, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::ToString(c.mode)));
    ads.SetMode(c.mode);
    AdsManager& manager = SpawnAds(/*savedTutorial=*/false);
    Payee& bike = Spawn<Payee>("Bike");
    // Stays below the period of 100 s, so no interstitial resets the count or adds an event before
    // the video is asked for.
    RunUntil(scene.GetTime().Now() + 60.0);
    const int32_t counted = manager.SecSinceLastAd();
    // Guards the check below: with a count near 0, a restart could not be told from no change.
    ASSERT_GT(counted, 50);
    manager.ShowRewardedVideo(std::string(AdPlacements::kBike), bike.OnRewarded());
    EXPECT_EQ(bike.paid, c.paid);
    EXPECT_EQ(AdEvents(), c.events);
    EXPECT_EQ(manager.SecSinceLastAd(), c.paid ? 0 : counted) << "a payout restarts the interstitial count";
    // A video that was not rewarded or failed leaves its request waiting; only a payout clears it.
    EXPECT_EQ(manager.IsRewardPending(), c.paid == 0);
    scene.Unload();
    EXPECT_EQ(ads.onRewarded.Count(), 0u) << "the manager leaves no listener behind";
    analytics.Clear();
    Spawn<GameManager>("Game");
    Spawn<AnalyticsManager>("Analytics");
  }
}

TEST_F(AdsManagerTest, ARewardPaysOnlyTheLastRequestAndOnlyForItsPlacement) {
  ads.SetMode(ScriptedAdsMode::Manual);  // the player decides on screen; requests queue behind the one shown
  AdsManager& manager = SpawnAds(/*savedTutorial=*/false);
  Payee& bike = Spawn<Payee>("Bike");
  Payee& upgrade = Spawn<Payee>("Upgrade");
  const std::string upgradePlace = AdPlacements::Upgrade("Ant", 1);

  manager.ShowRewardedVideo(std::string(AdPlacements::kBike), bike.OnRewarded());
  // Replaces the waiting bike request in the manager, while the ads service still has both videos
  // queued.
  manager.ShowRewardedVideo(upgradePlace, upgrade.OnRewarded());
  EXPECT_EQ(ads.onRewarded.Count(), 1u) << "one subscription however many requests";

  ASSERT_TRUE(ads.CompleteRewarded(/*watchedToEnd=*/true));  // the bike's video, watched late
  EXPECT_EQ(bike.paid, 0) << "its callback was replaced by the upgrade's";
  EXPECT_EQ(upgrade.paid, 0) << "the bike's reward is not the upgrade's";
  EXPECT_TRUE(manager.IsRewardPending());

  ASSERT_TRUE(ads.CompleteRewarded(/*watchedToEnd=*/true));
  EXPECT_EQ(upgrade.paid, 1);
  // The bike's reward did not match the waiting placement, so it left no event either.
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{"ads:reward:upgrade:Ant:level1"}));

  // A second reward for the same placement (a duplicate notification) pays nothing more.
  manager.ShowRewardedVideo(upgradePlace, upgrade.OnRewarded());
  ASSERT_TRUE(ads.CompleteRewarded(true));
  ads.onRewarded.Raise(upgradePlace);
  // One payment from each of the two upgrade requests; the duplicate raise found nothing waiting.
  EXPECT_EQ(upgrade.paid, 2);
  EXPECT_FALSE(manager.IsRewardPending());
}

TEST_F(AdsManagerTest, AVideoClosedEarlyKeepsItsRequestUntilTheNextOneReplacesIt) {
  ads.SetMode(ScriptedAdsMode::Manual);
  AdsManager& manager = SpawnAds(/*savedTutorial=*/false);
  Payee& first = Spawn<Payee>("First");
  Payee& second = Spawn<Payee>("Second");

  // Both requests use the same placement, so the placement can't tell them apart and only the
  // replaced callback keeps the first from being paid.
  manager.ShowRewardedVideo("upgrade", first.OnRewarded());
  ASSERT_TRUE(ads.CompleteRewarded(/*watchedToEnd=*/false));
  EXPECT_TRUE(manager.IsRewardPending());
  manager.ShowRewardedVideo("upgrade", second.OnRewarded());
  ASSERT_TRUE(ads.CompleteRewarded(/*watchedToEnd=*/true));
  EXPECT_EQ(first.paid, 0);
  EXPECT_EQ(second.paid, 1) << "one reward calls exactly one callback once";
}

TEST_F(AdsManagerTest, ACallbackThatAsksForAnotherVideoIsPaidForItToo) {
  ads.SetMode(ScriptedAdsMode::Manual);
  AdsManager& manager = SpawnAds(/*savedTutorial=*/false);
  Payee& upgrade = Spawn<Payee>("Upgrade");
  bool asked = false;
  // A feature that offers a second video as soon as the first has paid.
  engine::Callback<> chain = engine::Callback<>::Function([&] {
    asked = true;
    // Runs while the bike's reward is still being handled. If the manager dropped its waiting
    // request after the callback instead of before it, the request made here would be lost and the
    // second video would pay nothing.
    manager.ShowRewardedVideo("upgrade", upgrade.OnRewarded());
  });
  manager.ShowRewardedVideo(std::string(AdPlacements::kBike), chain);
  ASSERT_TRUE(ads.CompleteRewarded(true));
  ASSERT_TRUE(asked);
  ASSERT_TRUE(ads.CompleteRewarded(true));
  EXPECT_EQ(upgrade.paid, 1);
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{"ads:reward:Bike", "ads:reward:upgrade"}));
}

}  // namespace
}  // namespace game::test
