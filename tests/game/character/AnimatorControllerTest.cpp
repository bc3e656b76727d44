// The creature animation front: the same named clip on each player that is present.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "character/AnimatorController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "game/support/GameFixture.h"

namespace game::test {
namespace {

// Calls the animation front on creatures with one player, both or neither, and checks which clip,
// speed and fade each player ends up with. SpawnCreature builds a creature whose players already
// play idle and leaves them in the shared `clips` and `states`, null for a player that was not
// asked for. The tests act through the returned front and read the result from those two pointers,
// which each new spawn points at the newest creature.
class AnimatorControllerTest : public GameFixture {
 protected:
  // A creature with the players asked for; both know the clips "walk", "idle" and "dance".
  AnimatorController& SpawnCreature(bool clipPlayer, bool controller) {
    engine::SceneObject& creature = scene.CreateObject("Creature");
    // The tests branch on these pointers, so a player from an earlier creature must not remain
    // here when this one lacks it.
    clips = nullptr;
    states = nullptr;
    if (clipPlayer) {
      clips = &creature.AddComponent<engine::ClipPlayer>();
      for (const char* name : {"idle", "walk", "dance"}) clips->clips.push_back({name, 1, 1, true});
      clips->Play("idle");
    }
    if (controller) {
      states = &creature.AddComponent<engine::Animator>();
      for (const char* name : {"idle", "walk", "dance"}) states->states.push_back({name, 1, true, 1, ""});
      states->Play("idle");
    }
    AnimatorController& front = creature.AddComponent<AnimatorController>();
    front._animator = clips;
    front._animatorOverride = states;
    return front;
  }

  engine::ClipPlayer* clips = nullptr;
  engine::Animator* states = nullptr;
};

TEST_F(AnimatorControllerTest, EachPresentPlayerPlaysTheNamedClipAtItsSpeed) {
  struct Play {
    const char* what;
    std::function<void(AnimatorController&)> call;
    const char* clip;
    float speed;
    bool crossFaded;
  };
  const Play plays[] = {
      {"run: the walk clip, faster", [](AnimatorController& a) { a.PlayRunAnimation(); }, "walk", 1.3f, true},
      {"walk", [](AnimatorController& a) { a.PlayWalkAnimation(); }, "walk", 1, true},
      {"idle", [](AnimatorController& a) { a.PlayIdleAnimation(); }, "idle", 1, true},
      {"forced idle: at once", [](AnimatorController& a) { a.ForceIdleAnimation(); }, "idle", 1, false},
  };
  struct Players {
    bool clipPlayer, controller;
  };
  for (const Players p : {Players{true, false}, Players{false, true}, Players{true, true}}) {
    for (const Play& play : plays) {
      const std::string what = std::string(play.what) + (p.clipPlayer ? " / clip player" : "") +
                               (p.controller ? " / controller" : "");
      AnimatorController& front = SpawnCreature(p.clipPlayer, p.controller);
      // The run case also expects this name: running is the walk clip at 1.3 times the speed.
      front._animWalk = "walk";
      front.PlayAnimation("dance", 1, false);  // start from a clip other than every target
      // No scene step follows the call, so a fade it starts is still in progress when the checks
      // below read it.
      play.call(front);
      if (clips) {
        EXPECT_EQ(clips->CurrentClip(), play.clip) << what;
        EXPECT_FLOAT_EQ(clips->ClipSpeed(play.clip), play.speed) << what;
        // Both sides are flags: a cross-fade leaves dance as the clip fading out, while a forced
        // idle must leave no trace of it.
        EXPECT_EQ(clips->FadingClip() == "dance", play.crossFaded) << what;
      }
      if (states) {
        EXPECT_EQ(states->CurrentState(), play.clip) << what;
        // The controller has one speed for whatever it plays, whereas the clip player is asked per
        // clip.
        EXPECT_FLOAT_EQ(states->speed, play.speed) << what;
        EXPECT_EQ(states->IsInTransition(), play.crossFaded) << what;
      }
      scene.Destroy(front.Object());
    }
  }
}

TEST_F(AnimatorControllerTest, CelebrateWithoutANameDoesNothingAndEnablingReachesBothPlayers) {
  AnimatorController& front = SpawnCreature(true, true);
  // `_animCelebrate` is not set yet, so both players must stay on the idle that SpawnCreature
  // started.
  front.PlayCelebrateAnimation();
  EXPECT_EQ(clips->CurrentClip(), "idle");
  EXPECT_EQ(states->CurrentState(), "idle");
  EXPECT_FALSE(states->IsInTransition());

  front._animCelebrate = "dance";
  front.PlayCelebrateAnimation();
  EXPECT_EQ(clips->CurrentClip(), "dance");
  EXPECT_EQ(states->CurrentState(), "dance");

  front.SetAnimatorEnabled(false);
  EXPECT_FALSE(clips->Enabled());
  EXPECT_FALSE(states->Enabled());
  front.SetAnimatorEnabled(true);
  EXPECT_TRUE(clips->Enabled());
  EXPECT_TRUE(states->Enabled());

  AnimatorController& bare = SpawnCreature(false, false);
  bare.PlayRunAnimation();  // no player: nothing to do, nothing breaks
  bare.SetAnimatorEnabled(false);
}

}  // namespace
}  // namespace game::test
