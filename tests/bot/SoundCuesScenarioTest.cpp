// The bot plays level 1 to its portal with the sound service listening: every cue the game knows is
// asked for at least once, and the first rope throw sounds at the fixed step the throw happened in.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "bot/Sitting.h"
#include "core/EventChannels.h"
#include "engine/data/Diagnostics.h"
#include "services/SoundManager.h"
#include "support/TempDir.h"

namespace bot::test {
namespace {

// Hears the rope's throw on its channel, beside the sound manager.
struct ThrowSpy {
  const engine::Scene* scene = nullptr;
  double first = -1;
  void OnShoot() {
    if (first < 0) first = scene->GetTime().Now();
  }
};

TEST(SoundCuesScenario, EveryCueFiresInLevelOneAndTheThrowSoundsAtItsStep) {
#ifdef KEEPER_SANITIZED
  // Memory faults of the same play show in the level-1 scenario; a second long run there adds only time.
  GTEST_SKIP() << "plays a whole level: not under the sanitizers";
#endif
  test_support::TempDir dir("keeper-sound");
  Sitting sitting(dir.Path(), 1);
  ASSERT_TRUE(sitting.Load());
  engine::Diagnostics d;
  auto* shoot = sitting.Assets().Load<VoidEventChannelSO>("data/channels/RopeShoot.json", d);
  ASSERT_NE(shoot, nullptr) << d.Format();
  ThrowSpy spy{&sitting.Scene()};
  shoot->RegisterListener(&spy, &ThrowSpy::OnShoot);
  sitting.Play(30 * 60, [](const RunObserver& o) { return o.Moments().portalComplete >= 0; });
  shoot->UnregisterListener(&spy, &ThrowSpy::OnShoot);
  ASSERT_GE(sitting.Observer().Moments().portalComplete, 0) << "the portal was not completed in 30 minutes";

  const std::vector<engine::SoundCue>& plays = sitting.Audio().Plays();
  std::set<std::string> heard;
  for (const engine::SoundCue& cue : plays) heard.insert(cue.name);
  for (const char* cue : SoundCues::kAll) EXPECT_TRUE(heard.count(cue)) << "never played: " << cue;

  ASSERT_GE(spy.first, 0);
  const auto firstThrow = std::find_if(
      plays.begin(), plays.end(), [](const engine::SoundCue& c) { return c.name == SoundCues::kRopeThrow; });
  ASSERT_NE(firstThrow, plays.end());
  EXPECT_DOUBLE_EQ(firstThrow->time, spy.first);
}

}  // namespace
}  // namespace bot::test
