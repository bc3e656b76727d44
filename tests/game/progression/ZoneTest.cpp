/*
 * Drives zones through counting, upgrading, saving, restoring and their ground display. A typical
 * test spawns the managers, starts the level, adds a zone and calls its Init; raising a channel
 * event then plays the part of a sale or placement and moves the zone's counter towards its
 * milestone's target, and Upgrade pays the XP reward and steps to the next milestone. The XP check
 * runs when the level starts, so its test adds the zones before that. Saved data outlasts
 * scene.Unload, which lets a test relaunch the game but also means that looped cases must reset
 * the keys they depend on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/support/GameFixture.h"
#include "progression/ExperienceSystem.h"
#include "progression/IInitable.h"
#include "progression/MilestoneDisplay.h"
#include "progression/MissionData.h"
#include "progression/ProgressionTypes.h"
#include "progression/PurchasableArea.h"
#include "progression/TwMissionsManager.h"
#include "progression/UpgradableItem.h"
#include "progression/Zone.h"
#include "progression/ZoneUnlockItem.h"
#include "progression/ZoneUpgradeItem.h"
#include "services/AnalyticsManager.h"
#include "shop/CustomersManager.h"
#include "shop/ShrinkedArea.h"

namespace game::test {
namespace {

// Records the set-up calls a zone's unlock item makes, in order.
class RecordingInitable : public engine::Component, public IInitable {
 public:
  void InitOnUnlock() override { calls.push_back("unlock"); }
  void InitOnEnable() override { calls.push_back("enable"); }
  // Tests compare the whole list, so a swapped, missing or repeated call shows up.
  std::vector<std::string> calls;
};

// The reward defaults to 0 for tests that do not look at XP. ToUnlock and ToUpgrade stay unset
// here; the tests that restore items fill them in.
Milestone MakeMilestone(int32_t sellAmount, int32_t xpReward = 0) {
  Milestone m;
  m.SellAmount = sellAmount;
  m.XpReward = xpReward;
  return m;
}

// A level whose Area1 holds ants and Area2 bees (the ladybug is the bee's rare variant), XP table
// 10, 30, 60, 100, and the managers a zone talks to. Zone n saves under "zoneLevel<n>" and
// "zoneCounter<n>".
class ZoneTest : public GameFixture {
 protected:
  ZoneTest() {
    RegisterZoneTypes(engine::TypeRegistry::Global());
    RegisterMissionTypes(engine::TypeRegistry::Global());
    xpTable.LevelMaxXP = {10, 30, 60, 100};
    settings.XpSystem = &xpTable;
    settings.Levels = {&levelData};
    // The ladybug has its own entry, marked rare, and is also the bee's TypeRare. That lets a test
    // tell a zone that matches its exact creature from one that would accept the variant too.
    for (auto [type, required, rare, isRare] :
         {std::tuple{AnimalType::Ant, 1, AnimalType::AntRare, false},
          std::tuple{AnimalType::Bee, 2, AnimalType::LadyBug, false},
          std::tuple{AnimalType::LadyBug, 2, AnimalType::LadyBug, true}}) {
      AnimalEntry e;
      e.Type = type;
      e.AnimalData.Level = required;
      e.TypeRare = rare;
      e.IsRare = isRare;
      animals.Animals.push_back(e);
    }
    settings.AnimalsData = &animals;
    // Area3 has no entry here, so a test that uses it has to add one.
    levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}},
                           {AreaType::Area2, 3, AnimalType::Bee, 5.0f, {}}};
  }
  // A destructor's body runs before the base class is torn down, so the scene's components go away
  // while what GameFixture holds still exists.
  ~ZoneTest() override { scene.Unload(); }

  // Level comes before LevelManager because the manager's set-up function reads the level pointer.
  // The managers' Init is left to StartLevel, which gives a test room to add zones in between.
  void SpawnManagers() {
    Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
    level = &Spawn<Level>("Level");
    levelManager = &Spawn<LevelManager>("LevelManager", [this](LevelManager& m) { m.level = level; });
    experience = &Spawn<ExperienceSystem>("ExperienceSystem");
    Spawn<AnalyticsManager>("AnalyticsManager");
  }

  // ExperienceSystem::Init compares the saved XP with what the level's zones have earned, so zones
  // that should take part must be spawned before this call.
  void StartLevel() {
    levelManager->Init();
    experience->Init();
  }

  // The suffix is the enumerator's integer value. Reports number zones in the same style: Area2
  // appears there as zone1 and Area3 as zone2.
  static std::string LevelKey(AreaType area) {
    return "zoneLevel" + std::to_string(static_cast<int32_t>(area));
  }
  static std::string CounterKey(AreaType area) {
    return "zoneCounter" + std::to_string(static_cast<int32_t>(area));
  }

  // The channels have to be set in the set-up function, because the zone joins one of them while
  // it is being spawned and does not wait for Init.
  Zone& SpawnZone(AreaType area, std::vector<Milestone> milestones) {
    Zone& zone = Spawn<Zone>("Zone" + std::to_string(static_cast<int32_t>(area)), [&](Zone& z) {
      z._areaType = area;
      z._milestones = std::move(milestones);
      z._keyLevel = LevelKey(area);
      z._keySavingCounter = CounterKey(area);
      z._onZoneUpgradeChannel = &zoneUpgraded;
      z._onAnimalSellChannel = &animalSold;
      z._onAnimalPlacedChannel = &animalPlaced;
    });
    // The level's list ties the zone to the level manager's save and to the XP check. Without a
    // Level the zone stands alone, which is enough to add up its saved rewards.
    if (level) level->_zones.emplace_back(&zone);
    return zone;
  }

  // The zone's ground display with all its parts.
  struct DisplayParts {
    MilestoneDisplay* display = nullptr;
    engine::SceneObject* parent = nullptr;
    engine::SceneObject* upgrade = nullptr;
    engine::SceneObject* milestone = nullptr;
    // Nested under upgrade, which is nested under parent, so tests read the active flag of each
    // object separately.
    engine::SceneObject* pad = nullptr;
    PlayerInteractionPoint* interaction = nullptr;
    engine::TextLabel* current = nullptr;
    engine::TextLabel* goal = nullptr;
    engine::Slider* slider = nullptr;
    // Follows the milestones passed in the whole zone, while slider follows the count within the
    // current milestone.
    engine::Slider* total = nullptr;
  };
  // Call this before zone.Init, so that the first state the zone has to show finds a display. Zone
  // and display refer to each other: the display gets its zone during the build, and the zone gets
  // its display once the build is closed.
  DisplayParts SpawnDisplay(Zone& zone) {
    DisplayParts p;
    scene.BeginBuild();
    engine::SceneObject& root = scene.CreateObject("Display");
    p.parent = &scene.CreateObject("Parent", &root.GetTransform());
    p.upgrade = &scene.CreateObject("Upgrade", &p.parent->GetTransform());
    p.milestone = &scene.CreateObject("Milestone", &p.parent->GetTransform());
    p.pad = &scene.CreateObject("Pad", &p.upgrade->GetTransform());
    p.interaction = &p.pad->AddComponent<PlayerInteractionPoint>();
    p.current =
        &scene.CreateObject("Current", &p.milestone->GetTransform()).AddComponent<engine::TextLabel>();
    p.goal = &scene.CreateObject("Goal", &p.milestone->GetTransform()).AddComponent<engine::TextLabel>();
    p.slider = &scene.CreateObject("Slider", &p.milestone->GetTransform()).AddComponent<engine::Slider>();
    p.total = &scene.CreateObject("Total", &p.parent->GetTransform()).AddComponent<engine::Slider>();
    MilestoneDisplay& display = root.AddComponent<MilestoneDisplay>();
    display._zone.Reset(&zone);
    display._objParent.Reset(p.parent);
    display._objParentUpgrade.Reset(p.upgrade);
    display._objParentMilestone.Reset(p.milestone);
    display._objUpgradeInteractPoint.Reset(p.pad);
    display._playerInteractionPoint.Reset(p.interaction);
    display._textCurrentValue.Reset(p.current);
    display._textGoalValue.Reset(p.goal);
    display._sliderMilestone.Reset(p.slider);
    display._sliderTotalProgression.Reset(p.total);
    scene.EndBuild();
    zone._milestoneDisplay.Reset(&display);
    p.display = &display;
    return p;
  }

  // Raises the event straight on the channel, without a shop or a customer. The zone's counter has
  // changed by the time the call returns, so no frame has to run.
  void Sell(AnimalType type, int times = 1) {
    for (int i = 0; i < times; ++i) animalSold.RaiseEvent(type);
  }

  bool HasDesignEvent(const std::string& name) const {
    for (const std::string& event : analytics.DesignEventNames()) {
      if (event == name) return true;
    }
    return false;
  }

  ExperienceLevelsData& xpTable = MakeAsset<ExperienceLevelsData>();
  AnimalEntryData& animals = MakeAsset<AnimalEntryData>();
  LevelData& levelData = MakeAsset<LevelData>();
  GameSettings& settings = MakeAsset<GameSettings>();
  AnimalTypeChannelSO& animalSold = MakeAsset<AnimalTypeChannelSO>();
  AnimalTypeChannelSO& animalPlaced = MakeAsset<AnimalTypeChannelSO>();
  AreaTypeEventChannelSO& zoneUpgraded = MakeAsset<AreaTypeEventChannelSO>();
  Level* level = nullptr;
  LevelManager* levelManager = nullptr;
  ExperienceSystem* experience = nullptr;
};

// --- counting ---

TEST_F(ZoneTest, CountsOnlyTheCreatureOfItsOwnArea) {
  struct Case {
    AnimalType sold;
    int32_t expectedCount;
  };
  // Area2's creature is the bee. The ladybug leaves the counter at 0 although it is the bee's rare
  // variant, just like the ant of the other area.
  for (const Case& c : {Case{AnimalType::Bee, 1}, Case{AnimalType::LadyBug, 0}, Case{AnimalType::Ant, 0}}) {
    SCOPED_TRACE(static_cast<int32_t>(c.sold));
    SpawnManagers();
    StartLevel();
    Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(5)});
    zone.Init();
    Sell(c.sold);
    EXPECT_EQ(zone.CurrentMilestoneSellCounter(), c.expectedCount);
    scene.Unload();
    // Unload takes the Level away, so the pointer is cleared rather than left for SpawnZone to
    // follow.
    level = nullptr;
  }
}

TEST_F(ZoneTest, TheGameSettingsChooseBetweenCountingSalesAndPlacements) {
  struct Case {
    bool countWhenPlacing;
    bool placed;
    int32_t expectedCount;
  };
  // An event counts when the setting and the raised channel agree: a sale with the flag off, a
  // placement with it on. The two crossed cases show that the zone does not listen to both
  // channels at once.
  for (const Case& c :
       {Case{false, false, 1}, Case{false, true, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
    SCOPED_TRACE(testing::Message() << "placing " << c.countWhenPlacing << " placed " << c.placed);
    settings.CountAnimalsWhenPlacing = c.countWhenPlacing;
    SpawnManagers();
    StartLevel();
    Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(5)});
    zone.Init();
    (c.placed ? animalPlaced : animalSold).RaiseEvent(AnimalType::Bee);
    EXPECT_EQ(zone.CurrentMilestoneSellCounter(), c.expectedCount);
    scene.Unload();
    level = nullptr;
  }
}

TEST_F(ZoneTest, ADisabledZoneLeavesTheChannelItJoinedAndReenablingFollowsTheSettings) {
  settings.CountAnimalsWhenPlacing = false;
  SpawnManagers();
  StartLevel();
  Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(5)});
  // The zone has joined a channel although Init was not called: listening follows the enabled
  // state, not the initialised one.
  EXPECT_EQ(animalSold.ListenerCount(), 1u);
  EXPECT_EQ(animalPlaced.ListenerCount(), 0u);
  settings.CountAnimalsWhenPlacing = true;  // changed while the zone listens to sales
  // Leaving has to use the channel that was joined. A zone that chose by the current setting here
  // would leave the placements, which it never joined, and stay registered for sales.
  zone.SetEnabled(false);
  EXPECT_EQ(animalSold.ListenerCount(), 0u);
  EXPECT_EQ(animalPlaced.ListenerCount(), 0u);
  zone.SetEnabled(true);
  EXPECT_EQ(animalSold.ListenerCount(), 0u);
  EXPECT_EQ(animalPlaced.ListenerCount(), 1u);
}

TEST_F(ZoneTest, AReachedTargetStopsTheCountAndTheUpgradeRestartsItAtZeroForTheNextMilestone) {
  SpawnManagers();
  StartLevel();
  Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(3, 4), MakeMilestone(5, 8)});
  zone.Init();
  std::vector<AreaType> upgrades;
  zoneUpgraded.RegisterListener(
      engine::Callback<AreaType>::Function([&](AreaType a) { upgrades.push_back(a); }));

  // The target is 3: two sales fall short, the third reaches it, and the fourth is ignored, so the
  // counter stays at 3 and no surplus carries over to the next milestone.
  Sell(AnimalType::Bee, 2);
  EXPECT_FALSE(zone.IsUpgradeAvailable());
  Sell(AnimalType::Bee);
  EXPECT_TRUE(zone.IsUpgradeAvailable());
  EXPECT_TRUE(HasDesignEvent("zone1:milestoneFinished:0"));
  Sell(AnimalType::Bee);
  EXPECT_EQ(zone.CurrentMilestoneSellCounter(), 3);

  // Upgrade pays the reward of the milestone just finished, 4 and not 8, and passes that same
  // milestone to the experience system, hence SellAmount 3. The finished event carries index 0,
  // from before the step, and the reached event carries index 1, from after it.
  zone.Upgrade();
  EXPECT_FALSE(zone.IsUpgradeAvailable());
  EXPECT_EQ(zone.MilestoneIndex(), 1);
  EXPECT_EQ(zone.CurrentMilestoneSellCounter(), 0);
  EXPECT_EQ(zone.CurrentMilestoneSellTarget(), 5);
  EXPECT_EQ(experience->CurrentXp(), 4);
  EXPECT_EQ(experience->LastZoneLevelUp(), &zone);
  EXPECT_EQ(experience->LastMilestone().SellAmount, 3);
  EXPECT_EQ(upgrades, std::vector<AreaType>{AreaType::Area2});
  EXPECT_TRUE(HasDesignEvent("zone1:milestoneReached:1"));
}

TEST_F(ZoneTest, UpgradeDoesNothingWhileTheTargetIsNotReached) {
  SpawnManagers();
  StartLevel();
  Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(3, 4)});
  zone.Init();
  Sell(AnimalType::Bee, 2);
  // At 2 of 3 the call has to return without side effects: index, count and XP all stay as they
  // were, so callers need not ask IsUpgradeAvailable first.
  zone.Upgrade();
  EXPECT_EQ(zone.MilestoneIndex(), 0);
  EXPECT_EQ(zone.CurrentMilestoneSellCounter(), 2);
  EXPECT_EQ(experience->CurrentXp(), 0);
}

TEST_F(ZoneTest, PastTheLastMilestoneCreaturesNeverMakeTheZoneUpgradable) {
  SpawnManagers();
  StartLevel();
  Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(1, 4)});
  zone.Init();
  Sell(AnimalType::Bee);
  // With a single milestone this moves the index to 1, the size of the list, and CurrentMilestone
  // has nothing left to point to. Further sales and a second Upgrade must cope with that null and
  // neither move the index on nor pay the 4 XP again.
  zone.Upgrade();
  ASSERT_TRUE(zone.IsMilestonesOver());
  EXPECT_EQ(zone.CurrentMilestone(), nullptr);
  Sell(AnimalType::Bee, 3);
  EXPECT_FALSE(zone.IsUpgradeAvailable());
  zone.Upgrade();
  EXPECT_EQ(zone.MilestoneIndex(), 1);
  EXPECT_EQ(experience->CurrentXp(), 4);
}

TEST_F(ZoneTest, TheFirstZoneInitialisesItselfAtStartAndTheOthersWaitForTheirLock) {
  savedData.Save(LevelKey(AreaType::Area1), 1);
  savedData.Save(LevelKey(AreaType::Area2), 1);
  SpawnManagers();
  Zone& first = SpawnZone(AreaType::Area1, {MakeMilestone(3), MakeMilestone(3)});
  Zone& second = SpawnZone(AreaType::Area2, {MakeMilestone(3), MakeMilestone(3)});
  // The test calls neither StartLevel nor Init, so a zone that is initialised after this one step
  // did it by itself. Both zones have index 1 saved; the second still answers 0 because it has not
  // read its save yet.
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(first.IsInitialized());
  EXPECT_EQ(first.MilestoneIndex(), 1);
  EXPECT_FALSE(second.IsInitialized());
  EXPECT_EQ(second.MilestoneIndex(), 0);
}

// A zone may name a garden that a pad still guards as its first garden. The garden joins the customers
// manager once, with its area's creature, when it opens: when the pad is bought, or restored as bought
// while the zone itself is still closed; a later call changes nothing.
TEST_F(ZoneTest, AFirstGardenBehindAPadJoinsTheCustomersOnceWhenItOpens) {
  struct Case {
    const char* what;
    bool zoneFirst;  // the zone opens before the pad is restored
  };
  for (const Case c :
       {Case{"zone opens, then the pad", true}, Case{"pad restored, zone still closed", false}}) {
    SCOPED_TRACE(c.what);
    scene.Unload();
    savedData.DeleteSaveFile();
    // The key is the pad's _keySavingId, "pad2", followed by its _keySavingState, "State", as set
    // further down.
    savedData.Save("pad2State", static_cast<int32_t>(PurchableAreaState::Purchased));
    SpawnManagers();
    CustomersManager& customers = Spawn<CustomersManager>("Customers");
    ShrinkedArea& garden = Spawn<ShrinkedArea>("Garden2", [](ShrinkedArea& g) {
      g._animalAreaType = AreaType::Area2;
      g._capacity = 6;
    });
    // The garden starts closed. The pad holds this same object as the one to enable on purchase,
    // so opening the pad is what activates it.
    garden.Object().SetActive(false);
    Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(3)});
    zone._firstShrinkedArea = &garden;
    PurchasableArea& pad = Spawn<PurchasableArea>("Pad2", [&garden](PurchasableArea& p) {
      p._objEnableOnPurchase = &garden.Object();
      p._keySavingId = "pad2";
      p._keySavingState = "State";
    });
    // Lets the spawned components start. Area2 is not the first zone, so it does not initialise
    // itself here and is still closed in the second case.
    scene.AdvanceFixedSteps(1);
    StartLevel();

    if (c.zoneFirst) {
      // Opening the zone while the garden's object is inactive must not register the garden, or
      // customers could be given a place that the pad still blocks.
      zone.Init();
      EXPECT_TRUE(customers.AvailableShrinkedAreas().empty()) << "a closed garden takes no customers";
    }
    pad.Init();  // restores the pad as bought: the garden opens
    if (c.zoneFirst) {
      garden.InitOnEnable();  // later scene calls (a purchase's response, the zone again) change nothing
      zone.Init();
    }

    // A second join caused by the repeated calls would make this list longer than 1. The capacity
    // of 6 is the garden's own, and the bee comes from the level's entry for Area2.
    EXPECT_EQ(customers.AvailableShrinkedAreas().size(), 1u);
    EXPECT_EQ(customers.MaxShrinkedAreasCapacity(), 6);
    EXPECT_EQ(garden.AnimalType(), AnimalType::Bee);
  }
}

// --- the missions' jump ---

class ZoneMissionsTest : public ZoneTest {
 protected:
  // Missions: three sales, then ReachLevel `reachValue`, then a sale; mission 1 runs.
  void StartWithMissions(int32_t reachValue) {
    using Tidewell::MissionData;
    using Tidewell::MissionType;
    auto mission = [](MissionType type, int32_t value) {
      MissionData m;
      m.Type = type;
      m.Value = value;
      return m;
    };
    // ReachLevel sits at index 3. A sale mission at index 2 lies between it and the running
    // mission at index 1, so a jump has to pass over a mission that was not played.
    missionsData.Missions = {mission(MissionType::SellAnimal, 9), mission(MissionType::SellAnimal, 9),
                             mission(MissionType::SellAnimal, 9),
                             mission(MissionType::ReachLevel, reachValue),
                             mission(MissionType::SellAnimal, 9)};
    levelData.MissionsData = &missionsData;
    // Written on every call, so that the second case starts from the same place as the first. The
    // two seconds at the end give the manager time to get from this index to the running mission
    // 1, which the test asserts before it goes on.
    savedData.Save("missionIndex", 0);
    SpawnManagers();
    missions = &Spawn<Tidewell::TwMissionsManager>(
        "Missions", [](Tidewell::TwMissionsManager& m) { m.keySaving = "missionIndex"; });
    StartLevel();
    scene.AdvanceSeconds(2.0);
  }

  LevelMissionsData& missionsData = MakeAsset<LevelMissionsData>();
  Tidewell::TwMissionsManager* missions = nullptr;
};

TEST_F(ZoneMissionsTest, BecomingUpgradableJumpsToTheReachLevelMissionOfTheNextPlayerLevel) {
  struct Case {
    int32_t reachValue;
    int32_t expectedIndex;
    bool expectedEnded;
  };
  // The player is at level 1 with no XP, so the next level is 2. When ReachLevel asks for 2, the
  // jump stops at index 2 with that mission marked as ended, one before ReachLevel at index 3.
  // When it asks for 3, nothing matches and mission 1 keeps running.
  for (const Case& c : {Case{2, 2, true}, Case{3, 1, false}}) {
    SCOPED_TRACE(c.reachValue);
    StartWithMissions(c.reachValue);
    ASSERT_EQ(missions->CurrentMissionIndex(), 1);
    Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(1)});
    zone.Init();
    Sell(AnimalType::Bee);
    EXPECT_EQ(missions->CurrentMissionIndex(), c.expectedIndex);
    EXPECT_EQ(missions->IsMissionEnded(), c.expectedEnded);
    scene.Unload();
    level = nullptr;
  }
}

// --- saving ---

TEST_F(ZoneTest, SavesOnlyOnceTheZoneHasProgress) {
  struct Case {
    const char* name;
    int sales;
    bool upgrade;
    std::optional<int32_t> expectedLevel;
    std::optional<int32_t> expectedCounter;
  };
  // An empty optional means that the key must not exist, which differs from a saved 0. One sale
  // writes both keys, with level 0 and count 1; one upgrade also writes both, with level 1 and the
  // count back at 0. So a zero is saved as soon as the other value shows progress.
  for (const Case& c : {Case{"untouched", 0, false, std::nullopt, std::nullopt},
                        Case{"one sale", 1, false, 0, 1}, Case{"one upgrade", 1, true, 1, 0}}) {
    SCOPED_TRACE(c.name);
    // Keys from the previous case survive Unload. Without this, the upgrade case would begin with
    // a count of 1, already at its target.
    savedData.DeleteKey(LevelKey(AreaType::Area2));
    savedData.DeleteKey(CounterKey(AreaType::Area2));
    SpawnManagers();
    StartLevel();
    Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(1), MakeMilestone(5)});
    zone.Init();
    Sell(AnimalType::Bee, c.sales);
    if (c.upgrade) zone.Upgrade();
    levelManager->Save();
    EXPECT_EQ(savedData.HasKey(LevelKey(AreaType::Area2)), c.expectedLevel.has_value());
    EXPECT_EQ(savedData.HasKey(CounterKey(AreaType::Area2)), c.expectedCounter.has_value());
    if (c.expectedLevel) {
      // The fallback of -1 matches none of the expected values, so a key that cannot be read does
      // not pass as a saved 0.
      EXPECT_EQ(savedData.LoadOr(LevelKey(AreaType::Area2), -1), *c.expectedLevel);
    }
    if (c.expectedCounter) {
      EXPECT_EQ(savedData.LoadOr(CounterKey(AreaType::Area2), -1), *c.expectedCounter);
    }
    scene.Unload();
    level = nullptr;
  }
}

TEST_F(ZoneTest, AFailedWriteIsReportedWithTheZoneNumber) {
  SpawnManagers();
  StartLevel();
  Zone& zone = SpawnZone(AreaType::Area3, {MakeMilestone(5)});
  // The zone needs a creature for Area3 before Init, or the sale below would have nothing to
  // match.
  levelData.AreasData.push_back({AreaType::Area3, 3, AnimalType::Bee, 5.0f, {}});
  zone.Init();
  // One sale gives the zone progress. An untouched zone writes nothing, so its save would never
  // reach the key that is made to fail.
  Sell(AnimalType::Bee);
  Spawn<GameManager>("GameManager");  // reports the failure; no frame runs, so it starts nothing
  store.FailSavesOf(CounterKey(AreaType::Area3));
  // Drops everything reported so far, so that the list compared below holds the errors of this one
  // Save.
  analytics.Clear();
  zone.Save();
  EXPECT_EQ(analytics.ErrorMessages(), std::vector<std::string>{"Unable to save zone2"});
}

TEST_F(ZoneTest, ProgressSurvivesARelaunch) {
  SpawnManagers();
  StartLevel();
  Zone* zone = &SpawnZone(AreaType::Area2, {MakeMilestone(2, 10), MakeMilestone(5)});
  zone->Init();
  Sell(AnimalType::Bee, 2);
  zone->Upgrade();
  Sell(AnimalType::Bee, 3);
  levelManager->Save();
  // Ends the first run: zone and managers go, while the save keeps index 1 and count 3. The second
  // run must build the same area with the same milestones, because the keys depend on the area and
  // the index on the order of the list.
  scene.Unload();
  level = nullptr;

  SpawnManagers();
  StartLevel();
  zone = &SpawnZone(AreaType::Area2, {MakeMilestone(2, 10), MakeMilestone(5)});
  zone->Init();
  EXPECT_EQ(zone->MilestoneIndex(), 1);
  EXPECT_EQ(zone->CurrentMilestoneSellCounter(), 3);
}

TEST_F(ZoneTest, TotalXpGainedAddsTheRewardsBelowTheSavedIndex) {
  struct Case {
    std::optional<int32_t> savedIndex;
    int32_t expected;
  };
  // The saved index says how many milestones are finished. With rewards of 10, 20 and 40, index 2
  // gives 10 + 20 = 30 and index 3 gives 70. An index past the end, such as 9, stops at the same
  // 70, while -1 and a missing key give 0.
  for (const Case& c :
       {Case{std::nullopt, 0}, Case{-1, 0}, Case{0, 0}, Case{2, 30}, Case{3, 70}, Case{9, 70}}) {
    // In the trace, -99 marks the case without a saved index.
    SCOPED_TRACE(c.savedIndex.value_or(-99));
    if (c.savedIndex) {
      savedData.Save(LevelKey(AreaType::Area2), *c.savedIndex);
    } else {
      savedData.DeleteKey(LevelKey(AreaType::Area2));
    }
    // There are no managers and no Init here: the total has to come from the save and the
    // milestone list alone, since the XP check asks for it before the zones are initialised.
    Zone& zone =
        SpawnZone(AreaType::Area2, {MakeMilestone(1, 10), MakeMilestone(1, 20), MakeMilestone(1, 40)});
    EXPECT_EQ(zone.GetTotalXpGained(), c.expected);
    scene.Unload();
  }
}

// (A negative index is refused when it is read: SaveReadRuleTest.)
TEST_F(ZoneTest, ASavedIndexOutsideTheMilestonesNeitherCrashesNorMakesTheZoneUpgradable) {
  for (int32_t savedIndex : {7}) {
    SCOPED_TRACE(savedIndex);
    savedData.Save(LevelKey(AreaType::Area2), savedIndex);
    // A count of 4 is above the one milestone's target of 1, so a zone that compared the numbers
    // without checking its index would become upgradable.
    savedData.Save(CounterKey(AreaType::Area2), 4);
    SpawnManagers();
    StartLevel();
    Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(1, 10)});
    DisplayParts parts = SpawnDisplay(zone);
    zone.Init();
    Sell(AnimalType::Bee);
    EXPECT_FALSE(zone.IsUpgradeAvailable());
    EXPECT_EQ(zone.CurrentMilestoneSellTarget(), 0);
    // For 7 the comparison is false: there is no current milestone to show, so the display's
    // parent has to be inactive.
    EXPECT_EQ(parts.parent->ActiveSelf(), savedIndex < 0);
    scene.Unload();
    level = nullptr;
  }
}

// --- the XP check at start ---

TEST_F(ZoneTest, StartRaisesTheXpToWhatTheSavedZonesEarnedAndReportsTheMismatch) {
  struct Case {
    int32_t savedXp;
    int32_t expectedXp;
    std::vector<std::string> expectedErrors;
  };
  // Area1 has passed one milestone, worth 20, and Area2 two, worth 10 + 20, which makes 50; the
  // rewards of 99 are not reached and must not count. A save of 20 is raised to 50 and reported. A
  // save of 70 is left alone, since the check never lowers the XP.
  for (const Case& c :
       {Case{20, 50, {"Player xp 20 not matching zones xp 50"}}, Case{50, 50, {}}, Case{70, 70, {}}}) {
    SCOPED_TRACE(c.savedXp);
    // Recorded messages outlive the scene, so without this the first case's error would turn up in
    // the next one's list.
    analytics.Clear();
    savedData.Save("xp", c.savedXp);
    savedData.Save(LevelKey(AreaType::Area1), 1);
    savedData.Save(LevelKey(AreaType::Area2), 2);
    SpawnManagers();
    SpawnZone(AreaType::Area1, {MakeMilestone(1, 20), MakeMilestone(1, 99)});
    SpawnZone(AreaType::Area2, {MakeMilestone(1, 10), MakeMilestone(1, 20), MakeMilestone(1, 99)});
    StartLevel();
    EXPECT_EQ(experience->CurrentXp(), c.expectedXp);
    EXPECT_EQ(analytics.ErrorMessages(), c.expectedErrors);
    scene.Unload();
    level = nullptr;
  }
}

// --- restoring passed milestones ---

class ZoneItemsTest : public ZoneTest {
 protected:
  ZoneUnlockItem& SpawnUnlockItem(const std::string& name) {
    ZoneUnlockItem& item = Spawn<ZoneUnlockItem>(name);
    // Hidden at first, so an item that is active later was shown by the zone or by Unlock.
    item.Object().SetActive(false);
    return item;
  }

  // An upgradable thing with three looks and the upgrade item aimed at it.
  ZoneUpgradeItem& SpawnUpgradeItem(const std::string& name, UpgradableItem*& target) {
    // The target's component is handed back through the second parameter. The looks start hidden
    // and are attached before the build closes, so a look that is active afterwards was shown by
    // the UpgradableItem. The upgrade item is aimed at the object, not at the component on it.
    scene.BeginBuild();
    engine::SceneObject& object = scene.CreateObject(name + "Target");
    std::vector<engine::Ref<engine::SceneObject>> looks;
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject& look =
          scene.CreateObject(name + "Look" + std::to_string(i), &object.GetTransform());
      look.SetActive(false);
      looks.emplace_back(&look);
    }
    target = &object.AddComponent<UpgradableItem>();
    target->_levels = looks;
    scene.EndBuild();
    return Spawn<ZoneUpgradeItem>(name, [&](ZoneUpgradeItem& u) { u.UpgradableItem.Reset(&object); });
  }
};

TEST_F(ZoneItemsTest, InitShowsPassedItemsHidesTheRestAndAppliesPassedUpgradesOnce) {
  // Index 3 means that milestones 0, 1 and 2 are passed and milestone 3 is the current one.
  savedData.Save(LevelKey(AreaType::Area2), 3);
  SpawnManagers();
  StartLevel();
  ZoneUnlockItem& passed = SpawnUnlockItem("Passed");
  ZoneUnlockItem& both = SpawnUnlockItem("Both");
  ZoneUnlockItem& ahead = SpawnUnlockItem("Ahead");
  // Shown on purpose: Init has to hide this item, and one that began hidden would not prove that.
  ahead.Object().SetActive(true);
  UpgradableItem* bothTarget = nullptr;
  UpgradableItem* upgradeTarget = nullptr;
  UpgradableItem* aheadTarget = nullptr;
  ZoneUpgradeItem& bothUpgrade = SpawnUpgradeItem("BothUpgrade", bothTarget);
  ZoneUpgradeItem& upgrade = SpawnUpgradeItem("Upgrade", upgradeTarget);
  ZoneUpgradeItem& aheadUpgrade = SpawnUpgradeItem("AheadUpgrade", aheadTarget);

  std::vector<Milestone> milestones(5, MakeMilestone(4));
  milestones[0].ToUnlock.Reset(&passed);
  milestones[1].ToUnlock.Reset(&both);
  milestones[1].ToUpgrade.Reset(&bothUpgrade);
  milestones[2].ToUpgrade.Reset(&upgrade);
  milestones[3].ToUnlock.Reset(&ahead);
  milestones[4].ToUpgrade.Reset(&aheadUpgrade);
  Zone& zone = SpawnZone(AreaType::Area2, milestones);
  zone.Init();

  EXPECT_TRUE(passed.Object().ActiveSelf());
  EXPECT_TRUE(both.Object().ActiveSelf());
  EXPECT_FALSE(ahead.Object().ActiveSelf());
  // Milestone 1 has both an item to unlock and an upgrade. Restoring it shows the item and leaves
  // the upgrade's target at level 0; milestone 2 has no item to unlock, and its upgrade is
  // applied.
  EXPECT_EQ(bothTarget->CurrentLevel(), 0);
  EXPECT_EQ(upgradeTarget->CurrentLevel(), 1);
  EXPECT_EQ(aheadTarget->CurrentLevel(), 0);

  // A later Init (a level event) neither upgrades again nor replaces the unsaved count.
  Sell(AnimalType::Bee, 2);
  // Nothing was saved after the two sales, so reading the save again would put the count back to
  // 0, and restoring again would raise the upgraded target to level 2.
  zone.Init();
  EXPECT_EQ(upgradeTarget->CurrentLevel(), 1);
  EXPECT_EQ(zone.CurrentMilestoneSellCounter(), 2);
}

TEST_F(ZoneItemsTest, InitWithASavedCountAtTheTargetMakesTheZoneUpgradableAtOnce) {
  // The index has no saved value and so begins at 0, where 4 of 4 is already full. Sales are
  // ignored at the target, so no later sale could trigger the change: Init has to do it.
  savedData.Save(CounterKey(AreaType::Area2), 4);
  SpawnManagers();
  StartLevel();
  Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(4)});
  zone.Init();
  EXPECT_TRUE(zone.IsUpgradeAvailable());
}

TEST_F(ZoneItemsTest, AnUnlockItemShowsItselfThenSetsUpItsInitableAndSpawnsNothingWithoutAnEffect) {
  SpawnManagers();
  ZoneUnlockItem& item = SpawnUnlockItem("Garden");
  RecordingInitable& initable = Spawn<RecordingInitable>("GardenLogic");
  item.InitOnUnlock.Reset(&initable.Object());
  // Taken once everything is spawned, so that a higher number afterwards would mean Unlock created
  // an object of its own.
  const size_t objects = scene.ObjectCount();

  // One call shows the item and runs both set-up steps, enable first and unlock second.
  item.Unlock();
  EXPECT_TRUE(item.Object().ActiveSelf());
  EXPECT_EQ(initable.calls, (std::vector<std::string>{"enable", "unlock"}));
  EXPECT_EQ(scene.ObjectCount(), objects);

  // Hiding must not run the set-up again, so the list stays at the two calls made by Unlock.
  item.Enable(false);
  EXPECT_FALSE(item.Object().ActiveSelf());
  EXPECT_EQ(initable.calls.size(), 2u);
}

// Gardens are what unlock items set up: revealing one makes it learn its creature from the catalogue.
TEST_F(ZoneItemsTest, AnUnlockItemSetsUpTheGardenItReveals) {
  SpawnManagers();
  StartLevel();
  ZoneUnlockItem& item = SpawnUnlockItem("Garden2");
  ShrinkedArea& garden = Spawn<ShrinkedArea>("Garden2Logic", [](ShrinkedArea& g) {
    g._animalAreaType = AreaType::Area2;
    g._keySavingIndex = "2";
  });
  // The item is given the garden's object, not its component, and reaches the set-up methods
  // through the IInitable found there.
  item.InitOnUnlock.Reset(&garden.Object());
  item.Unlock();
  EXPECT_EQ(garden.AnimalType(), AnimalType::Bee);
}

TEST_F(ZoneItemsTest, ItemsAnswerWithTheirOwnPositionUnlessOneIsSet) {
  SpawnManagers();
  ZoneUnlockItem& item = SpawnUnlockItem("Stand");
  item.GetTransform().SetPosition({1, 2, 3});
  EXPECT_EQ(item.GetPosition(), engine::Vec3(1, 2, 3));
  engine::SceneObject& marker = scene.CreateObject("Marker");
  marker.GetTransform().SetPosition({7, 0, 7});
  // From here on the marker's position is the answer, although the item itself is still at 1, 2,
  // 3.
  item.Position.Reset(&marker);
  EXPECT_EQ(item.GetPosition(), engine::Vec3(7, 0, 7));
  // The test sets nothing about the camera, so this is what an unlock item answers by default.
  EXPECT_TRUE(item.IsZoomedCamera());
}

// --- the upgradable looks ---

TEST_F(ZoneItemsTest, EachUpgradeShowsTheNextLookAndNothingPastTheLast) {
  struct Case {
    int upgrades;
    std::vector<bool> expectedShown;
  };
  // The first look is shown without any upgrade. Each upgrade hides the current look and then
  // shows the one at the next index, so the third hides the last look, finds no index 3 and leaves
  // all three hidden.
  for (const Case& c : {Case{0, {true, false, false}}, Case{1, {false, true, false}},
                        Case{2, {false, false, true}}, Case{3, {false, false, false}}}) {
    SCOPED_TRACE(c.upgrades);
    UpgradableItem* target = nullptr;
    ZoneUpgradeItem& item = SpawnUpgradeItem("Fence", target);
    for (int i = 0; i < c.upgrades; ++i) item.Upgrade();
    std::vector<bool> shown;
    for (const engine::Ref<engine::SceneObject>& look : target->_levels) shown.push_back(look->ActiveSelf());
    EXPECT_EQ(shown, c.expectedShown);
    scene.Unload();
  }
}

TEST_F(ZoneItemsTest, AnEmptyLookShowsNothingAndTheNextUpgradeGoesOn) {
  UpgradableItem* target = nullptr;
  SpawnUpgradeItem("Fence", target);
  // Emptied after the build, when look 0 is already showing. The first upgrade hides look 0 and
  // meets the empty entry; the level must still rise, or the second upgrade would not get to look
  // 2.
  target->_levels[1] = nullptr;
  target->Upgrade();
  EXPECT_FALSE(target->_levels[0]->ActiveSelf());
  EXPECT_FALSE(target->_levels[2]->ActiveSelf());
  target->Upgrade();
  EXPECT_TRUE(target->_levels[2]->ActiveSelf());
}

TEST_F(ZoneItemsTest, AnUpgradableThingWithoutLooksCanBeUpgraded) {
  UpgradableItem& empty = Spawn<UpgradableItem>("Empty");
  // The level rises even when the list is empty, so it can lie outside _levels and has to be
  // checked before it is used as an index.
  empty.Upgrade();
  EXPECT_EQ(empty.CurrentLevel(), 1);
}

// --- the ground display ---

TEST_F(ZoneTest, TheFirstZonesFirstPadAppearsAfterItsFullCountWasShown) {
  struct Case {
    AreaType area;
    AnimalType creature;
    bool delayed;
  };
  for (const Case& c :
       {Case{AreaType::Area1, AnimalType::Ant, true}, Case{AreaType::Area2, AnimalType::Bee, false}}) {
    SCOPED_TRACE(static_cast<int32_t>(c.area));
    SpawnManagers();
    StartLevel();
    Zone& zone = SpawnZone(c.area, {MakeMilestone(2), MakeMilestone(5)});
    DisplayParts parts = SpawnDisplay(zone);
    zone.Init();
    Sell(c.creature, 2);
    ASSERT_TRUE(zone.IsUpgradeAvailable());
    // In the first zone IsUpgradeAvailable turns true at once, but the full count of 2 / 2 stays
    // on show before the pad replaces it. The pad is still hidden at 0.9 seconds and up at 1.1, so
    // the delay lies between the two. Area2 skips all this and shows its pad immediately.
    if (c.delayed) {
      EXPECT_TRUE(parts.parent->ActiveSelf());
      EXPECT_TRUE(parts.milestone->ActiveSelf());
      EXPECT_FALSE(parts.pad->ActiveSelf());
      EXPECT_EQ(parts.current->Text(), "2");
      EXPECT_EQ(parts.goal->Text(), "/ 2");
      scene.AdvanceSeconds(0.9);
      EXPECT_FALSE(parts.pad->ActiveSelf());
      scene.AdvanceSeconds(0.2);
    }
    EXPECT_TRUE(parts.parent->ActiveSelf());
    EXPECT_TRUE(parts.upgrade->ActiveSelf());
    EXPECT_TRUE(parts.pad->ActiveSelf());
    EXPECT_FALSE(parts.milestone->ActiveSelf());
    EXPECT_TRUE(parts.display->IsUpgradeState());
    scene.Unload();
    level = nullptr;
  }
}

// Standing on the pad for its duration fires the interaction point, whose OnFinish upgrades the zone.
TEST_F(ZoneTest, StayingOnThePadForItsDurationUpgradesTheZone) {
  SpawnManagers();
  StartLevel();
  Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(2, 4), MakeMilestone(5)});
  DisplayParts parts = SpawnDisplay(zone);
  zone.Init();
  Sell(AnimalType::Bee, 2);

  // The trigger calls are made by hand, since no player walks the scene. Area2 is used because its
  // pad is up as soon as the target is reached.
  parts.interaction->OnPlayerEnterTrigger();
  // The pad needs two seconds and a fixed step lasts 0.02, which makes 100 steps. The loop stops
  // at 99, where the zone must not have moved yet, and the step after it completes the time.
  for (int step = 0; step < 99; ++step) {
    scene.AdvanceFixedSteps(1);
    parts.interaction->OnPlayerStaysInTrigger();
  }
  EXPECT_EQ(zone.MilestoneIndex(), 0) << "one step short of the pad's two seconds";
  scene.AdvanceFixedSteps(1);
  parts.interaction->OnPlayerStaysInTrigger();
  EXPECT_EQ(zone.MilestoneIndex(), 1);
  EXPECT_EQ(experience->CurrentXp(), 4);
}

TEST_F(ZoneTest, ThePadUpgradesTheZoneAndTheDisplayWaitsForTheLevelUpToEnd) {
  SpawnManagers();
  StartLevel();
  Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(2, 4), MakeMilestone(5)});
  DisplayParts parts = SpawnDisplay(zone);
  zone.Init();
  EXPECT_EQ(parts.goal->Text(), "/ 2");
  // The total slider's range is the number of milestones, here 2, and not a number of sales. Its
  // value is the milestone index, which is why it reads 1 at the end.
  EXPECT_EQ(parts.total->MaxValue(), 2.0f);
  Sell(AnimalType::Bee, 2);

  parts.display->OnPlayerInteractionWithUpgradeZone();
  EXPECT_EQ(zone.MilestoneIndex(), 1);
  EXPECT_EQ(experience->CurrentXp(), 4);
  EXPECT_FALSE(parts.parent->ActiveSelf());
  // Sold while the display is hidden. The zone counts it all the same, so the display comes back
  // with 1 / 5 rather than 0 / 5.
  Sell(AnimalType::Bee);
  // Three seconds is much longer than the wait after the level-up signal, so a display that is
  // still hidden is waiting for the signal and not for a timer.
  scene.AdvanceSeconds(3.0);
  EXPECT_FALSE(parts.parent->ActiveSelf());

  // The signal does not show the display directly but starts a short delay: the parent is still
  // hidden right after the call and is back 1.1 seconds later.
  parts.display->OnZoneLevelUpCompleted();
  EXPECT_FALSE(parts.parent->ActiveSelf());
  scene.AdvanceSeconds(1.1);
  EXPECT_TRUE(parts.parent->ActiveSelf());
  EXPECT_TRUE(parts.milestone->ActiveSelf());
  EXPECT_FALSE(parts.pad->ActiveSelf());
  EXPECT_EQ(parts.current->Text(), "1");
  EXPECT_EQ(parts.goal->Text(), "/ 5");
  EXPECT_EQ(parts.slider->MaxValue(), 5.0f);
  EXPECT_EQ(parts.slider->Value(), 1.0f);
  EXPECT_EQ(parts.total->Value(), 1.0f);
}

TEST_F(ZoneTest, ADelayedFirstPadIsNotShownOverTheStateThatFollowedIt) {
  SpawnManagers();
  StartLevel();
  Zone& zone = SpawnZone(AreaType::Area1, {MakeMilestone(1, 4), MakeMilestone(5)});
  DisplayParts parts = SpawnDisplay(zone);
  zone.Init();
  Sell(AnimalType::Ant);
  parts.display->OnPlayerInteractionWithUpgradeZone();  // before the pad's delay ran out
  // Two seconds outlast the pad's delay of about one, so a timer left over from the full count
  // would have fired by now and brought the pad up over the hidden display.
  scene.AdvanceSeconds(2.0);
  EXPECT_FALSE(parts.parent->ActiveSelf());
  EXPECT_FALSE(parts.pad->ActiveSelf());
}

TEST_F(ZoneTest, TheDisplayHidesOnceTheMilestonesAreOver) {
  SpawnManagers();
  StartLevel();
  Zone& zone = SpawnZone(AreaType::Area2, {MakeMilestone(1, 4)});
  DisplayParts parts = SpawnDisplay(zone);
  zone.Init();
  Sell(AnimalType::Bee);
  parts.display->OnPlayerInteractionWithUpgradeZone();
  // With milestones left, this signal brings the display back after its delay. Here the one
  // milestone is passed and there is no target to show, so the parent has to stay hidden even when
  // that time is over.
  parts.display->OnZoneLevelUpCompleted();
  scene.AdvanceSeconds(2.0);
  EXPECT_FALSE(parts.parent->ActiveSelf());
}

}  // namespace
}  // namespace game::test
