// The catching loop end to end, on real physics and real trigger volumes, driven only through the
// joystick: a keeper with two ropes walks into a wild area of three creatures, ropes the first two his
// sensor reports, drags them into the shrink machine's drop point, both fly into its target, and the
// area replaces each of them RespawnInSec (plus the spawn delay) after it was delivered. The third
// creature flees and is never a target.

#include <map>
#include <set>

#include "catching/AnimalDropPoint.h"
#include "catching/Area.h"
#include "catching/ChaseController.h"
#include "character/CharacterMovement.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CharacterController.h"
#include "game/catching/CatchingFixture.h"
#include "game/catching/RopeRig.h"
#include "game/catching/ScenarioRig.h"

namespace game::test {
namespace {

using Tidewell::MissionType;

constexpr float kRespawnInSec = 3;
constexpr float kDelaySpawn = 0.5f;

class CatchingScenario : public ScenarioRig {
 protected:
  void BuildWorld() {
    // Catalogue: ants (level 1) from the test creature template, living in Area1.
    CreatureTuning t;
    t.speedNormal = 0.005f;
    t.speedRun = 0.02f;  // 1 m/s: slower than the keeper
    t.speedRotationNormal = 5;
    t.speedRotationRunning = 10;
    t.maxDistanceFromInitialPos = 1;
    t.dragDuration = 1;
    const engine::Template& creature =
        CheckedTemplate(templates, assets, MakeServices(), "Ant", CreatureJson(t));
    AnimalEntry ant;
    ant.Type = AnimalType::Ant;
    ant.WildZoneTemplate = &creature;
    ant.AnimalData.Level = 1;
    animals.Animals = {ant};
    settings.AnimalsData = &animals;
    levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, kRespawnInSec, {}}};
    SpawnManagers();
    DataManager::Instance()->SetCurrentLevel(&levelData);

    // Missions: the first (a first play, the instructions closed) counts creatures of Area1 dropped.
    Tidewell::MissionData drop;
    drop.Type = MissionType::DropAnimal;
    drop.AreaType = AreaType::Area1;
    drop.Value = 10;
    missionsData.Missions = {drop};
    missions = &Spawn<Tidewell::TwMissionsManager>("Missions", [this](Tidewell::TwMissionsManager& m) {
      m._onClosedInstructionsPopupChannel = &instructionsClosed;
    });
    missions->Init(&missionsData);
    instructionsClosed.RaiseEvent();
    scene.AdvanceSeconds(2.1);

    // The keeper: two ropes, chase meters of 1 s, a sensor for creatures, walking under the joystick.
    keeper = SpawnKeeper(2);
    ropeLadder.UpgradeLevels.SetLevel(1);  // the second rung: two ropes
    keeper.object->SetLayer(kKeeperLayer);
    physics.SetLayersCollide(kKeeperLayer, kCreatureLayer, false);
    keeper.detector->_layerCollisions = 1u << kCreatureLayer;
    keeper.weapon->SetChaseDuration(1);
    auto& capsule = keeper.object->AddComponent<engine::CharacterController>();
    capsule.SetCenter({0, 1, 0});
    joystick = &scene.CreateObject("Joystick").AddComponent<engine::Joystick>();
    auto& movement = keeper.object->AddComponent<CharacterMovement>();
    movement.joystick = joystick;
    movement.movementSpeed = 0.1f;  // 5 m/s

    // The shrink machine's drop point, 8 m south of the keeper: a trigger sphere, its target behind.
    scene.BeginBuild();
    engine::SceneObject& point = scene.CreateObject("MachineEntrance");
    point.GetTransform().SetPosition({0, 0, -8});
    auto& volume = point.AddComponent<engine::SphereCollider>();
    volume.SetRadius(1.5f);
    volume.SetIsTrigger(true);
    engine::SceneObject& target = scene.CreateObject("MachineTarget", &point.GetTransform());
    target.GetTransform().SetLocalPosition({0, 2, -2});
    dropPoint = &point.AddComponent<AnimalDropPoint>();
    dropPoint->targetDrop = &target;
    dropPoint->_startDragChannel = &startDrag;
    dropPoint->_draggableReachedTargetChannel = &reachedTarget;
    dropPoint->_playerEnterEventChannel = &enterDropPoint;

    // The wild area, 8 m north: three spawn points in a row.
    engine::SceneObject& areaObject = scene.CreateObject("Area1");
    area = &areaObject.AddComponent<Area>();
    for (int i = 0; i < 3; ++i) {
      engine::SceneObject& p = scene.CreateObject("Spawn" + std::to_string(i), &areaObject.GetTransform());
      p.GetTransform().SetPosition({2.0f * static_cast<float>(i - 1), 0, 8});
      area->spawnPoints.emplace_back(&p);
    }
    area->timerTemplate =
        &CheckedTemplate(templates, assets, MakeServices(), "Countdown",
                         {{"id", "root"},
                          {"name", "Countdown"},
                          {"components", {{{"$type", "TwTimer"}, {"destroyOnFinish", true}}}}});
    area->spawnEffectTemplate = &CheckedTemplate(templates, assets, MakeServices(), "SpawnEffect",
                                                 {{"id", "root"}, {"name", "SpawnEffect"}});
    area->delaySpawn = kDelaySpawn;
    area->_startDragChannel = &startDrag;
    scene.EndBuild();
    area->Init(levelData.AreasData[0]);
    area->SpawnAllItems(false);
    for (const auto& c : area->DraggableItems()) original.push_back(c.Get());
  }

