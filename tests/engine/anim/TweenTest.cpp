// The tween system: exact ends, delays, eases and curves, loops, completion, killing, dropped targets
// and the clocks tweens run on.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/TweenSystem.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// A scene stepped in frames of one fixed step (0.02 s), an object at the origin and its tweens.
class Tweens : public ::testing::Test {
 protected:
  void Frames(int n) { scene_.AdvanceFixedSteps(n); }
  // Moves along x only, to y = z = 0. The handle is returned so that a test can chain its settings
  // before the first frame runs.
  TweenHandle MoveX(float to, float seconds) { return tweens_.MoveTo(object_, Vec3(to, 0, 0), seconds); }
  float X() const { return object_.GetTransform().Position().x; }

  // The scene must be declared first: the two references below are taken from it while the fixture
  // is being built.
  Scene scene_;
  TweenSystem& tweens_ = scene_.GetSystem<TweenSystem>();
  SceneObject& object_ = scene_.CreateObject("o");
  int completions_ = 0;
  // Captures the fixture, so one counter serves several tweens, and a test with more than one case
  // sets it back to 0 itself.
  std::function<void()> countCompletion_ = [this] { ++completions_; };
};

// Local values and the float must equal their targets exactly, while world values are allowed
// 1e-5. The parent makes world x = 5 + 2 x local x, so a world target of 0.3 needs a local x of
// -2.35; mixing up the two spaces would show.
TEST_F(Tweens, EachPropertyReachesItsEndValueOnTheLastFrame) {
  // Under a moved and scaled parent, so that world and local values differ.
  SceneObject& parent = scene_.CreateObject("parent");
  parent.GetTransform().SetLocalPosition(Vec3(5, 0, 0));
  parent.GetTransform().SetLocalScale(Vec3(2, 2, 2));
  Transform& t = object_.GetTransform();
  t.SetParent(&parent.GetTransform(), false);
  const Vec3 target(0.3f, -2.7f, 7.1f);
  const Quat turn = EulerDegrees(Vec3(10, 125, -30));
  float value = 0;
  // World values go through the parent's inverse, so they come back only to within rounding.
  auto near = [](const auto& a, const auto& b) { return glm::all(glm::epsilonEqual(a, b, 1e-5f)); };

  // The tween is started through a function, not when the table is built, because it must begin
  // after the pose has been reset for its case.
  struct Case {
    const char* what;
    std::function<TweenHandle()> start;
    std::function<bool()> atEnd;
  };
  const Case cases[] = {
      {"local position", [&] { return tweens_.LocalMoveTo(object_, target, 1); },
       [&] { return t.LocalPosition() == target; }},
      {"local scale", [&] { return tweens_.ScaleTo(object_, target, 1); },
       [&] { return t.LocalScale() == target; }},
      {"local rotation", [&] { return tweens_.LocalRotateTo(object_, turn, 1); },
       [&] { return t.LocalRotation() == turn; }},
      {"float",
       [&] {
         return tweens_.Float(object_, 2, 0.7f, 1, Callback<float>::Function([&](float v) { value = v; }));
       },
       [&] { return value == 0.7f; }},
      {"world position", [&] { return tweens_.MoveTo(object_, target, 1); },
       [&] { return near(t.Position(), target); }},
      {"world rotation", [&] { return tweens_.RotateTo(object_, turn, 1); },
       [&] { return near(t.Rotation(), turn); }},
  };
  for (const Case& c : cases) {
    t.SetLocalPosition(Vec3(0, 0, 0));
    t.SetLocalRotation(IdentityRotation());
    t.SetLocalScale(Vec3(1, 1, 1));
    value = 0;
    completions_ = 0;
    TweenHandle h = c.start().SetEase(Ease::InOutCubic).OnComplete(countCompletion_);
    // 49 frames are 0.98 s, one short of the end, so the tween must be active and not yet at its
    // target.
    Frames(49);
    EXPECT_TRUE(h.IsActive()) << c.what;
    EXPECT_FALSE(c.atEnd()) << c.what;
    Frames(1);  // 50 x 0.02 s = 1 s exactly
    EXPECT_FALSE(h.IsActive()) << c.what;
    EXPECT_TRUE(c.atEnd()) << c.what;
    // Extra frames show that the end value stays and that completion is not reported again.
    Frames(5);
    EXPECT_TRUE(c.atEnd()) << c.what;
    EXPECT_EQ(completions_, 1) << c.what;
  }
  EXPECT_EQ(tweens_.ActiveCount(), 0u);
}

