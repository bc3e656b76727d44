#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "engine/anim/AnimationCurve.h"
#include "framework/MoveTowardsTarget.h"

namespace framework::test {
namespace {

using engine::Vec3;

class MoveTowardsTargetTest : public FrameworkFixture {
 protected:
  MoveTowardsTarget& MakeMover() {
    MoveTowardsTarget& m = Spawn<MoveTowardsTarget>("mover");
    finishes.Watch(m.OnFinish);
    starts.Watch(m.OnStart);
    return m;
  }
  engine::SceneObject& MakePoint(const char* name, const Vec3& position) {
    engine::SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetPosition(position);
    return o;
  }
  // Frames run until the mover has finished (at most `limit`); the number of frames it took.
  int FramesToFinish(const MoveTowardsTarget& m, int limit = 500) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      if (!m.IsInitialized()) return frame;
    }
    return -1;
  }
  RaiseCounter<> finishes;
  RaiseCounter<> starts;
};

TEST_F(MoveTowardsTargetTest, LinearCurveIsHalfWayAtHalfTime) {
  MoveTowardsTarget& m = MakeMover();
  engine::SceneObject& origin = MakePoint("origin", {0, 0, 0});
  m.Init(origin, Vec3(10, 0, 4), nullptr);
  EXPECT_EQ(starts.count, 1);
  Frames(26);  // the 26th frame is the one that finds 0.5 s gone
  EXPECT_NEAR(m.ReturnTime(), 0.52, 1e-9);
  const Vec3 p = m.GetTransform().Position();
  EXPECT_NEAR(p.x, 5, 1e-4);
  EXPECT_NEAR(p.z, 2, 1e-4);
}

TEST_F(MoveTowardsTargetTest, FinishesOnTimeOrWithinReach) {
  struct Case {
    float distanceFromTarget;
    bool clampOnFinish;
    int finishFrame;  // frames of 0.02 s after Init
    float finalX;     // of a 10-unit move along +x in 1 s
  };
  const Case cases[] = {
      {0, false, 51, 9.8f},     // on time, not on arrival: the last step placed it at 0.98 s
      {0, true, 51, 10},        // and clampOnFinish puts it on the target
      {3.5f, false, 35, 6.6f},  // 6.6 is the first step within 3.5 of the target
      {3.5f, true, 35, 10},
  };
  for (const Case& c : cases) {
    finishes.count = 0;
    MoveTowardsTarget& m = MakeMover();
    m.distanceFromTarget = c.distanceFromTarget;
    m.clampOnFinish = c.clampOnFinish;
    m.Init(MakePoint("origin", {0, 0, 0}), Vec3(10, 0, 0), nullptr);
    EXPECT_EQ(FramesToFinish(m), c.finishFrame)
        << "reach " << c.distanceFromTarget << " clamp " << c.clampOnFinish;
    EXPECT_NEAR(m.GetTransform().Position().x, c.finalX, 1e-4);
    EXPECT_EQ(finishes.count, 1);
    EXPECT_FALSE(m.Object().ActiveSelf()) << "toDisableOnFinish";
  }
}

TEST_F(MoveTowardsTargetTest, EachFormFollowsOnlyWhatItShould) {
  // Form 1 follows its origin and keeps the target's position at Init; form 3 starts from a fixed
  // origin and follows its target.
  {
    MoveTowardsTarget& m = MakeMover();
    engine::SceneObject& origin = MakePoint("origin", {0, 0, 0});
    engine::SceneObject& target = MakePoint("target", {10, 0, 0});
    m.Init(origin, target, nullptr);
    origin.GetTransform().SetPosition({0, 4, 0});
    target.GetTransform().SetPosition({10, 100, 0});
    Frames(26);
    EXPECT_NEAR(m.GetTransform().Position().x, 5, 1e-4);
    EXPECT_NEAR(m.GetTransform().Position().y, 2, 1e-4);  // half of the origin's 4
  }
  {
    MoveTowardsTarget& m = MakeMover();
    engine::SceneObject& target = MakePoint("target", {10, 0, 0});
    const engine::Quat turned = engine::EulerDegrees({0, 90, 0});
    m.Init(Vec3(0, 0, 2), turned, target, Vec3(0, 0, 0));
    EXPECT_EQ(m.GetTransform().Position(), Vec3(0, 0, 2));
    EXPECT_NEAR(glm::dot(m.GetTransform().Rotation(), turned), 1, 1e-5);
    target.GetTransform().SetPosition({20, 0, 2});
    Frames(26);
    EXPECT_NEAR(m.GetTransform().Position().x, 10, 1e-4);
    EXPECT_NEAR(m.GetTransform().Position().z, 2, 1e-4);
  }
}

TEST_F(MoveTowardsTargetTest, TurnsOnlyForMovementThatIsNotItsOwn) {
  engine::SceneObject& parent = scene.CreateObject("carrier");
  scene.BeginBuild();
  MoveTowardsTarget& m =
      scene.CreateObject("mover", &parent.GetTransform()).AddComponent<MoveTowardsTarget>();
  scene.EndBuild();
  m.Init(MakePoint("origin", {0, 0, 0}), Vec3(0, 0, 10), nullptr);  // along +z
  Frames(10);
  EXPECT_NEAR(glm::dot(m.GetTransform().Rotation(), engine::IdentityRotation()), 1, 1e-5);
  parent.GetTransform().SetPosition({3, 0, 0});  // carried sideways between frames
  Frames(1);
  const Vec3 forward = m.GetTransform().Forward();
  EXPECT_NEAR(forward.x, 1, 1e-4);
  EXPECT_NEAR(forward.z, 0, 1e-4);
}

TEST_F(MoveTowardsTargetTest, KeepUpdateNeverFinishesAndRidesOnTheTarget) {
  MoveTowardsTarget& m = MakeMover();
  m._keepUpdateAfterFinish = true;
  m.lockYAxis = true;
  engine::SceneObject& target = MakePoint("target", {10, 5, 0});
  m.Init(Vec3(0, 1, 0), engine::IdentityRotation(), target, Vec3(0, 0, 0));
  Frames(100);
  target.GetTransform().SetPosition({-4, 5, 3});
  Frames(1);
  EXPECT_TRUE(m.IsInitialized());
  EXPECT_EQ(finishes.count, 0);
  EXPECT_EQ(m.GetTransform().Position(), Vec3(-4, 1, 3));  // the origin's height all the way
}

TEST_F(MoveTowardsTargetTest, CurveShapesTheWayNotTheTime) {
  MoveTowardsTarget& m = MakeMover();
  m.animationCurve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 0.9f, 0, 0}, {1, 1, 0, 0}});
  m.Init(MakePoint("origin", {0, 0, 0}), Vec3(10, 0, 0), nullptr);
  Frames(26);
  EXPECT_NEAR(m.GetTransform().Position().x, 9, 1e-4);
  EXPECT_EQ(FramesToFinish(m), 25);
}

}  // namespace
}  // namespace framework::test
