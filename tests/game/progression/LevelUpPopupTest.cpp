/*
 * Checks the popup that announces a new player level: its badge, the delay before it appears, the
 * slots for unlocked items and the effect of closing it. The fixture wires the popup by hand to a
 * canvas, a badge and four slots, while badges find their icons in the rope catalogue held by the
 * data manager. ShowPopup sets the level and clears the slots, AddUnlockedItem then fills them
 * from the first on, and Hide closes the canvas and counts towards a running mission. The last
 * test lets the experience system open the popup through a real gain of XP.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/support/GameFixture.h"
#include "progression/ExperienceSystem.h"
#include "progression/LevelDisplay.h"
#include "progression/LevelUpPopup.h"
#include "progression/ProgressionTypes.h"
#include "progression/TwMissionsManager.h"
#include "progression/UnlockedItemUI.h"
#include "services/AnalyticsManager.h"

namespace game::test {
namespace {

// A level-up popup with its badge and four item slots, over a rope catalogue whose level icons are
// "icon1" (level 1, the first rope) and "icon3" (level 3).
class LevelUpPopupTest : public GameFixture {
 protected:
  // The data manager keeps a pointer to the settings, so a test can still add to them after this
  // constructor, as the last one does with its XP table.
  LevelUpPopupTest() {
    RegisterExperienceTypes(engine::TypeRegistry::Global());
    ropes.Ropes.resize(2);
    ropes.Ropes[0].Level = 1;
    ropes.Ropes[0].LevelIcon = "icon1";
    ropes.Ropes[1].Level = 3;
    ropes.Ropes[1].LevelIcon = "icon3";
    settings.RopesData = &ropes;
    Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
  }

  // A badge: a text and an image on one object.
  LevelDisplay& SpawnBadge(const std::string& name) {
    engine::SceneObject& object = scene.CreateObject(name);
    LevelDisplay& display = object.AddComponent<LevelDisplay>();
    display.txtLevel = &object.AddComponent<engine::TextLabel>();
    display.imgLevel = &object.AddComponent<engine::Image>();
    return display;
  }

  // The popup sits on an object of its own, outside the canvas, so hiding the canvas leaves the
  // popup itself active. The slots are the canvas's children, and their order in the list is the
  // order in which they are filled.
  LevelUpPopup& SpawnPopup(float delayShow = 0.0f) {
    canvas = &scene.CreateObject("Canvas");
    canvas->SetActive(false);
    LevelDisplay& badge = SpawnBadge("PopupBadge");
    std::vector<engine::Ref<UnlockedItemUI>> slots;
    for (int i = 0; i < 4; ++i) {
      engine::SceneObject& object = scene.CreateObject("Slot" + std::to_string(i), &canvas->GetTransform());
      UnlockedItemUI& slot = object.AddComponent<UnlockedItemUI>();
      slot.Text = &object.AddComponent<engine::TextLabel>();
      slot.Image = &object.AddComponent<engine::Image>();
      slots.emplace_back(&slot);
    }
    return Spawn<LevelUpPopup>("LevelUpPopup", [&](LevelUpPopup& p) {
      p._delayShow = delayShow;
      p._parentCanvas = canvas;
      p._levelDisplay = &badge;
      p._unlockedItems = slots;
      // Each default picture has its own name, so a slot's sprite tells which kind's default was
      // used.
      p._spriteRareAnimal = "rare";
      p._spriteAccessoriesStand = "stand";
      p._spriteExtraShrinkedArea = "space";
      p._spriteMerchStand = "merch";
    });
  }

  // Caption and picture of each shown slot, in slot order.
  std::vector<std::pair<std::string, std::string>> ShownSlots(const LevelUpPopup& popup) {
    // Reads each slot's own active flag, so the result does not depend on whether the canvas above
    // is shown yet.
    std::vector<std::pair<std::string, std::string>> shown;
    for (const engine::Ref<UnlockedItemUI>& slot : popup._unlockedItems) {
      if (slot->Object().ActiveSelf()) shown.emplace_back(slot->Text->Text(), slot->Image->Sprite());
    }
    return shown;
  }

  RopesData& ropes = MakeAsset<RopesData>();
  GameSettings& settings = MakeAsset<GameSettings>();
  // Null until SpawnPopup runs; a test that spawns only a badge must not use it.
  engine::SceneObject* canvas = nullptr;
};

TEST_F(LevelUpPopupTest, BadgeShowsTheLevelOverItsRopesLevelIcon) {
  // Levels 1 and 3 have a rope of their own. No rope has level 7, so the badge falls back to the
  // first rope's icon while its text still reads 7.
  const std::pair<int32_t, const char*> cases[] = {{1, "icon1"}, {3, "icon3"}, {7, "icon1"}};
  LevelDisplay& badge = SpawnBadge("Badge");
  for (const auto& [level, icon] : cases) {
    badge.Init(level);
    EXPECT_EQ(badge.txtLevel->Text(), std::to_string(level));
    EXPECT_EQ(badge.imgLevel->Sprite(), icon) << "level " << level;
  }
}

TEST_F(LevelUpPopupTest, ShowsTheNewLevelAfterTheDelayAndReportsIt) {
  // Needed for the event checked below; the other tests show the popup without spawning one.
  Spawn<AnalyticsManager>("AnalyticsManager");
  LevelUpPopup& popup = SpawnPopup(/*delayShow=*/0.5f);
  popup.ShowPopup(3);
  // Level, badge and event are ready as soon as ShowPopup returns; the canvas alone waits for the
  // delay.
  EXPECT_EQ(popup.Level(), 3);
  EXPECT_EQ(popup._levelDisplay->txtLevel->Text(), "3");
  EXPECT_EQ(popup._levelDisplay->imgLevel->Sprite(), "icon3");
  EXPECT_EQ(analytics.DesignEventNames(), std::vector<std::string>{"levelUp:3"});
  // The two checks straddle the delay of 0.5 s: at 0.48 s the canvas is still hidden, and the next
  // 0.02 s completes the wait.
  scene.AdvanceSeconds(0.48);
  EXPECT_FALSE(canvas->ActiveSelf());
  scene.AdvanceSeconds(0.02);
  EXPECT_TRUE(canvas->ActiveSelf());

  popup.Hide();
  EXPECT_FALSE(canvas->ActiveSelf());
}

