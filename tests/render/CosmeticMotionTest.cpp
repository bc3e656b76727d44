// The motion drawn over the scene: it moves what is drawn, never the scene, and each kind comes at
// its moment: a walk only while the owner moves, a squash after a landing or a hand-over, a lean of
// the stack while the keeper turns, feedback bodies while they play, the camera's shake.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/visual/MeshRenderer.h"
#include "render/CameraView.h"
#include "render/InstanceBatches.h"
#include "render/SceneGatherer.h"

namespace render::test {
namespace {

using engine::PrimitiveShape;

constexpr double kFrame = 1.0 / 60;

class CosmeticMotionTest : public ::testing::Test {
 protected:
  CosmeticMotionTest() {
    owner_ = &scene_.CreateObject("Creature");
    model_ = &scene_.CreateObject("Model", &owner_->GetTransform());
    engine::SceneObject& body = scene_.CreateObject("Body", &model_->GetTransform());
    body.GetTransform().SetLocalPosition(Vec3(0, 0.5f, 0));
    body.AddComponent<engine::MeshRenderer>().shape = PrimitiveShape::Box;
  }
  // One frame of game time, then the drawn matrix of the body.
  Mat4 Frame() {
    scene_.Tick(kFrame);
    gatherer_.Gather(scene_, camera_, list_);
    const auto batches = list_.meshes.Batches(MeshPass::Opaque);
    EXPECT_EQ(batches.size(), 1u);
    return batches.empty() || batches[0].instances.empty() ? Mat4(1) : batches[0].instances[0].model;
  }
  static float Height(const Mat4& m) { return glm::length(Vec3(m[1])); }

  engine::Scene scene_;
  CameraView camera_{CameraView::DefaultPose(), 0.1f, 500, Viewport{1280, 720}};
  SceneGatherer gatherer_;
  DrawList list_;
  engine::SceneObject* owner_ = nullptr;
  engine::SceneObject* model_ = nullptr;
};

TEST_F(CosmeticMotionTest, StandingBreathesAndWalkingBouncesWithoutMovingTheScene) {
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 120; ++i) {
    const Mat4 m = Frame();
    lowest = std::min(lowest, Height(m));
    highest = std::max(highest, Height(m));
    EXPECT_NEAR(m[3].y, 0.5f, 0.02f);  // standing: no bounce, only the breath's scale
  }
  EXPECT_GT(highest - lowest, 0.01f);
  EXPECT_LT(highest - lowest, 0.1f);

  float top = 0;
  float rolled = 0;
  for (int i = 0; i < 120; ++i) {
    owner_->GetTransform().SetPosition(owner_->GetTransform().Position() + Vec3(0, 0, 3 * kFrame));
    const Mat4 m = Frame();
    top = std::max(top, m[3].y - 0.5f);
    rolled = std::max(rolled, std::abs(m[1].x));
  }
  EXPECT_GT(top, 0.03f);                                         // steps lift it
  EXPECT_GT(rolled, 0.02f);                                      // and it rolls from side to side
  EXPECT_FLOAT_EQ(model_->GetTransform().LocalPosition().y, 0);  // the scene is as it was
  EXPECT_FLOAT_EQ(model_->GetTransform().LossyScale().y, 1);

