/*
 * Drives an animator state machine through its parameters, transitions, state times and fades.
 * MakeAnimator builds a one-object scene and fills in the settings before the build ends, and the
 * tests then set parameters or call Play and CrossFade. A changed parameter moves the machine only
 * when the scene next advances, while Play and CrossFade switch the state at once. That is why the
 * parameter tests step the scene before they read the current state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"

namespace engine::test {
namespace {

// An animator whose settings are in place before it wakes, as a loaded scene gives them.
template <class Configure>
Animator& MakeAnimator(Scene& scene, Configure configure) {
  // The settings must be written between BeginBuild and EndBuild: the tests rely on the default
  // state being entered from them. The scene owns the animator, so the returned reference is good
  // only while the caller's scene lives.
  scene.BeginBuild();
  Animator& a = scene.CreateObject("animated").AddComponent<Animator>();
  configure(a);
  scene.EndBuild();
  return a;
}

// A parameter's kind is fixed by its declaration or, if undeclared, by its first set. Sets and
// reads of another kind do not convert: "Shop" is a true Bool, yet GetInt gives 0 rather than 1.
TEST(AnimatorParameters, KeepTheirKindAndDefaultsAndIgnoreSetsOfAnotherKind) {
  Scene scene;
  Animator& a = MakeAnimator(scene, [](Animator& x) {
    x.parameters = {{"Speed", AnimatorParameterType::Float, 0.5f},
                    {"Level", AnimatorParameterType::Int, 3},
                    {"Shop", AnimatorParameterType::Bool, 1}};
  });
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 0.5f);
  EXPECT_EQ(a.GetInt("Level"), 3);
  EXPECT_TRUE(a.GetBool("Shop"));

  a.SetFloat("Speed", 2.0f);
  a.SetBool("Speed", true);  // wrong kind: ignored
  a.SetInt("Shop", 7);       // wrong kind: ignored
  EXPECT_FLOAT_EQ(a.GetFloat("Speed"), 2.0f);
  EXPECT_TRUE(a.GetBool("Shop"));
  EXPECT_EQ(a.GetInt("Shop"), 0) << "a read of another kind reads as zero";
  EXPECT_FALSE(a.GetBool("Speed"));

  EXPECT_FALSE(a.HasParameter("Fresh"));
  a.SetBool("Fresh", true);  // an undeclared parameter is made by its first set, of that kind
  EXPECT_TRUE(a.GetBool("Fresh"));
  // "Fresh" became a Bool above, so this set is dropped and the float read below gives 0.
  a.SetFloat("Fresh", 1.0f);
  EXPECT_FLOAT_EQ(a.GetFloat("Fresh"), 0.0f);
}

TEST(AnimatorParameters, ATriggerIsConsumedOnceByTheTransitionThatTestsIt) {
  Scene scene;
  Animator& a = MakeAnimator(scene, [](Animator& x) {
    // Idle loops over 1 s; throw runs once for 0.5 s.
    x.states = {{"idle", 1, true, 1, ""}, {"throw", 0.5f, false, 1, ""}};
    // The empty source lets the first transition leave whatever state is current. The second tests
    // no parameter and waits for throw to end.
    x.transitions = {{"", "throw", "DragStart", AnimatorCondition::If, 0, false, 0},
                     {"throw", "idle", "", AnimatorCondition::If, 0, true, 0}};
  });
  a.SetTrigger("DragStart");
  EXPECT_TRUE(a.IsTriggerSet("DragStart"));
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(a.CurrentState(), "throw");
  EXPECT_FALSE(a.IsTriggerSet("DragStart")) << "the transition used it up";

  // 0.6 s outlasts the 0.5 s throw. Were the trigger still set, the any-state transition would
  // start throw again, which the further 0.2 s would show.
  scene.AdvanceSeconds(0.6);  // throw ends, back to idle; the spent trigger does not fire again
  EXPECT_EQ(a.CurrentState(), "idle");
  scene.AdvanceSeconds(0.2);
  EXPECT_EQ(a.CurrentState(), "idle");

  // Readers other than transitions consume it themselves, once per set.
  a.SetTrigger("Hit");
  EXPECT_TRUE(a.ConsumeTrigger("Hit"));
  EXPECT_FALSE(a.ConsumeTrigger("Hit"));
  // A reset takes back a trigger that nobody has consumed yet.
  a.SetTrigger("Hit");
  a.ResetTrigger("Hit");
  EXPECT_FALSE(a.ConsumeTrigger("Hit"));
}

TEST(AnimatorParameters, TransitionsCompareNumbersWithTheirThreshold) {
  Scene scene;
  Animator& a = MakeAnimator(scene, [](Animator& x) {
    x.states = {{"idle", 1, true, 1, ""}, {"walk", 1, true, 1, ""}};
    // Both comparisons are strict and share the threshold 0.1, so a speed of exactly 0.1 satisfies
    // neither and the machine keeps the state it is in. Going 0, 0.15, 0.1, 0 gives idle, walk,
    // walk, idle.
    x.transitions = {{"idle", "walk", "Speed", AnimatorCondition::Greater, 0.1f, false, 0},
                     {"walk", "idle", "Speed", AnimatorCondition::Less, 0.1f, false, 0}};
  });
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(a.CurrentState(), "idle") << "a missing parameter reads 0";
  a.SetFloat("Speed", 0.15f);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(a.CurrentState(), "walk");
  a.SetFloat("Speed", 0.1f);  // neither greater nor less: stays
  scene.AdvanceFixedSteps(3);
  EXPECT_EQ(a.CurrentState(), "walk");
  a.SetFloat("Speed", 0);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(a.CurrentState(), "idle");
}

// Normalised time of a 2-second state after `seconds`, for combinations of playback speed, state
// speed and speed parameter.
struct TimeCase {
  const char* name;
  float animatorSpeed;
  float stateSpeed;
  bool loop;
  float parameterValue;  // < 0: the state names no speed parameter
  double seconds;
  float normalized;
  int cycles;
  int endEvents;
};

// Normalised time is seconds x playback speed x state speed x parameter, divided by the 2 s
// length. With state speed 0.5 and parameter 2, 0.5 s gives 0.5 / 2 = 0.25. A loop keeps the
// fraction and counts the whole part: 5 s is 2.5 lengths, so 2 cycles and 0.5.
TEST(AnimatorStates, NormalisedTimeAdvancesOnGameTimeTimesEverySpeed) {
  const TimeCase cases[] = {
      {"plain", 1, 1, true, -1, 0.5, 0.25f, 0, 0},
      {"playback speed", 2, 1, true, -1, 0.5, 0.5f, 0, 0},
      {"state speed x parameter", 1, 0.5f, true, 2.0f, 0.5, 0.25f, 0, 0},
      {"speed parameter 0 freezes", 1, 1, true, 0.0f, 1.0, 0.0f, 0, 0},
      {"paused controller", 0, 1, true, -1, 1.0, 0.0f, 0, 0},
      {"loop wraps and counts", 1, 1, true, -1, 5.0, 0.5f, 2, 2},
      {"one-shot holds its end", 1, 1, false, -1, 5.0, 1.0f, 0, 1},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    Animator& a = MakeAnimator(scene, [&](Animator& x) {
      x.speed = c.animatorSpeed;
      // Zero is a real parameter value that freezes the state, so a negative number marks the
      // cases without a parameter. Their state gets an empty parameter name and runs unscaled.
      x.states = {{"walk", 2, c.loop, c.stateSpeed, c.parameterValue >= 0 ? "Pace" : ""}};
      if (c.parameterValue >= 0) x.parameters = {{"Pace", AnimatorParameterType::Float, c.parameterValue}};
    });
    int ends = 0;
    // The end event comes once for each finished loop, and once in all for a one-shot, which then
    // holds at 1 without counting a cycle.
    a.onStateEnd.Add(Callback<const std::string&>::Function([&](const std::string& s) {
      EXPECT_EQ(s, "walk");
      ++ends;
    }));
    scene.AdvanceSeconds(c.seconds);
    EXPECT_EQ(a.CurrentState(), "walk");
    EXPECT_NEAR(a.NormalizedTime(), c.normalized, 1e-3);
    EXPECT_EQ(a.CompletedCycles(), c.cycles);
    EXPECT_EQ(ends, c.endEvents);
    // A looping state is not reported as finished, however many cycles it has completed.
    EXPECT_EQ(a.IsStateFinished(), !c.loop && c.normalized == 1.0f);
  }
}

TEST(AnimatorStates, CrossFadeRunsBothStatesOverItsSecondsAndFadingToTheCurrentStateChangesNothing) {
  Scene scene;
  Animator& a = MakeAnimator(scene, [](Animator& x) {
    x.states = {{"idle", 4, true, 1, ""}, {"walk", 2, true, 1, ""}};
  });
  EXPECT_EQ(a.CurrentState(), "idle") << "the first state is the default";
  scene.AdvanceSeconds(1.0);
  ASSERT_TRUE(a.CrossFade("walk", 1.0f));
  EXPECT_EQ(a.CurrentState(), "walk");
  EXPECT_EQ(a.PreviousState(), "idle");
  EXPECT_FLOAT_EQ(a.TransitionWeight(), 0.0f);

  // Idle has run 1.5 s of its 4 s (0.375) and walk 0.5 s of its 2 s (0.25). Each state keeps its
  // own clock during the fade.
  scene.AdvanceSeconds(0.5);
  EXPECT_TRUE(a.IsInTransition());
  EXPECT_NEAR(a.TransitionWeight(), 0.5f, 1e-3);
  EXPECT_NEAR(a.PreviousNormalizedTime(), 1.5f / 4, 1e-3) << "the old state keeps running while it fades";
  EXPECT_NEAR(a.NormalizedTime(), 0.25f, 1e-3);

  ASSERT_TRUE(a.CrossFade("walk", 1.0f));  // already the state faded to: the fade carries on
  // The fade is now 1.02 s old, just past its 1 s, and walk stands at 1.02 / 2 = 0.51. A restarted
  // fade would still be running here.
  scene.AdvanceSeconds(0.52);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_EQ(a.PreviousState(), "");
  EXPECT_NEAR(a.NormalizedTime(), 0.51f, 1e-3);

  ASSERT_TRUE(a.CrossFade("walk", 0.3f));  // the current state: no restart
  EXPECT_NEAR(a.NormalizedTime(), 0.51f, 1e-3);
  EXPECT_FALSE(a.IsInTransition());
}

TEST(AnimatorStates, PlayRestartsAtOnceAndUnknownStatesChangeNothing) {
  Scene scene;
  Animator& a = MakeAnimator(scene, [](Animator& x) {
    x.states = {{"idle", 2, true, 1, ""}, {"walk", 2, true, 1, ""}};
    x.defaultState = "walk";
  });
  EXPECT_EQ(a.CurrentState(), "walk");
  scene.AdvanceSeconds(1.0);
  // This fade would last 1 s, so it is still running when Play is called on its target. CrossFade
  // to the current state leaves it alone, but Play cuts the fade short and jumps to the given
  // normalised time.
  ASSERT_TRUE(a.CrossFade("idle", 1.0f));
  ASSERT_TRUE(a.Play("idle", 0.25f));
  EXPECT_FALSE(a.IsInTransition()) << "Play ends the fade";
  EXPECT_NEAR(a.NormalizedTime(), 0.25f, 1e-6);
  // Moves idle from 0.25 to 0.5, so that the zero read after the next Play can only come from a
  // restart.
  scene.AdvanceSeconds(0.5);
  ASSERT_TRUE(a.Play("idle"));
  EXPECT_FLOAT_EQ(a.NormalizedTime(), 0.0f) << "playing the current state restarts it";

  // An unknown name returns false from both calls and leaves the current state in place.
  EXPECT_FALSE(a.Play("celebrate"));
  EXPECT_FALSE(a.CrossFade("celebrate", 1.0f));
  EXPECT_EQ(a.CurrentState(), "idle");
}

}  // namespace
}  // namespace engine::test