TEST_F(LevelUpPopupTest, ItemsFillTheSlotsInOrderWithTheirKindsDefaults) {
  LevelUpPopup& popup = SpawnPopup();
  popup.ShowPopup(2);
  // An empty caption or picture asks for the kind's default. An item left without a picture uses
  // up no slot, so the ant follows the rare animal directly and the seven calls end in four shown
  // slots.
  popup.AddUnlockedItem(UnlockType::RareAnimal, "", "");
  popup.AddUnlockedItem(UnlockType::Else, "", "Decoration");  // no picture at all: not shown
  popup.AddUnlockedItem(UnlockType::Animal, "", "");          // a new creature has no default picture
  popup.AddUnlockedItem(UnlockType::Animal, "ant", "");
  popup.AddUnlockedItem(UnlockType::MerchStand, "", "");
  popup.AddUnlockedItem(UnlockType::Worker, "worker", "Helper");
  popup.AddUnlockedItem(UnlockType::FoodStand, "", "Burgers");  // beyond the last slot

  using Shown = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(
      ShownSlots(popup),
      (Shown{
          {"New Rare Animal", "rare"}, {"New Animal", "ant"}, {"New Merch", "merch"}, {"Helper", "worker"}}));

  // The next level-up starts again from the first slot with every slot hidden.
  popup.ShowPopup(3);
  // A single item is enough to prove the reset: it must replace the first slot's old content, and
  // the other three slots must have been hidden by ShowPopup.
  popup.AddUnlockedItem(UnlockType::Space, "", "");
  EXPECT_EQ(ShownSlots(popup), (Shown{{"New Space", "space"}}));
}

TEST_F(LevelUpPopupTest, ClosingThePopupCountsTowardsAReachLevelMission) {
  LevelMissionsData& missions = MakeAsset<LevelMissionsData>();
  missions.Missions.resize(2);
  missions.Missions[1].Type = Tidewell::MissionType::ReachLevel;
  missions.Missions[1].Value = 9;
  Tidewell::TwMissionsManager& manager = Spawn<Tidewell::TwMissionsManager>("Missions");
  // The saved index is that of the last finished mission, so 0 resumes the list at index 1, the
  // mission with type ReachLevel. It has to be saved before Init reads it.
  savedData.Save(manager.keySaving, int32_t{0});  // a saved game that stopped in mission 1
  LevelUpPopup& popup = SpawnPopup();
  manager.Init(&missions);
  // Waits out the start delay, so that the mission is running when the popup closes.
  scene.AdvanceSeconds(manager.delayStartMission);
  ASSERT_EQ(manager.CurrentMissionIndex(), 1);
  // The check compares with this value instead of a fixed number, so it does not depend on what
  // the mission starts from.
  const int32_t before = manager.CurrentValue();

  popup.ShowPopup(2);
  popup.Hide();

  EXPECT_EQ(manager.CurrentValue(), before + 1);
}

TEST_F(LevelUpPopupTest, ALevelUpShowsTheNewLevelOnTheHudAndOpensThePopup) {
  ExperienceLevelsData& table = MakeAsset<ExperienceLevelsData>();
  table.LevelMaxXP = {10, 30, 60};
  settings.XpSystem = &table;
  LevelUpPopup& popup = SpawnPopup();
  LevelDisplay& hud = SpawnBadge("HudBadge");
  // The popup is not handed over here; the experience system finds it by itself, so the popup has
  // to exist before the level-up.
  ExperienceSystem& experience = Spawn<ExperienceSystem>("ExperienceSystem", [&](ExperienceSystem& e) {
    e._levelDisplay = &hud;
    e._delayAddXp = 0.1f;
    e._delayLevelUp = 0.1f;
  });
  experience.Init();
  EXPECT_EQ(hud.txtLevel->Text(), "1");

  // 12 XP passes the first threshold of 10 but not the second of 30, so the player rises by one
  // level, from 1 to 2.
  experience.AddXp(12);
  // Covers both delays set above, 0.1 s for adding the XP and 0.1 s for the level-up.
  scene.AdvanceSeconds(0.2);

  EXPECT_EQ(hud.txtLevel->Text(), "2");
  EXPECT_EQ(popup.Level(), 2);
  EXPECT_TRUE(canvas->ActiveSelf());
}

}  // namespace
}  // namespace game::test
