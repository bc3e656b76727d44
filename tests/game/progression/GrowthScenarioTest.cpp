// Growing the shop end to end on a scene loaded from disk, real trigger volumes and an SQLite save,
// driven through the joystick (and, where the player presses a menu button, through that button):
// the keeper stands on a pad that takes the price in steps and opens a second garden; two ants he
// carries are placed in the first garden and fill the first zone's milestone (the game counts
// placements); standing on the zone's upgrade pad upgrades it; the milestone's XP makes a level-up;
// closing the popup reveals the zone's item and the level's two items one after another; standing on
// the keeper's station opens its menu, where a rope upgrade is bought for money, and standing on the
// machine's station opens its menu, where the ant's yield is upgraded for a rewarded video; after a
// save and a reload every bought and revealed thing is still there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "catching/CharacterWeapon.h"
#include "core/EventChannels.h"
#include "core/TwGameCurrency.h"
#include "engine/core/Scene.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Joystick.h"
#include "engine/services/AdsSdk.h"
#include "engine/services/SqliteSaveStore.h"
#include "engine/ui/Button.h"
#include "game/support/DiskSceneFixture.h"
#include "progression/ExperienceSystem.h"
#include "progression/LevelUpPopup.h"
#include "progression/MilestoneDisplay.h"
#include "progression/PurchasableArea.h"
#include "progression/UnlockManager.h"
#include "progression/Zone.h"
#include "shop/CharacterStack.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "support/KeeperRig.h"
#include "support/TempDir.h"

