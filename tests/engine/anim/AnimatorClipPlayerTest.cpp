/*
 * Checks how a clip player starts, times, fades and stops named clips. The fixture builds a scene
 * with one player that has three clips and a default, and the tests then switch clips and advance
 * the scene. Time moves only through the scene, so a read straight after a call shows what that
 * call alone did.
 */
#include <gtest/gtest.h>

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Scene.h"

namespace engine::test {
namespace {

class ClipPlayerTest : public ::testing::Test {
 protected:
  ClipPlayerTest() {
    scene.BeginBuild();
    player = &scene.CreateObject("creature").AddComponent<ClipPlayer>();
    player->clips = {{"idle", 2, 1, true}, {"walk", 1, 1, true}, {"celebrate", 1, 1, false}};
    player->defaultClip = "idle";
    scene.EndBuild();
  }
  Scene scene;
  ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, PlaysTheDefaultClipWhenEnabledAtEachClipsOwnSpeed) {
  EXPECT_TRUE(player->IsPlaying("idle"));
  player->Play("walk");
  // The speed is set after Play and still applies to the running clip: 0.5 s x 1.3 over a 1 s clip
  // gives 0.65.
  player->SetClipSpeed("walk", 1.3f);
  scene.AdvanceSeconds(0.5);
  EXPECT_NEAR(player->NormalizedTime(), 0.65f, 1e-3);
  player->Play("walk");
  EXPECT_FLOAT_EQ(player->ClipSpeed("walk"), 1.3f) << "a clip keeps its speed across plays";
  EXPECT_FLOAT_EQ(player->NormalizedTime(), 0.0f);
}

TEST_F(ClipPlayerTest, AOneShotStopsAtItsEndAndStopStopsAll) {
  player->Play("celebrate");
  scene.AdvanceSeconds(0.9);
  EXPECT_TRUE(player->IsPlaying());
  // Now 1.1 s into a 1 s clip that does not loop.
  scene.AdvanceSeconds(0.2);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->CurrentClip(), "");

  player->Play("walk");
  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(player->Play("run")) << "an unknown clip is refused";
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(ClipPlayerTest, CrossFadeKeepsAPlayingClipAndFadesToAnother) {
  scene.AdvanceSeconds(0.5);
  player->CrossFade("idle", 1.0f);
  EXPECT_NEAR(player->NormalizedTime(), 0.25f, 1e-3) << "the playing clip carries on";
  player->CrossFade("walk", 1.0f);
  EXPECT_EQ(player->CurrentClip(), "walk");
  EXPECT_EQ(player->FadingClip(), "idle");
  scene.AdvanceSeconds(0.5);
  EXPECT_NEAR(player->FadeWeight(), 0.5f, 1e-3);
  // 1.1 s in all, past the 1 s fade, so the old clip is let go and the weight rests at 1.
  scene.AdvanceSeconds(0.6);
  EXPECT_EQ(player->FadingClip(), "");
  EXPECT_FLOAT_EQ(player->FadeWeight(), 1.0f);
}

}  // namespace
}  // namespace engine::test
