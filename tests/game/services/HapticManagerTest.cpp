#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fx/FeedbackPlayer.h"
#include "engine/services/HapticsSdk.h"
#include "game/services/ServicesFixture.h"
#include "services/HapticManager.h"

namespace game::test {
namespace {

constexpr int kStepsPerSecond = 50;

class HapticManagerTest : public ServicesFixture {
 protected:
  HapticManager& SpawnHaptics(float delay) {
    feedback = &Spawn<engine::FeedbackPlayer>("Pulse", [](engine::FeedbackPlayer& f) {
      f.feedback = "light";
      f.intensity = 0.4f;
      f.duration = 0.05f;
    });
    return Spawn<HapticManager>("Haptics", [&](HapticManager& h) {
      h.feedbackHaptic.Reset(feedback);
      h.delayBetweenHaptic = delay;
    });
  }

  engine::FeedbackPlayer* feedback = nullptr;
};

TEST_F(HapticManagerTest, PulsesInsideTheGapAreDroppedNotQueued) {
  struct Case {
    const char* what;
    float delay;
    std::vector<int> requestSteps;  // fixed steps (0.02 s) at which pulses are asked for
    int expectedPulses;
  };
  const Case cases[] = {
      // First, while game time is still below the gap: nothing has played yet, so nothing is too close.
      {"the first request plays, however early in the game", 2.0f, {0}, 1},
      {"two requests within the gap give one pulse", 0.5f, {0, 10}, 1},
      {"exactly the gap later plays again", 0.5f, {0, 25}, 2},
      {"dropped requests do not move the gap: 0 plays, 10 and 20 drop, 25 plays", 0.5f, {0, 10, 20, 25}, 2},
      {"without a gap every request plays, two in one step too", 0.0f, {0, 0, 1}, 3},
  };
  for (const Case& c : cases) {
    HapticManager& manager = SpawnHaptics(c.delay);
    scene.AdvanceFixedSteps(1);
    int step = 0;
    for (int at : c.requestSteps) {
      scene.AdvanceFixedSteps(at - step);
      step = at;
      manager.PlayHaptic();
    }
    EXPECT_EQ(static_cast<int>(haptics.Pulses().size()), c.expectedPulses) << c.what;
    EXPECT_EQ(feedback->PlayCount(), c.expectedPulses) << c.what;
    scene.Unload();
    haptics.Clear();
    scene.AdvanceFixedSteps(5 * kStepsPerSecond);  // well past any gap before the next case
  }
}

TEST_F(HapticManagerTest, ThePulseIsTheFeedbackAndGoesOnlyWhereTheFeedbackPlays) {
  HapticManager& manager = SpawnHaptics(0.0f);
  manager.PlayHaptic();
  EXPECT_EQ(haptics.Pulses(), (std::vector<engine::HapticPulse>{{"light", 0.4f, 0.05f}}));

  feedback->Object().SetActive(false);  // a feedback on a hidden object does not play
  manager.PlayHaptic();
  EXPECT_EQ(haptics.Pulses().size(), 1u);

  manager.feedbackHaptic.Reset();  // no feedback set: nothing to play, nothing breaks
  manager.PlayHaptic();
  EXPECT_EQ(haptics.Pulses().size(), 1u);
  EXPECT_EQ(HapticManager::Instance(), &manager);
}

TEST_F(HapticManagerTest, VibrationOffIsSavedAtOnceAndNothingIsFeltWhileItIsOff) {
  HapticManager& manager = SpawnHaptics(0);
  manager.PlayHaptic();
  ASSERT_EQ(haptics.Pulses().size(), 1u);
  manager.SetVibration(false);
  EXPECT_FALSE(savedData.LoadOr("vibration", true)) << "a setting: saved at once";
  scene.AdvanceFixedSteps(1);
  manager.PlayHaptic();
  EXPECT_EQ(haptics.Pulses().size(), 1u);

  // The next start reads it before any pulse.
  scene.Destroy(manager.Object());
  scene.AdvanceFixedSteps(1);
  HapticManager& again = SpawnHaptics(0);
  EXPECT_FALSE(again.Vibration());
  again.SetVibration(true);
  again.PlayHaptic();
  EXPECT_EQ(haptics.Pulses().size(), 2u);
}

}  // namespace
}  // namespace game::test
