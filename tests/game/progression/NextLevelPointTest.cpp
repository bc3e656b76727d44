#include <gtest/gtest.h>

#include "core/LevelManager.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "framework/ImageFiller.h"
#include "game/support/GameFixture.h"
#include "progression/NextLevelPoint.h"

namespace game::test {
namespace {

// A next-level point of durationFill 2 s with its gauge and a trigger sphere, its visible part as a
// child, and a level manager whose level end (far in the future) the point asks for.
class NextLevelPointTest : public GameFixture {
 protected:
  NextLevelPointTest() {
    levelManager = &Spawn<LevelManager>("LevelManager", [](LevelManager& m) { m.delayLoadNextLevel = 100; });
    point = &Spawn<NextLevelPoint>("NextLevel", [this](NextLevelPoint& p) {
      p.durationFill = 2;
      auto& volume = p.Object().AddComponent<engine::SphereCollider>();
      volume.SetRadius(1.5f);
      volume.SetIsTrigger(true);
      shown = &scene.CreateObject("Ring", &p.GetTransform());
      p.toEnable = shown;
      engine::SceneObject& gaugeObject = scene.CreateObject("Gauge", &p.GetTransform());
      auto& image = gaugeObject.AddComponent<engine::Image>();
      gauge = &gaugeObject.AddComponent<ImageFiller>();
      gauge->image = &image;
      p.fillNextLevel = gauge;
    });
  }

  void Stay(int steps) {
    for (int i = 0; i < steps; ++i) point->OnPlayerStaysInTrigger();
  }

  // The keeper's capsule, `z` metres from the point.
  engine::SceneObject& SpawnKeeper(float z) {
    engine::SceneObject& keeper = Spawn<engine::CharacterController>("Keeper").Object();
    keeper.GetTransform().SetPosition({0, 0, z});
    return keeper;
  }

  LevelManager* levelManager = nullptr;
  NextLevelPoint* point = nullptr;
  engine::SceneObject* shown = nullptr;
  ImageFiller* gauge = nullptr;
};

TEST_F(NextLevelPointTest, TheGaugeIsFullAtAboutOnePointFourThreeSecondsAndTheLevelEndsAtTwo) {
  point->OnPlayerEnterTrigger();
  EXPECT_EQ(gauge->MaxValue(), 2);
  EXPECT_EQ(gauge->TargetValue(), 0);

  Stay(71);  // 1.42 s
  EXPECT_LT(gauge->TargetValue(), 2);
  Stay(1);  // 1.44 s
  EXPECT_EQ(gauge->TargetValue(), 2);

  Stay(27);  // 1.98 s
  EXPECT_FALSE(point->IsFinished());
  EXPECT_FALSE(levelManager->IsLoadingLevel());
  Stay(1);  // 2.00 s
  EXPECT_TRUE(point->IsFinished());
  EXPECT_TRUE(levelManager->IsLoadingLevel());
  EXPECT_FLOAT_EQ(point->Counter(), 2);

  Stay(50);  // finished: the stay no longer counts
  EXPECT_FLOAT_EQ(point->Counter(), 2);
}

TEST_F(NextLevelPointTest, LeavingAt1Point9SecondsStartsTheStayAgain) {
  point->OnPlayerEnterTrigger();
  Stay(95);  // 1.90 s
  point->OnPlayerExitTrigger();
  EXPECT_EQ(point->Counter(), 0);
  EXPECT_EQ(gauge->TargetValue(), 0);

  point->OnPlayerEnterTrigger();
  Stay(99);
  EXPECT_FALSE(levelManager->IsLoadingLevel()) << "a new stay needs the full two seconds";
  Stay(1);
  EXPECT_TRUE(levelManager->IsLoadingLevel());
}

// Through the real trigger volume: the hidden point lets the keeper stand in it; once shown, his stay
// counts from that moment.
TEST_F(NextLevelPointTest, AHiddenPointIgnoresTheKeeperStandingInIt) {
  point->SetEnabled(false);
  EXPECT_FALSE(shown->ActiveSelf());
  SpawnKeeper(0.5f);
  scene.AdvanceSeconds(3);
  EXPECT_FALSE(levelManager->IsLoadingLevel());
  EXPECT_EQ(point->Counter(), 0);

  point->SetEnabled(true);
  scene.AdvanceSeconds(1.9);
  EXPECT_FALSE(levelManager->IsLoadingLevel());
  scene.AdvanceSeconds(0.2);
  EXPECT_TRUE(levelManager->IsLoadingLevel());
}

TEST_F(NextLevelPointTest, WalkingOutThroughTheVolumeResetsTheStay) {
  engine::SceneObject& keeper = SpawnKeeper(0.5f);
  scene.AdvanceSeconds(1.0);
  EXPECT_GT(point->Counter(), 0.9f);
  keeper.GetTransform().SetPosition({0, 0, 10});
  scene.AdvanceFixedSteps(2);
  EXPECT_EQ(point->Counter(), 0);
  EXPECT_EQ(gauge->TargetValue(), 0);
  EXPECT_FALSE(levelManager->IsLoadingLevel());
}

}  // namespace
}  // namespace game::test
