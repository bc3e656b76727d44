#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catching/CatchingChannels.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "engine/data/Template.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "game/support/GameFixture.h"
#include "shop/ShopTypes.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkSlot.h"
#include "shop/ShrinkedAnimal.h"

namespace game::test {
namespace {

constexpr const char* kGardenKey = "machineGarden";
constexpr const char* kQueueKey = "machineQueue";
constexpr const char* kYieldsKey = "machineYields";

// A machine with one slot, a catalogue of Ant (0.1 s, yields laddered 1..4), Bee (0.1 s), AntRare and
// Frog (no shop template), and a level whose wild areas hold Ant and Bee.
class ShrinkManagerTest : public GameFixture {
 protected:
  ShrinkManagerTest() {
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    RegisterShopTypes(registry);
    RegisterShrinkTypes(registry);
    if (!registry.Find("ShrinkedAnimal")) registry.Component<ShrinkedAnimal>("ShrinkedAnimal");

    antLadder.UpgradeLevels.levels = {
        {1, 0, 1.0f, false, 0}, {2, 10, 2.0f, false, 0}, {3, 20, 3.0f, false, 0}, {4, 30, 4.0f, false, 0}};
    beeLadder.UpgradeLevels.levels = antLadder.UpgradeLevels.levels;
    animals.Animals = {Entry(AnimalType::Ant, &antLadder), Entry(AnimalType::Bee, &beeLadder),
                       Entry(AnimalType::AntRare, &beeLadder), Entry(AnimalType::Frog, nullptr)};
    animals.Animals[2].IsRare = true;
    animals.Animals[3].ShopTemplate = nullptr;
    level.AreasData = {AreaData{AreaType::Area1, 4, AnimalType::Ant, 5.0f, ""},
                       AreaData{AreaType::Area2, 4, AnimalType::Bee, 5.0f, ""}};
    settings.AnimalsData = &animals;
    settings.Levels = {&level};
    SpawnManagers();
  }

  // The data manager (catalogue and current level) and the game manager (saving errors). The game
  // manager is a demo one so that its start-up leaves the machine's Init to the tests.
  void SpawnManagers() {
    Spawn<DataManager>("data", [&](DataManager& d) { d._gameSettings = &settings; }).SetCurrentLevel(&level);
    Spawn<GameManager>("game", [](GameManager& g) { g.isDemoScene = true; });
  }

  AnimalEntry Entry(AnimalType type, UpgradeLevelsDataSO* ladder) {
    AnimalEntry e;
    e.Type = type;
    e.ShrinkDuration = 0.1f;  // five fixed steps
    e.ShopTemplate = &shopTemplate;
    e.ShrinkUpgrades = ladder;
    return e;
  }

  // The machine, started (its Start has run) and, when asked, initialised from what `store` holds.
  ShrinkManager& MakeMachine(bool init = true, int32_t max = 20) {
    engine::SceneObject& slotObject = scene.CreateObject("slot");
    slider = &scene.CreateObject("bar").AddComponent<engine::Slider>();
    label = &scene.CreateObject("label").AddComponent<engine::TextLabel>();
    slot = &Spawn<ShrinkSlot>("slot", [&](ShrinkSlot& s) {
      s._posAnimalSpawn = &slotObject;
      s._slider = slider;
      s._txtMultiple = label;
    });
    indicator = &scene.CreateObject("full");
    ShrinkManager& machine = Spawn<ShrinkManager>("machine", [&](ShrinkManager& m) {
      m._shrinkSlots = {slot};
      m._maxShrinkedAnimals = max;
      m._indicatorFull = indicator;
      m._draggableReachedTargetChannel = &reachedChannel;
      m._onShrinkManagerInitialized = &initializedChannel;
      m._keySavingCurrentAnimals = kGardenKey;
      m._keySavingQueue = kQueueKey;
      m._keySavingUpgrades = kYieldsKey;
    });
    scene.AdvanceFixedSteps(1);  // Start: the machine hears the slot
    if (init) machine.Init();
    return machine;
  }

  void SaveGarden(int count, AnimalType type = AnimalType::Ant) {
    store.SaveEnum(kGardenKey, std::vector<AnimalType>(static_cast<size_t>(count), type));
  }
  void SaveYields(std::map<AnimalType, int32_t> yields) { store.SaveEnum(kYieldsKey, yields); }
  std::vector<AnimalType> SavedGarden() {
    return savedData.LoadEnumOr(kGardenKey, std::vector<AnimalType>{});
  }
  std::deque<AnimalType> SavedQueue() { return savedData.LoadEnumOr(kQueueKey, std::deque<AnimalType>{}); }