  // Off, the body is drawn exactly where it is.
  gatherer_.SetMotion(false);
  const Mat4 still = Frame();
  EXPECT_FLOAT_EQ(still[3].y, 0.5f);
  EXPECT_FLOAT_EQ(Height(still), 1);
}

TEST_F(CosmeticMotionTest, LandingAndHandingOverSquash) {
  Frame();
  // A fall at 6 units / s, then standing: the body is squashed, then comes back to its height.
  for (int i = 0; i < 10; ++i) {
    owner_->GetTransform().SetPosition(Vec3(0, 1 - 0.1f * static_cast<float>(i), 0));
    Frame();
  }
  owner_->GetTransform().SetPosition(Vec3(0, 0, 0));
  Frame();
  const float squashed = Height(Frame());
  EXPECT_LT(squashed, 0.92f);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_NEAR(Height(Frame()), 1, 0.04f);

  // Given to a new parent (stacked): squashed again.
  engine::SceneObject& stack = scene_.CreateObject("Stack");
  owner_->GetTransform().SetParent(&stack.GetTransform(), true);
  Frame();
  EXPECT_LT(Height(Frame()), 0.92f);
}

TEST_F(CosmeticMotionTest, ComingBackIntoTheSceneItPopsIn) {
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(Height(Frame()), 1, 0.04f);
  owner_->SetActive(false);  // back to its pool
  scene_.Tick(kFrame);
  gatherer_.Gather(scene_, camera_, list_);
  owner_->SetActive(true);  // taken out again
  EXPECT_LT(Height(Frame()), 0.75f);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(Height(Frame()), 1, 0.04f);
}

TEST_F(CosmeticMotionTest, FeedbackBodiesPlayOnlyWhilePlaying) {
  auto& feedback = model_->AddComponent<engine::FeedbackPlayer>();
  feedback.feedback = "pulse";
  feedback.duration = 0.3f;
  gatherer_.SetMotion(true);
  for (int i = 0; i < 30; ++i) Frame();  // settle the breath out of the way: compare against it
  feedback.Play();
  float biggest = 0;
  for (int i = 0; i < 12; ++i) biggest = std::max(biggest, glm::length(Vec3(Frame()[0])));
  EXPECT_GT(biggest, 1.08f);  // a swell, on every axis
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_NEAR(glm::length(Vec3(Frame()[0])), 1, 0.04f);

  // A camera shake is for the camera alone, and only while it plays.
  engine::SceneObject& machine = scene_.CreateObject("Machine");
  auto& shake = machine.AddComponent<engine::FeedbackPlayer>();
  shake.feedback = "cameraShake";
  shake.duration = 0.35f;
  EXPECT_EQ(gatherer_.CameraShake(), Vec3(0, 0, 0));
  shake.Play();
  float moved = 0;
  for (int i = 0; i < 10; ++i) {
    Frame();
    moved = std::max(moved, glm::length(gatherer_.CameraShake()));
  }
  EXPECT_GT(moved, 0.02f);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(gatherer_.CameraShake(), Vec3(0, 0, 0));
}

TEST_F(CosmeticMotionTest, EachBurstPlayThrowsSparksThatFallAndFade) {
  auto& burst = owner_->AddComponent<engine::FeedbackPlayer>();
  burst.feedback = "burst";
  Frame();
  EXPECT_TRUE(list_.billboards.empty());
  burst.Play();
  Frame();
  const size_t sparks = list_.billboards.size();
  ASSERT_GT(sparks, 10u);
  float highest = 0;
  for (const QuadInstance& q : list_.billboards) highest = std::max(highest, q.center.y);
  for (int i = 0; i < 10; ++i) Frame();
  float later = 0;
  for (const QuadInstance& q : list_.billboards) later = std::max(later, q.center.y);
  EXPECT_GT(later, highest);  // thrown up first
  EXPECT_EQ(list_.billboards.size(), sparks) << "one play, one spray";
  for (int i = 0; i < 80; ++i) Frame();
  EXPECT_TRUE(list_.billboards.empty()) << "all gone in well under 1.5 s";
  burst.Play();
  burst.Play();
  Frame();
  EXPECT_EQ(list_.billboards.size(), sparks) << "two plays in one frame: one spray";
}

TEST(CosmeticStackSway, TheStackLeansWhileTheKeeperTurnsAndSettles) {
  engine::Scene scene;
  engine::SceneObject& keeper = scene.CreateObject("Keeper");
  engine::SceneObject& column = scene.CreateObject("StackColumn", &keeper.GetTransform());
  engine::SceneObject& item = scene.CreateObject("Item", &column.GetTransform());
  item.GetTransform().SetLocalPosition(Vec3(0, 2, 0));
  item.AddComponent<engine::MeshRenderer>().shape = PrimitiveShape::Box;
  const CameraView camera(CameraView::DefaultPose(), 0.1f, 500, Viewport{1280, 720});
  SceneGatherer gatherer;
  DrawList list;
  // How far the drawn item is from where the scene has it.
  auto offset = [&] {
    scene.Tick(kFrame);
    gatherer.Gather(scene, camera, list);
    return glm::length(Vec3(list.meshes.Batches(MeshPass::Opaque)[0].instances[0].model[3]) -
                       item.GetTransform().Position());
  };
  EXPECT_FLOAT_EQ(offset(), 0);
  float swayed = 0;
  for (int i = 0; i < 20; ++i) {
    keeper.GetTransform().SetRotation(engine::EulerDegrees(Vec3(0, 9.0f * static_cast<float>(i + 1), 0)));
    swayed = std::max(swayed, offset());
  }
  EXPECT_GT(swayed, 0.1f);
  for (int i = 0; i < 120; ++i) offset();
  EXPECT_LT(offset(), 0.01f);
}

}  // namespace
}  // namespace render::test
