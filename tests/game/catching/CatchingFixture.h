#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "catching/CatchingChannels.h"
#include "catching/CatchingTypes.h"
#include "catching/CharacterDrag.h"
#include "catching/CharacterWeapon.h"
#include "catching/DraggableAnimal.h"
#include "catching/DraggableDetector.h"
#include "catching/DraggableItem.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "engine/core/Callback.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Instantiate.h"
#include "engine/data/ObjectBuilder.h"
#include "engine/data/Template.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/support/GameFixture.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"

namespace game::test {

// Records every raise of a DraggableItem channel, in order.
struct ItemLog {
  std::vector<DraggableItem*> raised;
  void Listen(DraggableItemEventChannelSO& channel) {
    channel.RegisterListener(
        engine::Callback<DraggableItem*>::Function([this](DraggableItem* i) { raised.push_back(i); }));
  }
  size_t Count(const DraggableItem* item) const {
    size_t n = 0;
    for (const DraggableItem* i : raised) n += i == item ? 1 : 0;
    return n;
  }
};

// Layers the catching tests use.
inline constexpr int kCreatureLayer = 8;
inline constexpr int kObstacleLayer = 9;
inline constexpr int kKeeperLayer = 10;

// The tuning of the test creature's template; defaults give a creature that stands still.
struct CreatureTuning {
  float speedNormal = 0;
  float speedRun = 0;
  float speedRotationNormal = 0;
  float speedRotationRunning = 0;
  float maxDistanceFromInitialPos = 3;
  bool idleOnReachDestination = false;
  float minIdleTime = 0;
  float maxIdleTime = 0;
  float maxDistanceFromObstacles = 0;
  float raycastObstacleCooldown = 0;
  float minRotationAngle = 0;
  float maxRotationAngle = 0;
  float angleRotateOnCollider = 0;
  float minTimeInDirectionRunning = 100;  // no random turns unless a test asks
  float maxTimeInDirectionRunning = 100;
  float dragDuration = 1;  // the drop flight, seconds
  float flightDelay = 0;   // before the drop flight, seconds
  float minDistanceToDestination = 0.3f;
  float forceHitOnCatch = 10;
};

// Where the test creature finds its channels in the asset database.
inline constexpr const char* kHealthEmptyPath = "@data/test/HealthEmpty.json";
inline constexpr const char* kStartDragPath = "@data/test/StartDrag.json";
inline constexpr const char* kReachedTargetPath = "@data/test/ReachedTarget.json";
inline constexpr const char* kTrashPath = "@data/test/Trash.json";
inline constexpr const char* kBikePath = "@data/test/Bike.json";

// Builds a template made in code the way the loader checks template files: one copy is built in a
// scene of its own, and every fault of it fails the test. The template is kept in `store`.
inline const engine::Template& CheckedTemplate(std::vector<std::unique_ptr<engine::Template>>& store,
                                               engine::AssetDatabase& assets,
                                               const engine::Services& services, const std::string& name,
                                               nlohmann::json root) {
  store.push_back(
      std::make_unique<engine::Template>("scenes/test/" + name + ".json", name, std::move(root), assets));
  const engine::Template& t = *store.back();
  engine::Scene check(services);
  engine::Diagnostics faults;
  engine::ObjectBuilder builder(assets, &check);
  check.BeginBuild();
  builder.BuildCopy(t, nullptr, faults, faults, t.Path(), "/root");
  builder.ResolveAll();
  check.EndBuild();
  EXPECT_TRUE(faults.Ok()) << faults.Format();
  return t;
}

// The test creature: a kinematic body without gravity and a sphere collider on its root, a chase
// meter that drains one unit per second, a waypoint marker, two grab points (front and back) that pull
// its main body, and its drop flight (height curve 0 -> 2 -> 0 over the flight). With a ragdoll its
// body is "Body", whose physics copy (mass 3) sits under the ragdoll. Its channels are the assets at
// the kChannel paths.
inline nlohmann::json CreatureJson(const CreatureTuning& t, bool withRagdoll = false) {
  using nlohmann::json;
  json movement = {{"$type", "AnimalMovementController"},
                   {"_movementController", "#root"},
                   {"_animatorController", "#root"},
                   {"speedNormal", t.speedNormal},
                   {"speedRun", t.speedRun},
                   {"speedRotationNormal", t.speedRotationNormal},
                   {"speedRotationRunning", t.speedRotationRunning},
                   {"maxDistanceFromInitialPos", t.maxDistanceFromInitialPos},
                   {"idleOnReachDestination", t.idleOnReachDestination},
                   {"minIdleTime", t.minIdleTime},
                   {"maxIdleTime", t.maxIdleTime},
                   {"layerObstacles", 1u << kObstacleLayer},
                   {"maxDistanceFromObstacles", t.maxDistanceFromObstacles},
                   {"raycastObstacleCooldown", t.raycastObstacleCooldown},
                   {"minRotationAngle", t.minRotationAngle},
                   {"maxRotationAngle", t.maxRotationAngle},
                   {"angleRotateOnCollider", t.angleRotateOnCollider},
                   {"minTimeInDirectionRunning", t.minTimeInDirectionRunning},
                   {"maxTimeInDirectionRunning", t.maxTimeInDirectionRunning}};
  json animal = {{"$type", "DraggableAnimal"},
                 {"forceHitOnCatch", t.forceHitOnCatch},
                 {"transformToMove", withRagdoll ? "#body" : "#root"},
                 {"_itemSize", 0.5},
                 {"_collider", "#root"},
                 {"_toEnableOnPointTarget", "#marker"},
                 {"_draggableDropAnimator", "#root"},
                 {"movementController", "#root"},
                 {"chaseController", "#root"},
                 {"_healthEmptyChannel", kHealthEmptyPath},
                 {"_startDragChannel", kStartDragPath},
                 {"_reachedTargetChannel", kReachedTargetPath},
                 {"_trashChannel", kTrashPath}};
  if (withRagdoll) animal["ragdoll"] = "#ragdoll";
  json components = json::array();
  if (!withRagdoll)
    components.push_back({{"$type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
  components.push_back({{"$type", "SphereCollider"}, {"radius", 0.5}});
  components.push_back(
      {{"$type", "MovementController"}, {"_minDistanceToDestination", t.minDistanceToDestination}});
  components.push_back({{"$type", "AnimatorController"}});
  components.push_back(movement);
  components.push_back({{"$type", "ChaseController"},
                        {"_movementController", "#root"},
                        {"_draggableItem", "#root"},
                        {"_canvasSlider", "#meter"},
                        {"_sliderProgression", "#meter"},
                        {"_bikeStateChangedChannel", kBikePath},
                        {"_healthEmptyChannel", kHealthEmptyPath}});
  components.push_back({{"$type", "DraggableDropAnimator"},
                        {"_delayStartAnimate", t.flightDelay},
                        {"_dragDurtaion", t.dragDuration},
                        {"_curveY", json::array({json::array({0, 0, 0, 0}), json::array({0.5, 2, 0, 0}),
                                                 json::array({1, 0, 0, 0})})},
                        {"_draggableItem", "#root"},
                        {"_reachedTargetChannel", kReachedTargetPath}});
  components.push_back(animal);
  json grab = {{"$type", "GrabPoint"}};
  if (!withRagdoll) grab["overrideRigidbody"] = "#root";
  json children = json::array(
      {{{"id", "meter"},
        {"name", "Meter"},
        {"components",
         json::array({{{"$type", "Slider"}}, {{"$type", "TwSlider"}, {"isRelativeValue", false}}})}},
       {{"id", "marker"}, {"name", "Marker"}, {"active", false}},
       {{"id", "g0"}, {"name", "GrabFront"}, {"position", {0, 0, 0.5}}, {"components", json::array({grab})}},
       {{"id", "g1"},
        {"name", "GrabBack"},
        {"position", {0, 0, -0.5}},
        {"components", json::array({grab})}}});
  if (withRagdoll) {
    // The animated body and, under the ragdoll root, its physics copy of the same name.
    children.push_back({{"id", "body"}, {"name", "Body"}});
    children.push_back(
        {{"id", "ragdoll"},
         {"name", "Ragdoll"},
         {"components", json::array({{{"$type", "RagdollBlender"}}})},
         {"children",
          json::array(
              {{{"name", "Body"}, {"components", json::array({{{"$type", "Rigidbody"}, {"mass", 3}}})}}})}});
  }
  return {{"id", "root"},
          {"name", "Ant"},
          {"layer", kCreatureLayer},
          {"components", components},
          {"children", children}};
}

// A scene with the catching types registered, real physics, the shared catching channels, a creature
// catalogue whose wild templates are the test creature (ants, and their rare variant), and builders for
// creatures and a keeper. Creatures are made from a template, as the wild areas make them.
class CatchingFixture : public GameFixture {
 protected:
  CatchingFixture() : physics(scene.GetSystem<engine::PhysicsWorld>()) {
    RegisterCatchingTypes(engine::TypeRegistry::Global());
    RegisterWeaponTypes(engine::TypeRegistry::Global());
    engine::RegisterPhysicsTypes(engine::TypeRegistry::Global());
    // The paths of the kChannel constants, without the '@'.
    assets.Add("data/test/HealthEmpty.json", std::unique_ptr<DraggableItemEventChannelSO>(&healthEmpty));
    assets.Add("data/test/StartDrag.json", std::unique_ptr<DraggableItemEventChannelSO>(&startDrag));
    assets.Add("data/test/ReachedTarget.json", std::unique_ptr<DraggableItemEventChannelSO>(&reachedTarget));
    assets.Add("data/test/Trash.json", std::unique_ptr<SceneObjectEventChannelSO>(&trash));
    assets.Add("data/test/Bike.json", std::unique_ptr<VoidEventChannelSO>(&bikeChanged));
    physics.SetLayersCollide(kCreatureLayer, kCreatureLayer, false);
  }

  const engine::Template& MakeTemplate(const std::string& name, nlohmann::json root) {
    return CheckedTemplate(templates, assets, MakeServices(), name, std::move(root));
  }
  const engine::Template& CreatureTemplate(const CreatureTuning& tuning = {}, bool withRagdoll = false) {
    return MakeTemplate("Creature" + std::to_string(templates.size()), CreatureJson(tuning, withRagdoll));
  }

  // The data manager, with ants (Level 1, MassScale 2) whose rare variant is AntRare, both from
  // `wild` (null: ants have no wild template), and a level with ants in Area1.
  DataManager& SpawnCatalogue(const engine::Template* wild) {
    AnimalEntry ant;
    ant.Type = AnimalType::Ant;
    ant.WildZoneTemplate = wild;
    ant.AnimalData.Level = 1;
    ant.AnimalData.MassScale = 2;
    ant.TypeRare = AnimalType::AntRare;
    AnimalEntry rare = ant;
    rare.Type = AnimalType::AntRare;
    rare.IsRare = true;
    animals.Animals = {ant, rare};
    settings.AnimalsData = &animals;
    levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}}};
    DataManager& data =
        Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
    data.SetCurrentLevel(&levelData);
    return data;
  }

  // A creature spawned as a wild area spawns it, and started.
  DraggableAnimal& SpawnCreature(const engine::Template& t, const engine::Vec3& position, int32_t index = 0) {
    engine::SceneObject* copy = engine::Instantiate(scene, t, position, engine::Quat(1, 0, 0, 0));
    EXPECT_NE(copy, nullptr);
    auto* animal = copy->GetComponent<DraggableAnimal>();
    EXPECT_NE(animal, nullptr);
    animal->Init(index, AnimalType::Ant, AreaType::Area1);
    return *animal;
  }

  // The keeper: weapon, drag component (no ropes) and sensor on one object; chase meters last
  // `chaseDuration` seconds; the sensor finds creatures within `radius` every 0.1 s.
  CharacterWeapon& SpawnKeeper(const engine::Vec3& position, float chaseDuration = 2, float radius = 3) {
    scene.BeginBuild();
    engine::SceneObject& keeper = scene.CreateObject("Keeper");
    keeper.SetLayer(kKeeperLayer);
    keeper.GetTransform().SetPosition(position);
    DraggableDetector& sensor = keeper.AddComponent<DraggableDetector>();
    sensor._radius = radius;
    sensor._timeBetweenScans = 0.1f;
    sensor._layerCollisions = 1u << kCreatureLayer;
    CharacterDrag& drag = keeper.AddComponent<CharacterDrag>();
    drag._startDragChannel = &startDrag;
    CharacterWeapon& weapon = keeper.AddComponent<CharacterWeapon>();
    weapon._chaseDuration = chaseDuration;
    weapon._healthEmptyChannel = &healthEmpty;
    weapon._startDragChannel = &startDrag;
    sensor._characterWeapon = &weapon;
    scene.EndBuild();
    return weapon;
  }

  // A missions manager running `mission` as its first mission (a first play, the instructions closed).
  Tidewell::TwMissionsManager& StartMission(Tidewell::MissionType type, AreaType area, int32_t value = 10) {
    Tidewell::MissionData m;
    m.Type = type;
    m.AreaType = area;
    m.Value = value;
    missionsData.Missions = {m};
    auto& missions = Spawn<Tidewell::TwMissionsManager>("Missions", [this](Tidewell::TwMissionsManager& t) {
      t._onClosedInstructionsPopupChannel = &instructionsClosed;
    });
    missions.Init(&missionsData);
    instructionsClosed.RaiseEvent();
    scene.AdvanceSeconds(2.1);
    return missions;
  }

  // Moves a creature as if a rope were thrown at it and tied.
  static void RopeAndTie(DraggableItem& item) {
    item.OnRopeAttachStart(nullptr);
    item.StartDrag();
  }

  engine::PhysicsWorld& physics;
  // Owned by the asset database once added (it outlives the scene).
  DraggableItemEventChannelSO& healthEmpty = *new DraggableItemEventChannelSO;
  DraggableItemEventChannelSO& startDrag = *new DraggableItemEventChannelSO;
  DraggableItemEventChannelSO& reachedTarget = *new DraggableItemEventChannelSO;
  SceneObjectEventChannelSO& trash = *new SceneObjectEventChannelSO;
  VoidEventChannelSO& bikeChanged = *new VoidEventChannelSO;
  GameSettings& settings = MakeAsset<GameSettings>();
  AnimalEntryData& animals = MakeAsset<AnimalEntryData>();
  LevelData& levelData = MakeAsset<LevelData>();
  LevelMissionsData& missionsData = MakeAsset<LevelMissionsData>();
  VoidEventChannelSO& instructionsClosed = MakeAsset<VoidEventChannelSO>();
  std::vector<std::unique_ptr<engine::Template>> templates;
};

}  // namespace game::test
