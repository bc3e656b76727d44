// Wild areas: how many creatures they spawn, the respawn countdown after a creature is delivered, the
// markers, the active-creature query, the rare creature, and the level setting its areas up.

#include "catching/Area.h"
#include "core/Level.h"
#include "framework/TwTimer.h"
#include "game/catching/CatchingFixture.h"

namespace game::test {
namespace {

// Builds areas by hand and steps them in fixed steps of 0.02 s. An area keeps two parallel lists,
// creatures and markers, indexed by spawn point, and a creature's IndexInArea ties it to its
// entry.
class AreaTest : public CatchingFixture {
 protected:
  // The countdown disposes of itself when it ends. The effect is a bare named object with nothing
  // on it to remove it, so it can still be counted after it appears.
  AreaTest() {
    timerTemplate =
        &MakeTemplate("Countdown", {{"id", "root"},
                                    {"name", "Countdown"},
                                    {"components", {{{"$type", "TwTimer"}, {"destroyOnFinish", true}}}}});
    effectTemplate = &MakeTemplate("SpawnEffect", {{"id", "root"}, {"name", "SpawnEffect"}});
  }

  // An area with `points` spawn points 5 m apart along x (z = 20) and a rare spawn point at (0, 0, 30).
  Area& SpawnArea(int points, AreaType type = AreaType::Area1, engine::Transform* parent = nullptr) {
    scene.BeginBuild();
    engine::SceneObject& o = scene.CreateObject("Area", parent);
    Area& area = o.AddComponent<Area>();
    for (int i = 0; i < points; ++i) {
      engine::SceneObject& p = scene.CreateObject("Spawn" + std::to_string(i), &o.GetTransform());
      p.GetTransform().SetPosition({5.0f * static_cast<float>(i), 0, 20});
      area.spawnPoints.emplace_back(&p);
    }
    engine::SceneObject& rare = scene.CreateObject("SpawnRare", &o.GetTransform());
    rare.GetTransform().SetPosition({0, 0, 30});
    area.areaType = type;
    area._spawnPosRare = &rare;
    area.timerTemplate = timerTemplate;
    area.spawnEffectTemplate = effectTemplate;
    // 25 fixed steps between the effect and its creature. The timings in the tests below are built
    // on this value.
    area.delaySpawn = 0.5f;
    area._startDragChannel = &startDrag;
    scene.EndBuild();
    return area;
  }

  static AreaData Data(int32_t spawnCount, float respawnInSec = 5) {
    return {AreaType::Area1, spawnCount, AnimalType::Ant, respawnInSec, {}};
  }

  // Creatures in the scene that are not disabled.
  std::vector<DraggableAnimal*> LiveCreatures() const {
    // Judged by state and not by whether the object still exists, because a delivered or replaced
    // creature stays in the scene as Disabled.
    std::vector<DraggableAnimal*> live;
    for (DraggableAnimal* a : scene.FindComponents<DraggableAnimal>(true)) {
      if (a->CurrentState() != DraggableState::Disabled) live.push_back(a);
    }
    return live;
  }
  size_t CountObjects(const std::string& name) const {
    size_t n = 0;
    // Looks at root objects alone, so a countdown or effect parented to something else would not
    // be counted.
    for (engine::SceneObject* root : scene.Roots()) n += root->Name() == name ? 1 : 0;
    return n;
  }

