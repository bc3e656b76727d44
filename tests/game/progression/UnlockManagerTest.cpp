/*
 * Checks how the things a player gains at a level-up are gathered into one ordered list and then
 * revealed one by one under the camera. A typical test fills levelUnlocks, calls SpawnWorld with a
 * saved XP, may complete a zone milestone, and then calls InitLevelUnlocks to build the list.
 * Reveal tests go on to StartUnlockItems and move the scene clock by hand to see which object is
 * active at which moment. The order matters, because the Level takes levelUnlocks while it spawns
 * and the start shows items of levels already reached. The remaining tests cover the popup that
 * drives the same two steps, the state of level items at start, and the point the camera looks at.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "catching/Area.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/support/GameFixture.h"
#include "progression/ExperienceSystem.h"
#include "progression/IUnlockable.h"
#include "progression/LevelDisplay.h"
#include "progression/LevelUpPopup.h"
#include "progression/MilestoneDisplay.h"
#include "progression/ProgressionTypes.h"
#include "progression/UnlockManager.h"
#include "progression/Unlockable.h"
#include "progression/UnlockedItemUI.h"
#include "progression/UpgradableItem.h"
#include "progression/Zone.h"
#include "progression/ZoneUnlockItem.h"
#include "progression/ZoneUpgradeItem.h"
#include "services/AdsManager.h"
#include "shop/CharacterUpgradeArea.h"

namespace game::test {
namespace {

// A level with ants in Area1 and bees in Area2; the catalogue also holds a rare ladybug (level 3) and
// frogs (level 4) that the level does not have. XP table 10, 30, 60, 100, 150: saved XP 0 is player
// level 1, 10 is 2, 30 is 3, 60 is 4, 100 is 5 (no creature).
class UnlockManagerTest : public GameFixture {
 protected:
  // Everything hangs off settings, which SpawnWorld hands to the DataManager, so the XP table,
  // catalogue and level data are complete before any manager spawns.
  UnlockManagerTest() {
    RegisterZoneTypes(engine::TypeRegistry::Global());
    xpTable.LevelMaxXP = {10, 30, 60, 100, 150};
    settings.XpSystem = &xpTable;
    settings.Levels = {&levelData};
    for (auto [type, required, isRare, icon] : {std::tuple{AnimalType::Ant, 1, false, "ant-icon"},
                                                std::tuple{AnimalType::Bee, 2, false, "bee-icon"},
                                                std::tuple{AnimalType::LadyBug, 3, true, "ladybug-icon"},
                                                std::tuple{AnimalType::Frog, 4, false, "frog-icon"}}) {
      AnimalEntry e;
      e.Type = type;
      e.AnimalData.Level = required;
      e.IsRare = isRare;
      e.Image = icon;
      animals.Animals.push_back(e);
    }
    settings.AnimalsData = &animals;
    levelData.AreasData = {{AreaType::Area1, 0, AnimalType::Ant, 5.0f, {}},
                           {AreaType::Area2, 0, AnimalType::Bee, 5.0f, {}}};
  }
  // This body runs before the fixture's own members are destroyed, so components are torn down
  // while areas, items and levelUnlocks still exist.
  ~UnlockManagerTest() override { scene.Unload(); }

  // An object of the level that a level-unlock entry shows, hidden at first.
  Unlockable MakeItem(const std::string& name, UnlockType type = UnlockType::Space, float duration = 0.0f) {
    engine::SceneObject& object = scene.CreateObject(name);
    object.SetActive(false);
    // The map keeps only the latest object for a name. A test that loops and makes "Stand" again
    // therefore replaces the pointer to the object that the previous pass unloaded.
    items[name] = &object;
    Unlockable u;
    u.UnlockType = type;
    u.ToUnlock.Reset(&object);
    u.DurationUnlock = duration;
    return u;
  }
  bool Shown(const std::string& name) { return items.at(name)->ActiveSelf(); }
  // The start shows the items of the level already reached; a reveal test starts from the moment
  // before the level-up that reaches them.
  void HideLevelItems() {
    for (auto& [name, object] : items) object->SetActive(false);
  }

  // The number counts differently in two places. Gathering takes an entry only when the new level
  // equals it, so an entry for 4 adds nothing at level 5, while the start shows the items of every
  // level reached so far.
  LevelUnlock Entry(int32_t from, std::vector<Unlockable> shown) {
    LevelUnlock entry;
    entry.Level = from;
    entry.Unlocks = std::move(shown);
    return entry;
  }

  // Builds the managers around a saved XP. The XP is saved first so that the experience system
  // finds it, and levelUnlocks must be filled before the call, since later changes to the
  // fixture's vector are not passed on. A test that calls this in a loop has to unload the scene
  // and clear areas between passes.
  void SpawnWorld(int32_t savedXp) {
    savedData.Save("xp", savedXp);
    Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
    for (int i = 0; i < 2; ++i) {
      scene.BeginBuild();
      engine::SceneObject& object = scene.CreateObject("Area" + std::to_string(i + 1));
      engine::SceneObject& follow = scene.CreateObject("Follow", &object.GetTransform());
      // The index goes into x so that the two camera points differ: Area1 is looked at from (0, 0,
      // 4) and Area2 from (1, 0, 4), which lets a test tell which area answered.
      follow.GetTransform().SetPosition({static_cast<float>(i), 0, 4});
      Area& area = object.AddComponent<Area>();
      area.areaType = static_cast<AreaType>(i);
      area.cameraFollow.Reset(&follow);
      scene.EndBuild();
      areas.push_back(&area);
    }
    level = &Spawn<Level>("Level", [this](Level& l) {
      for (Area* area : areas) l.areas.emplace_back(area);
      l._levelUnlocks = levelUnlocks;
      // The Level and the ExperienceSystem below share this one channel asset. With separate
      // assets an event raised by one could not reach the other.
      l._onPlayerLevelInitializedChannel = &levelInitialized;
    });
    levelManager = &Spawn<LevelManager>("LevelManager", [this](LevelManager& m) { m.level = level; });
    experience = &Spawn<ExperienceSystem>("ExperienceSystem", [this](ExperienceSystem& e) {
      e._onLevelInitializedChannel = &levelInitialized;
    });
    ads = &Spawn<AdsManager>("AdsManager");
    unlocks = &Spawn<UnlockManager>("UnlockManager");
    levelManager->Init();
    experience->Init();
  }

  // A zone of Area2 whose one milestone needs no creature, with its display; the pad is completed,
  // so the zone's milestone is the last one reached and the display waits for the level-up to end.
  MilestoneDisplay& UpgradeZoneThroughItsPad(Milestone milestone) {
    // The milestone is a by-value copy, so the caller's own object keeps its sell amount. The
    // references inside it still point at the same items, which is why a test can check
    // milestone.ToUnlock afterwards.
    milestone.SellAmount = 0;
    Zone& zone = Spawn<Zone>("Zone", [&](Zone& z) {
      z._areaType = AreaType::Area2;
      z._milestones = {milestone, Milestone{}};
      z._keyLevel = "zoneLevel";
      z._keySavingCounter = "zoneCounter";
    });
    MilestoneDisplay& display = Spawn<MilestoneDisplay>("Display", [&](MilestoneDisplay& d) {
      d._zone.Reset(&zone);
      d._objParent.Reset(&scene.CreateObject("DisplayParent"));
    });
    // The zone and its display refer to each other, so this second link can only be set once both
    // exist. It is set before Init and before the pad interaction, which may need the display.
    zone._milestoneDisplay.Reset(&display);
    zone.Init();
    display.OnPlayerInteractionWithUpgradeZone();
    return display;
  }

  // Turns the list into object names for comparison. Wild areas and zone items are components and
  // give their own object's name, while a level item is a plain record and gives the name of the
  // object it unlocks, or "?" without one. An item of neither kind would add no name, so it would
  // go unnoticed here.
  std::vector<std::string> ListedNames() const {
    std::vector<std::string> names;
    for (IUnlockable* item : unlocks->CurrentUnlockables()) {
      if (auto* component = dynamic_cast<engine::Component*>(item)) {
        names.push_back(component->Object().Name());
      } else if (auto* record = dynamic_cast<Unlockable*>(item)) {
        names.push_back(record->ToUnlock ? record->ToUnlock->Name() : "?");
      }
    }
    return names;
  }

  ExperienceLevelsData& xpTable = MakeAsset<ExperienceLevelsData>();
  AnimalEntryData& animals = MakeAsset<AnimalEntryData>();
  LevelData& levelData = MakeAsset<LevelData>();
  GameSettings& settings = MakeAsset<GameSettings>();
  IntEventChannelSO& levelInitialized = MakeAsset<IntEventChannelSO>();
  std::vector<LevelUnlock> levelUnlocks;
  std::map<std::string, engine::SceneObject*> items;
  std::vector<Area*> areas;
  Level* level = nullptr;
  LevelManager* levelManager = nullptr;
  ExperienceSystem* experience = nullptr;
  AdsManager* ads = nullptr;
  UnlockManager* unlocks = nullptr;
};

// --- gathering ---

TEST_F(UnlockManagerTest, TheNewLevelsCreatureListsItsWildAreaUnlessItIsRareOrNotInTheLevel) {
  struct Case {
    int32_t savedXp;
    std::vector<std::string> expected;
  };
  // Saved XP 30 gives level 3, whose ladybug is rare, 60 gives level 4, whose frog has no area in
  // this level, and 100 gives level 5, which has no creature. All three must leave the list empty.
  for (const Case& c : {Case{0, {"Area1"}}, Case{10, {"Area2"}}, Case{30, {}}, Case{60, {}}, Case{100, {}}}) {
    SCOPED_TRACE(c.savedXp);
    SpawnWorld(c.savedXp);
    unlocks->InitLevelUnlocks();
    EXPECT_EQ(ListedNames(), c.expected);
    scene.Unload();
    // SpawnWorld appends to areas. Without this the next Level would also receive pointers to
    // areas that the unload has just destroyed.
    areas.clear();
  }
}

TEST_F(UnlockManagerTest, AWildAreaAnswersWithItsCreaturesIconAndItsCameraPoint) {
  SpawnWorld(10);
  unlocks->InitLevelUnlocks();
  const std::vector<IUnlockable*> listed = unlocks->CurrentUnlockables();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0]->GetUnlockType(), UnlockType::Animal);
  EXPECT_EQ(listed[0]->GetImageOverride(), "bee-icon");
  EXPECT_EQ(listed[0]->GetPosition(), engine::Vec3(1, 0, 4));
  EXPECT_FALSE(listed[0]->IsZoomedCamera());
}

TEST_F(UnlockManagerTest, TheMilestonesShowItemWinsOverItsUpgrade) {
  struct Case {
    bool withUnlock;
    bool withUpgrade;
    std::vector<std::string> expected;
  };
  // Saved XP 100 is level 5, so no creature joins the list and the names come from the milestone
  // alone. The reward of 1 makes 101, still below the next threshold of 150, so it causes no
  // further level-up.
  for (const Case& c : {Case{true, true, {"Garden"}}, Case{false, true, {"Fence"}}, Case{false, false, {}}}) {
    SCOPED_TRACE(testing::Message() << c.withUnlock << c.withUpgrade);
    SpawnWorld(100);
    Milestone milestone;
    milestone.XpReward = 1;
    if (c.withUnlock) milestone.ToUnlock.Reset(&Spawn<ZoneUnlockItem>("Garden"));
    if (c.withUpgrade) milestone.ToUpgrade.Reset(&Spawn<ZoneUpgradeItem>("Fence"));
    UpgradeZoneThroughItsPad(milestone);
    unlocks->InitLevelUnlocks();
    EXPECT_EQ(ListedNames(), c.expected);
    scene.Unload();
    areas.clear();
  }
}

TEST_F(UnlockManagerTest, EveryEntryOfTheNewLevelContributesInOrder) {
  // At level 5 the first and third entries match and are joined in their stored order. The entries
  // for 4 and 6 guard against a comparison that accepts lower or higher levels.
  levelUnlocks = {Entry(5, {MakeItem("StandA"), MakeItem("StandB")}), Entry(4, {MakeItem("Worker")}),
                  Entry(5, {MakeItem("Decor")}), Entry(6, {MakeItem("Later")})};
  SpawnWorld(100);
  unlocks->InitLevelUnlocks();
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"StandA", "StandB", "Decor"}));
}

TEST_F(UnlockManagerTest, TheListOrderIsCreatureZoneItemThenLevelItems) {
  levelUnlocks = {Entry(2, {MakeItem("Stand")})};
  SpawnWorld(10);
  Milestone milestone;
  milestone.ToUnlock.Reset(&Spawn<ZoneUnlockItem>("Garden"));
  UpgradeZoneThroughItsPad(milestone);
  unlocks->InitLevelUnlocks();
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Area2", "Garden", "Stand"}));
}

TEST_F(UnlockManagerTest, MilestonesPassedWithoutALevelUpShowTheirItemsAtTheNextOneInOrderAndOnlyOnce) {
  SpawnWorld(100);
  Milestone first;
  first.ToUnlock.Reset(&Spawn<ZoneUnlockItem>("Worker"));
  Milestone second;
  second.ToUpgrade.Reset(&Spawn<ZoneUpgradeItem>("Cart"));
  MilestoneDisplay& firstDisplay = UpgradeZoneThroughItsPad(first);  // its XP brought no level-up
  MilestoneDisplay& secondDisplay = UpgradeZoneThroughItsPad(second);
  unlocks->InitLevelUnlocks();
  EXPECT_EQ(ListedNames(), (std::vector<std::string>{"Worker", "Cart"}));
  unlocks->StartUnlockItems();
  // Two items without an extra duration take 2 s each, so the sequence ends at 4 s and 5 s leaves
  // a margin.
  scene.AdvanceSeconds(5);
  EXPECT_FALSE(unlocks->IsUnlocking());
  EXPECT_FALSE(firstDisplay.IsWaitingForFinishingLevelUp()) << "both zones' displays come back";
  EXPECT_FALSE(secondDisplay.IsWaitingForFinishingLevelUp());
  // Level 5 has no creature and no level entries are set, so an empty list here can only mean that
  // the two milestones were used up by the first gathering.
  unlocks->InitLevelUnlocks();
  EXPECT_TRUE(ListedNames().empty()) << "a second level-up from the same milestones shows nothing again";
}

// --- revealing ---

TEST_F(UnlockManagerTest, EachItemUnlocksAfterTheCameraLookedAtItAndHoldsItForItsOwnTimeToo) {
  levelUnlocks = {Entry(5, {MakeItem("Stand", UnlockType::FoodStand, 0.5f), MakeItem("Decor")})};
  SpawnWorld(100);
  HideLevelItems();
  // An empty milestone adds nothing to the list, but it leaves the display waiting, which gives
  // the check on the display below something to observe.
  MilestoneDisplay& display = UpgradeZoneThroughItsPad(Milestone{});
  ASSERT_TRUE(ads->IsAdForbidden());
  unlocks->InitLevelUnlocks();
  unlocks->StartUnlockItems();

  struct Step {
    double at;
    bool stand;
    bool decor;
    bool finished;
  };
  // An item is looked at for 1 s, unlocks, and is then held for 1 s plus its own duration. Stand
  // unlocks at 1.0 and is held until 2.5 because of its 0.5 s, Decor unlocks at 3.5, and the end
  // comes at 4.5. The steps sit 0.05 s to either side of these moments, and AdvanceSeconds takes
  // the difference from the previous step.
  double now = 0.0;
  for (const Step& s :
       {Step{0.95, false, false, false}, Step{1.05, true, false, false}, Step{3.45, true, false, false},
        Step{3.55, true, true, false}, Step{4.45, true, true, false}, Step{4.55, true, true, true}}) {
    SCOPED_TRACE(s.at);
    scene.AdvanceSeconds(s.at - now);
    now = s.at;
    EXPECT_EQ(Shown("Stand"), s.stand);
    EXPECT_EQ(Shown("Decor"), s.decor);
    EXPECT_EQ(!unlocks->IsUnlocking(), s.finished);
    EXPECT_EQ(!ads->IsAdForbidden(), s.finished);
    EXPECT_EQ(!display.IsWaitingForFinishingLevelUp(), s.finished);
  }
}

TEST_F(UnlockManagerTest, WithNothingToRevealClosingThePopupFinishesAtOnce) {
  SpawnWorld(100);
  MilestoneDisplay& display = UpgradeZoneThroughItsPad(Milestone{});
  unlocks->InitLevelUnlocks();
  ASSERT_TRUE(unlocks->CurrentUnlockables().empty());
  unlocks->StartUnlockItems();
  EXPECT_FALSE(unlocks->IsUnlocking());
  EXPECT_FALSE(ads->IsAdForbidden());
  EXPECT_FALSE(display.IsWaitingForFinishingLevelUp());
}

TEST_F(UnlockManagerTest, ASecondStartWhileRevealingDoesNotRunASecondSequence) {
  levelUnlocks = {Entry(5, {MakeItem("Stand"), MakeItem("Decor")})};
  SpawnWorld(100);
  HideLevelItems();
  unlocks->InitLevelUnlocks();
  unlocks->StartUnlockItems();
  scene.AdvanceSeconds(0.5);
  unlocks->StartUnlockItems();
  scene.AdvanceSeconds(1.0);  // 1.5 s: a second sequence would have unlocked the next item
  EXPECT_TRUE(Shown("Stand"));
  EXPECT_FALSE(Shown("Decor"));
  // The single sequence unlocks Stand at 1.0 s, releases it at 2.0 s and unlocks Decor at 3.0 s,
  // so the second start has neither sped it up nor restarted it.
  scene.AdvanceSeconds(1.6);  // 3.1 s
  EXPECT_TRUE(Shown("Decor"));
}

TEST_F(UnlockManagerTest, ALevelUpDuringASequenceRebuildsTheListAndTheSequenceGoesOnWithIt) {
  levelUnlocks = {Entry(5, {MakeItem("Stand"), MakeItem("Decor")})};
  SpawnWorld(100);
  HideLevelItems();
  unlocks->InitLevelUnlocks();
  unlocks->StartUnlockItems();
  scene.AdvanceSeconds(1.5);  // Stand unlocked, Decor still listed
  ASSERT_TRUE(Shown("Stand"));
  Milestone milestone;
  milestone.ToUnlock.Reset(&Spawn<ZoneUnlockItem>("Garden"));
  // The zone item is hidden by hand, since HideLevelItems only knows objects made by MakeItem.
  // Otherwise it would already be active and its reveal could not be seen.
  milestone.ToUnlock->Object().SetActive(false);
  UpgradeZoneThroughItsPad(milestone);
  unlocks->InitLevelUnlocks();
  // Gathering starts from the level's entries again, so Stand is listed a second time although it
  // is already shown.
  ASSERT_EQ(ListedNames(), (std::vector<std::string>{"Garden", "Stand", "Decor"}));
  scene.AdvanceSeconds(1.6);  // 3.1 s: the running sequence took the new first item
  EXPECT_TRUE(milestone.ToUnlock->Object().ActiveSelf());
  EXPECT_FALSE(Shown("Decor"));
  // After Garden at 3.0 s, Stand takes its turn again at 5.0 s and Decor unlocks at 7.0 s. The
  // sequence ends at 8.0 s, within the 9.1 s reached here.
  scene.AdvanceSeconds(6.0);
  EXPECT_TRUE(Shown("Decor"));
  EXPECT_FALSE(unlocks->IsUnlocking());
}

TEST_F(UnlockManagerTest, AnItemDestroyedBeforeItsTurnIsSkipped) {
  levelUnlocks = {Entry(5, {MakeItem("Stand")})};
  SpawnWorld(100);
  HideLevelItems();
  Milestone milestone;
  ZoneUnlockItem& garden = Spawn<ZoneUnlockItem>("Garden");
  milestone.ToUnlock.Reset(&garden);
  UpgradeZoneThroughItsPad(milestone);
  unlocks->InitLevelUnlocks();
  unlocks->StartUnlockItems();
  // The zone item comes before the level item, so Garden is first in line. It is destroyed after
  // the sequence has started but before its one-second look is over.
  scene.Destroy(garden.Object());
  scene.AdvanceSeconds(3.5);
  EXPECT_TRUE(Shown("Stand"));
  scene.AdvanceSeconds(2.0);
  EXPECT_FALSE(unlocks->IsUnlocking());
}

// --- with the level-up popup ---

TEST_F(UnlockManagerTest, ThePopupListsTheGatheredItemsAndClosingItStartsTheReveal) {
  Unlockable named = MakeItem("Merch", UnlockType::MerchStand);
  named.TextOverride = "Souvenirs";
  levelUnlocks = {Entry(2, {MakeItem("Space", UnlockType::Space), named})};
  SpawnWorld(10);
  HideLevelItems();
  engine::SceneObject& canvas = scene.CreateObject("Canvas");
  std::vector<engine::Ref<UnlockedItemUI>> slots;
  // Four slots for three items: the spare one must end up inactive or disabled, or it would appear
  // as a fourth pair in the comparison below.
  for (int i = 0; i < 4; ++i) {
    engine::SceneObject& object = scene.CreateObject("Slot" + std::to_string(i), &canvas.GetTransform());
    UnlockedItemUI& slot = object.AddComponent<UnlockedItemUI>();
    slot.Text = &object.AddComponent<engine::TextLabel>();
    slot.Image = &object.AddComponent<engine::Image>();
    slots.emplace_back(&slot);
  }
  LevelUpPopup& popup = Spawn<LevelUpPopup>("Popup", [&](LevelUpPopup& p) {
    p._parentCanvas.Reset(&canvas);
    p._unlockedItems = slots;
    p._spriteExtraShrinkedArea = "space-art";
    p._spriteMerchStand = "merch-art";
  });

  // The test calls neither InitLevelUnlocks nor StartUnlockItems itself. Showing the popup has to
  // fill the list, and hiding it has to start the sequence.
  popup.ShowPopup(2);
  std::vector<std::pair<std::string, std::string>> listed;
  for (const engine::Ref<UnlockedItemUI>& slot : slots) {
    if (slot->Object().ActiveSelf() && slot->Enabled())
      listed.emplace_back(slot->Text->Text(), slot->Image->Sprite());
  }
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{
                        {"New Animal", "bee-icon"}, {"New Space", "space-art"}, {"Souvenirs", "merch-art"}}));

  popup.Hide();
  EXPECT_TRUE(unlocks->IsUnlocking());
  // Area2, Space and Merch take 2 s each, so Merch, the last, unlocks at 5 s and the sequence is
  // over by 6 s.
  scene.AdvanceSeconds(7.0);
  EXPECT_TRUE(Shown("Space"));
  EXPECT_TRUE(Shown("Merch"));
}

// --- the level's items at start ---

TEST_F(UnlockManagerTest, AtStartTheLevelShowsTheItemsOfReachedLevelsWithTheirStationsAndHidesTheOthers) {
  struct Case {
    int32_t savedXp;
    bool expectedShown;
  };
  for (const Case& c : {Case{10, false}, Case{30, true}, Case{60, true}}) {
    SCOPED_TRACE(c.savedXp);
    Unlockable stand = MakeItem("Stand");
    // The object and its station start in the opposite state to the expected one, so a start that
    // changes nothing fails in every case.
    stand.ToUnlock->SetActive(!c.expectedShown);
    CharacterUpgradeArea& station = scene.CreateObject("Station").AddComponent<CharacterUpgradeArea>();
    station.SetEnabled(!c.expectedShown);
    stand.UpgradeArea.Reset(&station);
    levelUnlocks = {Entry(3, {stand})};
    SpawnWorld(c.savedXp);
    EXPECT_EQ(Shown("Stand"), c.expectedShown);
    EXPECT_EQ(station.IsEnabled(), c.expectedShown) << "the station's own switch, not only the component";
    scene.Unload();
    areas.clear();
  }
}

TEST_F(UnlockManagerTest, ALevelItemWithoutAPositionIsLookedAtWhereItsObjectIs) {
  Unlockable stand = MakeItem("Stand");
  stand.ToUnlock->GetTransform().SetPosition({3, 0, 9});
  // Without a Position the record falls back to the transform of the object it unlocks. Once a
  // marker is set, the marker wins, although the object has not moved.
  EXPECT_EQ(stand.GetPosition(), engine::Vec3(3, 0, 9));
  engine::SceneObject& marker = scene.CreateObject("Marker");
  marker.GetTransform().SetPosition({1, 1, 1});
  stand.Position.Reset(&marker);
  EXPECT_EQ(stand.GetPosition(), engine::Vec3(1, 1, 1));
}

}  // namespace
}  // namespace game::test
