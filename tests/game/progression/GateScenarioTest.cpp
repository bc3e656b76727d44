// The way out of a level end to end, on real physics and real trigger volumes, driven only through the
// joystick: the keeper (three ropes) walks north from the shop side, ropes a creature before the gate
// (the mission that opens the gate), is held by the gate until the mission's reward opens it, ropes
// the two portal parts behind it, walks into the portal, which takes the parts (not the creature) onto
// their slots and shows the way out, and stands in the next-level point until the level ends; the scene
// is then reloaded from its file into the next level, with the level counter saved. A second scenario
// checks that the loading scene opens the real game scene.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catching/DraggableDropAnimator.h"
#include "character/CharacterMovement.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Joystick.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/TextLabel.h"
#include "game/catching/CatchingFixture.h"
#include "game/catching/RopeRig.h"
#include "game/catching/ScenarioRig.h"
#include "progression/DraggablePortalPart.h"
#include "progression/Gate.h"
#include "progression/LoadingSceneManager.h"
#include "progression/NextLevelPoint.h"
#include "progression/PortalPartDropPoint.h"
#include "support/KeeperRig.h"

namespace game::test {
namespace {

using Tidewell::MissionType;

constexpr float kGateZ = 7;
constexpr float kPortalZ = 20;
constexpr float kNextLevelZ = 26;

class GateScenario : public ScenarioRig {
 protected:
  GateScenario() { WriteNextScene(); }

  void TearDown() override {
    scene.Unload();
    std::filesystem::remove_all(root);
  }

