// The gardens' looks on the shipped levels (assets/scenes/MainScene.json with the shipped data, an
// SQLite save in a temp folder): each garden starts plain; its zone's milestones that hire no worker
// move it on to flowers and a sign, then to lanterns and banners. Passing the first ant milestone
// lists the new look in the level-up popup and, once the popup is closed, shows it with the camera on
// the garden and a burst of confetti; later level-ups leave it as it is, and a reload puts it back
// quietly. Every zone's upgrade cheers its own garden.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/EventChannels.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/support/ShippedSceneFixture.h"
#include "progression/ExperienceSystem.h"
#include "progression/MilestoneDisplay.h"
#include "progression/UnlockManager.h"
#include "progression/UnlockedItemUI.h"
#include "progression/UpgradableItem.h"
#include "progression/Zone.h"
#include "progression/ZoneUnlockItem.h"
#include "progression/ZoneUpgradeItem.h"
#include "shop/ShrinkedArea.h"

namespace game::test {
namespace {

class GardenLooksScenario : public ShippedSceneFixture {
 protected:
  GardenLooksScenario() : ShippedSceneFixture("keeper-garden-looks") {}

  void Load() {
    LoadMainScene();
    scene.AdvanceSeconds(2);
  }

  // Level 1 past its tutorial (customers come, and the game saves).
  void SkipTutorial() {
    engine::Diagnostics d;
    const auto* missions = assets.Load<LevelMissionsData>("data/levels/Level1Missions.json", d);
    ASSERT_NE(missions, nullptr) << d.Format();
    const auto& list = missions->Missions;
    const auto flagged = std::find_if(list.begin(), list.end(), [](const Tidewell::MissionData& m) {
      return m.ToEnableCustomerSpawnLogicOnFinish;
    });
    ASSERT_NE(flagged, list.end());
    sqlite.Save("missionIndex", static_cast<int32_t>(flagged - list.begin()));
  }

  // Which of the garden's looks show, in order.
  std::vector<bool> LooksShown(const UpgradableItem& looks) {
    std::vector<bool> shown;
    for (const auto& look : looks._levels) shown.push_back(look && look->ActiveSelf());
    return shown;
  }

  // The captions of the popup's slots that show.
  std::vector<std::string> PopupCaptions() {
    std::vector<std::string> captions;
    for (int i = 0; i < 4; ++i) {
      auto& slot = Named<UnlockedItemUI>("UnlockSlot" + std::to_string(i));
      if (!slot.Object().ActiveInHierarchy() || !slot.Text || !slot.Image) continue;
      captions.push_back(slot.Text->Text() + " | " + slot.Image->Sprite());
    }
    return captions;
  }

  // The next player level: its popup opened, closed, and what it reveals revealed.
  void LevelUp() {
    ExperienceSystem* experience = ExperienceSystem::Instance();
    ASSERT_NE(experience, nullptr);
    const int32_t level = experience->CurrentLevel();
    experience->AddXp(experience->CurrentLevelMaxXp() - experience->CurrentXp());
    ASSERT_TRUE(StepUntil([&] { return Shown("LevelUpPopupCanvas"); }, 500))
        << "no popup for level " << level + 1;
    ASSERT_EQ(experience->CurrentLevel(), level + 1);
    ASSERT_TRUE(Named<engine::Button>("levelUpClose").Click());
    ASSERT_TRUE(StepUntil([&] { return !UnlockManager::Instance()->IsUnlocking(); }, 2000));
  }

