/*
 * Supplies a small working shop for tests of customers. Templates and channels are written as JSON
 * into a temporary folder and loaded through an asset database, while the floor, catalogue, level
 * and managers are made in code. The two halves meet on the channel assets: a garden raises the
 * same channel that the manager and the customers made from the template refer to. A test calls
 * BuildShop first, then opens gardens, spawns customers and steps the scene until a condition
 * holds. Coins and walking speeds are fixed in the templates, so the step budgets in the tests
 * depend on them.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Diagnostics.h"
#include "engine/data/Instantiate.h"
#include "engine/nav/NavSurface.h"
#include "engine/pool/ObjectPool.h"
#include "game/support/GameFixture.h"
#include "shop/CustomerController.h"
#include "shop/CustomersManager.h"
#include "shop/CustomersQueue.h"
#include "shop/ShopChannels.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "support/TempDir.h"

namespace game::test {

// The customer, coin and accessory templates the customer tests and the customer scenario share,
// written under `root` (an assets folder), with the two channels they use.
inline void WriteCustomerAssets(const std::filesystem::path& root) {
  // The channels are files rather than assets made in code because the customer template names
  // them by path. These paths must stay the same as the "@data/..." references in it and the ones
  // the fixture loads.
  test_support::WriteFile(root, "data/AnimalPlaced.json", R"({"$type": "ShrinkedAreaEventChannelSO"})");
  test_support::WriteFile(root, "data/AnimalSold.json", R"({"$type": "AnimalTypeChannelSO"})");
  // A coin lands in 0.25 s and may be picked 0.3 s after it appeared; the pick flight takes 0.2 s.
  test_support::WriteFile(root, "scenes/templates/Coin.json", R"({"$template": "Coin", "root": {
      "id": "root", "name": "Coin", "components": [
        {"$type": "SphereCollider", "radius": 0.4, "isTrigger": true},
        {"$type": "MoveTowardsTarget", "duration": 0.2},
        {"$type": "TwMoveWithCurve", "toDisableOnFinish": false, "speed": 4, "clampOnFinish": true},
        {"$type": "PickableCoin", "_moveTowardsTarget": "#root", "_delayEnablePickable": 0.3,
         "moveWithCurve": "#root"}]}})");
  // The customer walks at 4 m/s, looks at a garden for 0.5 s and pays in coins 0.2 s apart.
  test_support::WriteFile(root, "scenes/templates/Customer.json", R"({"$template": "Customer", "root": {
      "id": "root", "name": "Customer", "components": [
        {"$type": "NavAgent", "speed": 4, "acceleration": 40, "radius": 0.3},
        {"$type": "CustomerController", "_posFollow": "#follow", "_posHand": "#hand", "_posHead": "#head",
         "_posBack": "#back", "_canvasDesires": "#bubble", "_imgAnimalIcon": "#wish", "_imgBuyIcon": "#buy",
         "_imgRareWatch": "#watch", "_imgCollecting": "#collecting", "_imgFinished": "#done",
         "_moneySpawner": "#root", "_posCoinSpawn": "#coinSpawn", "_navMeshAgent": "#root",
         "_minDistance": 0.3, "_durationPickAnimal": 0.5,
         "_shrinkedAnimalPlacedChannel": "@data/AnimalPlaced.json", "_onAnimalSellChannel": "@data/AnimalSold.json"},
        {"$type": "MoneySpawner", "_coinRadius": 1.5, "_objectPooler": "#coins",
         "_spawnRateAnimationCurve": [[0, 0.2, 0, 0]], "_posCurve": "#coinCurve", "_posSpawn": "#coinSpawn"},
        {"$type": "CustomerLooks", "variants": ["#lookA", "#lookB", "#lookC"]}],
      "children": [
        {"id": "lookA", "name": "Model"}, {"id": "lookB", "name": "Model", "active": false},
        {"id": "lookC", "name": "Model", "active": false},
        {"id": "follow", "name": "Follow", "position": [0, 0, -1]},
        {"id": "hand", "name": "Hand", "position": [0.4, 1, 0]},
        {"id": "head", "name": "Head", "position": [0, 1.9, 0]},
        {"id": "back", "name": "Back", "position": [0, 1.2, -0.3]},
        {"id": "bubble", "name": "Bubble", "position": [0, 2.5, 0], "children": [
          {"id": "wish", "name": "Wish", "components": [{"$type": "Image"}]},
          {"id": "buy", "name": "Buy"}, {"id": "watch", "name": "Watch"},
          {"id": "collecting", "name": "Collecting"}, {"id": "done", "name": "Done"}]},
        {"id": "coinSpawn", "name": "CoinSpawn", "position": [0, 1, 0]},
        {"id": "coinCurve", "name": "CoinCurve", "position": [0, 3, 0]},
        {"id": "coins", "name": "Coins", "components": [
          {"$type": "ObjectPool", "prefab": "@scenes/templates/Coin.json", "size": 2}]}]}})");
  // Nothing in CustomerFixture refers to this template; the scenario's accessories stand fills its
  // pool from it.
  test_support::WriteFile(root, "scenes/templates/Hat.json", R"({"$template": "Hat", "root": {
      "id": "root", "name": "Hat", "components": [{"$type": "AccessoryItem", "_positionType": "Head"}]}})");
}

// A shop built in code for the customer tests: a walkable floor, the catalogue (ants in Area1 at 10,
// ladybugs in Area2 at 3), a level with the customers' entrance and exit, the customers manager with
// a pool of customers, and gardens made on demand. Time advances one fixed step per frame.
class CustomerFixture : public GameFixture {
 protected:
  // The order matters: the files must be on disk before a channel is loaded, and the database must
  // exist before the scene's services point at it. The channels are loaded here so that BuildShop
  // and OpenGarden can hand them out.
  CustomerFixture() {
    WriteCustomerAssets(root);
    gameAssets = std::make_unique<engine::AssetDatabase>(root);
    scene.MutableServices().assets = gameAssets.get();
    placedChannel = &Asset<ShrinkedAreaEventChannelSO>("data/AnimalPlaced.json");
    soldChannel = &Asset<AnimalTypeChannelSO>("data/AnimalSold.json");
  }

  void TearDown() override {
    // Unloading comes first, while the database and the channels that the components use still
    // exist. The scene belongs to a base class and would otherwise outlive gameAssets, since
    // derived members are destroyed before base ones.
    scene.Unload();
    std::filesystem::remove_all(root);
  }

  template <class T>
  T& Asset(const std::string& path) {
    // A fresh Diagnostics for each load keeps the reported messages to this one path.
    engine::Diagnostics d;
    T* asset = gameAssets->Load<T>(path, d);
    // EXPECT rather than ASSERT, because gtest's fatal macros can be used only in functions that
    // return void.
    EXPECT_TRUE(asset && d.Ok()) << path << ": " << d.Format();
    return *asset;
  }
  const engine::Template& TemplateAt(const std::string& path) {
    engine::Diagnostics d;
    const engine::Template* t = gameAssets->LoadTemplate(path, d);
    EXPECT_TRUE(t && d.Ok()) << path << ": " << d.Format();
    return *t;
  }

  // The catalogue, the level and the managers. `configure` adjusts the customers manager before its Awake.
  template <class Configure>
  void BuildShop(bool useReception, Configure configure) {
    engine::SceneObject& floor = scene.CreateObject("Floor");
    // Has to cover the whole walk: the entrance at z -15 and the exit at z 15 are 30 m apart,
    // which takes a customer at 4 m/s about 7.5 s.
    floor.AddComponent<engine::NavSurface>().SetSize(engine::Vec3(40, 0, 40));

    auto& animals = MakeAsset<AnimalEntryData>();
    AnimalEntry ant;
    ant.Type = AnimalType::Ant;
    ant.Image = "ant-icon";
    ant.AnimalData.Price = 10;
    AnimalEntry ladyBug;
    ladyBug.Type = AnimalType::LadyBug;
    ladyBug.AnimalData.Price = 3;
    animals.Animals = {ant, ladyBug};
    levelData = &MakeAsset<LevelData>();
    // Ties each area to its creature. OpenGarden gives a garden only its area, so it is this table
    // that makes an Area1 garden one for ants, at the catalogue price of 10.
    levelData->AreasData = {AreaData{AreaType::Area1, 0, AnimalType::Ant, 0, ""},
                            AreaData{AreaType::Area2, 0, AnimalType::LadyBug, 0, ""}};
    settings = &MakeAsset<GameSettings>();
    settings->AnimalsData = &animals;
    settings->Levels = {levelData};
    settings->UseReception = useReception;
    // Spawned before the level and the managers, so that the settings and catalogue are in place
    // when those start.
    Spawn<DataManager>("DataManager", [&](DataManager& d) { d._gameSettings = settings; });

    entrance = &scene.CreateObject("Entrance");
    entrance->GetTransform().SetPosition(engine::Vec3(0, 0, -15));
    exit = &scene.CreateObject("Exit");
    exit->GetTransform().SetPosition(engine::Vec3(0, 0, 15));
    // The entrance and exit are created above because this callback copies their pointers into the
    // level.
    level = &Spawn<Level>("Level", [&](Level& l) {
      l._posCustomerSpawn = entrance;
      l._posCustomerExit = exit;
    });
    // Init is called by hand once `level` is set, and before the customers manager is spawned.
    Spawn<LevelManager>("LevelManager", [&](LevelManager& m) { m.level = level; }).Init();

    engine::ObjectPool& pool = Spawn<engine::ObjectPool>("CustomerPool", [&](engine::ObjectPool& p) {
      p.prefab = &TemplateAt("scenes/templates/Customer.json");
      // Four customers are made ready, more than the three that any test on this fixture allows or
      // spawns at once.
      p.size = 4;
    });
    manager = &Spawn<CustomersManager>("Customers", [&](CustomersManager& m) {
      m._objectPooler = &pool;
      // The same channel that OpenGarden gives to each garden. A creature landing there reaches
      // the manager this way.
      m._animalAddedShrinkedAreaAndNotTakenChannel = placedChannel;
      m._isSpawnBrainEnabled = true;
      // Runs last, so a test's callback can override the fields set just above, such as the
      // spawning switch. Tests that want to place customers themselves can also clear that switch
      // after BuildShop returns.
      configure(m);
    });
  }
  // For tests that need no change before the manager's Awake; they can still set its fields
  // afterwards through `manager`.
  void BuildShop(bool useReception = true) {
    BuildShop(useReception, [](CustomersManager&) {});
  }

  // An open garden of `area` at `position` with a line queue running south from its front.
  ShrinkedArea& OpenGarden(AreaType area, int32_t capacity, const engine::Vec3& position) {
    engine::SceneObject& queueObject = scene.CreateObject("GardenQueue");
    CustomersQueue& queue = queueObject.AddComponent<CustomersQueue>();
    queue._isLineQueue = true;
    queue._distanceInQueue = 1;
    queue._angleQueue = engine::Vec3(0, 0, -1);
    // A garden at (5, 0, 0) gets its queue object at (5, 0, -2), and the line grows from there
    // towards -z with 1 m between customers.
    queueObject.GetTransform().SetPosition(position + engine::Vec3(0, 0, -2));
    ShrinkedArea& garden = Spawn<ShrinkedArea>("Garden", [&](ShrinkedArea& g) {
      g._animalAreaType = area;
      g._capacity = capacity;
      g._queue = &queue;
      g._animalAddedAndNotTakenChannel = placedChannel;
      // No wait before the garden's collider is enabled, so tests need not step past a delay.
      g._delayEnableCollider = 0;
    });
    garden.GetTransform().SetPosition(position);
    // Called after the garden has been moved, so that it opens in its final place.
    garden.InitOnEnable();
    return garden;
  }

  // A shrunk creature of the garden's type lands in it (the garden raises its channels).
  ShrinkedAnimal& Land(ShrinkedArea& garden) {
    ShrinkedAnimal& animal = Spawn<ShrinkedAnimal>("Shrunk");
    animal.SetAnimalType(garden.AnimalType());
    animal.GetTransform().SetPosition(garden.GetTransform().Position());
    // Type and position must be set before this call, because the garden raises its channels
    // inside it. Waiting customers may change their target before Land returns, and one test
    // checks exactly that without a step.
    garden.OnAnimalReachedArea(&animal);
    return animal;
  }

  // A customer that stands in `queue` (taken from the pool, on no errand).
  CustomerController& CustomerIn(CustomersQueue* queue, const engine::Vec3& at) {
    // Built straight from the template at the given place, not drawn from the ObjectPool, so it
    // does not use up one of the pool's four customers.
    engine::SceneObject* object = engine::Instantiate(scene, TemplateAt("scenes/templates/Customer.json"), at,
                                                      engine::IdentityRotation());
    CustomerController& customer = *object->GetComponent<CustomerController>();
    // A null queue leaves the customer in no line, for tests that set its state by hand.
    if (queue) customer.SetQueue(queue);
    return customer;
  }

  // Steps the scene until `done` holds, and tells whether it did within maxSteps. With fixed steps
  // of 0.02 s, a budget of 500 is 10 s, in which a customer at 4 m/s covers at most 40 m.
  template <class F>
  bool StepUntil(F done, int maxSteps) {
    // The condition is tested before each step, so one that already holds costs no time. It is
    // asked once more on return, so that success on the very last step counts; `done` should
    // therefore have no side effects.
    for (int i = 0; i < maxSteps && !done(); ++i) scene.AdvanceFixedSteps(1);
    return done();
  }

  // Initialised before the constructor body runs, which writes the templates into it.
  std::filesystem::path root = test_support::UniqueTempDir("keeper-customers");
  // A pointer, so that the database can be created in the constructor body, after the files have
  // been written.
  std::unique_ptr<engine::AssetDatabase> gameAssets;
  ShrinkedAreaEventChannelSO* placedChannel = nullptr;
  AnimalTypeChannelSO* soldChannel = nullptr;
  // This and the pointers below stay null until BuildShop has run. They do not own what they point
  // to, and are not to be used after TearDown has unloaded the scene.
  GameSettings* settings = nullptr;
  LevelData* levelData = nullptr;
  Level* level = nullptr;
  engine::SceneObject* entrance = nullptr;
  engine::SceneObject* exit = nullptr;
  CustomersManager* manager = nullptr;
};

}  // namespace game::test
