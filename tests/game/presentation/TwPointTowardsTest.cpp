// The 3D arrow: the line's show and hide rules on the full 3D distance, its pointer placement, and
// its turn about the vertical axis.

#include <gtest/gtest.h>

#include <cmath>

#include "game/support/GameFixture.h"
#include "presentation/TwPointTowards.h"

namespace game::test {
namespace {

using Tidewell::TwPointTowards;

// Shared scene: a keeper at the origin, a target 10 m along x and an arrow whose model carries a
// small and a big pointer. The two counters record how often the arrow reports reaching and
// leaving its target.
class TwPointTowardsTest : public GameFixture {
 protected:
  TwPointTowardsTest() {
    scene.BeginBuild();
    center = &scene.CreateObject("Keeper");
    target = &scene.CreateObject("Target");
    target->GetTransform().SetPosition({10, 0, 0});
    engine::SceneObject& arrowObject = scene.CreateObject("Arrow");
    model = &scene.CreateObject("Model", &arrowObject.GetTransform());
    // x and y are non-zero so that a test can see that placing a pointer rewrites z alone.
    model->GetTransform().SetLocalPosition({1, 2, 0});
    small = &scene.CreateObject("Small", &model->GetTransform());
    big = &scene.CreateObject("Big", &model->GetTransform());
    arrow = &arrowObject.AddComponent<TwPointTowards>();
    arrow->CenterTarget = center;
    arrow->model = model;
    arrow->pointerSmall = small;
    arrow->pointerBig = big;
    arrow->centerDistanceBig = 7;
    arrow->RotationSpeed = 5;
    scene.EndBuild();
    arrow->OnReachedTarget.Add(engine::Callback<>::Function([this] { ++reached; }));
    arrow->OnGetAwayFromTarget.Add(engine::Callback<>::Function([this] { ++away; }));
  }

  // Moves the keeper before the fixed step, so the arrow judges the new distance within that same
  // step.
  void Step(const engine::Vec3& keeper) {
    center->GetTransform().SetPosition(keeper);
    scene.AdvanceFixedSteps(1);
  }

  engine::SceneObject* center = nullptr;
  engine::SceneObject* target = nullptr;
  engine::SceneObject* model = nullptr;
  engine::SceneObject* small = nullptr;
  engine::SceneObject* big = nullptr;
  TwPointTowards* arrow = nullptr;
  int reached = 0;
  int away = 0;
};

TEST_F(TwPointTowardsTest, PlacesThePointerAndTurnsAtOnceTowardsANewTarget) {
  arrow->SetTarget(target, -1, true);
  EXPECT_EQ(model->GetTransform().LocalPosition(), engine::Vec3(1, 2, 7));
  EXPECT_TRUE(big->ActiveSelf());
  EXPECT_FALSE(small->ActiveSelf());

  Step({0, 0, 0});
  const engine::Vec3 forward = arrow->GetTransform().Forward();
  EXPECT_NEAR(forward.x, 1, 1e-4f);  // facing the target along +x at once
  EXPECT_NEAR(forward.z, 0, 1e-4f);

  // Without the extra arguments the small pointer is used. Its distance of 4 is the component's
  // own value, since the fixture sets just the big one.
  arrow->SetTarget(target);
  EXPECT_EQ(model->GetTransform().LocalPosition(), engine::Vec3(1, 2, 4));
  EXPECT_TRUE(small->ActiveSelf());
  EXPECT_FALSE(big->ActiveSelf());
}

TEST_F(TwPointTowardsTest, HidesWithinTheReachDistanceIn3DAndShowsAgainFurtherAway) {
  arrow->SetTarget(target, 3);
  Step({0, 0, 0});
  EXPECT_TRUE(model->ActiveSelf());
  // The keeper is right above the target, so a ground-plane distance would be 0 and hide the
  // model; the full distance of 3.5 exceeds the reach of 3.
  Step({10, 3.5f, 0});  // above the target, out of reach in 3D
  EXPECT_TRUE(model->ActiveSelf());
  Step({10, 2.5f, 0});
  EXPECT_FALSE(model->ActiveSelf());
  // A second step within reach must not report the arrival again, which is why the count below
  // stays at 1.
  Step({10, 2.0f, 0});
  Step({0, 0, 0});
  EXPECT_TRUE(model->ActiveSelf());
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(away, 1);

  // A reset also drops the reach of 3 given to SetTarget and returns to 5.
  arrow->ResetTarget();
  EXPECT_FALSE(model->ActiveSelf());
  EXPECT_FLOAT_EQ(arrow->CurrentMinDistance(), 5);
}

}  // namespace
}  // namespace game::test