TEST_F(Tweens, DelayWaitsThenStartsFromWhereTheObjectIsThen) {
  // The delay takes 25 frames. The object moves to x = 2 within it, so half of the play gives 2 +
  // (10 - 2) / 2 = 6; a start value read when the tween was made would give 5.
  TweenHandle h = MoveX(10, 1).SetDelay(0.5f);
  Frames(20);
  object_.GetTransform().SetPosition(Vec3(2, 0, 0));  // moved by someone else during the delay
  Frames(5);                                          // 0.5 s: the delay is just over
  EXPECT_FLOAT_EQ(X(), 2);
  EXPECT_TRUE(h.IsActive());
  Frames(25);  // half of the play
  EXPECT_FLOAT_EQ(X(), 6);
  Frames(25);
  EXPECT_EQ(X(), 10);
  EXPECT_FALSE(h.IsActive());
}

// The expected x at half time is 10 times the shaped progress: out quad 0.75 gives 7.5, in cubic
// 0.125 gives 1.25. A curve that is not empty takes the place of the ease: its key at 0.5 has the
// value 0.2, hence 2. Whatever the shape, the last frame lands on exactly 10, even after an
// overshoot.
TEST_F(Tweens, EaseAndCurveShapeTheProgress) {
  struct Case {
    const char* what;
    std::function<void(TweenHandle&)> shape;
    float atHalfTime;
  };
  const Case cases[] = {
      {"linear by default", [](TweenHandle&) {}, 5},
      {"out quad", [](TweenHandle& h) { h.SetEase(Ease::OutQuad); }, 7.5f},
      {"in cubic", [](TweenHandle& h) { h.SetEase(Ease::InCubic); }, 1.25f},
      {"out back overshoots", [](TweenHandle& h) { h.SetEase(Ease::OutBack); }, 10.876975f},
      {"curve instead of the ease",
       [](TweenHandle& h) {
         h.SetEase(Ease::OutQuad).SetCurve(AnimationCurve({{0, 0, 0, 0}, {0.5f, 0.2f, 0, 0}, {1, 1, 0, 0}}));
       },
       2},
      {"an empty curve goes back to the ease",
       [](TweenHandle& h) {
         h.SetCurve(AnimationCurve::Linear()).SetEase(Ease::InQuad).SetCurve(AnimationCurve());
       },
       2.5f},
  };
  for (const Case& c : cases) {
    object_.GetTransform().SetPosition(Vec3(0, 0, 0));
    TweenHandle h = MoveX(10, 1);
    // The shape is set on the handle after the tween is made but before its first frame.
    c.shape(h);
    Frames(25);
    EXPECT_NEAR(X(), c.atHalfTime, 1e-4f) << c.what;
    Frames(25);
    EXPECT_EQ(X(), 10) << c.what;
  }
}

// When a restarting play ends and another follows, the sample on the boundary already belongs to
// the next play and reads 0; only the last play shows 10. A yoyo has no such jump: odd plays end
// at 10 and even ones at 0, so two plays finish where they began. After 3.25 s the endless yoyo is
// a quarter into its fourth play, going back, at 7.5.
TEST_F(Tweens, LoopsRestartOrGoBackAndForth) {
  struct Case {
    const char* what;
    int32_t plays;
    LoopType type;
    std::vector<float> everyQuarterSecond;  // x after each 0.25 s (each play is 1 s, 0 -> 10)
    bool activeAfter;
  };
  const Case cases[] = {
      {"restart three times",
       3,
       LoopType::Restart,
       {2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 0, 2.5f, 5, 7.5f, 10, 10},
       false},
      {"yoyo twice ends at the start", 2, LoopType::Yoyo, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 0}, false},
      {"yoyo three times ends at the end",
       3,
       LoopType::Yoyo,
       {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10, 10},
       false},
      {"endless yoyo",
       -1,
       LoopType::Yoyo,
       {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10, 7.5f},
       true},
  };
  for (const Case& c : cases) {
    object_.GetTransform().SetPosition(Vec3(0, 0, 0));
    completions_ = 0;
    TweenHandle h = MoveX(10, 1).SetLoops(c.plays, c.type).OnComplete(countCompletion_);
    std::vector<float> seen;
    // The lists run one sample past the last play to show that the final value holds.
    for (size_t i = 0; i < c.everyQuarterSecond.size(); ++i) {
      scene_.AdvanceSeconds(0.25);
      seen.push_back(X());
    }
    EXPECT_EQ(seen, c.everyQuarterSecond) << c.what;
    EXPECT_EQ(h.IsActive(), c.activeAfter) << c.what;
    EXPECT_EQ(completions_, c.activeAfter ? 0 : 1) << c.what;
    // Needed for the endless tween, which is still running here; the others have already ended.
    h.Kill();
  }
}