namespace game::test {
namespace {

// Fixture whose constructor writes the whole game to disk as JSON (settings, upgrade ladders,
// event channels, an ant template and one scene), so the test reaches the components through the
// same loading path as a real scene. The numbers in these files are tied to the checks in the
// test: changing a price, a threshold or a position here means working out the expected values
// there again.
class GrowthScenario : public DiskSceneFixture {
 protected:
  GrowthScenario() : DiskSceneFixture("keeper-growth-scenario") {
    // CountAnimalsWhenPlacing is what lets two placed ants fill the zone's milestone without a
    // sale. LevelMaxXP starts at 10, exactly the XpReward of the zone's first milestone, so one
    // zone upgrade gives one level-up. The second threshold of 30 stays out of reach.
    Write("data/GameSettings.json",
          R"({"$type": "GameSettings", "Levels": ["@data/Level1.json"], "CountAnimalsWhenPlacing": true,
              "Weapons": ["@data/Reel.json"],
              "AnimalsData": {"$type": "AnimalEntryData", "Animals": [
                {"Type": "Ant", "ShopTemplate": "@scenes/templates/ShrunkAnt.json", "TypeRare": "AntRare",
                 "AnimalData": {"Level": 1, "Health": 1, "MassScale": 1.0, "Price": 5},
                 "ShrinkDuration": 0.4, "ShrinkUpgrades": "@data/AntYield.json"}]},
              "RopesData": {"$type": "RopesData"},
              "XpSystem": {"$type": "ExperienceLevelsData", "LevelMaxXP": [10, 30]}})");
    Write("data/Reel.json", R"({"$type": "WeaponData", "WeaponId": "reel"})");
    // The next yield step costs 5000, while the keeper starts with 1000 and has 600 left by then.
    // Money therefore cannot pay for it, and a yield of 2 in step 6 can only come from the
    // rewarded video.
    Write("data/AntYield.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
              {"Level": 0, "Cost": 0, "Value": 1, "IsLockedByLevel": false, "LevelLock": 0},
              {"Level": 1, "Cost": 5000, "Value": 2, "IsLockedByLevel": false, "LevelLock": 0},
              {"Level": 2, "Cost": 9000, "Value": 3, "IsLockedByLevel": false, "LevelLock": 0}]}})");
    // This ladder starts at Level 1, not 0 as the ant's does. Its first rung is free and gives the
    // 3 ropes expected before the purchase; the next costs 300 and gives 4.
    Write("data/Ropes.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
              {"Level": 1, "Cost": 0, "Value": 3, "IsLockedByLevel": false, "LevelLock": 0},
              {"Level": 2, "Cost": 300, "Value": 4, "IsLockedByLevel": false, "LevelLock": 0},
              {"Level": 3, "Cost": 600, "Value": 5, "IsLockedByLevel": false, "LevelLock": 0}]}})");
    // A single rung with Value 4, so the two ants of step 2 fit on the stack without an upgrade.
    Write("data/StackLadder.json", R"({"$type": "UpgradeLevelsDataSO", "UpgradeLevels": {"levels": [
              {"Level": 0, "Cost": 0, "Value": 4, "IsLockedByLevel": false, "LevelLock": 0}]}})");
    Write("data/Level1.json", R"({"$type": "LevelData", "MissionsData": {"$type": "LevelMissionsData"},
              "AreasData": [{"AreaType": "Area1", "SpawnCount": 1, "AnimalType": "Ant", "RespawnInSec": 5}]})");
    // Each channel is its own file, and sender and receiver meet by naming the same path. The
    // Starter object listens to this one, and StartUp raises it.
    Write("data/StartAreas.json", R"({"$type": "VoidEventChannelSO"})");
    Write("data/ReachedTarget.json", R"({"$type": "DraggableItemEventChannelSO"})");
    Write("data/HealthEmpty.json", R"({"$type": "DraggableItemEventChannelSO"})");
    Write("data/StartDrag.json", R"({"$type": "DraggableItemEventChannelSO"})");
    // Named by the currency, both menu items and both stations, so they share one channel for
    // changes of money.
    Write("data/MoneyChanged.json", R"({"$type": "VoidEventChannelSO"})");
    // Both gardens and the zone name this channel, which is how a placement in a garden reaches
    // the zone's counter. Placed and Sold have the same type, so swapping the two paths in the
    // scene would still fit the types but break the count.
    Write("data/Placed.json", R"({"$type": "AnimalTypeChannelSO"})");
    Write("data/Sold.json", R"({"$type": "AnimalTypeChannelSO"})");
    // Shared by the Level and the ExperienceSystem, which both name it as their level-initialized
    // channel.
    Write("data/LevelReady.json", R"({"$type": "IntEventChannelSO"})");
    // The ant needs its ShrinkedAnimal component here, because the test works with the spawned
    // object through that type. GameSettings names this path as the Ant's ShopTemplate, so the two
    // must stay in step.
    Write(
        "scenes/templates/ShrunkAnt.json",
        R"({"$template": "ShrunkAnt", "root": {"id": "root", "name": "ShrunkAnt", "layer": 8, "components": [
              {"$type": "SphereCollider", "radius": 0.3, "isTrigger": true},
              {"$type": "TwMoveWithCurve", "toDisableOnFinish": false, "speed": 4},
              {"$type": "ShrinkedAnimal"}]}})");
    // The keeper starts at the origin; the pad 4 m north, the second garden west of it (closed), the
    // first garden 6 m east, the zone's upgrade pad 5 m south of that garden. Children are local.
    for (const auto& [path, text] : test_support::KeeperRigFiles()) Write(path, text);
    // The scene text is joined from raw strings and fragments of the keeper rig. Each fragment
    // follows a comma, so an empty one would leave invalid JSON. The rig's weapon, movement and
    // stack are switched off because the keeper object below declares its own, and GameManager
    // points at "#keeper" for them. Saved things need distinct keys: the two gardens share the
    // count key and differ only in _keySavingIndex, "1" and "2". Space and Shelf are listed under
    // Level 2 in the order in which step 4 expects them to appear.
    Write("scenes/Growth.json",
          R"({"$scene": "Growth", "objects": [
        {"id": "gm", "name": "GameManager", "components": [{"$type": "GameManager", "money": "#money",
         "_characterStack": "#keeper", "characterMovement": "#keeper", "characterWeapon": "#keeper",
         "savingCooldown": 0, )" +
              test_support::KeeperRigReferences({.weapon = false, .movement = false, .stack = false}) +
              R"(}]},
        {"id": "money", "name": "Money", "components": [{"$type": "TwGameCurrency", "savingKey": "money",
         "initialAmount": 1000, "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
        {"id": "data", "name": "DataManager",
         "components": [{"$type": "DataManager", "_gameSettings": "@data/GameSettings.json"}]},
        {"id": "levels", "name": "LevelManager", "components": [{"$type": "LevelManager", "level": "#level",
         "keyLevel": "levelIndex", "keyLevelCompleted": "levelCompleted"}]},
        {"id": "xp", "name": "Experience", "components": [{"$type": "ExperienceSystem", "_keyXpSaving": "xp",
         "_onLevelInitializedChannel": "@data/LevelReady.json"}]},
        {"id": "ads", "name": "Ads", "components": [{"$type": "AdsManager"}]},
        {"id": "unlocks", "name": "UnlockManager", "components": [{"$type": "UnlockManager",
         "_delayEnable": 0.3, "_durationUnlock": 0.3}]},
        {"id": "popup", "name": "LevelUpPopup", "components": [{"$type": "LevelUpPopup", "_parentCanvas": "#canvas"}]},
        {"id": "canvas", "name": "PopupCanvas", "active": false, "children": [
           {"id": "close", "name": "Close", "components": [{"$type": "Button",
            "onClick": [{"target": "#popup:LevelUpPopup", "call": "Hide"}]}]}]},
        {"id": "machine", "name": "ShrinkMachine", "position": [0, 0, -20], "components": [
           {"$type": "ShrinkManager", "_keySavingCurrentAnimals": "machinePen", "_keySavingQueue": "machineQueue",
            "_keySavingUpgrades": "machineYields", "_posAnimalSpawn": "#pen",
            "_draggableReachedTargetChannel": "@data/ReachedTarget.json"}],
         "children": [{"id": "pen", "name": "Pen", "position": [0, 0, 4]}]},
        {"id": "keeperMenu", "name": "KeeperMenu", "components": [{"$type": "CharacterUpgradeMenu",
         "_parentMenu": "#keeperPanel", "_ropeAmountUpgrade": "#ropes"}]},
        {"id": "keeperPanel", "name": "KeeperPanel", "active": false, "children": [
           {"id": "ropes", "name": "Ropes", "components": [{"$type": "CharacterUpgradeButton",
            "_upgradeType": "RopesAmount", "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
           {"id": "buyRopes", "name": "BuyRopes", "components": [{"$type": "Button",
            "onClick": [{"target": "#ropes:CharacterUpgradeButton", "call": "OnUpgradeClick"}]}]}]},
        {"id": "machineMenu", "name": "MachineMenu", "components": [{"$type": "ShrinkUpgradeMenu",
         "_parentMenu": "#machinePanel", "_antUpgrade": "#antYield"}]},
        {"id": "machinePanel", "name": "MachinePanel", "active": false, "children": [
           {"id": "antYield", "name": "AntYield", "components": [{"$type": "ShrinkUpgradeAnimalItem",
            "_animalType": "Ant", "_currencyChangedChannel": "@data/MoneyChanged.json"}]},
           {"id": "watchAntAd", "name": "WatchAntAd", "components": [{"$type": "Button",
            "onClick": [{"target": "#antYield:ShrinkUpgradeAnimalItem", "call": "OnWatchAdClick"}]}]}]},
        {"id": "joystick", "name": "Joystick", "components": [{"$type": "Joystick"}]},
        {"id": "keeper", "name": "Keeper", "components": [
           {"$type": "CharacterController", "center": [0, 1, 0]},
           {"$type": "CharacterMovement", "joystick": "#joystick", "movementSpeed": 0.1},
           {"$type": "CharacterStack", "_parentStack": "#column", "_posCurve": "#stackCurve",
            "_stackAmountUpgradeLevels": "@data/StackLadder.json", "_keySavingStackingLevel": "stackLevel"},
           {"$type": "CharacterWeapon", "_ropeAmountUpgradeLevels": "@data/Ropes.json",
            "keyWeaponSaving": "weapon", "_keyRopesAmountLevel": "ropesLevel",
            "_healthEmptyChannel": "@data/HealthEmpty.json", "_startDragChannel": "@data/StartDrag.json"}],
         "children": [{"id": "column", "name": "Column", "position": [0, 2, 0]},
                      {"id": "stackCurve", "name": "StackCurve", "position": [0, 4, 0]}]},
        {"id": "starter", "name": "Starter", "components": [{"$type": "VoidChannelEventListener",
         "_channel": "@data/StartAreas.json",
         "OnEventRaised": [{"target": "#pad:PurchasableArea", "call": "Init"},
                           {"target": "#keeperStation:CharacterUpgradeArea", "call": "SetEnabled", "arg": true},
                           {"target": "#machineStation:ShrinkMachineUpgradeArea", "call": "SetEnabled", "arg": true}]}]},
        {"id": "level", "name": "Level1", "components": [{"$type": "Level", "_shrinkedAreas": ["#garden", "#garden2"],
          "_zones": ["#zone"], "_onPlayerLevelInitializedChannel": "@data/LevelReady.json",
          "_levelUnlocks": [{"Level": 2, "Unlocks": [{"UnlockType": "Space", "ToUnlock": "#space"},
                                                     {"UnlockType": "MerchStand", "ToUnlock": "#shelf"}]}]}],
         "children": [
           {"id": "garden", "name": "Garden", "position": [6, 0, 0], "components": [
              {"$type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3], "center": [0, 1, 0]},
              {"$type": "ShrinkedArea", "_animalAreaType": "Area1", "_posAnimalSpawn": "#gardenSpot",
               "_spawnRadius": 0.5, "_delayEnableCollider": 0.1, "_keySavingIndex": "1",
               "_keySavingAnimalsCount": "count", "_onAnimalPlacedChannel": "@data/Placed.json"}],
            "children": [{"id": "gardenSpot", "name": "GardenSpot", "position": [0, 0, 0]}]},
           {"id": "garden2", "name": "Garden2", "active": false, "position": [-6, 0, 4], "components": [
              {"$type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3], "center": [0, 1, 0]},
              {"$type": "ShrinkedArea", "_animalAreaType": "Area1", "_posAnimalSpawn": "#garden2Spot", "_spawnRadius": 0.5,
               "_delayEnableCollider": 0.1, "_keySavingIndex": "2", "_keySavingAnimalsCount": "count",
               "_onAnimalPlacedChannel": "@data/Placed.json"}],
            "children": [{"id": "garden2Spot", "name": "Garden2Spot", "position": [0, 0, 0]}]},
           {"id": "pad", "name": "Garden2Pad", "position": [0, 0, 4], "components": [
              {"$type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
              {"$type": "PurchasableArea", "_startsDisabled": false, "_price": 100,
               "_paymentPrecentageOfPrice": 0.1, "_delayBetweenPay": 0.05, "_objEnableOnPurchase": "#garden2",
               "_delayEnableOnPurchase": 0.2, "_parentLocked": "#padLocked", "_parentPurchasable": "#padPrice",
               "_keySavingId": "garden2", "_keySavingRemainingPrice": "_price", "_keySavingState": "_state",
               "Purchased": [{"target": "#garden2:ShrinkedArea", "call": "InitOnEnable"}]}],
            "children": [{"id": "padLocked", "name": "Locked"}, {"id": "padPrice", "name": "Price"}]},
           {"id": "zone", "name": "Zone1", "components": [{"$type": "Zone", "_areaType": "Area1",
              "_milestones": [{"SellAmount": 2, "XpReward": 10, "ToUnlock": "#stand"}, {"SellAmount": 5, "XpReward": 20}],
              "_milestoneDisplay": "#display", "_firstShrinkedArea": "#garden",
              "_keySavingCounter": "zoneCounter1", "_keyLevel": "zoneLevel1",
              "_onAnimalSellChannel": "@data/Sold.json", "_onAnimalPlacedChannel": "@data/Placed.json"}]},
           {"id": "display", "name": "Display", "position": [6, 0, -5], "components": [{"$type": "MilestoneDisplay",
              "_zone": "#zone", "_playerInteractionPoint": "#upgradePad", "_objParent": "#displayParent",
              "_objParentUpgrade": "#displayUpgrade", "_objParentMilestone": "#displayMilestone",
              "_objUpgradeInteractPoint": "#upgradePad", "_delayEnable": 0.2}],
            "children": [{"id": "displayParent", "name": "Parent", "children": [
               {"id": "displayMilestone", "name": "Milestone"},
               {"id": "displayUpgrade", "name": "Upgrade", "children": [
                  {"id": "upgradePad", "name": "UpgradePad", "components": [
                     {"$type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
                     {"$type": "PlayerInteractionPoint", "duration": 0.5}]}]}]}]},
           {"id": "stand", "name": "Stand", "position": [9, 0, 0], "components": [{"$type": "ZoneUnlockItem",
              "UnlockType": "FoodStand"}]},
           {"id": "keeperStation", "name": "KeeperStation", "position": [0, 0, -5], "components": [
              {"$type": "CharacterUpgradeArea", "_interactionPoint": "#keeperPoint",
               "_moneyChangedChannel": "@data/MoneyChanged.json"}],
            "children": [{"id": "keeperPoint", "name": "KeeperPoint", "components": [
               {"$type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
               {"$type": "PlayerInteractionPoint", "duration": 0.5}]}]},
           {"id": "machineStation", "name": "MachineStation", "position": [-6, 0, -5], "components": [
              {"$type": "ShrinkMachineUpgradeArea", "_interactionPoint": "#machinePoint",
               "_moneyChangedChannel": "@data/MoneyChanged.json"}],
            "children": [{"id": "machinePoint", "name": "MachinePoint", "components": [
               {"$type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0]},
               {"$type": "PlayerInteractionPoint", "duration": 0.5}]}]},
           {"id": "space", "name": "Space", "active": false, "position": [0, 0, 9]},
           {"id": "shelf", "name": "Shelf", "active": false, "position": [3, 0, 9]}]},)" +
              test_support::KeeperRigObjects({.weapon = false, .movement = false, .stack = false}) + R"(
      ]})");
    // Comes after the last Write, so the files exist by the time the fixture turns to the assets
    // on disk.
    UseDiskAssets();
    // The ads member is already constructed here, since members are initialized before the
    // constructor body runs. The scene gets its address, not an object of its own.
    scene.MutableServices().ads = &ads;
  }

  // Finds a component through its object's name, for types the scene holds more than once, such as
  // ShrinkedArea (Garden and Garden2) and Button (Close, BuyRopes and WatchAntAd). The name must
  // be that of the object in the scene file, not its id: "Close", not "close". The object has to
  // exist and carry a T.
  template <class T>
  T& Named(const std::string& name) {
    engine::SceneObject* object = scene.FindObject(name);
    EXPECT_NE(object, nullptr) << name;
    T* component = object->GetComponent<T>();
    EXPECT_NE(component, nullptr) << name;
    return *component;
  }

  // The game's first frame, then the scene event that sets up the level's pads and switches both
  // upgrade stations on (through their own SetEnabled, called by the event's response list).
  void StartUp() {
    // Gives the scene's objects one step before the event goes out. This holds after a reload too,
    // where the freshly loaded pad and stations need the same set-up again.
    scene.AdvanceFixedSteps(1);
    // The path must match Starter's _channel. Raising it makes three calls: Init on the pad, and
    // SetEnabled with true on the keeper's and the machine's stations.
    Asset<VoidEventChannelSO>("data/StartAreas.json").RaiseEvent();
  }

  // Holds the stick until `arrived`, then lets go.
  template <class F>
  bool Walk(float x, float y, F arrived) {
    // The stick's y axis moves the keeper along world z: Walk(0, 1, ...) goes north, towards
    // larger z. The keeper can pass the target a little before the stick is released, so `arrived`
    // should test with >= or <= and not for an exact position.
    engine::Joystick& joystick = Only<engine::Joystick>();
    joystick.SetAxes(x, y);
    // Gives up after 2000 steps. The result is kept rather than returned at once, so that the
    // stick is released on failure as well.
    const bool ok = StepUntil(arrived, 2000);
    joystick.SetAxes(0, 0);
    // One step with the stick at zero, so the movement sees the release before the caller goes on.
    scene.AdvanceFixedSteps(1);
    return ok;
  }

  // True only if the object and its parents are active, which matters for nested ones: UpgradePad
  // depends on its Upgrade and Parent objects. The name must exist in the scene. Inactive objects
  // are looked up as well, as with Garden2 before it is bought.
  bool Shown(const std::string& name) { return scene.FindObject(name)->ActiveInHierarchy(); }

  // The reward arrives within the call that shows the video, so step 6 can check the new yield
  // straight after the click, with no steps in between.
  engine::ScriptedAds ads{engine::ScriptedAdsMode::RewardAtOnce};
};

// One long test, because each step starts from what the last one left: the keeper's position, the
// money, the zone's counter. The route is pad, first garden, zone's upgrade pad, keeper's station,
// machine's station, in straight lines along one axis. ASSERT marks what later steps build on;
// EXPECT marks results that can fail without making the rest meaningless.
TEST_F(GrowthScenario, PadZoneUpgradeLevelUpRevealsAndUpgradesSurviveAReload) {
  engine::Diagnostics d;
  ASSERT_TRUE(engine::LoadSceneByName(scene, *gameAssets, "Growth", d)) << d.Format();
  // Checked apart from the return value, so a load that returns true but leaves problems in the
  // diagnostics also stops the test here.
  ASSERT_TRUE(d.Ok()) << d.Format();
  StartUp();
  // These references point into the scene as first loaded. They must not be used after the reload
  // in step 7, which is why the components are fetched again there.
  Tidewell::TwGameCurrency& money = Only<Tidewell::TwGameCurrency>();
  PurchasableArea& pad = Only<PurchasableArea>();
  Zone& zone = Only<Zone>();
  ShrinkedArea& garden = Named<ShrinkedArea>("Garden");
  ExperienceSystem& experience = Only<ExperienceSystem>();
  CharacterStack& stack = Only<CharacterStack>();
  ASSERT_EQ(money.CurrentAmount(), 1000);
  ASSERT_EQ(pad.CurrentState(), PurchableAreaState::Purchasable);
  // The step is a share of the full price: 100 * 0.1 = 10, so the pad needs ten payments.
  ASSERT_EQ(pad.PaymentStep(), 10);
  ASSERT_TRUE(zone.IsInitialized());
  ASSERT_EQ(experience.CurrentLevel(), 1);
  EXPECT_FALSE(Shown("Garden2")) << "closed until bought";
  // Unlike Garden2, Space and Shelf, the Stand is not marked inactive in the scene file. This
  // checks that the running game hides it at the start.
  EXPECT_FALSE(Shown("Stand")) << "the zone's item waits for its milestone";
  EXPECT_FALSE(Shown("Space"));
  EXPECT_FALSE(Shown("Shelf"));

  // 1. North onto the pad: it takes the price step by step, then opens the second garden.
  std::vector<int32_t> prices;
  // The pad's box is 2 m deep around z = 4, so it begins at z = 3 and the keeper may already be
  // paying during the last metre of this walk.
  ASSERT_TRUE(Walk(0, 1, [&] { return KeeperPosition().z >= 4.0f; }));
  ASSERT_TRUE(StepUntil(
      [&] {
        // Runs once per check and records a price only when it differs from the last one, so steps
        // spent waiting between payments add nothing.
        if (prices.empty() || prices.back() != pad.RemainingPrice()) prices.push_back(pad.RemainingPrice());
        return pad.CurrentState() == PurchableAreaState::Purchased;
      },
      500));
  // Asks for five values and not ten, because payments made before the sampling began are missing
  // from the list.
  EXPECT_GE(prices.size(), 5u) << "paid in several steps, not at once";
  // Neighbouring entries already differ, so what this rules out is a remaining price that goes up
  // again.
  for (size_t i = 0; i + 1 < prices.size(); ++i) EXPECT_LT(prices[i + 1], prices[i]);
  // The full price and no more: 1000 - 100 = 900.
  EXPECT_EQ(money.CurrentAmount(), 900);
  EXPECT_TRUE(Shown("Garden2"));

  // 2. Two ants on the keeper's stack (the machine's output), carried into the first garden: each
  //    placement counts for the zone, whose milestone of 2 is then full.
  for (int i = 0; i < 2; ++i) {
    // Spawned directly, so the test needs no catching and no shrinking time. Init gives the ant
    // its type before the stack receives it.
    ShrinkedAnimal* ant =
        ShrinkManager::SpawnSingle(scene, AnimalType::Ant, KeeperPosition(), engine::Quat(1, 0, 0, 0));
    ASSERT_NE(ant, nullptr);
    ant->Init(AnimalType::Ant, true, false);
    ASSERT_TRUE(stack.AddToStack(ant));
    // Lets time pass between the two ants, so they are not stacked in the same step.
    scene.AdvanceSeconds(0.3);
  }
  ASSERT_TRUE(StepUntil([&] { return stack.Count() == 2; }, 200));
  ASSERT_TRUE(Walk(0, -1, [&] { return KeeperPosition().z <= 0.0f; }));
  ASSERT_TRUE(Walk(1, 0, [&] { return KeeperPosition().x >= 6.0f; }));
  // The first garden's box covers x from 4.5 to 7.5 and z from -1.5 to 1.5. That is why the keeper
  // first returns to z = 0 and only then goes east. Standing still at x = 6 he is inside it while
  // the ants leave the stack.
  ASSERT_TRUE(StepUntil([&] { return garden.ShrinkedAnimals().size() == 2; }, 500));
  EXPECT_EQ(stack.Count(), 0);
  // The counter has "Sell" in its name, but nothing was sold: two placements brought it to the
  // first milestone's SellAmount of 2.
  EXPECT_EQ(zone.CurrentMilestoneSellCounter(), 2);
  EXPECT_TRUE(zone.IsUpgradeAvailable());
  MilestoneDisplay& display = Only<MilestoneDisplay>();
  // The display may follow the zone some steps later, so it is waited for. Its upgrade pad has to
  // be active before the keeper walks there.
  ASSERT_TRUE(StepUntil([&] { return display.IsUpgradeState(); }, 200));
  EXPECT_TRUE(Shown("UpgradePad"));

  // 3. South onto the zone's upgrade pad and stay: the zone upgrades, its XP makes player level 2.
  ASSERT_TRUE(Walk(0, -1, [&] { return KeeperPosition().z <= -5.0f; }));
  // The walk ran straight south from the garden at x = 6, so it ends inside the pad's box, which
  // covers z from -6 to -4. The keeper then stands still, since the interaction point has a
  // duration of 0.5.
  ASSERT_TRUE(StepUntil([&] { return zone.MilestoneIndex() == 1; }, 500));
  // The milestone gives 10 XP, which meets the first threshold of 10 and raises the player from
  // level 1 to level 2.
  ASSERT_TRUE(StepUntil([&] { return experience.CurrentLevel() == 2; }, 200));
  ASSERT_TRUE(StepUntil([&] { return Shown("PopupCanvas"); }, 200));
  EXPECT_EQ(Only<LevelUpPopup>().Level(), 2);
  EXPECT_FALSE(Shown("Stand")) << "revealed only once the popup is closed";
  EXPECT_FALSE(Shown("Space"));

  // 4. The popup's close button: the zone's item, then the level's items, one at a time.
  ASSERT_TRUE(Named<engine::Button>("Close").Click());
  // Checked with no step after the click: the button calls Hide on the popup, and that call alone
  // must close the canvas and get the reveals under way.
  EXPECT_FALSE(Shown("PopupCanvas"));
  UnlockManager& unlocks = Only<UnlockManager>();
  EXPECT_TRUE(unlocks.IsUnlocking());
  const std::vector<std::string> items = {"Stand", "Space", "Shelf"};
  // The value -1 means not seen yet, and it also keeps the first sighting from being overwritten
  // by later ones.
  std::vector<int> appearedAt(items.size(), -1);  // the step at which each item appeared
  int steps = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        // Looks at the items before testing whether the queue has ended, so an item that appears
        // in the very last step is still recorded. Items first seen in the same check get the same
        // number, and the strict comparisons below then fail: 40, 40 is not one at a time, 40, 41
        // is.
        for (size_t i = 0; i < items.size(); ++i) {
          if (appearedAt[i] < 0 && Shown(items[i])) appearedAt[i] = steps;
        }
        ++steps;
        return !unlocks.IsUnlocking();
      },
      1000));
  // Must come before the comparisons: an item that was never shown would still hold -1, and -1 is
  // less than any recorded step, so the order check could pass wrongly.
  for (size_t i = 0; i < items.size(); ++i) ASSERT_GE(appearedAt[i], 0) << items[i] << " was never revealed";
  EXPECT_LT(appearedAt[0], appearedAt[1]) << "the zone's item first, then the level's, one at a time";
  EXPECT_LT(appearedAt[1], appearedAt[2]);
  // The zone's display holds a wait of its own for the level-up, apart from the unlock queue, and
  // it has to end as well before the scenario moves on.
  ASSERT_TRUE(StepUntil([&] { return !display.IsWaitingForFinishingLevelUp(); }, 200));

  // 5. West onto the keeper's station: its menu opens; one more rope for 300 with the buy button.
  CharacterWeapon& weapon = Only<CharacterWeapon>();
  ASSERT_EQ(weapon.GetCurrentRopesAmount(), 3);
  // The panel must be closed before the walk, otherwise its being open afterwards would not show
  // that the station opened it.
  ASSERT_FALSE(Shown("KeeperPanel"));
  // Step 3 left the keeper at about z = -5, the same z as both stations, so walking west is enough
  // for this one at x = 0 and the next at x = -6.
  ASSERT_TRUE(Walk(-1, 0, [&] { return KeeperPosition().x <= 0.0f; }));
  ASSERT_TRUE(StepUntil([&] { return Shown("KeeperPanel"); }, 200))
      << "standing on the station opens its menu";
  ASSERT_TRUE(Named<engine::Button>("BuyRopes").Click());
  EXPECT_EQ(weapon.GetCurrentRopesAmount(), 4);
  // 900 - 300 = 600, the cost of the ladder's second rung.
  EXPECT_EQ(money.CurrentAmount(), 600);

  // 6. On west to the machine's station: the ant's yield (it costs more than the keeper has) for a
  //    rewarded video.
  ShrinkManager& machine = Only<ShrinkManager>();
  ASSERT_EQ(machine.GetShrinkedPerAnimal(AnimalType::Ant), 1);
  ASSERT_FALSE(Shown("MachinePanel"));
  ASSERT_TRUE(Walk(-1, 0, [&] { return KeeperPosition().x <= -6.0f; }));
  ASSERT_TRUE(StepUntil([&] { return Shown("MachinePanel"); }, 200))
      << "standing on the station opens its menu";
  ASSERT_TRUE(Named<engine::Button>("WatchAntAd").Click());
  // From the ladder's Level 0 value of 1 to its Level 1 value of 2, on the same click.
  EXPECT_EQ(machine.GetShrinkedPerAnimal(AnimalType::Ant), 2);
  EXPECT_EQ(money.CurrentAmount(), 600) << "the video paid, not the money";

  // 7. Saved on pause and reloaded: everything bought and revealed is back.
  scene.NotifyApplicationPause(true);
  const int loads = scene.LoadCount();
  ASSERT_TRUE(scene.ReloadActiveScene());
  // Confirms that the scene was really loaded again, so the checks below read restored state and
  // not the old objects.
  ASSERT_EQ(scene.LoadCount(), loads + 1);
  StartUp();
  EXPECT_EQ(Only<Tidewell::TwGameCurrency>().CurrentAmount(), 600);
  EXPECT_EQ(Only<PurchasableArea>().CurrentState(), PurchableAreaState::Purchased);
  EXPECT_TRUE(Shown("Garden2"));
  // The two ants come back in the garden they were placed in.
  EXPECT_EQ(Named<ShrinkedArea>("Garden").ShrinkedAnimals().size(), 2u);
  Zone& restoredZone = Only<Zone>();
  EXPECT_EQ(restoredZone.MilestoneIndex(), 1);
  // The upgrade used up the counter, and restoring the two ants must not count them as new
  // placements, which would make it 2 again.
  EXPECT_EQ(restoredZone.CurrentMilestoneSellCounter(), 0);
  EXPECT_EQ(Only<ExperienceSystem>().CurrentLevel(), 2);
  // XP is a running total that a level-up does not take from: still 10 at level 2. If the reload
  // paid the milestone again, it would be 20.
  EXPECT_EQ(Only<ExperienceSystem>().CurrentXp(), 10);
  // These three were revealed one by one by the queue before. Now they must be there right after
  // StartUp, with no popup to close and no waiting.
  EXPECT_TRUE(Shown("Stand"));
  EXPECT_TRUE(Shown("Space"));
  EXPECT_TRUE(Shown("Shelf"));
  EXPECT_FALSE(Shown("PopupCanvas")) << "no second level-up";
  EXPECT_EQ(Only<CharacterWeapon>().GetCurrentRopesAmount(), 4);
  // The yield bought with the video is saved like the rope bought with money.
  EXPECT_EQ(Only<ShrinkManager>().GetShrinkedPerAnimal(AnimalType::Ant), 2);
}

}  // namespace
}  // namespace game::test