  const engine::Template* timerTemplate = nullptr;
  const engine::Template* effectTemplate = nullptr;
  const engine::Template& creature = CreatureTemplate();
};

// The expected number is the smaller of the other two: 6 creatures for 4 points give 4, and 2 for
// 4 points give 2.
struct CapCase {
  int32_t spawnCount;
  int points;
  size_t spawned;
};

class AreaSpawnCapTest : public AreaTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(AreaSpawnCapTest, SpawnsOneCreaturePerUsedSpawnPointCappedByThePoints) {
  const CapCase c = GetParam();
  SpawnCatalogue(&creature);
  Area& area = SpawnArea(c.points);
  area.Init(Data(c.spawnCount));
  area.SpawnAllItems(false);
  EXPECT_TRUE(area.IsSpawnedItems());
  ASSERT_EQ(area.DraggableItems().size(), c.spawned);
  EXPECT_EQ(LiveCreatures().size(), c.spawned);
  // Creature i stands on spawn point i, carries i as its index, and has its marker at place i of
  // the other list.
  for (size_t i = 0; i < c.spawned; ++i) {
    DraggableAnimal* a = area.DraggableItems()[i].Get();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->IndexInArea(), static_cast<int32_t>(i));
    EXPECT_EQ(a->CurrentState(), DraggableState::Initialized);
    EXPECT_EQ(a->GetTransform().Position(), area.spawnPoints[i]->GetTransform().Position());
    EXPECT_EQ(area.ToEnableOnPointTarget()[i].Get(), a->ToEnableOnPointTarget());
  }
}

// More creatures than points, fewer, the same number, none asked for, and no points to put them
// on.
INSTANTIATE_TEST_SUITE_P(Counts, AreaSpawnCapTest,
                         ::testing::Values(CapCase{6, 4, 4}, CapCase{2, 4, 2}, CapCase{4, 4, 4},
                                           CapCase{0, 4, 0}, CapCase{3, 0, 0}));

TEST_F(AreaTest, KindWithoutAWildTemplateLeavesTheAreaEmpty) {
  SpawnCatalogue(nullptr);
  Area& area = SpawnArea(4);
  area.Init(Data(3));
  area.SpawnAllItems(true);
  // Twice the spawn delay, so a creature that was merely late would have turned up.
  scene.AdvanceSeconds(1.0);
  EXPECT_FALSE(area.IsSpawnedItems());
  EXPECT_TRUE(LiveCreatures().empty());
  EXPECT_EQ(CountObjects("SpawnEffect"), 0u);
}

TEST_F(AreaTest, DeliveredCreatureIsReplacedAfterTheCountdownTheEffectAndTheSpawnDelay) {
  SpawnCatalogue(&creature);
  Area& area = SpawnArea(3);
  area.Init(Data(3, 5));
  area.SpawnAllItems(false);
  scene.AdvanceFixedSteps(1);
  DraggableAnimal* caught = area.DraggableItems()[1].Get();
  RopeAndTie(*caught);
  scene.AdvanceSeconds(2.0);
  EXPECT_EQ(CountObjects("Countdown"), 0u);  // a creature being dragged keeps its spawn point

  caught->Disable();  // it has flown into the machine
  ASSERT_EQ(CountObjects("Countdown"), 1u);
  engine::SceneObject* countdown = scene.FindObject("Countdown");
  EXPECT_EQ(countdown->GetTransform().Position(), area.spawnPoints[1]->GetTransform().Position());
  EXPECT_FLOAT_EQ(countdown->GetComponent<Tidewell::TwTimer>()->RemainingTime(), 5);

  // The countdown of 5 s has 0.04 s left here. The delivered creature keeps its place in the list
  // until its replacement is made.
  scene.AdvanceSeconds(4.96);
  EXPECT_EQ(CountObjects("SpawnEffect"), 0u);
  EXPECT_EQ(area.DraggableItems()[1].Get(), caught);
  scene.AdvanceSeconds(0.04);  // the countdown ends: the effect, not yet the creature
  ASSERT_EQ(CountObjects("SpawnEffect"), 1u);
  EXPECT_EQ(scene.FindObject("SpawnEffect")->GetTransform().Position(),
            area.spawnPoints[1]->GetTransform().Position());
  EXPECT_EQ(area.DraggableItems()[1].Get(), caught);
  scene.AdvanceSeconds(0.46);
  EXPECT_EQ(area.DraggableItems()[1].Get(), caught);
  // 0.52 s after the effect, just past the delay of 0.5 s.
  scene.AdvanceSeconds(0.06);
  DraggableAnimal* fresh = area.DraggableItems()[1].Get();
  ASSERT_NE(fresh, caught);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->IndexInArea(), 1);
  EXPECT_EQ(fresh->CurrentState(), DraggableState::Initialized);
  EXPECT_EQ(fresh->GetTransform().Position(), area.spawnPoints[1]->GetTransform().Position());