  // The game scene on disk that the level end reloads: the managers and two levels from templates.
  void WriteNextScene() {
    std::filesystem::remove_all(root);
    Write("data/GameSettings.json",
          R"({"$type": "GameSettings", "Levels": ["@data/LevelA.json", "@data/LevelB.json"],
              "AnimalsData": {"$type": "AnimalEntryData"}, "RopesData": {"$type": "RopesData"},
              "XpSystem": {"$type": "ExperienceLevelsData", "LevelMaxXP": [10, 30]}})");
    for (const char* name : {"LevelA", "LevelB"}) {
      Write(std::string("data/") + name + ".json",
            std::string(R"({"$type": "LevelData", "LevelTemplate": "@scenes/templates/)") + name +
                R"(.json", "MissionsData": {"$type": "LevelMissionsData"}})");
      Write(std::string("scenes/templates/") + name + ".json",
            std::string(R"({"$template": ")") + name + R"(", "root": {"id": "root", "name": ")" + name +
                R"(", "components": [{"$type": "Level"}]}})");
    }
    Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
    for (const auto& [path, text] : test_support::KeeperRigFiles()) Write(path, text);
    Write("scenes/Game.json", R"({"$scene": "Game", "objects": [
        {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
         )" + test_support::KeeperRigReferences() +
                                  R"(}]},
        {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
         "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
        {"id": "data", "name": "DataManager",
         "components": [{"$type": "DataManager", "_gameSettings": "@data/GameSettings.json"}]},
        {"id": "levels", "name": "LevelManager", "components": [{"$type": "LevelManager",
         "keyLevel": "levelIndex", "keyLevelCompleted": "levelCompleted"}]},)" +
                                  test_support::KeeperRigObjects() + R"(]})");
    gameAssets = std::make_unique<engine::AssetDatabase>(root);
  }

  void Write(const std::string& path, const std::string& text) {
    const std::filesystem::path file = root / path;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  void BuildWorld() {
    // Catalogue and levels: level A (played now) has one mission to go, a creature of Area1 to catch,
    // whose end opens the gate; the mission before it was done in an earlier session.
    const engine::Template& creatureTemplate =
        CheckedTemplate(templates, assets, MakeServices(), "Ant", CreatureJson(CreatureTuning{}));
    AnimalEntry ant;
    ant.Type = AnimalType::Ant;
    ant.WildZoneTemplate = &creatureTemplate;
    ant.AnimalData.Level = 1;
    animals.Animals = {ant};
    settings.AnimalsData = &animals;
    xp.LevelMaxXP = {10, 30};
    settings.XpSystem = &xp;
    settings.Levels = {&levelA, &levelB};
    levelA.MissionsData = &missionsData;
    levelA.AreasData = {{AreaType::Area1, 1, AnimalType::Ant, 5, {}}};
    levelB.MissionsData = &missionsData;
    Tidewell::MissionData stack;
    stack.Type = MissionType::StackAnimal;
    stack.Value = 1;
    Tidewell::MissionData catchOne;
    catchOne.Type = MissionType::CatchAnimal;
    catchOne.AreaType = AreaType::Area1;
    catchOne.Value = 1;
    missionsData.Missions = {stack, catchOne};
    missionsData.HasGate = true;
    missionsData.UnlockGateWhenEndingMission = 1;
    store.Save("missionIndex", Tidewell::TwMissionsManager::SavedIndexFor(1, 2));

    SpawnManagers();
    missions = &Spawn<Tidewell::TwMissionsManager>("Missions", [](Tidewell::TwMissionsManager& m) {
      m.delayStartMission = 0.1f;
      m.delayEndMission = 0.5f;
    });

    // The keeper: three ropes, chase meters of 1 s, a sensor for creatures and parts, walking under the
    // joystick at 5 m/s.
    keeper = SpawnKeeper(3);
    ropeLadder.UpgradeLevels.SetLevel(2);  // the third rung: three ropes
    keeper.object->SetLayer(kKeeperLayer);
    physics.SetLayersCollide(kKeeperLayer, kCreatureLayer, false);
    keeper.detector->_layerCollisions = 1u << kCreatureLayer;
    keeper.weapon->SetChaseDuration(1);
    auto& capsule = keeper.object->AddComponent<engine::CharacterController>();
    capsule.SetCenter({0, 1, 0});
    joystick = &scene.CreateObject("Joystick").AddComponent<engine::Joystick>();
    auto& movement = keeper.object->AddComponent<CharacterMovement>();
    movement.joystick = joystick;
    movement.movementSpeed = 0.1f;

    scene.BeginBuild();
    SpawnFloor();
    BuildGate();
    BuildPortal();
    BuildNextLevelPoint();
    engine::SceneObject& levelObject = scene.CreateObject("LevelA");
    Level& level = levelObject.AddComponent<Level>();
    level.gate = gate;
    level._portal = portal;
    level._nextLevelPoint = nextLevel;
    auto& levelManager = scene.CreateObject("LevelManager").AddComponent<LevelManager>();
    levelManager.level = &level;
    levelManager.delayLoadNextLevel = 0.5f;
    scene.CreateObject("GameManager").AddComponent<GameManager>();
    scene.EndBuild();

    // The creature of the mission, 4 m north of the keeper, before the gate.
    engine::SceneObject* copy =
        engine::Instantiate(scene, creatureTemplate, {0, 0, 4}, engine::IdentityRotation());
    ASSERT_NE(copy, nullptr);
    creature = copy->GetComponent<DraggableAnimal>();
    creature->Init(0, AnimalType::Ant, AreaType::Area1);

    scene.SetActiveSceneName("Game");
    engine::InstallSceneLoader(scene.MutableServices(), *gameAssets);
  }

  // A wall across the way at kGateZ, taken away when the gate opens.
  void BuildGate() {
    engine::SceneObject& object = scene.CreateObject("Gate");
    object.GetTransform().SetPosition({0, 0, kGateZ});
    engine::SceneObject& wall = scene.CreateObject("Wall", &object.GetTransform());
    wall.GetTransform().SetLocalPosition({0, 1.5f, 0});
    wall.AddComponent<engine::BoxCollider>().SetSize({40, 3, 0.5f});
    gate = &object.AddComponent<Gate>();
    gate->collider = &wall;
    gate->delayUnlock = 0.3f;
    gate->delayDisableAfterOpen = 0.5f;
  }

  // The portal at kPortalZ: a trigger sphere, two slots above it, the way out as its finish object;
  // its two parts lie behind the gate.
  void BuildPortal() {
    engine::SceneObject& object = scene.CreateObject("Portal");
    object.GetTransform().SetPosition({0, 0, kPortalZ});
    auto& volume = object.AddComponent<engine::SphereCollider>();
    volume.SetRadius(1.5f);
    volume.SetIsTrigger(true);
    portal = &object.AddComponent<PortalPartDropPoint>();
    portal->_startDragChannel = &startDrag;
    portal->_draggableReachedTargetChannel = &reachedTarget;
    portal->_playerEnterEventChannel = &enterDropPoint;
    portal->_keySaving = "portalParts";
    counter = &scene.CreateObject("Counter", &object.GetTransform()).AddComponent<engine::TextLabel>();
    portal->_txtCounter = counter;
    for (int i = 0; i < 2; ++i) {
      engine::SceneObject& slot = scene.CreateObject("Slot" + std::to_string(i), &object.GetTransform());
      slot.GetTransform().SetLocalPosition({i == 0 ? -1.0f : 1.0f, 2, 0});
      slots.push_back(&slot);
      portal->_portalStaticParts.emplace_back(&slot);
      parts.push_back(&SpawnPart(i, {i == 0 ? -2.0f : 2.0f, 0.5f, 13}));
      portal->_portalPartsInLevel.emplace_back(parts.back());
    }
  }

  DraggablePortalPart& SpawnPart(int32_t index, const engine::Vec3& position) {
    engine::SceneObject& o = scene.CreateObject("PortalPart" + std::to_string(index));
    o.SetLayer(kCreatureLayer);
    o.GetTransform().SetPosition(position);
    o.AddComponent<engine::Rigidbody>().SetMass(1);
    auto& sphere = o.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(0.5f);
    auto& part = o.AddComponent<DraggablePortalPart>();
    part._portalPartIndex = index;
    part._internalInit = true;
    part._invokeStartDrag = true;
    part._itemSize = 0.5f;
    part.forceHitOnCatch = 0;
    part.transformToMove.Reset(&o);
    part._collider.Reset(&sphere);
    part._startDragChannel = &startDrag;
    part._reachedTargetChannel = &reachedTarget;
    part._healthEmptyChannel = &healthEmpty;
    engine::SceneObject& grab = scene.CreateObject("Grab", &o.GetTransform());
    grab.GetTransform().SetLocalPosition({0, 0.5f, 0});
    grab.AddComponent<GrabPoint>();
    auto& flight = o.AddComponent<DraggableDropAnimator>();
    flight._dragDurtaion = 0.5f;
    flight._draggableItem.Reset(&part);
    flight._reachedTargetChannel = &reachedTarget;
    part._draggableDropAnimator.Reset(&flight);
    return part;
  }

  // The way out behind the portal, shown by the portal's finish.
  void BuildNextLevelPoint() {
    engine::SceneObject& object = scene.CreateObject("NextLevelPoint");
    object.GetTransform().SetPosition({0, 0, kNextLevelZ});
    auto& volume = object.AddComponent<engine::BoxCollider>();
    volume.SetSize({3, 2, 3});
    volume.SetCenter({0, 1, 0});
    volume.SetIsTrigger(true);
    nextLevel = &object.AddComponent<NextLevelPoint>();
    nextLevel->durationFill = 2;
    wayOut = &scene.CreateObject("Shown", &object.GetTransform());
    nextLevel->toEnable = wayOut;
    portal->_enableOnFinish.emplace_back(wayOut);
  }

  float KeeperZ() const { return keeper.object->GetTransform().Position().z; }
  int TiedRopes() const {
    int n = 0;
    for (const DragRope* r : keeper.ropes) n += r->IsDragging() ? 1 : 0;
    return n;
  }
  template <class F>
  bool StepUntil(F done, int maxSteps) {
    for (int i = 0; i < maxSteps && !done(); ++i) scene.AdvanceFixedSteps(1);
    return done();
  }

  engine::PhysicsWorld& physics = scene.GetSystem<engine::PhysicsWorld>();
  AnimalEntryData& animals = MakeAsset<AnimalEntryData>();
  ExperienceLevelsData& xp = MakeAsset<ExperienceLevelsData>();
  LevelData& levelA = MakeAsset<LevelData>();
  LevelData& levelB = MakeAsset<LevelData>();
  LevelMissionsData& missionsData = MakeAsset<LevelMissionsData>();
  std::vector<std::unique_ptr<engine::Template>> templates;
  std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("keeper-gate-scenario-" + std::to_string(::getpid()));
  std::unique_ptr<engine::AssetDatabase> gameAssets;
  Keeper keeper;
  engine::Joystick* joystick = nullptr;
  Tidewell::TwMissionsManager* missions = nullptr;
  DraggableAnimal* creature = nullptr;
  Gate* gate = nullptr;
  PortalPartDropPoint* portal = nullptr;
  engine::TextLabel* counter = nullptr;
  std::vector<engine::SceneObject*> slots;
  std::vector<DraggablePortalPart*> parts;
  NextLevelPoint* nextLevel = nullptr;
  engine::SceneObject* wayOut = nullptr;
};

