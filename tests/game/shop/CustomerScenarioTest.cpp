// Customers end to end on a scene loaded from disk, a real navigation mesh, real trigger volumes and
// the keeper driven only through the joystick: a garden restored with three shrunk ants draws three
// customers, who walk to its queue and are handed the ants oldest first; the first one done takes the
// stand's only hat; they pay (at the reception once the keeper has stood at its point, or on the spot
// without it), their coins fly out, the keeper walks over every coin, and the money rises by exactly
// the three ants' prices plus the hat's. Nothing is credited before the coins are collected.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Joystick.h"
#include "game/shop/CustomerFixture.h"
#include "game/support/DiskSceneFixture.h"
#include "shop/AccessoriesStand.h"
#include "shop/CustomerController.h"
#include "shop/CustomersManager.h"
#include "shop/PickableCoin.h"
#include "shop/Reception.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "support/KeeperRig.h"
#include "support/TempDir.h"

namespace game::test {
namespace {

constexpr int32_t kAntPrice = 10;
constexpr int32_t kHatPrice = 4;

// The parameter: whether the game uses the reception.
class CustomerScenario : public DiskSceneFixture, public ::testing::WithParamInterface<bool> {
 protected:
  CustomerScenario() : DiskSceneFixture("keeper-customer-scenario") {
    WriteCustomerAssets(root);
    Write("data/GameSettings.json", std::string(R"({"$type": "GameSettings", "Levels": ["@data/Level1.json"],
              "UseReception": )") + (GetParam() ? "true" : "false") +
                                        R"(,
              "AnimalsData": {"$type": "AnimalEntryData", "Animals": [
                {"Type": "Ant", "ShopTemplate": "@scenes/templates/ShrunkAnt.json",
                 "AnimalData": {"Level": 1, "Health": 1, "MassScale": 1.0, "Price": 10}}]},
              "RopesData": {"$type": "RopesData"},
              "XpSystem": {"$type": "ExperienceLevelsData", "LevelMaxXP": [10, 30]}})");
    Write("data/Level1.json", R"({"$type": "LevelData", "MissionsData": {"$type": "LevelMissionsData"},
              "AreasData": [{"AreaType": "Area1", "SpawnCount": 0, "AnimalType": "Ant", "RespawnInSec": 5}]})");
    Write("data/OpenGarden.json", R"({"$type": "VoidEventChannelSO"})");
    Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
    // A shrunk ant runs to its customer at 10 m/s and follows it at 5 m/s.
    Write(
        "scenes/templates/ShrunkAnt.json",
        R"({"$template": "ShrunkAnt", "root": {"id": "root", "name": "ShrunkAnt", "layer": 8, "components": [
              {"$type": "SphereCollider", "radius": 0.3, "isTrigger": true},
              {"$type": "TwMoveWithCurve", "toDisableOnFinish": false, "speed": 2},
              {"$type": "MovementController", "_minDistanceToDestination": 0.5},
              {"$type": "ShrinkedAnimal", "_delayStartCollect": 0.2, "_speedMovementCollected": 0.2,
               "_speedRotationCollected": 10, "_speedMovementFollow": 0.1, "_speedRotationFollow": 10}]}})");
    // North is +z. Customers enter at the south edge and leave at the north edge; the garden is west,
    // the stand east, the reception north of the garden's queue; the keeper starts in the north-east.
    for (const auto& [path, text] : test_support::KeeperRigFiles()) Write(path, text);
    Write("scenes/Shop.json", R"({"$scene": "Shop", "objects": [
        {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
         "characterMovement": "#keeper", "savingCooldown": 0, )" +
                                  test_support::KeeperRigReferences({.movement = false}) + R"(}]},
        {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
         "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
        {"id": "data", "name": "DataManager",
         "components": [{"$type": "DataManager", "_gameSettings": "@data/GameSettings.json"}]},
        {"id": "levels", "name": "LevelManager", "components": [{"$type": "LevelManager", "level": "#level",
         "keyLevel": "levelIndex", "keyLevelCompleted": "levelCompleted"}]},
        {"id": "joystick", "name": "Joystick", "components": [{"$type": "Joystick"}]},
        {"id": "floor", "name": "Floor", "components": [{"$type": "NavSurface", "size": [40, 0, 40]}]},
        {"id": "keeper", "name": "Keeper", "position": [6, 0, 6], "components": [
           {"$type": "CharacterController", "center": [0, 1, 0]},
           {"$type": "CharacterMovement", "joystick": "#joystick", "movementSpeed": 0.1}]},
        {"id": "customers", "name": "Customers", "components": [
           {"$type": "CustomersManager", "_objectPooler": "#customers", "_isSpawnBrainEnabled": true,
            "_animalAddedShrinkedAreaAndNotTakenChannel": "@data/AnimalPlaced.json",
            "_spawnRandomCustomerChance": 0},
           {"$type": "ObjectPool", "prefab": "@scenes/templates/Customer.json", "size": 4}]},
        {"id": "zones", "name": "Zones", "components": [{"$type": "VoidChannelEventListener",
         "_channel": "@data/OpenGarden.json",
         "OnEventRaised": [{"target": "#garden:ShrinkedArea", "call": "InitOnEnable"}]}]},
        {"id": "reception", "name": "Reception", "position": [0, 0, 8], "components": [
           {"$type": "Reception", "_queue": "#receptionQueue", "_interactionPoint": "#receptionPoint",
            "_cameraFollow": "#reception"}],
         "children": [
           {"id": "receptionQueue", "name": "ReceptionQueue", "position": [0, 0, -3], "components": [
              {"$type": "CustomersQueue", "_isLineQueue": true, "_distanceInQueue": 1, "_angleQueue": [0, 0, -1]}]},
           {"id": "receptionPoint", "name": "ReceptionPoint", "position": [4, 0, 0], "components": [
              {"$type": "BoxCollider", "isTrigger": true, "size": [1.5, 2, 1.5], "center": [0, 1, 0]},
              {"$type": "PlayerInteractionPoint", "duration": 0.5, "_useFillImage": false}]}]},
        {"id": "level", "name": "Level1", "components": [{"$type": "Level", "_posCustomerSpawn": "#entrance",
           "_posCustomerExit": "#exit", "_shrinkedAreas": ["#garden"], "_accessoriesStands": ["#stand"]}],
         "children": [
           {"id": "entrance", "name": "Entrance", "position": [0, 0, -15]},
           {"id": "exit", "name": "Exit", "position": [0, 0, 16]},
           {"id": "garden", "name": "Garden", "position": [-6, 0, 0], "components": [
              {"$type": "ShrinkedArea", "_animalAreaType": "Area1", "_capacity": 3, "_posAnimalSpawn": "#gardenSpot",
               "_spawnRadius": 0.5, "_queue": "#gardenQueue", "_keySavingIndex": "1", "_keySavingAnimalsCount": "count",
               "_animalAddedAndNotTakenChannel": "@data/AnimalPlaced.json"}],
            "children": [
              {"id": "gardenSpot", "name": "GardenSpot", "position": [0, 0, 1]},
              {"id": "gardenQueue", "name": "GardenQueue", "position": [0, 0, -2], "components": [
                 {"$type": "CustomersQueue", "_isLineQueue": true, "_distanceInQueue": 1, "_angleQueue": [0, 0, -1]}]}]},
           {"id": "stand", "name": "Stand", "position": [10, 0, -6], "components": [
              {"$type": "AccessoriesStand", "_area": "Area1", "_pricePerItem": 4, "_capacity": 1,
               "_objectPooler": "#stand", "_spawnPoints": ["#standSlot"], "_posInteraction": "#standSpot",
               "_interactionPoint": "#standRefill"},
              {"$type": "ObjectPool", "prefab": "@scenes/templates/Hat.json", "size": 1}],
            "children": [
              {"id": "standSlot", "name": "Slot", "position": [0, 1, 0]},
              {"id": "standSpot", "name": "CustomerSpot", "position": [-1.5, 0, 0]},
              {"id": "standRefill", "name": "RefillPoint", "position": [1.5, 0, 0], "components": [
                 {"$type": "BoxCollider", "isTrigger": true, "size": [1, 2, 1], "center": [0, 1, 0]},
                 {"$type": "PlayerInteractionPoint", "duration": 0.5, "_useFillImage": false}]}]}]},)" +
                                  test_support::KeeperRigObjects({.movement = false}) + R"(
      ]})");
    UseDiskAssets(false);
    savedData.Save("_shrinkedArea11_count",
                   int32_t{3});  // the garden held three ants when the game was saved
  }

  // Steps until `done` holds or `maxSteps` ran, watching the handovers.
  template <class F>
  bool StepUntil(F done, int maxSteps) {
    for (int i = 0; i < maxSteps && !done(); ++i) {
      scene.AdvanceFixedSteps(1);
      Watch();
    }
    return done();
  }

  // Records each first handover of a creature to one of the shop's customers, in order.
  void Watch() {
    for (CustomerController* customer : scene.FindComponents<CustomerController>()) {
      ShrinkedAnimal* animal = customer->PurchasedAnimal();
      if (!animal) continue;
      if (std::find(served.begin(), served.end(), animal) == served.end()) {
        served.push_back(animal);
        buyers.push_back(customer);
      }
    }
  }

  engine::Vec3 Keeper() { return scene.FindObject("Keeper")->GetTransform().Position(); }

  // Steers the keeper with the joystick until he stands within `tolerance` metres of `target` (seen
  // from above) or `reached` holds.
  template <class F>
  bool SteerTo(const engine::Vec3& target, float tolerance, F reached, int maxSteps = 600) {
    engine::Joystick& joystick = Only<engine::Joystick>();
    for (int i = 0; i < maxSteps; ++i) {
      const engine::Vec3 p = Keeper();
      const engine::Vec2 d(target.x - p.x, target.z - p.z);
      const float distance = glm::length(d);
      if (reached() || distance <= tolerance) {
        joystick.SetAxes(0, 0);
        return true;
      }
      joystick.SetAxes(d.x / distance, d.y / distance);
      scene.AdvanceFixedSteps(1);
      Watch();
    }
    joystick.SetAxes(0, 0);
    return false;
  }

  std::vector<PickableCoin*> CoinsOnTheGround() const {
    std::vector<PickableCoin*> out;
    for (PickableCoin* coin : scene.FindComponents<PickableCoin>()) {
      if (!coin->IsMovingTowardsTarget()) out.push_back(coin);
    }
    return out;
  }

  std::vector<ShrinkedAnimal*> served;
  std::vector<CustomerController*> buyers;
};