  // A second countdown and spawn delay would need 5.5 s, so a repeated respawn would show within
  // this time.
  scene.AdvanceSeconds(12.0);  // one replacement, no more
  EXPECT_EQ(LiveCreatures().size(), 3u);
  EXPECT_EQ(area.DraggableItems()[1].Get(), fresh);
}

TEST_F(AreaTest, RespawnWithoutACountdownStillComesAfterTheSpawnDelay) {
  // A countdown of 0 s never runs down by itself: the area ends it at once.
  SpawnCatalogue(&creature);
  Area& area = SpawnArea(1);
  area.Init(Data(1, 0));
  area.SpawnAllItems(false);
  scene.AdvanceFixedSteps(1);
  DraggableAnimal* caught = area.DraggableItems()[0].Get();
  caught->Disable();
  // No time has passed since Disable, so the effect must come from within that call.
  EXPECT_EQ(CountObjects("SpawnEffect"), 1u);
  scene.AdvanceSeconds(0.52);
  ASSERT_NE(area.DraggableItems()[0].Get(), caught);
  EXPECT_EQ(LiveCreatures().size(), 1u);
}

TEST_F(AreaTest, RefillingLiveCreaturesReplacesThemWithoutStartingCountdowns) {
  SpawnCatalogue(&creature);
  Area& area = SpawnArea(3);
  area.Init(Data(3, 1));
  area.SpawnAllItems(false);
  scene.AdvanceFixedSteps(1);
  const DraggableAnimal* first = area.DraggableItems()[0].Get();
  area.SpawnAllItems(false);
  // The old creature is disabled, not destroyed, so it can still be read through this pointer.
  EXPECT_EQ(first->CurrentState(), DraggableState::Disabled);
  EXPECT_NE(area.DraggableItems()[0].Get(), first);
  // Long enough for the 1 s countdown and the 0.5 s delay that a delivered creature would have set
  // off.
  scene.AdvanceSeconds(5.0);
  EXPECT_EQ(CountObjects("Countdown"), 0u);
  EXPECT_EQ(LiveCreatures().size(), 3u);
}

TEST_F(AreaTest, DragStartClearsOnlyThatCreaturesMarkerEntry) {
  SpawnCatalogue(&creature);
  Area& area = SpawnArea(3);
  area.Init(Data(3));
  area.SpawnAllItems(false);
  scene.AdvanceFixedSteps(1);
  // A creature of another area with the same spawn index, and a rare one: ignored.
  DraggableAnimal& stranger = SpawnCreature(creature, {50, 0, 0}, 2);
  // Shares index 2 with this area's third creature and differs in area type, so matching by index
  // alone would clear markers[2]. The rare creature's index of -1 has no place in the list at all.
  stranger.Init(2, AnimalType::Ant, AreaType::Area2);
  RopeAndTie(stranger);
  RopeAndTie(SpawnCreature(creature, {60, 0, 0}, -1));
  RopeAndTie(*area.DraggableItems()[0]);
  const auto& markers = area.ToEnableOnPointTarget();
  EXPECT_FALSE(markers[0]);
  EXPECT_TRUE(markers[1]);
  EXPECT_TRUE(markers[2]);
}

TEST_F(AreaTest, ActiveItemIsTheFirstCreatureStillWaitingToBeCaught) {
  SpawnCatalogue(&creature);
  Area& area = SpawnArea(3);
  area.Init(Data(3));
  area.SpawnAllItems(false);
  scene.AdvanceFixedSteps(1);
  // A reference to the area's own list. The steps below make one creature after another
  // unavailable, and the query must return the lowest index left, despite its name.
  const auto& c = area.DraggableItems();
  EXPECT_EQ(area.GetRandomActiveItem(), c[0].Get());
  c[0]->OnRopeAttachStart(nullptr);  // a rope is on its way
  EXPECT_EQ(area.GetRandomActiveItem(), c[1].Get());
  RopeAndTie(*c[1]);
  EXPECT_EQ(area.GetRandomActiveItem(), c[2].Get());
  RopeAndTie(*c[2]);
  c[2]->DropItem(nullptr);  // flying into the machine
  EXPECT_EQ(c[2]->CurrentState(), DraggableState::AnimatingToTarget);
  EXPECT_EQ(area.GetRandomActiveItem(), nullptr);
}