  size_t Cheers() {
    size_t n = 0;
    for (const engine::ParticleEffect* effect : scene.FindComponents<engine::ParticleEffect>(true)) {
      const engine::SceneObject* root = &effect->Object();
      while (root->GetTransform().Parent()) root = &root->GetTransform().Parent()->Object();
      n += root->Name() == "GardenCheer" && effect->Object().ActiveInHierarchy() ? 1 : 0;
    }
    return n;
  }
};

TEST_F(GardenLooksScenario, TheFirstAntMilestoneRevealsFlowersWhichLaterLevelUpsKeepAndAReloadRestores) {
  SkipTutorial();
  Load();
  UpgradableItem& looks = Named<UpgradableItem>("Garden1");
  ASSERT_EQ(looks._levels.size(), 3u);
  EXPECT_EQ(LooksShown(looks), (std::vector<bool>{true, false, false})) << "a new garden is plain";

  // Sixteen ants sold, and the keeper completes the zone's pad: its garden cheers at once.
  Zone& zone = Named<Zone>("Zone1");
  while (!zone.IsUpgradeAvailable()) zone.UpdateSelledCounter(AnimalType::Ant);
  ASSERT_NE(zone.MilestoneDisplay(), nullptr);
  zone.MilestoneDisplay()->OnPlayerInteractionWithUpgradeZone();
  EXPECT_EQ(zone.MilestoneIndex(), 1);
  EXPECT_TRUE(Named<engine::ParticleEffect>("Garden1").IsPlaying())
      << "the zone-upgraded channel was not heard";

  // Its XP brings level 2: the popup lists the look, which shows only once the popup is closed.
  ASSERT_TRUE(StepUntil([&] { return Shown("LevelUpPopupCanvas"); }, 500)) << "no level-up popup";
  const std::vector<std::string> captions = PopupCaptions();
  EXPECT_NE(std::find(captions.begin(), captions.end(), "Garden Flowers | unlocks/decor"), captions.end())
      << ::testing::PrintToString(captions);
  EXPECT_EQ(looks.CurrentLevel(), 0);
  ASSERT_TRUE(Named<engine::Button>("levelUpClose").Click());

  // The camera goes to the garden first, then the look changes there with its confetti.
  const engine::Vec3 garden = looks.GetTransform().Position();
  auto focusedOnGarden = [&] {
    engine::SceneObject* point = scene.FindObject("CameraFocusPoint");
    return point && glm::length(point->GetTransform().Position() - garden) < 0.01f;
  };
  ASSERT_TRUE(StepUntil(focusedOnGarden, 1000)) << "the camera never looked at the garden";
  EXPECT_EQ(looks.CurrentLevel(), 0) << "changed before the camera got there";
  ASSERT_TRUE(StepUntil([&] { return looks.CurrentLevel() == 1; }, 500));
  EXPECT_TRUE(focusedOnGarden());
  EXPECT_GT(Cheers(), 0u);
  EXPECT_EQ(LooksShown(looks), (std::vector<bool>{false, true, false}));
  ASSERT_TRUE(StepUntil([&] { return !UnlockManager::Instance()->IsUnlocking(); }, 2000));

  // Later level-ups (which open and initialise the next zones) leave it as it is.
  for (int i = 0; i < 2; ++i) LevelUp();
  EXPECT_TRUE(Named<Zone>("Zone2").IsInitialized());
  EXPECT_EQ(looks.CurrentLevel(), 1);
  EXPECT_EQ(LooksShown(looks), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(Named<UpgradableItem>("Garden2").CurrentLevel(), 0) << "another zone's garden changed";

  // Saved on quitting, loaded again: the look is back, without a burst of confetti.
  scene.NotifyApplicationQuit();
  ASSERT_EQ(sqlite.LoadOr("zone1Level", int32_t{-1}), 1);
  ASSERT_TRUE(scene.ReloadActiveScene());
  scene.AdvanceFixedSteps(1);
  UpgradableItem& restored = Named<UpgradableItem>("Garden1");
  EXPECT_EQ(restored.CurrentLevel(), 1);
  EXPECT_EQ(LooksShown(restored), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(Cheers(), 0u);
  EXPECT_TRUE(analytics.ErrorMessages().empty()) << analytics.ErrorMessages().front();
}

// Every level's gardens: three looks, moved on by two upgrade items of the garden's own zone that the
// popup can show, the first on an earlier milestone than the second; and each zone's upgrade cheers
// its own garden and no other.
TEST_F(GardenLooksScenario, EveryLevelsGardensHaveTheirLooksOnTheirOwnZoneAndCheerForIt) {
  for (int32_t levelIndex = 0; levelIndex < 3; ++levelIndex) {
    SCOPED_TRACE("level " + std::to_string(levelIndex + 1));
    sqlite.Save("levelIndex", levelIndex);
    Load();
    Level* level = LevelManager::Instance() ? LevelManager::Instance()->CurrentLevel() : nullptr;
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->Zones().size(), 4u);
    engine::Diagnostics d;
    auto* zoneUpgraded = assets.Load<AreaTypeEventChannelSO>("data/channels/ZoneUpgraded.json", d);
    ASSERT_NE(zoneUpgraded, nullptr) << d.Format();
    for (const auto& zoneRef : level->Zones()) {
      ASSERT_TRUE(zoneRef);
      Zone& zone = *zoneRef;
      SCOPED_TRACE(zone.Object().Name());
      ShrinkedArea* garden = zone._firstShrinkedArea.Get();
      ASSERT_NE(garden, nullptr);
      UpgradableItem* looks = garden->Object().GetComponent<UpgradableItem>();
      ASSERT_NE(looks, nullptr);
      EXPECT_EQ(looks->_levels.size(), 3u);

      std::vector<ZoneUpgradeItem*> lookSteps;
      for (const Milestone& milestone : zone._milestones) {
        ZoneUpgradeItem* step = milestone.ToUpgrade.Get();
        if (!step || milestone.ToUnlock || step->GetUnlockType() != UnlockType::Env) continue;
        EXPECT_EQ(step->UpgradableItem.Get(), &garden->Object()) << "a look of another garden";
        EXPECT_FALSE(step->GetImageOverride().empty()) << "the popup lists only items with a picture";
        EXPECT_EQ(step->GetPosition(), garden->GetTransform().Position());
        lookSteps.push_back(step);
      }
      ASSERT_EQ(lookSteps.size(), 2u);
      EXPECT_EQ(lookSteps[0]->GetTextOverride(), "Garden Flowers");
      EXPECT_EQ(lookSteps[1]->GetTextOverride(), "Garden Lanterns");

      for (const auto& other : level->ShrinkedAreas()) {
        auto* cheer = other ? other->Object().GetComponent<engine::ParticleEffect>() : nullptr;
        ASSERT_NE(cheer, nullptr);
        cheer->Stop();
      }
      zoneUpgraded->RaiseEvent(zone.AreaType());
      for (const auto& other : level->ShrinkedAreas()) {
        EXPECT_EQ(other->Object().GetComponent<engine::ParticleEffect>()->IsPlaying(), other.Get() == garden)
            << other->Object().Name();
      }
    }
    scene.Unload();
  }
}

}  // namespace
}  // namespace game::test
