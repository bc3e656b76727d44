#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catching/AnimalDropPoint.h"
#include "catching/Area.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/visual/LineRenderer.h"
#include "framework/MoveTowardsTarget.h"
#include "game/catching/CatchingFixture.h"
#include "presentation/CameraManager.h"
#include "presentation/LineTowards.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/MilestoneDisplay.h"
#include "progression/Zone.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/Reception.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedRareArea.h"

namespace game::test {

// One level with every target the waypoint and the cameras look up, each target and marker an object
// named after its role ("Shop", "ShopMarker", "ShopCam"):
// - the keeper at the origin, the waypoint line on him, the waypoint and camera managers;
// - wild area 1 with three ants 5 m apart at z = 20 (each its own line target, with its marker), wild
//   area 2 with no creature (the level data has one area);
// - two gardens, rare gardens for Area2 then Area3, one zone with its milestone display, the keeper's
//   and the machine's upgrade stations (under the level's object), the reception, the machine with
//   its drop point and one shrunk ant restored in its garden;
// - the missions, whose single mission (set up in `mission` before Build) runs once Build returns.
class PresentationFixture : public CatchingFixture {
 protected:
  PresentationFixture() {
    mission.Type = Tidewell::MissionType::PlaceAnimalInGraden;
    mission.Value = 10;
    mission.AreaType = AreaType::Area1;
    mission.ShrinkedAreaIndex = 1;
  }

  // A position object named `name` (under `parent`) at `position`.
  engine::SceneObject& Make(const std::string& name, engine::Transform* parent = nullptr,
                            const engine::Vec3& position = {0, 0, 0}) {
    engine::SceneObject& o = scene.CreateObject(name, parent);
    o.GetTransform().SetPosition(position);
    return o;
  }
  // A target `name` at `position` with an inactive marker `name` + "Marker".
  ::PointTarget Target(const std::string& name, const engine::Vec3& position = {0, 0, 40},
                       int32_t reach = -1) {
    ::PointTarget t;
    t.Target = &Make(name, nullptr, position);
    t.EnableOnPoint = &Make(name + "Marker");
    t.EnableOnPoint->SetActive(false);
    t.MinDistanceToTarget = reach;
    return t;
  }

