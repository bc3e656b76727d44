/*
 * Tests movement along a quadratic curve from a start, past a via point, to a target. Each test
 * spawns a mover, calls Init with objects or fixed positions, and then runs a known number of
 * frames. A frame places the mover at the progress reached so far and then advances it, so frame n
 * shows the progress of n - 1 steps. Further tests cover which points are followed live, how
 * finish listeners are dropped, and how the mover turns.
 */
#include <gtest/gtest.h>

#include "FrameworkFixture.h"
#include "framework/TwMoveWithCurve.h"

namespace framework::test {
namespace {

using engine::Vec3;
using Tidewell::TwMoveWithCurve;

class TwMoveWithCurveTest : public FrameworkFixture {
 protected:
  engine::SceneObject& MakePoint(const char* name, const Vec3& position) {
    engine::SceneObject& o = scene.CreateObject(name);
    o.GetTransform().SetPosition(position);
    return o;
  }
  // Reference curve computed apart from the mover: it starts at p0, ends at p2, and is only pulled
  // towards p1 without passing through it.
  static Vec3 Bezier(const Vec3& p0, const Vec3& p1, const Vec3& p2, float t) {
    const float u = 1 - t;
    return u * u * p0 + 2 * u * t * p1 + t * t * p2;
  }
  static void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
  }
};

TEST_F(TwMoveWithCurveTest, MidpointOfTheQuadraticCurve) {
  TwMoveWithCurve& m = Spawn<TwMoveWithCurve>("jumper", [](TwMoveWithCurve& c) { c.speed = 1; });
  engine::SceneObject& via = MakePoint("via", {0, 10, 0});
  m.Init(Vec3(0, 0, 0), Vec3(10, 0, 0), via);
  Frames(26);                                             // the 26th frame places it at t = 0.5
  ExpectNear(m.GetTransform().Position(), {2.5f, 5, 0});  // 0.25 p0 + 0.5 p1 + 0.25 p2
}

TEST_F(TwMoveWithCurveTest, BendsTowardsAMovingTargetAndClampsOntoIt) {
  // Default speed 1.5: t advances 0.03 per frame and reaches 1 after 34 frames; the 35th finishes.
  TwMoveWithCurve& m = Spawn<TwMoveWithCurve>("coin", [](TwMoveWithCurve& c) { c.clampOnFinish = true; });
  RaiseCounter<> finishes;
  finishes.Watch(m.OnFinish);
  engine::SceneObject& origin = MakePoint("desk", {0, 0, 0});
  engine::SceneObject& target = MakePoint("keeper", {10, 0, 0});
  engine::SceneObject& via = MakePoint("via", {5, 6, 0});
  m.Init(origin, target, via);
  for (int frame = 1; frame <= 34; ++frame) {
    // Both points move before the frame runs, so the mover has to use this frame's positions to
    // match the curve below.
    target.GetTransform().SetPosition({10, 0, 0.2f * static_cast<float>(frame)});  // walking along +z
    via.GetTransform().SetPosition({5, 6, 0.1f * static_cast<float>(frame)});      // followed live too
    Frames(1);
    // One step behind the frame number: frame 1 is at t = 0 and frame 34 at 0.99, so the move is
    // still running after the loop.
    const float t = 0.03f * static_cast<float>(frame - 1);
    ExpectNear(m.GetTransform().Position(),
               Bezier({0, 0, 0}, via.GetTransform().Position(), target.GetTransform().Position(), t));
  }
  EXPECT_TRUE(m.IsInitialized());
  // The target jumps once more before the finishing frame, so the clamp must land on its position
  // now and not on the one used a frame earlier.
  target.GetTransform().SetPosition({11, 0, 7});
  Frames(1);
  EXPECT_FALSE(m.IsInitialized());
  EXPECT_EQ(finishes.count, 1);
  EXPECT_EQ(m.GetTransform().Position(), Vec3(11, 0, 7));
  EXPECT_FALSE(m.Object().ActiveSelf());
}

TEST_F(TwMoveWithCurveTest, FrozenCurvePointAndFixedTargetIgnoreLaterMoves) {
  TwMoveWithCurve& m = Spawn<TwMoveWithCurve>("jumper", [](TwMoveWithCurve& c) {
    c.speed = 1;
    c.curvePosUseVector3 = true;
  });
  engine::SceneObject& origin = MakePoint("stack", {0, 0, 0});
  engine::SceneObject& via = MakePoint("via", {0, 10, 0});
  m.Init(origin, Vec3(10, 0, 0), via);
  origin.GetTransform().SetPosition({-50, 0, 0});  // the start was taken at Init
  // With curvePosUseVector3 the point is copied at Init. Had it been followed, the height at t =
  // 0.5 would be 0.5 * -30 = -15 instead of 5.
  via.GetTransform().SetPosition({0, -30, 0});
  Frames(26);
  ExpectNear(m.GetTransform().Position(), {2.5f, 5, 0});
}

TEST_F(TwMoveWithCurveTest, FinishListenersFireOnceAndAreThenGone) {
  TwMoveWithCurve& m =
      Spawn<TwMoveWithCurve>("jumper", [](TwMoveWithCurve& c) { c.toDisableOnFinish = false; });
  engine::SceneObject& via = MakePoint("via", {0, 1, 0});
  RaiseCounter<> first;
  first.Watch(m.OnFinish);  // added before Init
  m.Init(Vec3(0, 0, 0), Vec3(1, 0, 0), via);
  Frames(40);
  EXPECT_EQ(first.count, 1);
  // Finishing empties the event, so a caller who reuses a mover must add its listener again for
  // each run.
  EXPECT_EQ(m.OnFinish.Count(), 0u);

  RaiseCounter<> second;
  second.Watch(m.OnFinish);
  m.Init(Vec3(0, 0, 0), Vec3(1, 0, 0), via);
  Frames(40);
  // The second run finishes too, yet the first counter stays at 1 because its listener was
  // removed.
  EXPECT_EQ(first.count, 1);
  EXPECT_EQ(second.count, 1);
}

TEST_F(TwMoveWithCurveTest, TurnsTowardsTheTargetObjectAtMostSpeedRotationPerFrame) {
  TwMoveWithCurve& m = Spawn<TwMoveWithCurve>("head", [](TwMoveWithCurve& c) {
    // At this speed t grows by 0.002 per frame, so the 13 frames end long before the move does and
    // only the turning is measured.
    c.speed = 0.1f;
    c.speedRotation = 10;
  });
  engine::SceneObject& origin = MakePoint("root", {0, 0, 0});
  engine::SceneObject& target = MakePoint("grab", {10, 0, 0});
  target.GetTransform().SetRotation(engine::EulerDegrees({0, 90, 0}));
  engine::SceneObject& via = MakePoint("via", {5, 2, 0});
  m.Init(origin, target, via);
  Frames(3);
  // Three frames of 10 degrees make 30. Ten more could reach 130, but the turn stops at the
  // target's 90.
  EXPECT_NEAR(engine::ToEulerDegrees(m.GetTransform().Rotation()).y, 30, 1e-3);
  Frames(10);
  EXPECT_NEAR(engine::ToEulerDegrees(m.GetTransform().Rotation()).y, 90, 1e-3);
}

}  // namespace
}  // namespace framework::test
