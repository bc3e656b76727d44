/*
 * Checks the text and fill of the HUD's experience bar for a given saved XP and level table.
 * SpawnGame writes the save, starts the experience system from it and then builds the bar over a
 * system that already knows its level. One test goes through a list of starting states; the other
 * adds XP in a running scene and moves the clock past the delayed level-up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/support/GameFixture.h"
#include "progression/ExperienceSystem.h"
#include "progression/XpBarDisplay.h"

namespace game::test {
namespace {

// The HUD's experience bar over an experience system started from a saved XP.
class XpBarDisplayTest : public GameFixture {
 protected:
  XpBarDisplayTest() { settings.XpSystem = &xpTable; }

  void SpawnGame(int32_t savedXp, std::vector<int32_t> table) {
    xpTable.LevelMaxXP = std::move(table);
    savedData.Save("xp", savedXp);
    Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
    experience =
        &Spawn<ExperienceSystem>("ExperienceSystem", [](ExperienceSystem& e) { e._delayLevelUp = 1.0f; });
    experience->Init();
    scene.BeginBuild();
    engine::SceneObject& bar = scene.CreateObject("XpBar");
    slider = &bar.AddComponent<engine::Slider>();
    text = &scene.CreateObject("XpText", &bar.GetTransform()).AddComponent<engine::TextLabel>();
    display = &bar.AddComponent<XpBarDisplay>();
    display->_slider.Reset(slider);
    display->_txtProgress.Reset(text);
    scene.EndBuild();
  }

  ExperienceLevelsData& xpTable = MakeAsset<ExperienceLevelsData>();
  GameSettings& settings = MakeAsset<GameSettings>();
  ExperienceSystem* experience = nullptr;
  engine::Slider* slider = nullptr;
  engine::TextLabel* text = nullptr;
  XpBarDisplay* display = nullptr;
};

TEST_F(XpBarDisplayTest, ShowsTheWayFromTheCurrentLevelsThresholdToTheNext) {
  struct Case {
    const char* name;
    int32_t savedXp;
    std::vector<int32_t> table;
    std::string text;
    float fill;
  };
  // Both numbers count from the current level's threshold: 22 XP lies between 10 and 30, so the
  // text is 22 - 10 = 12 over 30 - 10 = 20 and the fill is 0.6. At or past the last threshold, or
  // with an empty table, there is no next one to aim for and the bar is full.
  const Case cases[] = {
      {"level 1 starts at 0", 4, {10, 30, 60}, "4/10", 0.4f},
      {"a fresh game", 0, {10, 30, 60}, "0/10", 0.0f},
      {"level 2 runs from 10 to 30", 22, {10, 30, 60}, "12/20", 0.6f},
      {"the table's last level is the top", 30, {10, 30, 60}, "MAX", 1.0f},
      {"more XP than the table holds", 500, {10, 30, 60}, "MAX", 1.0f},
      {"no table", 5, {}, "MAX", 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Unload();
    savedData.DeleteSaveFile();
    SpawnGame(c.savedXp, c.table);
    EXPECT_EQ(text->Text(), c.text);
    EXPECT_FLOAT_EQ(slider->NormalizedValue(), c.fill);
  }
}

TEST_F(XpBarDisplayTest, FollowsGainsAndLevelUps) {
  SpawnGame(25, {10, 30, 60, 100});  // level 2: 15/20
  ASSERT_EQ(text->Text(), "15/20");
  experience->AddXp(10);  // 35: past 30, the level-up comes a second later
  scene.AdvanceSeconds(0.1);
  EXPECT_EQ(text->Text(), "20/20") << "full while the level-up is on its way";
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 1.0f);
  // Now 1.1 seconds have passed since the gain, more than the delay of 1. Level 3 runs from 30 to
  // 60, so 35 XP reads as 5 of 30.
  scene.AdvanceSeconds(1.0);
  ASSERT_EQ(experience->CurrentLevel(), 3);
  EXPECT_EQ(text->Text(), "5/30");
  EXPECT_NEAR(slider->NormalizedValue(), 5.0f / 30.0f, 1e-6);
}

}  // namespace
}  // namespace game::test