  void Build() {
    const engine::Template& shrunk = MakeTemplate(
        "Shrunk", {{"id", "root"},
                   {"name", "ShrunkAnt"},
                   {"components",
                    {{{"$type", "ShrinkedAnimal"},
                      {"_pointTarget", {{"Target", "#root"}, {"EnableOnPoint", "#mark"}}}}}},
                   {"children", {{{"id", "mark"}, {"name", "ShrunkAntMarker"}, {"active", false}}}}});
    AnimalEntry ant;
    ant.Type = AnimalType::Ant;
    ant.WildZoneTemplate = &creature;
    ant.ShopTemplate = &shrunk;
    ant.AnimalData.Level = 1;
    AnimalEntry bee;
    bee.Type = AnimalType::Bee;
    animals.Animals = {ant, bee};
    settings.AnimalsData = &animals;
    settings.Levels = {&levelData};
    levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}}};
    levelData.MissionsData = &missionsData;
    mission.ToPointTowardsTarget = true;
    missionsData.Missions = {mission};
    store.SaveEnum("garden", std::vector<AnimalType>{AnimalType::Ant});

    Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
    scene.BeginBuild();
    keeper = &Make("Keeper");

    engine::SceneObject& lineObject = Make("Line");
    line = &lineObject.AddComponent<engine::LineRenderer>();
    lineTowards = &lineObject.AddComponent<LineTowards>();
    lineTowards->_centerTarget = keeper;
    lineTowards->lineRenderer = line;
    waypoint = &Make("Waypoint").AddComponent<WaypointIndicationManager>();
    waypoint->_lineTowards = lineTowards;

    // Phase: the level and what it holds.
    engine::SceneObject& levelObject = Make("Level");
    level = &levelObject.AddComponent<Level>();
    level->_posCustomerSpawn = &Make("CustomerSpawn");
    for (AreaType type : {AreaType::Area1, AreaType::Area2}) {
      const std::string name = std::string("Area") + std::to_string(static_cast<int32_t>(type) + 1);
      Area& area = Make(name, &levelObject.GetTransform()).AddComponent<Area>();
      area.areaType = type;
      area.pointTarget = Target(name + "Own");
      area.cameraFollow = &Make(name + "Cam");
      area._startDragChannel = &startDrag;
      for (int i = 0; i < 3; ++i) {
        area.spawnPoints.emplace_back(&Make(name + "Spawn" + std::to_string(i), &area.GetTransform(),
                                            {5.0f * static_cast<float>(i), 0, 20}));
      }
      level->areas.emplace_back(&area);
    }
    for (int i = 0; i < 2; ++i) {
      const std::string name = "Garden" + std::to_string(i);
      ShrinkedArea& garden = Make(name + "Object", &levelObject.GetTransform()).AddComponent<ShrinkedArea>();
      garden._posAnimalSpawn = &Make(name + "Centre");
      garden._pointTarget = Target(name);
      level->_shrinkedAreas.emplace_back(&garden);
    }
    for (AreaType type : {AreaType::Area2, AreaType::Area3}) {
      const std::string name = std::string("RareArea") + std::to_string(static_cast<int32_t>(type) + 1);
      ShrinkedRareArea& rare =
          Make(name + "Object", &levelObject.GetTransform()).AddComponent<ShrinkedRareArea>();
      rare._areaType = type;
      rare._posAnimalSpawn = &Make(name + "Centre");
      rare._pointTarget = Target(name);
      level->_shrinkedRareAreas.emplace_back(&rare);
    }
    Zone& zone = Make("Zone1Object", &levelObject.GetTransform()).AddComponent<Zone>();
    MilestoneDisplay& display =
        Make("ZoneDisplayObject", &levelObject.GetTransform()).AddComponent<MilestoneDisplay>();
    display._pointTarget = Target("ZoneDisplay");
    zone._milestoneDisplay = &display;
    level->_zones.emplace_back(&zone);
    CharacterUpgradeArea& shop =
        Make("ShopStation", &levelObject.GetTransform()).AddComponent<CharacterUpgradeArea>();
    shop._pointTarget = Target("Shop");
    shop._cameraFollow = &Make("ShopCam");
    ShrinkMachineUpgradeArea& machineStation =
        Make("ShrinkUpgradeStation", &levelObject.GetTransform()).AddComponent<ShrinkMachineUpgradeArea>();
    machineStation._pointTarget = Target("ShrinkUpgrade");
    machineStation._cameraFollow = &Make("ShrinkUpgradeCam");
    level->_characterUpgradeArea = &shop;
    level->_shrinkUpgradeArea = &machineStation;

    Reception& reception = Make("ReceptionObject").AddComponent<Reception>();
    reception._pointTarget = Target("Reception");
    reception._cameraFollow = &Make("ReceptionCam");

    // Phase: the machine.
    AnimalDropPoint& dropPoint = Make("DropPointObject").AddComponent<AnimalDropPoint>();
    dropPoint._pointTarget = Target("DropPoint");
    dropPoint._cameraFollow = &Make("DropPointCam");
    machine = &Make("Machine").AddComponent<ShrinkManager>();
    machine->_dropPoint = &dropPoint;
    machine->_posAnimalSpawn = &Make("MachineGarden", nullptr, {-20, 0, 0});
    machine->_pointTargetStackPoint = Target("StackPoint");
    machine->_cameraFollow = &Make("MachineCam");
    machine->_draggableReachedTargetChannel = &reachedTarget;
    machine->_keySavingCurrentAnimals = "garden";
    machine->_keySavingQueue = "queue";
    machine->_keySavingUpgrades = "yields";

    levelManager = &Make("LevelManager").AddComponent<LevelManager>();
    levelManager->level = level;
    missions = &Make("Missions").AddComponent<Tidewell::TwMissionsManager>();
    missions->_onClosedInstructionsPopupChannel = &instructionsClosed;
    scene.EndBuild();

    // Phase: start-up, then the first mission runs (its waypoint comes 2 s after its start).
    scene.AdvanceFixedSteps(1);
    levelManager->Init();
    machine->Init();
    for (const engine::Ref<DraggableAnimal>& ref : Area1().DraggableItems()) {
      ref->pointTarget.Target = &ref->Object();
      ref->pointTarget.EnableOnPoint = ref->ToEnableOnPointTarget();
    }
    instructionsClosed.RaiseEvent();
    scene.AdvanceSeconds(2.1);
  }

  Area& Area1() const { return *level->areas[0]; }
  engine::SceneObject* Find(const std::string& name) const { return scene.FindObject(name); }

  Tidewell::MissionData mission;
  const engine::Template& creature = CreatureTemplate();
  engine::SceneObject* keeper = nullptr;
  engine::LineRenderer* line = nullptr;
  LineTowards* lineTowards = nullptr;
  WaypointIndicationManager* waypoint = nullptr;
  Level* level = nullptr;
  ShrinkManager* machine = nullptr;
  LevelManager* levelManager = nullptr;
  Tidewell::TwMissionsManager* missions = nullptr;
};

}  // namespace game::test