  engine::Template shopTemplate{"test/shrinked.json", "Shrinked",
                                nlohmann::json::parse(R"({"id": "root", "name": "Shrinked",
                                    "components": [{"$type": "ShrinkedAnimal"}]})"),
                                assets};
  UpgradeLevelsDataSO antLadder;
  UpgradeLevelsDataSO beeLadder;
  AnimalEntryData animals;
  LevelData level;
  GameSettings settings;
  DraggableItemEventChannelSO reachedChannel;
  VoidEventChannelSO initializedChannel;
  ShrinkSlot* slot = nullptr;
  engine::Slider* slider = nullptr;
  engine::TextLabel* label = nullptr;
  engine::SceneObject* indicator = nullptr;
};

// The head starts only while garden + yield stays below the limit: with 20, yield 1 fits up to 18
// creatures in the garden, yield 3 up to 16. An empty garden always takes the head, so a yield at the
// limit cannot jam the machine.
TEST_F(ShrinkManagerTest, CapacityRuleKeepsTheGardenBelowTheLimit) {
  struct Case {
    int garden;
    int32_t yield;
    bool starts;
  };
  const Case cases[] = {{18, 1, true},  {19, 1, false}, {16, 3, true},
                        {17, 3, false}, {0, 20, true},  {1, 20, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "garden " << c.garden << ", yield " << c.yield);
    scene.Unload();
    SpawnManagers();
    SaveGarden(c.garden);
    SaveYields({{AnimalType::Ant, c.yield}});
    ShrinkManager& machine = MakeMachine();
    ASSERT_EQ(machine.ShrinkedAnimals().size(), static_cast<size_t>(c.garden));

    machine.AddAnimalToQueue(AnimalType::Ant);

    EXPECT_EQ(slot->IsOccupied(), c.starts);
    EXPECT_EQ(indicator->ActiveSelf(), !c.starts);
  }
}

TEST_F(ShrinkManagerTest, ABlockedHeadHoldsBackTheQueueUntilTheGardenFrees) {
  SaveGarden(17);
  SaveYields({{AnimalType::Ant, 3}, {AnimalType::Bee, 1}});
  ShrinkManager& machine = MakeMachine();

  machine.AddAnimalToQueue(AnimalType::Ant);  // 17 + 3 >= 20
  machine.AddAnimalToQueue(AnimalType::Bee);  // would fit, but waits behind the Ant
  EXPECT_FALSE(slot->IsOccupied());

  machine.RemoveAnimalFromGarden(machine.ShrinkedAnimals().front().Get());  // 16 + 3 < 20: at once
  ASSERT_TRUE(slot->IsOccupied());
  EXPECT_EQ(slot->CurrentAnimal(), AnimalType::Ant);
  EXPECT_FALSE(indicator->ActiveSelf());
}

TEST_F(ShrinkManagerTest, OutputsStillOwedByTheOutputDoNotCountAgainstTheCapacity) {
  SaveGarden(17);
  SaveYields({{AnimalType::Ant, 1}, {AnimalType::Bee, 2}});
  ShrinkManager& machine = MakeMachine();
  machine.AddAnimalToQueue(AnimalType::Bee);
  scene.AdvanceSeconds(0.1 + 1.0 + 0.05);  // shrunk, first output out, second not yet
  ASSERT_EQ(machine.ShrinkedAnimals().size(), 18u);

  machine.AddAnimalToQueue(AnimalType::Ant);  // 18 + 1 < 20: the owed second Bee does not count
  EXPECT_TRUE(slot->IsOccupied());
}

TEST_F(ShrinkManagerTest, ARestoredQueueWaitsForTheNextDropOrPickUp) {
  store.SaveEnum(kQueueKey, std::deque<AnimalType>{AnimalType::Bee, AnimalType::Ant});
  ShrinkManager& machine = MakeMachine();
  scene.AdvanceSeconds(2);
  EXPECT_FALSE(slot->IsOccupied());
  EXPECT_TRUE(machine.ShrinkedAnimals().empty());  // the pen was not saved: it starts empty

  reachedChannel.RaiseEvent(nullptr);  // no wild creature: nothing is queued or started
  EXPECT_FALSE(slot->IsOccupied());

  machine.AddAnimalToQueue(AnimalType::Frog);
  ASSERT_TRUE(slot->IsOccupied());
  EXPECT_EQ(slot->CurrentAnimal(), AnimalType::Bee);  // the restored head goes first
}

TEST_F(ShrinkManagerTest, OutputWaitsTheStartDelayThenOnePerIntervalWithTheYieldReadAtTheEnd) {
  ShrinkManager& machine = MakeMachine();
  machine.AddAnimalToQueue(AnimalType::Ant);
  EXPECT_EQ(label->Text(), "x1");
  machine.UpgradeShrinkPerAnimal(AnimalType::Ant);  // bought while shrinking: applies to this one
  EXPECT_EQ(antLadder.UpgradeLevels.CurrentLevelIndex(), 1);

  scene.AdvanceSeconds(0.12);  // shrunk; the slot is free at once
  EXPECT_FALSE(slot->IsOccupied());
  scene.AdvanceSeconds(0.95);
  EXPECT_TRUE(machine.ShrinkedAnimals().empty());
  scene.AdvanceSeconds(0.1);  // 1 s after the end
  EXPECT_EQ(machine.ShrinkedAnimals().size(), 1u);
  scene.AdvanceSeconds(0.3);
  EXPECT_EQ(machine.ShrinkedAnimals().size(), 2u);
  scene.AdvanceSeconds(2);
  EXPECT_EQ(machine.ShrinkedAnimals().size(), 2u);
  EXPECT_EQ(machine.GetAnimalOfType(AnimalType::Ant), machine.ShrinkedAnimals().front().Get());
}

TEST_F(ShrinkManagerTest, InitRestoresThePenAndYieldsOrBuildsYieldsFromTheLevel) {
  {
    store.SaveEnum(kGardenKey, std::vector<AnimalType>{AnimalType::Bee, AnimalType::Frog, AnimalType::Ant});
    SaveYields({{AnimalType::Ant, 3}});
    int raised = 0;
    const auto count = engine::Callback<>::Function([&] { ++raised; });
    initializedChannel.RegisterListener(count);
    ShrinkManager& machine = MakeMachine();
    ASSERT_EQ(machine.ShrinkedAnimals().size(), 2u);  // Frog has no shop template
    EXPECT_EQ(machine.ShrinkedAnimals()[0]->AnimalType(), AnimalType::Bee);
    EXPECT_FALSE(machine.ShrinkedAnimals()[0]->IsReachingShrinkMachineGarden());  // landed already
    EXPECT_EQ(machine.GetShrinkedPerAnimal(AnimalType::Ant), 3);
    EXPECT_EQ(antLadder.UpgradeLevels.CurrentLevelIndex(), 2);
    EXPECT_TRUE(machine.IsInitialized());
    EXPECT_EQ(raised, 1);
    initializedChannel.UnregisterListener(count);
  }
  scene.Unload();
  SpawnManagers();
  savedData.DeleteSaveFile();
  store.Save(kYieldsKey, std::string("not a map"));  // unreadable: counts as absent
  antLadder.UpgradeLevels.SetLevel(3);
  ShrinkManager& fresh = MakeMachine();
  EXPECT_EQ(fresh.GetShrinkedPerAnimal(AnimalType::Ant), 1);
  EXPECT_EQ(fresh.GetShrinkedPerAnimal(AnimalType::Frog), 1);
  EXPECT_EQ(antLadder.UpgradeLevels.CurrentLevelIndex(), 0);
  fresh.Save();
  EXPECT_EQ(savedData.LoadEnumOr(kYieldsKey, std::map<AnimalType, int32_t>{}),
            (std::map<AnimalType, int32_t>{{AnimalType::Ant, 1}, {AnimalType::Bee, 1}}));
}

// Yields carry over from level to level: those of an earlier level's creatures keep their value, and
// this level's creatures that the save lacks start at 1.
TEST_F(ShrinkManagerTest, YieldsSavedInAnEarlierLevelKeepTheirValueAndGainThisLevelsCreatures) {
  SaveYields({{AnimalType::AntRare, 3}, {AnimalType::Bee, 2}});
  ShrinkManager& machine = MakeMachine();
  machine.Save();
  EXPECT_EQ(
      savedData.LoadEnumOr(kYieldsKey, std::map<AnimalType, int32_t>{}),
      (std::map<AnimalType, int32_t>{{AnimalType::Ant, 1}, {AnimalType::Bee, 2}, {AnimalType::AntRare, 3}}));
}

// At a level end the machine hands over everything it still owes: its pen (flying creatures included),
// the outputs still to come, and the slot's and the queue's creatures at their yield; then it is empty
// and idle, and its next save deletes the pen and queue keys.
TEST_F(ShrinkManagerTest, ALevelEndTakesEveryOwedCreatureAndLeavesTheMachineIdle) {
  SaveGarden(2);
  SaveYields({{AnimalType::Ant, 3}, {AnimalType::Bee, 2}});
  ShrinkManager& machine = MakeMachine();
  machine.AddAnimalToQueue(AnimalType::Ant);
  scene.AdvanceSeconds(0.1 + 1.0 + 0.05);     // one Ant out, two owed
  machine.AddAnimalToQueue(AnimalType::Bee);  // into the free slot
  machine.AddAnimalToQueue(AnimalType::Bee);  // waits
  ASSERT_EQ(machine.ShrinkedAnimals().size(), 3u);
  ASSERT_TRUE(slot->IsOccupied());

  std::vector<AnimalType> owed = machine.TakeLeftovers();

  std::sort(owed.begin(), owed.end());
  std::vector<AnimalType> expected(5, AnimalType::Ant);
  expected.insert(expected.end(), 4, AnimalType::Bee);
  EXPECT_EQ(owed, expected);
  EXPECT_TRUE(machine.ShrinkedAnimals().empty());
  EXPECT_FALSE(slot->IsOccupied());
  scene.AdvanceSeconds(5);
  EXPECT_TRUE(machine.ShrinkedAnimals().empty()) << "no output comes after the level end";
  EXPECT_TRUE(machine.TakeLeftovers().empty());
  machine.Save();
  EXPECT_FALSE(savedData.HasKey(kGardenKey));
  EXPECT_FALSE(savedData.HasKey(kQueueKey));
  EXPECT_EQ(machine.GetShrinkedPerAnimal(AnimalType::Ant), 3) << "the yields stay";
}

TEST_F(ShrinkManagerTest, SaveDeletesEmptyKeysAndLeavesRareCreaturesOut) {
  store.SaveEnum(kQueueKey, std::deque<AnimalType>{AnimalType::Bee});
  ShrinkManager& machine = MakeMachine(/*init=*/false);
  machine.Save();  // before Init there is no queue: its key stays
  EXPECT_EQ(SavedQueue(), (std::deque<AnimalType>{AnimalType::Bee}));

  machine.Init();
  machine.AddAnimalToQueue(AnimalType::Ant);  // starts the restored Bee
  machine.Save();
  EXPECT_FALSE(savedData.HasKey(kGardenKey));
  EXPECT_EQ(SavedQueue(), (std::deque<AnimalType>{AnimalType::Bee, AnimalType::Ant}));  // Bee: in the slot
  scene.AdvanceSeconds(3.5);                                                            // both are out
  machine.Save();
  EXPECT_FALSE(savedData.HasKey(kQueueKey));
  EXPECT_EQ(SavedGarden(), (std::vector<AnimalType>{AnimalType::Bee, AnimalType::Ant}));

  machine.AddAnimalToQueue(AnimalType::AntRare);
  scene.AdvanceSeconds(2);
  ASSERT_EQ(machine.ShrinkedAnimals().size(), 3u);
  machine.Save();
  EXPECT_EQ(SavedGarden(), (std::vector<AnimalType>{AnimalType::Bee, AnimalType::Ant}));
}

// A creature in the slot or still owed by the output would be lost by a save at that moment: the slot's
// creature is saved at the head of the queue, the owed outputs with the garden.
TEST_F(ShrinkManagerTest, SavingMidShrinkOrMidOutputLosesNoCreature) {
  SaveYields({{AnimalType::Ant, 3}, {AnimalType::Bee, 1}});
  ShrinkManager& machine = MakeMachine();
  machine.AddAnimalToQueue(AnimalType::Ant);
  machine.AddAnimalToQueue(AnimalType::Bee);
  machine.Save();
  EXPECT_EQ(SavedQueue(), (std::deque<AnimalType>{AnimalType::Ant, AnimalType::Bee}));
  EXPECT_FALSE(savedData.HasKey(kGardenKey));

  scene.AdvanceSeconds(0.1 + 1.0 + 0.05);  // one Ant out, two owed; the Bee waits for the output's end
  ASSERT_EQ(machine.ShrinkedAnimals().size(), 1u);
  machine.Save();
  EXPECT_EQ(SavedGarden(), (std::vector<AnimalType>(3, AnimalType::Ant)));
  EXPECT_EQ(SavedQueue(), (std::deque<AnimalType>{AnimalType::Bee}));
}

TEST_F(ShrinkManagerTest, EachFailedStepIsReportedUnderItsModuleAndTheOthersStillRun) {
  ShrinkManager& machine = MakeMachine();
  machine.AddAnimalToQueue(AnimalType::Ant);
  store.FailSavesOf(kYieldsKey);
  store.FailSavesOf(kQueueKey);
  machine.Save();
  scene.AdvanceSeconds(3);
  store.ClearFailures();
  store.FailSavesOf(kGardenKey);
  machine.Save();
  EXPECT_EQ(analytics.ErrorMessages(),
            (std::vector<std::string>{"Unable to save shrink upgrades", "Unable to save shrink queue",
                                      "Unable to save shrinked animals"}));
  EXPECT_FALSE(savedData.HasKey(kQueueKey));  // the later save deleted the empty queue
}

TEST_F(ShrinkManagerTest, SlotCountsDownByFixedStepsAndReportsBeforeItFrees) {
  MakeMachine();
  struct Seen {
    bool occupied = false;
    AnimalType animal = AnimalType::Ant;
    int calls = 0;
  } seen;
  slot->OnProcessEnd.Add(engine::Callback<ShrinkSlot*>::Function([&](ShrinkSlot* s) {
    seen = {s->IsOccupied(), s->CurrentAnimal(), seen.calls + 1};
  }));

  slot->StartProcess(AnimalType::Bee, 4);
  slot->StartProcess(AnimalType::Ant, 1);            // occupied: ignored
  EXPECT_NEAR(slot->RemainingTime(), 0.08f, 1e-5f);  // the first step is taken at once
  EXPECT_NEAR(slider->Value(), 0.02f, 1e-5f);
  EXPECT_EQ(label->Text(), "x4");
  scene.AdvanceFixedSteps(3);
  EXPECT_NEAR(slot->RemainingTime(), 0.02f, 1e-5f);
  EXPECT_TRUE(slot->IsOccupied());
  scene.AdvanceFixedSteps(3);
  EXPECT_FALSE(slot->IsOccupied());
  EXPECT_EQ(seen.calls, 1);
  EXPECT_TRUE(seen.occupied);
  EXPECT_EQ(seen.animal, AnimalType::Bee);
  EXPECT_FALSE(slider->Object().ActiveSelf());
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// A damaged save must not fill the scene: a pen list or queue of a million is cut to its capacity
// before anything is spawned, and reported under its key; unknown creature types are refused whole.
TEST_F(ShrinkManagerTest, SavedPenAndQueueAreBoundedByTheirCapacitiesBeforeSpawning) {
  SaveGarden(1'000'000);
  store.SaveEnum(kQueueKey, std::deque<AnimalType>(1'000'000, AnimalType::Bee));
  ShrinkManager& machine = MakeMachine(/*init=*/true, /*max=*/20);
  EXPECT_EQ(machine.ShrinkedAnimals().size(), 20u);
  EXPECT_EQ(scene.FindComponents<ShrinkedAnimal>(true).size(), 20u);
  machine.Save();
  EXPECT_EQ(SavedGarden().size(), 20u);
  EXPECT_EQ(SavedQueue().size(), static_cast<size_t>(machine._maxQueuedAnimals));
  const std::vector<std::string> notices = store.Notices();
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_NE(notices[0].find(kGardenKey), std::string::npos) << notices[0];
  EXPECT_NE(notices[1].find(kQueueKey), std::string::npos) << notices[1];
}

TEST_F(ShrinkManagerTest, UnknownCreatureTypesInTheSaveAreReportedAndTheDefaultUsed) {
  store.SaveEnum(kGardenKey, std::vector<AnimalType>{AnimalType::Ant, static_cast<AnimalType>(999)});
  store.SaveEnum(kYieldsKey, std::map<AnimalType, int32_t>{{AnimalType::Ant, 0}});
  ShrinkManager& machine = MakeMachine();
  EXPECT_TRUE(machine.ShrinkedAnimals().empty());
  EXPECT_EQ(machine.GetShrinkedPerAnimal(AnimalType::Ant), 1) << "a yield below 1 is refused";
  EXPECT_EQ(store.Notices().size(), 2u);
}

}  // namespace
}  // namespace game::test