  // One fixed-step frame, watching what the weapon and the creatures do.
  void Step() {
    scene.AdvanceFixedSteps(1);
    for (size_t i = 0; i < original.size(); ++i) {
      DraggableAnimal* c = original[i];
      if (keeper.weapon->IsTarget(c) || c->chaseController->IsBeingChased()) everTargeted.insert(c);
      if (c->chaseController->IsRunningAway()) everFled.insert(c);
      if (c->CurrentState() == DraggableState::Disabled && !disabledAt.count(i))
        disabledAt[i] = scene.GetTime().Now();
      const DraggableAnimal* now = area->DraggableItems()[i].Get();
      if (now && now != c && !respawnedAt.count(i)) {
        respawnedAt[i] = scene.GetTime().Now();
        EXPECT_EQ(now->CurrentState(), DraggableState::Initialized);
        EXPECT_EQ(now->IndexInArea(), static_cast<int32_t>(i));
      }
    }
  }
  template <class F>
  bool StepUntil(F done, int maxSteps) {
    for (int i = 0; i < maxSteps && !done(); ++i) Step();
    return done();
  }
  int TiedRopes() const {
    int n = 0;
    for (const DragRope* r : keeper.ropes) n += r->IsDragging() ? 1 : 0;
    return n;
  }

  engine::PhysicsWorld& physics = scene.GetSystem<engine::PhysicsWorld>();
  AnimalEntryData& animals = MakeAsset<AnimalEntryData>();
  LevelData& levelData = MakeAsset<LevelData>();
  LevelMissionsData& missionsData = MakeAsset<LevelMissionsData>();
  VoidEventChannelSO& instructionsClosed = MakeAsset<VoidEventChannelSO>();
  std::vector<std::unique_ptr<engine::Template>> templates;
  Keeper keeper;
  engine::Joystick* joystick = nullptr;
  AnimalDropPoint* dropPoint = nullptr;
  Area* area = nullptr;
  Tidewell::TwMissionsManager* missions = nullptr;
  std::vector<DraggableAnimal*> original;
  std::set<const DraggableAnimal*> everTargeted;
  std::set<const DraggableAnimal*> everFled;
  std::map<size_t, double> disabledAt;
  std::map<size_t, double> respawnedAt;
};

TEST_F(CatchingScenario, KeeperRopesTwoOfThreeDragsThemIntoTheMachineAndTheAreaRespawnsThem) {
  BuildWorld();
  ChannelLog<DraggableItem*> arrivals(reachedTarget);
  ChannelLog<DragDropPoint*> entered(enterDropPoint);
  ASSERT_EQ(keeper.drag->CurrentRopesCount(), 2);
  ASSERT_EQ(original.size(), 3u);

  // North into the area until both ropes are out, then wait for both to tie.
  joystick->SetAxes(0, 1);
  ASSERT_TRUE(StepUntil([this] { return keeper.drag->CurrentDragCount() == 2; }, 300));
  joystick->SetAxes(0, 0);
  ASSERT_TRUE(StepUntil([this] { return TiedRopes() == 2; }, 300));
  std::vector<DraggableAnimal*> roped;
  for (const DragRope* r : keeper.ropes) roped.push_back(dynamic_cast<DraggableAnimal*>(r->ConnectedItem()));
  for (const DraggableAnimal* c : roped) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->CurrentState(), DraggableState::Dragged);
  }

  // South, dragging both, into the machine's drop point.
  joystick->SetAxes(0, -1);
  ASSERT_TRUE(StepUntil([&entered] { return entered.Count() > 0; }, 400));
  joystick->SetAxes(0, 0);
  for (const DraggableAnimal* c : roped) EXPECT_EQ(c->CurrentState(), DraggableState::AnimatingToTarget);
  EXPECT_EQ(keeper.drag->CurrentDragCount(), 0);

  // The flights (1 s) end on the target; each arrival is announced once and counted for the mission.
  ASSERT_TRUE(StepUntil([&arrivals] { return arrivals.Count() >= 2; }, 100));
  StepUntil([] { return false; }, 25);
  ASSERT_EQ(arrivals.Count(), 2u);
  std::set<DraggableItem*> arrived{std::get<0>(arrivals[0]), std::get<0>(arrivals[1])};
  EXPECT_EQ(arrived, (std::set<DraggableItem*>{roped[0], roped[1]}));
  for (const DraggableAnimal* c : roped) EXPECT_EQ(c->CurrentState(), DraggableState::Disabled);
  EXPECT_EQ(missions->CurrentValue(), 2);

  // Each spawn point is refilled RespawnInSec plus the spawn delay after its creature was delivered.
  StepUntil([this] { return respawnedAt.size() == 2; },
            static_cast<int>((kRespawnInSec + kDelaySpawn + 1) * 50));
  ASSERT_EQ(respawnedAt.size(), 2u);
  for (const auto& [index, when] : respawnedAt) {
    ASSERT_TRUE(disabledAt.count(index)) << "spawn point " << index;
    EXPECT_EQ(original[index]->CurrentState(), DraggableState::Disabled);
    EXPECT_NEAR(when - disabledAt[index], kRespawnInSec + kDelaySpawn, 0.05) << "spawn point " << index;
  }
  EXPECT_EQ(arrivals.Count(), 2u);

  // The third creature fled but was never a target, and is still waiting in the area.
  ASSERT_EQ(everTargeted.size(), 2u);
  for (const DraggableAnimal* c : original) {
    if (everTargeted.count(c)) continue;
    EXPECT_TRUE(everFled.count(c));
    EXPECT_EQ(c->CurrentState(), DraggableState::Initialized);
    EXPECT_FALSE(respawnedAt.count(static_cast<size_t>(c->IndexInArea())));
  }
}

}  // namespace
}  // namespace game::test
