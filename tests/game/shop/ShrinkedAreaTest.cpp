#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Image.h"
#include "game/shop/StackFixture.h"
#include "shop/CharacterStack.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedDetector.h"
#include "shop/ShrinkedRareArea.h"

namespace game::test {
namespace {

class ShrinkedAreaTest : public StackFixture {
 protected:
  ShrinkedArea& SpawnGarden(AreaType area, const char* index, const char* countKey) {
    return Spawn<ShrinkedArea>("Garden", [&](ShrinkedArea& g) {
      g._animalAreaType = area;
      g._keySavingIndex = index;
      g._keySavingAnimalsCount = countKey;
      g._posAnimalSpawn = &scene.CreateObject("GardenCentre");
    });
  }
};

// While a bought rare garden waits for its creature it shows the creature's picture; a placed creature
// (delivered, or restored from the save) takes its place.
TEST_F(ShrinkedAreaTest, TheRareGardenShowsItsCreaturesPictureUntilTheCreatureIsPlaced) {
  SpawnCatalogue();
  animals.Animals[2].Image = "animals/ant_rare";
  struct Rig {
    ShrinkedRareArea* area;
    engine::SceneObject* waiting;
    engine::Image* picture;
  };
  auto spawnRare = [&] {
    Rig rig;
    rig.waiting = &scene.CreateObject("Waiting");
    rig.waiting->SetActive(false);
    rig.picture = &scene.CreateObject("Picture", &rig.waiting->GetTransform()).AddComponent<engine::Image>();
    rig.area = &Spawn<ShrinkedRareArea>("RareGarden", [&](ShrinkedRareArea& r) {
      r._areaType = AreaType::Area1;
      r._posAnimalSpawn = &scene.CreateObject("Spot");
      r._objWaitingForAnimal = rig.waiting;
      r._imgAnimal = rig.picture;
    });
    return rig;
  };

  const Rig waiting = spawnRare();
  waiting.area->InitOnEnable();
  EXPECT_EQ(waiting.picture->Sprite(), "animals/ant_rare");
  EXPECT_TRUE(waiting.waiting->ActiveSelf());
  waiting.area->OnAnimalReachedArea(&SpawnAnimal(AnimalType::AntRare));
  EXPECT_TRUE(waiting.area->IsOccupied());
  EXPECT_FALSE(waiting.waiting->ActiveSelf());

  savedData.Save("_shrinkedRare_AntRare", true);
  const Rig restored = spawnRare();
  restored.area->InitOnEnable();
  EXPECT_TRUE(restored.area->IsOccupied());
  EXPECT_FALSE(restored.waiting->ActiveSelf());
}

TEST_F(ShrinkedAreaTest, SaveKeyJoinsAreaNameIndexAndCountPart) {
  struct Case {
    AreaType area;
    const char* index;
    const char* count;
    const char* key;
  };
  const Case cases[] = {{AreaType::Area1, "", "count", "_shrinkedArea1_count"},
                        {AreaType::Area2, "0", "animals", "_shrinkedArea20_animals"},
                        {AreaType::Area4, "B", "", "_shrinkedArea4B_"}};
  for (const Case& c : cases) EXPECT_EQ(SpawnGarden(c.area, c.index, c.count).SaveKey(), c.key);
}

TEST_F(ShrinkedAreaTest, UnloadsOnePerPopCooldownTopmostOfTheGardensType) {
  SpawnCatalogue();
  ShrinkedArea& garden = SpawnGarden(AreaType::Area1, "0", "n");
  garden.InitOnEnable();
  CharacterStack& stack = SpawnStack(5);
  std::vector<ShrinkedAnimal*> pile;
  for (AnimalType type : {AnimalType::Ant, AnimalType::Bee, AnimalType::Ant, AnimalType::Ant}) {
    scene.AdvanceSeconds(0.1);
    pile.push_back(&SpawnAnimal(type));
    ASSERT_TRUE(stack.AddToStack(pile.back()));
  }
  // Still within the enable delay (1 s): nothing is dropped.
  garden.AddStackedAnimalToArea(&stack);
  EXPECT_EQ(stack.Count(), 4);
  scene.AdvanceSeconds(1.0);

  // Standing in the garden: one call per fixed step, for 0.3 s.
  std::vector<int32_t> amounts;
  for (int step = 0; step < 15; ++step) {
    garden.AddStackedAnimalToArea(&stack);
    amounts.push_back(garden.CurrentAmount());
    scene.AdvanceFixedSteps(1);
  }
  EXPECT_EQ(amounts.front(), 1);
  EXPECT_EQ(amounts[4], 1);  // 0.08 s later: the pop cooldown holds
  EXPECT_EQ(amounts[5], 2);  // 0.1 s later
  EXPECT_EQ(amounts[10], 3);
  EXPECT_EQ(amounts.back(), 3);  // the Bee stays on the stack
  ASSERT_EQ(garden.ShrinkedAnimals().size(), 3u);
  EXPECT_EQ(garden.ShrinkedAnimals()[0].Get(), pile[3]);  // topmost Ant first
  EXPECT_EQ(garden.ShrinkedAnimals()[2].Get(), pile[0]);
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(stack.AnimalAt(0), pile[1]);
}

TEST_F(ShrinkedAreaTest, FullGardenCountsCreaturesInFlightAndKeepsTheCarriersCreatures) {
  ShrinkedArea& garden = SpawnGarden(AreaType::Area1, "", "n");
  garden._capacity = 2;
  CharacterStack& stack = SpawnStack(5);
  scene.AdvanceSeconds(1.0);
  ShrinkedAnimal& landed = SpawnAnimal(AnimalType::Ant);
  garden.OnAnimalReachedArea(&landed);
  ShrinkedAnimal& flying = SpawnFlyingAnimal(AnimalType::Ant);
  ASSERT_TRUE(stack.AddToStack(&flying));
  ShrinkedAnimal& kept = SpawnAnimal(AnimalType::Ant);
  scene.AdvanceSeconds(0.1);
  ASSERT_TRUE(stack.AddToStack(&kept));
  scene.AdvanceSeconds(0.1);

  garden.AddStackedAnimalToArea(&stack);  // `kept` leaves and is in flight (it has no curve mover: lands)
  scene.AdvanceSeconds(0.1);
  EXPECT_TRUE(garden.IsFullAnimals());
  garden.AddStackedAnimalToArea(&stack);
  EXPECT_EQ(stack.Count(), 1);
  EXPECT_EQ(stack.AnimalAt(0), &flying);
}

TEST_F(ShrinkedAreaTest, SavesLandedCreaturesOnlyAndRestoresThem) {
  SpawnCatalogue();
  ShrinkedArea& garden = SpawnGarden(AreaType::Area1, "0", "n");
  garden.InitOnEnable();
  CharacterStack& stack = SpawnStack(5);
  scene.AdvanceSeconds(1.0);
  garden.OnAnimalReachedArea(&SpawnAnimal(AnimalType::Ant));
  garden.OnAnimalReachedArea(&SpawnAnimal(AnimalType::Ant));
  ShrinkedAnimal& flying = SpawnFlyingAnimal(AnimalType::Ant);
  ASSERT_TRUE(stack.AddToStack(&flying));
  scene.AdvanceSeconds(0.1);
  garden.AddStackedAnimalToArea(&stack);
  ASSERT_EQ(garden.CurrentAmount(), 3);  // two landed, one in flight

  garden.Save();
  EXPECT_EQ(store.LoadOr("_shrinkedArea10_n", -1), 2);

  // Re-enabled (a reload): an empty list, then the saved creatures stand in the garden again.
  garden.Object().SetActive(false);
  garden.Save();  // a closed garden keeps its key
  EXPECT_EQ(store.LoadOr("_shrinkedArea10_n", -1), 2);
  scene.Destroy(flying.Object());  // a reload drops whatever was in flight
  garden.Object().SetActive(true);
  EXPECT_EQ(garden.CurrentAmount(), 0);
  garden.InitOnEnable();
  ASSERT_EQ(garden.ShrinkedAnimals().size(), 2u);
  for (const auto& animal : garden.ShrinkedAnimals()) EXPECT_EQ(animal->AnimalType(), AnimalType::Ant);

  // Emptied: the key is deleted, not written as 0.
  scene.AdvanceSeconds(1.0);
  garden.HandOverToCustomer(&garden);
  scene.AdvanceSeconds(1.0);
  garden.HandOverToCustomer(&garden);
  garden.Save();
  EXPECT_FALSE(store.HasKey("_shrinkedArea10_n"));
}

TEST_F(ShrinkedAreaTest, HandsOldestCreatureFirstWithTheDelayBetweenHandovers) {
  ShrinkedArea& garden = SpawnGarden(AreaType::Area1, "", "n");
  scene.AdvanceSeconds(1.0);
  std::vector<ShrinkedAnimal*> landed;
  for (int i = 0; i < 3; ++i) {
    landed.push_back(&SpawnAnimal(AnimalType::Ant));
    garden.OnAnimalReachedArea(landed.back());
  }
  ShrinkedArea& customerA = SpawnGarden(AreaType::Area1, "", "a");  // any component stands in for a customer
  ShrinkedArea& customerB = SpawnGarden(AreaType::Area1, "", "b");
  int owned = 0;
  landed[0]->OnSetOwnerStart.Add(engine::Callback<>::Function([&] { ++owned; }));

  EXPECT_EQ(garden.HandOverToCustomer(&customerA), landed[0]);
  EXPECT_EQ(owned, 1);
  scene.AdvanceSeconds(0.5);
  EXPECT_EQ(garden.HandOverToCustomer(&customerB), nullptr);  // within 1 s of the last handover
  scene.AdvanceSeconds(0.5);
  EXPECT_EQ(garden.HandOverToCustomer(&customerB), landed[1]);
  EXPECT_EQ(garden.CurrentAmount(), 1);
}

// --- the keeper's sensor ---

class ShrinkedDetectorTest : public StackFixture {
 protected:
  ShrinkedAnimal& SpawnFoundAnimal(const engine::Vec3& at) {
    ShrinkedAnimal& animal = SpawnAnimal(AnimalType::Ant, at);
    animal.Object().AddComponent<engine::SphereCollider>().SetRadius(0.1f);
    return animal;
  }
};

TEST_F(ShrinkedDetectorTest, StacksAfterOneSecondAndEndsChasesBeyondTheWiderRadius) {
  CharacterStack& stack = SpawnStack(5);
  ShrinkedDetector& detector = Spawn<ShrinkedDetector>("Sensor", [&](ShrinkedDetector& d) {
    d._radius = 2;
    d._layerCollisions = ~0u;
    d._characterStack = &stack;
  });
  ShrinkedAnimal& animal = SpawnFoundAnimal({1, 0, 0});
  scene.AdvanceFixedSteps(1);
  ASSERT_EQ(detector.ChasedShrinkedAnimals().size(), 1u);

  // Between the radius and 1.2 x radius: not found, but the chase goes on.
  animal.GetTransform().SetPosition({2.3f, 0, 0});
  scene.AdvanceSeconds(1.0);
  EXPECT_FALSE(animal.IsStacked());
  EXPECT_EQ(detector.ChasedShrinkedAnimals().size(), 1u);

  // Back inside after more than 1 s of chase: stacked by the first scan that sees it (the physics
  // world takes the teleport at its next step).
  animal.GetTransform().SetPosition({1, 0, 0});
  scene.AdvanceFixedSteps(2);
  EXPECT_TRUE(animal.IsStacked());
  EXPECT_TRUE(detector.ChasedShrinkedAnimals().empty());

  // A second creature: beyond 1.2 x radius the chase ends; found again, its chase starts over.
  ShrinkedAnimal& other = SpawnFoundAnimal({1.5f, 0, 0});
  scene.AdvanceFixedSteps(1);
  other.GetTransform().SetPosition({2.5f, 0, 0});
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(detector.ChasedShrinkedAnimals().empty());
  scene.AdvanceSeconds(1.0);
  other.GetTransform().SetPosition({1.5f, 0, 0});
  scene.AdvanceSeconds(0.9);
  EXPECT_FALSE(other.IsStacked());
  scene.AdvanceSeconds(0.2);
  EXPECT_TRUE(other.IsStacked());
}

TEST_F(ShrinkedDetectorTest, FullStackChasesNothingNew) {
  CharacterStack& stack = SpawnStack(0);
  ShrinkedDetector& detector = Spawn<ShrinkedDetector>("Sensor", [&](ShrinkedDetector& d) {
    d._radius = 2;
    d._layerCollisions = ~0u;
    d._characterStack = &stack;
  });
  ShrinkedAnimal& animal = SpawnFoundAnimal({1, 0, 0});
  scene.AdvanceSeconds(2.0);
  EXPECT_TRUE(detector.ChasedShrinkedAnimals().empty());
  EXPECT_FALSE(animal.IsStacked());
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// A saved count past the garden's capacity (a million) restores the capacity and is reported; a
// negative one restores nothing.
TEST_F(ShrinkedAreaTest, SavedCountIsBoundedByTheCapacityBeforeSpawning) {
  struct Case {
    const char* index;  // a key of its own: the store tells once per key
    int32_t saved;
    size_t restored;
    size_t notices;
  };
  SpawnCatalogue();
  for (const Case& c : {Case{"1", 1'000'000, 5, 1}, Case{"2", -3, 0, 1}, Case{"3", 4, 4, 0}}) {
    SCOPED_TRACE(c.saved);
    savedData.Save(std::string("_shrinkedArea1") + c.index + "_n", c.saved);
    const size_t noticesBefore = store.Notices().size();
    ShrinkedArea& garden = SpawnGarden(AreaType::Area1, c.index, "n");
    garden._capacity = 5;
    garden.InitOnEnable();
    EXPECT_EQ(garden.ShrinkedAnimals().size(), c.restored);
    EXPECT_EQ(store.Notices().size() - noticesBefore, c.notices);
  }
}

}  // namespace
}  // namespace game::test