TEST_F(GateScenario, GateOpensPortalCompletesAndTheNextLevelLoads) {
  BuildWorld();
  scene.AdvanceFixedSteps(1);  // the game manager's start-up builds the level and resumes the missions
  LevelManager* first = LevelManager::Instance();
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first->CurrentLevel()->Object().Name(), "LevelA");
  ASSERT_EQ(missions->CurrentMissionIndex(), 1);
  EXPECT_TRUE(gate->IsLocked());
  EXPECT_FALSE(wayOut->ActiveSelf()) << "hidden until the portal is complete";
  EXPECT_EQ(counter->Text(), "1 / 3");

  // North: the creature is roped, and the gate holds the keeper until the mission's reward opens it.
  joystick->SetAxes(0, 1);
  float furthestWhileLocked = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (gate->IsLocked()) furthestWhileLocked = std::max(furthestWhileLocked, KeeperZ());
        return !gate->IsLocked();
      },
      400));
  EXPECT_LT(furthestWhileLocked, kGateZ);
  EXPECT_TRUE(missions->IsMissionsOver() || missions->CurrentMissionIndex() == 2);
  EXPECT_TRUE(gate->OpenedWithCamera()) << "opened by the mission's reward";
  EXPECT_EQ(creature->CurrentState(), DraggableState::Dragged);

  // Through the gate, until both parts have ropes on their way; then they tie.
  ASSERT_TRUE(StepUntil([this] { return keeper.drag->CurrentDragCount() == 3; }, 400));
  EXPECT_GT(KeeperZ(), kGateZ);
  joystick->SetAxes(0, 0);
  ASSERT_TRUE(StepUntil([this] { return TiedRopes() == 3; }, 300));
  for (const DraggablePortalPart* part : parts) EXPECT_EQ(part->CurrentState(), DraggableState::Dragged);

  // Into the portal: it takes the parts onto their slots, not the creature; the way out appears.
  joystick->SetAxes(0, 1);
  ASSERT_TRUE(StepUntil([this] { return parts[0]->CurrentState() != DraggableState::Dragged; }, 400));
  EXPECT_EQ(creature->CurrentState(), DraggableState::Dragged) << "the portal takes only its parts";
  ASSERT_TRUE(StepUntil([this] { return wayOut->ActiveSelf(); }, 100));
  EXPECT_EQ(counter->Text(), "3 / 3");
  for (const engine::SceneObject* slot : slots) EXPECT_TRUE(slot->ActiveSelf());

  // Into the next-level point, and stand there.
  ASSERT_TRUE(StepUntil([this] { return KeeperZ() > kNextLevelZ - 0.5f; }, 400));
  joystick->SetAxes(0, 0);
  const int loads = scene.LoadCount();
  ASSERT_TRUE(StepUntil([first] { return first->IsLoadingLevel(); }, 150));
  ASSERT_TRUE(StepUntil([this, loads] { return scene.LoadCount() > loads; }, 40));

  // The game scene from its file, playing the next level from the saved counter.
  scene.AdvanceFixedSteps(1);
  LevelManager* second = LevelManager::Instance();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->CurrentLevel(), nullptr);
  EXPECT_EQ(second->CurrentLevel()->Object().Name(), "LevelB");
  EXPECT_EQ(second->CurrentLevelIndex(), 1);
  EXPECT_FALSE(second->IsLoadedSavedGame());
  EXPECT_EQ(savedData.LoadOr("levelIndex", int32_t{0}), 1);
  EXPECT_EQ(savedData.LoadOr("portalParts", engine::SaveIntList{9}), engine::SaveIntList{})
      << "the next level starts with an empty portal";
}

// The loading scene, from its file, opens the real game scene after its default four seconds and
// leaves its screen behind.
TEST_F(GateScenario, TheLoadingSceneOpensMainSceneAfterFourSeconds) {
  engine::InstallSceneLoader(scene.MutableServices(), assets);
  engine::Diagnostics d;
  ASSERT_TRUE(engine::LoadSceneByName(scene, assets, "Loading", d)) << d.Format();
  const int loads = scene.LoadCount();
  scene.AdvanceSeconds(3.96);
  EXPECT_EQ(scene.ActiveSceneName(), "Loading");
  EXPECT_EQ(scene.LoadCount(), loads);
  scene.AdvanceSeconds(0.06);
  EXPECT_EQ(scene.ActiveSceneName(), "MainScene");
  EXPECT_EQ(scene.LoadCount(), loads + 1);
  EXPECT_EQ(scene.FindObject("LoadingScreen"), nullptr);
  EXPECT_NE(scene.FindComponent<LoadingSceneManager>(), nullptr) << "the manager survives the load";
  scene.AdvanceFixedSteps(1);
  EXPECT_NE(LevelManager::Instance(), nullptr);
}

}  // namespace
}  // namespace game::test