TEST_P(CustomerScenario, ThreeCustomersBuyFromAGardenAndPayInCoins) {
  const bool useReception = GetParam();
  engine::Diagnostics d;
  ASSERT_TRUE(engine::LoadSceneByName(scene, *gameAssets, "Shop", d)) << d.Format();
  ASSERT_TRUE(d.Ok()) << d.Format();
  scene.AdvanceFixedSteps(1);  // start-up
  engine::DataAsset* open = gameAssets->LoadAsset("data/OpenGarden.json", d);
  ASSERT_TRUE(open);
  static_cast<VoidEventChannelSO*>(open)->RaiseEvent();

  ShrinkedArea& garden = Only<ShrinkedArea>();
  CustomersManager& customers = Only<CustomersManager>();
  AccessoriesStand& stand = Only<AccessoriesStand>();
  Tidewell::TwGameCurrency& money = Only<Tidewell::TwGameCurrency>();
  auto* sold = static_cast<AnimalTypeChannelSO*>(gameAssets->LoadAsset("data/AnimalSold.json", d));
  ASSERT_TRUE(sold);
  int sales = 0;
  sold->RegisterListener(engine::Callback<AnimalType>::Function([&](AnimalType) { ++sales; }));
  ASSERT_EQ(garden.ShrinkedAnimals().size(), 3u) << "restored from the save";
  const std::vector<ShrinkedAnimal*> oldestFirst = {garden.ShrinkedAnimals()[0].Get(),
                                                    garden.ShrinkedAnimals()[1].Get(),
                                                    garden.ShrinkedAnimals()[2].Get()};
  ASSERT_EQ(stand.RemainingItems(), 1);
  EXPECT_EQ(Only<Reception>().Object().ActiveSelf(), useReception);

  // Three customers come (few customers: no draws), queue and are served one creature per second.
  ASSERT_TRUE(StepUntil([&] { return served.size() == 3; }, 1500)) << served.size() << " served";
  EXPECT_EQ(customers.Customers().size(), 3u);
  EXPECT_EQ(served, oldestFirst) << "the oldest creature goes to the first waiting customer";

  if (useReception) {
    // Everyone waits at the reception before the keeper walks up; standing at its point serves them all.
    ASSERT_TRUE(StepUntil(
        [&] {
          return std::all_of(buyers.begin(), buyers.end(), [](CustomerController* c) {
            return c->CurrentState() == CustomerState::WaitingToPay;
          });
        },
        1500));
    EXPECT_EQ(money.CurrentFullAmount(), 0) << "a bill is never credited directly";
    const engine::Vec3 point =
        scene.FindObject("Reception")->GetTransform().Position() + engine::Vec3(4, 0, 0);
    ASSERT_TRUE(SteerTo(point, 0.15f, [] { return false; }));
    ASSERT_TRUE(StepUntil(
        [&] {
          return std::none_of(buyers.begin(), buyers.end(), [](CustomerController* c) {
            return c->CurrentState() == CustomerState::WaitingToPay;
          });
        },
        100))
        << "served at the reception";
  }

  // Every payment's coins are out once all three have left the shop.
  ASSERT_TRUE(StepUntil(
      [&] {
        return std::all_of(buyers.begin(), buyers.end(), [](CustomerController* c) {
          return !c->Object().ActiveSelf() || c->CurrentState() == CustomerState::Leaving;
        });
      },
      2000));
  scene.AdvanceSeconds(1);  // the last coins land
  EXPECT_EQ(sales, 3);
  EXPECT_EQ(stand.RemainingItems(), 0) << "one customer took the hat";
  EXPECT_EQ(money.CurrentFullAmount(), 0) << "money comes only from collected coins";
  const size_t coins = CoinsOnTheGround().size();
  EXPECT_EQ(coins, useReception ? 6u : 8u) << "two coins per payment";

  // The keeper walks over every coin, nearest first.
  for (int guard = 0; guard < 20; ++guard) {
    std::vector<PickableCoin*> left = CoinsOnTheGround();
    if (left.empty()) break;
    const engine::Vec3 at = Keeper();
    PickableCoin* next = *std::min_element(left.begin(), left.end(), [&](PickableCoin* a, PickableCoin* b) {
      return glm::distance(a->GetTransform().Position(), at) <
             glm::distance(b->GetTransform().Position(), at);
    });
    ASSERT_TRUE(SteerTo(next->GetTransform().Position(), 0.05f,
                        [&] { return !next->Object().ActiveSelf() || next->IsMovingTowardsTarget(); }));
  }
  scene.AdvanceSeconds(0.5);  // the last coin's flight and its crediting
  EXPECT_TRUE(CoinsOnTheGround().empty());
  EXPECT_EQ(money.CurrentAmount(), 3 * kAntPrice + kHatPrice);
}

INSTANTIATE_TEST_SUITE_P(PaymentModes, CustomerScenario, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& mode) {
                           return mode.param ? std::string("AtTheReception") : std::string("OnTheSpot");
                         });

}  // namespace
}  // namespace game::test