TEST_F(Tweens, CompletionRunsOnceAndOnlyWhenTheTweenCompletes) {
  struct Case {
    const char* what;
    std::function<void(TweenHandle&)> act;  // 0.5 s into a 1 s move to x = 10
    float x;
    int completions;
  };
  // Complete and Kill(true) both jump to the final value and report completion, while a plain Kill
  // leaves x at 5 and reports nothing. An endless yoyo has no last play, so completing it goes to
  // the target, 10.
  const Case cases[] = {
      {"Complete jumps to the end", [](TweenHandle& h) { h.Complete(); }, 10, 1},
      {"Kill stops where it is", [](TweenHandle& h) { h.Kill(); }, 5, 0},
      {"Kill with completion", [](TweenHandle& h) { h.Kill(true); }, 10, 1},
      {"a second Complete does nothing",
       [](TweenHandle& h) {
         h.Complete();
         h.Complete();
       },
       10, 1},
      {"Complete of an endless yoyo ends at the end",
       [](TweenHandle& h) { h.SetLoops(-1, LoopType::Yoyo).Complete(); }, 10, 1},
  };
  for (const Case& c : cases) {
    object_.GetTransform().SetPosition(Vec3(0, 0, 0));
    completions_ = 0;
    TweenHandle h = MoveX(10, 1).OnComplete(countCompletion_);
    Frames(25);
    c.act(h);
    EXPECT_FALSE(h.IsActive()) << c.what;
    // Goes well past the tween's normal end, so that a late move or a second completion would
    // show.
    Frames(50);
    EXPECT_FLOAT_EQ(X(), c.x) << c.what;
    EXPECT_EQ(completions_, c.completions) << c.what;
  }
  // A tween completed before it ever ran reads its start value then.
  object_.GetTransform().SetPosition(Vec3(3, 0, 0));
  // Two yoyo plays finish at the start value. No frame has run yet, so that value has to be read
  // inside Complete; x staying at 3 proves it was.
  MoveX(10, 1).SetLoops(2, LoopType::Yoyo).Complete();
  EXPECT_EQ(X(), 3);
  // No duration: done on its first frame, once.
  completions_ = 0;
  // Without a duration even endless loops finish, so the completion count is 1 and not one for
  // each frame.
  MoveX(4, 0).SetLoops(-1).OnComplete(countCompletion_);
  Frames(3);
  EXPECT_EQ(X(), 4);
  EXPECT_EQ(completions_, 1);
}

// Runs twice, with and without completion. At half time x is 5 and the scale is 2; completing
// takes them to 10 and 3 and reports both tweens, while killing leaves them there. KillAll returns
// the number of tweens it ended.
TEST_F(Tweens, KillAllEndsOnlyThatObjectsTweens) {
  for (const bool complete : {false, true}) {
    SceneObject& other = scene_.CreateObject("other");
    object_.GetTransform().SetPosition(Vec3(0, 0, 0));
    object_.GetTransform().SetLocalScale(Vec3(1, 1, 1));
    completions_ = 0;
    MoveX(10, 1).OnComplete(countCompletion_);
    tweens_.ScaleTo(object_, Vec3(3, 3, 3), 1).OnComplete(countCompletion_);
    TweenHandle others = tweens_.MoveTo(other, Vec3(0, 4, 0), 1);
    Frames(25);
    EXPECT_EQ(tweens_.KillAll(object_, complete), 2) << complete;
    EXPECT_FALSE(tweens_.IsTweening(object_));
    EXPECT_TRUE(others.IsActive());
    Frames(10);
    EXPECT_FLOAT_EQ(X(), complete ? 10 : 5) << complete;
    EXPECT_FLOAT_EQ(object_.GetTransform().LocalScale().x, complete ? 3 : 2) << complete;
    EXPECT_EQ(completions_, complete ? 2 : 0) << complete;
    // The other object's tween has had 25 + 10 of its 50 frames by now, so y is 4 x 0.7 = 2.8.
    EXPECT_FLOAT_EQ(other.GetTransform().Position().y, 4 * 35 / 50.0f);
    // Each round makes its own second object, so this one goes, along with its unfinished tween.
    scene_.Destroy(other);
  }
}

