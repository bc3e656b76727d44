/*
 * Loads the main scene at level counters 0, 1 and 2 and takes both upgrade stations through a full
 * round: Interact opens the menu, the panel's button closes it, and the station's OnMenuClose
 * reports it. The managers and menus are reached through Instance() and fetched again after each
 * LoadLevel, because every load replaces the scene. The machine menu's rows are also compared with
 * the creatures of the level's areas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/data/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/support/GameFixture.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/CharacterUpgradeMenu.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkUpgradeAnimalItem.h"
#include "shop/ShrinkUpgradeMenu.h"

namespace game::test {
namespace {

// The shipped main scene at each level: its menus, the level template's stations and the panels'
// close buttons.
class UpgradeMenusSceneTest : public GameFixture {
 protected:
  UpgradeMenusSceneTest() { engine::InstallSceneLoader(scene.MutableServices(), assets); }

  // The scene loaded from a save whose level counter is `counter`.
  void LoadLevel(int32_t counter) {
    // The old scene goes first, so anything it might save while unloading is wiped with the file,
    // and the level counter is the only value the new scene starts from.
    scene.Unload();
    savedData.DeleteSaveFile();
    savedData.Save("levelIndex", counter);
    engine::Diagnostics d;
    // A failing ASSERT returns from the function it stands in, which is why this helper has to
    // return void.
    ASSERT_TRUE(engine::LoadSceneByName(scene, assets, "MainScene", d)) << d.Format();
    ASSERT_TRUE(d.Ok()) << d.Format();
    scene.AdvanceFixedSteps(1);
    ASSERT_NE(LevelManager::Instance(), nullptr);
    ASSERT_NE(LevelManager::Instance()->CurrentLevel(), nullptr);
  }

  // The distinct creatures of the current level's areas, in area order.
  static std::vector<AnimalType> LevelCreatures() {
    std::vector<AnimalType> kinds;
    for (const AreaData& area : LevelManager::Instance()->LevelData()->AreasData) {
      // Keeps the order of first appearance, which the row check depends on: areas with Ant, Bee,
      // Ant give Ant, Bee, so row 1 must show Bee.
      if (std::find(kinds.begin(), kinds.end(), area.AnimalType) == kinds.end())
        kinds.push_back(area.AnimalType);
    }
    return kinds;
  }

  bool Press(const char* buttonName) {
    engine::SceneObject* object = scene.FindObject(buttonName);
    engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
    // A missing object, an object without a Button and a click that reports false all give false,
    // so one ASSERT_TRUE at the call covers the three cases.
    return button && button->Click();
  }
};

TEST_F(UpgradeMenusSceneTest, EachLevelsStationsOpenMenusThatShowItsCreaturesAndCloseFromThePanel) {
  for (int32_t counter : {0, 1, 2}) {
    SCOPED_TRACE(counter);
    LoadLevel(counter);
    const Level& level = *LevelManager::Instance()->CurrentLevel();

    ShrinkMachineUpgradeArea* machineStation = level.ShrinkUpgradeStation();
    ShrinkUpgradeMenu* machineMenu = ShrinkUpgradeMenu::Instance();
    ASSERT_NE(machineStation, nullptr);
    ASSERT_NE(machineMenu, nullptr);
    // A counter rather than a flag, so that a close reported twice fails as well.
    int machineClosed = 0;
    machineStation->OnMenuClose.Add(engine::Callback<>::Function([&] { ++machineClosed; }));
    // Enabled by hand so that Interact meets an enabled station whatever state the level starts it
    // in.
    machineStation->SetEnabled(true);
    machineStation->Interact();
    ASSERT_TRUE(machineMenu->IsOpen());

    const std::vector<AnimalType> kinds = LevelCreatures();
    // The loop below runs over the rows, so without this check a creature beyond the last row
    // would go unnoticed.
    ASSERT_LE(kinds.size(), machineMenu->_animalItems.size()) << "a row for every creature of the level";
    for (size_t i = 0; i < machineMenu->_animalItems.size(); ++i) {
      SCOPED_TRACE(i);
      const ShrinkUpgradeAnimalItem* row = machineMenu->_animalItems[i].Get();
      ASSERT_NE(row, nullptr);
      // Surplus rows must be hidden: with 2 creatures and 4 rows, rows 2 and 3 have to be
      // inactive, and their contents are not looked at.
      ASSERT_EQ(row->Object().ActiveSelf(), i < kinds.size());
      if (i >= kinds.size()) continue;
      EXPECT_EQ(row->AnimalType(), kinds[i]);
      ASSERT_NE(row->txtName.Get(), nullptr);
      EXPECT_EQ(row->txtName.Get()->Text(), ShrinkUpgradeAnimalItem::AnimalCaption(kinds[i]));
      ASSERT_NE(row->imgIcon.Get(), nullptr);
      EXPECT_EQ(row->imgIcon.Get()->Sprite(), DataManager::Instance()->GetAnimalSprite(kinds[i]));
      // The comparison above would also hold if the catalogue and the row were both empty, so the
      // sprite is checked on its own.
      EXPECT_FALSE(row->imgIcon.Get()->Sprite().empty());
    }
    // Compares addresses: it has to be the first row itself, not another item showing the same
    // creature.
    EXPECT_EQ(machineMenu->_antUpgrade.Get(), machineMenu->_animalItems[0].Get()) << "the tutorial row";
    ASSERT_TRUE(Press("machineMenuPanelClose"));
    EXPECT_FALSE(machineMenu->IsOpen());
    EXPECT_EQ(machineClosed, 1);

    // The machine menu is closed by now. For the keeper's menu only opening, closing and the
    // single notification are checked, not what it displays.
    CharacterUpgradeArea* keeperStation = level.CharacterUpgradeStation();
    CharacterUpgradeMenu* keeperMenu = CharacterUpgradeMenu::Instance();
    ASSERT_NE(keeperStation, nullptr);
    ASSERT_NE(keeperMenu, nullptr);
    int keeperClosed = 0;
    keeperStation->OnMenuClose.Add(engine::Callback<>::Function([&] { ++keeperClosed; }));
    keeperStation->SetEnabled(true);
    keeperStation->Interact();
    ASSERT_TRUE(keeperMenu->IsOpen());
    ASSERT_TRUE(Press("keeperMenuPanelClose"));
    EXPECT_FALSE(keeperMenu->IsOpen());
    EXPECT_EQ(keeperClosed, 1);
  }
}

}  // namespace
}  // namespace game::test