TEST_F(AreaTest, RareCreatureWithTheEffectComesAfterDelayOneSecondAndSpawnDelayAndIsNotRespawned) {
  SpawnCatalogue(&creature);
  Area& area = SpawnArea(2);
  area.Init(Data(2));
  area.SpawnAllItems(false);
  scene.AdvanceFixedSteps(1);
  area.StartSpawnRareAnimal(true, 2, 3);
  // The effect is due after 2 + 1 = 3 s, so nothing shows at 2.98 s and one effect is there at
  // 3.02 s.
  scene.AdvanceSeconds(2.98);
  EXPECT_EQ(CountObjects("SpawnEffect"), 0u);
  scene.AdvanceSeconds(0.04);
  ASSERT_EQ(CountObjects("SpawnEffect"), 1u);
  EXPECT_EQ(scene.FindObject("SpawnEffect")->GetTransform().Position(),
            area._spawnPosRare->GetTransform().Position());
  scene.AdvanceSeconds(0.44);
  EXPECT_EQ(LiveCreatures().size(), 2u);
  scene.AdvanceSeconds(0.04);  // 2 + 1 + 0.5 s after the request
  ASSERT_EQ(LiveCreatures().size(), 3u);
  DraggableAnimal* rare = area.LastSpawned();
  ASSERT_NE(rare, nullptr);
  // An index of -1 marks a creature that belongs to no spawn point. It is left out of the list,
  // which keeps its size of 2, and is reached through LastSpawned.
  EXPECT_EQ(rare->IndexInArea(), -1);
  EXPECT_EQ(rare->AnimalType(), AnimalType::AntRare);
  EXPECT_EQ(rare->AreaType(), AreaType::Area1);
  EXPECT_EQ(rare->GetTransform().Position(), area._spawnPosRare->GetTransform().Position());
  EXPECT_EQ(area.DraggableItems().size(), 2u);

  rare->Disable();
  // An ordinary creature would be back after 5 + 0.5 s, so 10 s shows that no respawn was started.
  scene.AdvanceSeconds(10.0);
  EXPECT_EQ(CountObjects("Countdown"), 0u);
  EXPECT_EQ(LiveCreatures().size(), 2u);

  area.StartSpawnRareAnimal(false, 2, 3);  // without the effect: at once
  // Checked without advancing the scene: the creature exists when the call returns, and the delay
  // passed in is not waited for.
  EXPECT_EQ(LiveCreatures().size(), 3u);
}

TEST_F(AreaTest, LevelSetsUpOneAreaPerAreaDataAndDeactivatesTheRest) {
  SpawnCatalogue(&creature);
  scene.BeginBuild();
  engine::SceneObject& root = scene.CreateObject("Level");
  Level& level = root.AddComponent<Level>();
  scene.EndBuild();
  // Four areas typed 0 to 3, each with two spawn points, while the level data below covers two
  // types. The other two must end up inactive and empty.
  for (int i = 0; i < 4; ++i)
    level.areas.emplace_back(&SpawnArea(2, static_cast<AreaType>(i), &root.GetTransform()));
  levelData.AreasData = {{AreaType::Area1, 2, AnimalType::Ant, 5, {}},
                         {AreaType::Area2, 1, AnimalType::Ant, 5, {}}};
  level.Init(levelData);

  EXPECT_EQ(level.GetArea(AreaType::Area2), level.areas[1].Get());
  EXPECT_EQ(level.areas[0]->DraggableItems().size(), 2u);
  EXPECT_EQ(level.areas[1]->DraggableItems().size(), 1u);
  EXPECT_TRUE(level.areas[1]->Object().ActiveSelf());
  EXPECT_FALSE(level.areas[2]->Object().ActiveSelf());
  EXPECT_FALSE(level.areas[3]->Object().ActiveSelf());
  EXPECT_FALSE(level.areas[3]->IsSpawnedItems());
  // 2 + 1 creatures from the two areas with data: the second has two points but its data asks for
  // one.
  EXPECT_EQ(LiveCreatures().size(), 3u);
}

}  // namespace
}  // namespace game::test