TEST_F(Tweens, ACompletionMayKillItsObjectsTweensAndStartNewOnes) {
  // The knockback pattern: on completion, stop every tween of the object and start another.
  TweenHandle slow = tweens_.ScaleTo(object_, Vec3(5, 5, 5), 2);
  TweenHandle next;
  // The callback changes the tween list while the system is handling a finished tween, so the
  // system must cope with removals and additions at that point.
  MoveX(10, 0.5f).OnComplete([&] {
    ++completions_;
    EXPECT_EQ(tweens_.KillAll(object_), 1);  // the slow one; the finishing tween is already over
    next = tweens_.LocalMoveTo(object_, Vec3(0, 0, 0), 0.5f);
  });
  Frames(25);
  EXPECT_EQ(completions_, 1);
  EXPECT_FALSE(slow.IsActive());
  ASSERT_TRUE(next.IsActive());
  EXPECT_EQ(X(), 10);  // the new tween starts in the next frame
  // The new tween takes 25 frames from x = 10 back to 0. The object has no parent, so its local
  // and world positions are the same.
  Frames(25);
  EXPECT_EQ(X(), 0);
  EXPECT_EQ(completions_, 1);
}

// A tween ends without completion when either its object or the receiver of its setter is gone.
// The first half destroys the object and the second half the receiver.
TEST_F(Tweens, TweensOfDestroyedObjectsOrSettersAreDroppedSilently) {
  struct Receiver : Component {
    void Set(float v) { last = v; }
    float last = -1;
  };
  SceneObject& holder = scene_.CreateObject("holder");
  auto& receiver = holder.AddComponent<Receiver>();
  TweenHandle move = MoveX(10, 1).OnComplete(countCompletion_);
  // The tween belongs to object_, but its values go to a component on another object, so the two
  // can die separately.
  TweenHandle value = tweens_.Float(object_, 0, 1, 1, Callback<float>(&receiver, &Receiver::Set))
                          .OnComplete(countCompletion_);
  Frames(10);
  scene_.Destroy(object_);
  EXPECT_FALSE(move.IsActive());  // at once, not only after the next step
  EXPECT_FALSE(value.IsActive());
  // 2 s, twice the length of the tweens, so a completion that was still pending would have come.
  Frames(100);
  EXPECT_EQ(completions_, 0);
  EXPECT_EQ(tweens_.ActiveCount(), 0u);

  // A setter whose receiver dies ends the tween even though its object lives on.
  SceneObject& keeper = scene_.CreateObject("keeper");
  TweenHandle h = tweens_.Float(keeper, 0, 1, 1, Callback<float>(&receiver, &Receiver::Set));
  Frames(10);
  // Copied out now, because the receiver is destroyed with its holder on the next line.
  const float before = receiver.last;
  scene_.Destroy(holder);
  Frames(1);
  EXPECT_FALSE(h.IsActive());
  EXPECT_FLOAT_EQ(before, 10 / 50.0f);
}

TEST_F(Tweens, GameTimeTweensFollowTheTimeScaleUnscaledOnesDoNot) {
  SceneObject& menu = scene_.CreateObject("menu");
  MoveX(10, 1);
  TweenHandle unscaled = tweens_.MoveTo(menu, Vec3(10, 0, 0), 1).SetUnscaledTime();
  // Set after both tweens were made, which shows that the scale acts on running tweens and is not
  // fixed at their start.
  scene_.MutableTime().SetTimeScale(0.5f);
  // Tick takes wall time. Fifty ticks take the game-time tween halfway, to 5, and the unscaled one
  // to its end at 10.
  for (int i = 0; i < 50; ++i) scene_.Tick(0.02);  // 1 s of wall time, 0.5 s of game time
  EXPECT_FLOAT_EQ(X(), 5);
  EXPECT_EQ(menu.GetTransform().Position().x, 10);
  EXPECT_FALSE(unscaled.IsActive());
  scene_.MutableTime().SetTimeScale(0);
  // At scale 0 another second of wall time passes without moving the game-time tween.
  for (int i = 0; i < 50; ++i) scene_.Tick(0.02);
  EXPECT_FLOAT_EQ(X(), 5);  // paused
}

TEST_F(Tweens, ATweenMadeInAFixedStepStartsAtTheFixedClock) {
  struct Starter : Component {
    void FixedUpdate(float) override {
      // The flag keeps the second fixed step of the same tick from starting another move, and
      // takes its value from the new tween being active.
      if (!made) made = GetScene().GetSystem<TweenSystem>().MoveTo(Object(), Vec3(6, 0, 0), 0.03f).IsActive();
    }
    bool made = false;
  };
  object_.AddComponent<Starter>();
  // The 0.03 s move runs from 0.02 to 0.05, so it is over within this one tick. Had it started at
  // the end of the frame instead, x would not have reached 6 yet.
  scene_.Tick(0.05);  // steps at 0.02 and 0.04; the tween is made at 0.02 and ends at 0.05
  EXPECT_EQ(X(), 6);
}

}  // namespace
}  // namespace engine
