/*
 * Drives a FeedbackPlayer in a scene whose clock moves only through AdvanceSeconds, checking its
 * play count, start time, callback and playing state, and that an inactive object or disabled
 * component ignores Play.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/fx/FeedbackPlayer.h"

namespace engine::test {
namespace {

TEST(FeedbackPlayer, RecordsPlaysAndCountsAsPlayingForItsDurationOfGameTime) {
  Scene scene;
  FeedbackPlayer& f = scene.CreateObject("drop").AddComponent<FeedbackPlayer>();
  f.feedback = "DropPunch";
  f.duration = 0.5f;
  std::vector<std::string> heard;
  f.onPlay.Add(Callback<const FeedbackPlayer&>::Function(
      [&](const FeedbackPlayer& p) { heard.push_back(p.feedback); }));

  // Starting away from zero shows that LastPlayTime follows the scene's clock.
  scene.AdvanceSeconds(1.0);
  f.Play();
  EXPECT_EQ(f.PlayCount(), 1);
  EXPECT_DOUBLE_EQ(f.LastPlayTime(), 1.0);
  EXPECT_EQ(heard, std::vector<std::string>{"DropPunch"});
  scene.AdvanceSeconds(0.4);
  EXPECT_TRUE(f.IsPlaying());
  // 0.4 + 0.2 = 0.6 s, past the 0.5 s duration.
  scene.AdvanceSeconds(0.2);
  EXPECT_FALSE(f.IsPlaying());

  f.Play();
  f.Stop();
  EXPECT_FALSE(f.IsPlaying()) << "stopped early";
  EXPECT_EQ(f.PlayCount(), 2);

  f.duration = 0;
  f.Play();
  EXPECT_FALSE(f.IsPlaying()) << "a one-shot is over as it plays";
  EXPECT_EQ(f.PlayCount(), 3);
}

TEST(FeedbackPlayer, AFeedbackOnAHiddenObjectDoesNotPlay) {
  Scene scene;
  FeedbackPlayer& f = scene.CreateObject("drop").AddComponent<FeedbackPlayer>();
  f.Object().SetActive(false);
  f.Play();
  // Reactivated first, so only the disabled component can block the second Play.
  f.Object().SetActive(true);
  f.SetEnabled(false);
  f.Play();
  EXPECT_EQ(f.PlayCount(), 0);
}

}  // namespace
}  // namespace engine::test
