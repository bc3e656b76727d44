/*
 * Builds a small shop scene and checks how upgrade ladders, money, player level, missions and ads
 * together decide what two upgrade stations offer. The fixture authors the ladders as assets,
 * SpawnGame puts the keeper, the managers and both menus in place, and the tests then press
 * buttons, interact with stations or step the scene. One currency channel and one popup channel
 * are shared by both menus, so either side can move the same counters. Changes to ladders, level
 * areas or saved data belong before SpawnGame when the start-up has to see them, and money added
 * to the wallet is checked after a fixed step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "catching/CharacterDrag.h"
#include "catching/CharacterWeapon.h"
#include "character/CharacterMovement.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/data/OpValue.h"
#include "engine/data/Registry.h"
#include "engine/physics/CharacterController.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "game/services/ServicesFixture.h"
#include "presentation/PlayerInteractionPoint.h"
#include "progression/ExperienceSystem.h"
#include "progression/LevelDisplay.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"
#include "services/AdsManager.h"
#include "services/AnalyticsManager.h"
#include "shop/CharacterStack.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/CharacterUpgradeButton.h"
#include "shop/CharacterUpgradeMenu.h"
#include "shop/ShopTypes.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkUpgradeAnimalItem.h"
#include "shop/ShrinkUpgradeMenu.h"
#include "shop/TrashBin.h"
#include "shop/UpgradeMenu.h"

namespace game::test {
namespace {

using Rung = Tidewell::TwUpgradeData<float>;
using State = UpgradeButton::ButtonState;
using Tidewell::MissionType;

// The faces and fields of one button, as a menu prefab carries them.
struct ButtonRig {
  engine::SceneObject* buy = nullptr;
  engine::SceneObject* ad = nullptr;
  engine::SceneObject* max = nullptr;
  engine::SceneObject* locked = nullptr;
  engine::SceneObject* nextFields = nullptr;
  engine::SceneObject* hand = nullptr;
  engine::TextLabel* priceBuy = nullptr;
  engine::TextLabel* priceAd = nullptr;
  engine::TextLabel* current = nullptr;
  engine::TextLabel* next = nullptr;
  engine::TextLabel* lockLevel = nullptr;
  engine::TextLabel* name = nullptr;
  engine::Image* icon = nullptr;

  // Null stands both for no face and for more than one, so comparing the result with a particular
  // face proves that this face is shown and the other three are hidden.
  engine::SceneObject* VisibleFace() const {
    engine::SceneObject* shown = nullptr;
    for (engine::SceneObject* face : {buy, ad, max, locked}) {
      if (face->ActiveSelf()) {
        if (shown) return nullptr;  // two faces at once
        shown = face;
      }
    }
    return shown;
  }
};

// The keeper (movement, drag, weapon, stack on their ladders), the money, the catalogue with ants
// (level 1), bees (level 3) and small caterpillars (level 2), a level of ants and bees, the machine,
// experience, missions, ads and analytics, and both stations with their menus. The machine menu has
// rows authored for ants and bees; with rowsFollowLevel it has a third and gives them the level's
// kinds. Ladder values are whatever a test authors.
class UpgradeStationsTest : public ServicesFixture {
 protected:
  // Authors the default numbers that the expectations below are computed from, so changing a cost
  // or value here shifts many tests. The types are registered first because the close-button test
  // looks menus up by name in the global registry.
  UpgradeStationsTest() {
    RegisterUpgradeTypes(engine::TypeRegistry::Global());
    xpTable.LevelMaxXP = {10, 30, 60, 100};
    catalogue.Animals.resize(3);
    catalogue.Animals[0].Type = AnimalType::Ant;
    // This level is the player level a creature asks for: bees at 3 stay locked for the default
    // player level 1, while ants at 1 are open from the start.
    catalogue.Animals[0].AnimalData.Level = 1;
    catalogue.Animals[0].ShrinkUpgrades = &antYield;
    catalogue.Animals[0].Image = "animals/ant";
    catalogue.Animals[1].Type = AnimalType::Bee;
    catalogue.Animals[1].AnimalData.Level = 3;
    // Bees get no picture, unlike the other two kinds, so the row test can check that a row shows
    // an empty icon for them.
    catalogue.Animals[1].ShrinkUpgrades = &beeYield;
    catalogue.Animals[2].Type = AnimalType::CaterpillarSmall;
    catalogue.Animals[2].AnimalData.Level = 2;
    catalogue.Animals[2].ShrinkUpgrades = &caterpillarYield;
    catalogue.Animals[2].Image = "animals/caterpillar_small";
    settings.AnimalsData = &catalogue;
    settings.XpSystem = &xpTable;
    levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}},
                           {AreaType::Area2, 3, AnimalType::Bee, 5.0f, {}}};
    // A rung reads as its number, cost, value, whether a player level locks it, and that level.
    // The cost is the price of reaching the rung: a button at index 0 asks 100 for index 1, and
    // the cost of the first rung is not charged to anyone.
    speed.UpgradeLevels.levels = {
        {0, 0, 0.1f, false, 0}, {1, 100, 0.12f, false, 0}, {2, 200, 0.14f, false, 0}};
    // This ladder numbers its rungs from 1 while the others start at 0, so index 1 is rung 2 here.
    // Placement names depend on that difference.
    ropes.UpgradeLevels.levels = {{1, 0, 3, false, 0}, {2, 300, 4, false, 0}, {3, 600, 5, false, 0}};
    // The value 7.5 is deliberate input for rounding: the label is expected to show 7.5, while the
    // stack's capacity is expected to be cut down to 7.
    stack.UpgradeLevels.levels = {{0, 0, 5, false, 0}, {1, 1500, 7.5f, false, 0}, {2, 3000, 10, false, 0}};
    antYield.UpgradeLevels.levels = {{0, 0, 1, false, 0}, {1, 250, 2, false, 0}, {2, 500, 3, false, 0}};
    beeYield.UpgradeLevels.levels = {{0, 0, 1, false, 0}, {1, 50, 2, false, 0}};
    caterpillarYield.UpgradeLevels.levels = {{0, 0, 1, false, 0}, {1, 40, 2, false, 0}, {2, 90, 3, false, 0}};
    // Both menus raise this one channel, so the counter adds up the popups of the keeper's and the
    // machine's tutorials.
    popup.RegisterListener(engine::Callback<>::Function([this] { ++popupsRaised; }));
  }

  // The scene at `money` and player level `playerLevel` (from the saved XP); the first frame runs the
  // game manager's start-up.
  void SpawnGame(int32_t money, int32_t playerLevel = 1) {
    // Indexed by player level, with index 0 as padding. Level 2 saves 10 XP and level 3 saves 30,
    // which are the thresholds in the XP table, so the player stands exactly at the start of the
    // level. Arguments outside 0 to 5 would read past the array.
    const int32_t xp[] = {0, 0, 10, 30, 60, 100};
    savedData.Save("xp", xp[playerLevel]);
    Spawn<DataManager>("DataManager", [this](DataManager& d) { d._gameSettings = &settings; });
    // The level is set before the machine and the menus are spawned, since the kinds of creature
    // they deal with come from its areas.
    DataManager::Instance()->SetCurrentLevel(&levelData);
    experience = &Spawn<ExperienceSystem>("Experience");
    Spawn<AnalyticsManager>("Analytics");
    Spawn<AdsManager>("Ads");
    machine = &Spawn<ShrinkManager>("Machine", [this](ShrinkManager& m) {
      m._onShrinkManagerInitialized = &machineReady;
      // The same key is written by hand in the test of kept yields, so the two strings have to
      // stay equal.
      m._keySavingUpgrades = "yields";
    });
    missions = &Spawn<Tidewell::TwMissionsManager>("Missions", [this](Tidewell::TwMissionsManager& m) {
      m._onClosedInstructionsPopupChannel = &instructionsClosed;
    });
    bin = &Spawn<TrashBin>("Trash");

    scene.BeginBuild();
    // Movement, drag, weapon and stack sit on one object, and three of them own the ladder that
    // the matching button sells. The data manager finds a ladder through its owner, so a missing
    // assignment here leaves a button without rungs.
    engine::SceneObject& keeper = scene.CreateObject("Keeper");
    keeper.AddComponent<engine::CharacterController>();
    movement = &keeper.AddComponent<CharacterMovement>();
    movement->_moveSpeedUpgradeLevels = &speed;
    drag = &keeper.AddComponent<CharacterDrag>();
    weapon = &keeper.AddComponent<CharacterWeapon>();
    weapon->_ropeAmountUpgradeLevels = &ropes;
    keeperStack = &keeper.AddComponent<CharacterStack>();
    keeperStack->_stackAmountUpgradeLevels = &stack;
    scene.EndBuild();

    wallet = &Spawn<Tidewell::TwGameCurrency>("Money", [&](Tidewell::TwGameCurrency& m) {
      m.savingKey = "money";
      // The test's money enters as the initial amount, so a saved amount from an earlier round has
      // to be deleted before the scene is built again.
      m.initialAmount = money;
      m._currencyChangedChannel = &moneyChanged;
    });
    Spawn<GameManager>("Game", [&](GameManager& g) {
      g.money.Reset(wallet);
      g.characterMovement.Reset(movement);
      g.characterDrag.Reset(drag);
      g.characterWeapon.Reset(weapon);
      g._characterStack.Reset(keeperStack);
      g.trashBin.Reset(bin);
    });
    SpawnStations();
    scene.AdvanceFixedSteps(1);
  }

  // Creates the child objects of a button and returns pointers to them; wiring them into a
  // component is left to WireFaces and the caller. The next-value label sits on the NextFields
  // object itself, so hiding that object hides the label too.
  ButtonRig MakeFaces(engine::SceneObject& button) {
    ButtonRig rig;
    auto child = [&](const char* name, engine::SceneObject& parent) -> engine::SceneObject& {
      return scene.CreateObject(name, &parent.GetTransform());
    };
    rig.buy = &child("Buy", button);
    rig.ad = &child("WatchAd", button);
    rig.max = &child("Max", button);
    rig.locked = &child("Locked", button);
    rig.nextFields = &child("NextFields", button);
    rig.hand = &child("Hand", button);
    rig.priceBuy = &rig.buy->AddComponent<engine::TextLabel>();
    rig.priceAd = &rig.ad->AddComponent<engine::TextLabel>();
    rig.current = &child("Current", button).AddComponent<engine::TextLabel>();
    rig.next = &rig.nextFields->AddComponent<engine::TextLabel>();
    rig.lockLevel = &rig.locked->AddComponent<engine::TextLabel>();
    rig.name = &child("Name", button).AddComponent<engine::TextLabel>();
    rig.icon = &child("Icon", button).AddComponent<engine::Image>();
    // The lock label is reached through a LevelDisplay on the locked face, and WireFaces fetches
    // that component from the same object. The rig therefore has to come from MakeFaces before it
    // is wired.
    LevelDisplay& display = rig.locked->AddComponent<LevelDisplay>();
    display.txtLevel.Reset(rig.lockLevel);
    return rig;
  }

  // Covers the fields that keeper buttons and machine rows name alike. The labels for the current
  // and next value have different field names in the two classes, so SpawnStations assigns those
  // itself.
  template <class B>
  void WireFaces(B& b, const ButtonRig& rig) {
    b._txtPriceBuy.Reset(rig.priceBuy);
    b._txtPriceAd.Reset(rig.priceAd);
    b._lockLevelDisplay.Reset(rig.locked->template GetComponent<LevelDisplay>());
    b._objNextLevelFieldsParent.Reset(rig.nextFields);
    b._btnBuy.Reset(rig.buy);
    b._btnMax.Reset(rig.max);
    b._btnWatchAd.Reset(rig.ad);
    b._btnLocked.Reset(rig.locked);
    b._currencyChangedChannel = &moneyChanged;
    b._objClickIndication.Reset(rig.hand);
  }

  // Builds both menus and both stations and fills the button and rig vectors in step, so the same
  // index in both means the same button. It appends without clearing: a test that spawns the scene
  // again has to empty the four vectors first, or its indexes would still reach the buttons of the
  // unloaded scene.
  void SpawnStations() {
    scene.BeginBuild();
    // The keeper's menu: one button per upgrade type, on a hidden panel.
    keeperPanel = &scene.CreateObject("KeeperPanel");
    keeperPanel->SetActive(false);
    // The order here fixes the indexes of keeperButtons and keeperRigs. The rope button is wired
    // into the menu as element 1, and kSpeed, kRopes and kStack rely on the same order, so a new
    // type belongs at the end.
    const CharacterUpgradeType types[] = {CharacterUpgradeType::MoveSpeed, CharacterUpgradeType::RopesAmount,
                                          CharacterUpgradeType::StackCapacity};
    for (CharacterUpgradeType type : types) {
      engine::SceneObject& object =
          scene.CreateObject(CharacterUpgradeTypeName(type), &keeperPanel->GetTransform());
      ButtonRig rig = MakeFaces(object);
      CharacterUpgradeButton& button = object.AddComponent<CharacterUpgradeButton>();
      WireFaces(button, rig);
      button._textCurrentValue.Reset(rig.current);
      button._textNextValue.Reset(rig.next);
      button._upgradeType = type;
      button._onUpgradeChannel = &characterUpgraded;
      keeperButtons.push_back(&button);
      keeperRigs.push_back(rig);
    }
    keeperMenu = &scene.CreateObject("KeeperMenu").AddComponent<CharacterUpgradeMenu>();
    keeperMenu->_parentMenu.Reset(keeperPanel);
    keeperMenu->_ropeAmountUpgrade.Reset(keeperButtons[1]);
    keeperMenu->_showRopeAmountTutorialPopupChannel = &popup;

    // The machine's menu: ants and bees (and a spare row).
    machinePanel = &scene.CreateObject("MachinePanel");
    machinePanel->SetActive(false);
    std::vector<AnimalType> rows = {AnimalType::Ant, AnimalType::Bee};
    // The spare row is authored as an ant but takes its kind from the level when the menu opens.
    // It exists to show that a row beyond the number of kinds in the level gets hidden.
    if (rowsFollowLevel) rows.push_back(AnimalType::Ant);
    for (AnimalType type : rows) {
      engine::SceneObject& object = scene.CreateObject(AnimalTypeName(type), &machinePanel->GetTransform());
      ButtonRig rig = MakeFaces(object);
      ShrinkUpgradeAnimalItem& item = object.AddComponent<ShrinkUpgradeAnimalItem>();
      WireFaces(item, rig);
      item.txtCurrentValue.Reset(rig.current);
      item.txtNextValue.Reset(rig.next);
      item.txtName.Reset(rig.name);
      item.imgIcon.Reset(rig.icon);
      item._animalType = type;
      machineItems.push_back(&item);
      machineRigs.push_back(rig);
    }
    machineMenu = &scene.CreateObject("MachineMenu").AddComponent<ShrinkUpgradeMenu>();
    machineMenu->_parentMenu.Reset(machinePanel);
    machineMenu->_antUpgrade.Reset(machineItems[0]);
    machineMenu->_showMultipleTutorialPopupChannel = &popup;
    // With the list left empty, the rows keep the kinds they were authored with. Filling it is
    // what makes the menu hand out the level's kinds from the first row on.
    if (rowsFollowLevel) {
      for (ShrinkUpgradeAnimalItem* item : machineItems) machineMenu->_animalItems.emplace_back(item);
    }

    // The stations, each with its interaction point, indicator and arrow.
    engine::SceneObject& keeperStation = scene.CreateObject("KeeperStation");
    keeperPoint = &scene.CreateObject("KeeperPoint").AddComponent<PlayerInteractionPoint>();
    keeperIndicator = &scene.CreateObject("KeeperIndicator", &keeperStation.GetTransform());
    keeperArrow = &scene.CreateObject("KeeperArrow");
    keeperArea = &keeperStation.AddComponent<CharacterUpgradeArea>();
    keeperArea->_interactionPoint.Reset(keeperPoint);
    keeperArea->_objUpgradeIndicator.Reset(keeperIndicator);
    keeperArea->_objArrow.Reset(keeperArrow);
    keeperArea->_moneyChangedChannel = &moneyChanged;
    keeperArea->_characterUpgradeChannel = &characterUpgraded;

    // The machine station is wired with an indicator but no interaction point or arrow, so the
    // tests open it by calling Interact directly.
    engine::SceneObject& machineStation = scene.CreateObject("MachineStation");
    machineIndicator = &scene.CreateObject("MachineIndicator", &machineStation.GetTransform());
    machineArea = &machineStation.AddComponent<ShrinkMachineUpgradeArea>();
    machineArea->_objUpgradeIndicator.Reset(machineIndicator);
    machineArea->_moneyChangedChannel = &moneyChanged;
    machineArea->_onShrinkManagerInitialized = &machineReady;
    scene.EndBuild();
  }

  // Missions = {`type` x1}; runs the first play up to the moment the mission runs.
  void RunMission(MissionType type) {
    Tidewell::MissionData mission;
    mission.Type = type;
    mission.Value = 1;
    missionsData.Missions = {mission};
    missions->Init(&missionsData);
    scene.AdvanceSeconds(1.0);
    instructionsClosed.RaiseEvent();
    scene.AdvanceSeconds(2.1);
    ASSERT_NE(missions->CurrentMission(), nullptr);
    ASSERT_FALSE(missions->IsMissionEnded());
  }

  // Keeps the design events whose text starts with the prefix, in the order they were recorded, so
  // a comparison with a whole list also proves that no further upgrade event was sent.
  std::vector<std::string> DesignEvents(const std::string& prefix) const {
    std::vector<std::string> names;
    // Searching backwards from position 0 can match just at the start of the text, which makes
    // this a starts-with test.
    for (const auto& record : analytics.OfKind(engine::AnalyticsKind::Design)) {
      if (record.text.rfind(prefix, 0) == 0) names.push_back(record.text);
    }
    return names;
  }

  // These assets outlive scene.Unload, so tests that rebuild the scene keep the same ladders,
  // including the rung a previous round left them on.
  GameSettings& settings = MakeAsset<GameSettings>();
  AnimalEntryData& catalogue = MakeAsset<AnimalEntryData>();
  ExperienceLevelsData& xpTable = MakeAsset<ExperienceLevelsData>();
  LevelData& levelData = MakeAsset<LevelData>();
  LevelMissionsData& missionsData = MakeAsset<LevelMissionsData>();
  UpgradeLevelsDataSO& speed = MakeAsset<UpgradeLevelsDataSO>();
  UpgradeLevelsDataSO& ropes = MakeAsset<UpgradeLevelsDataSO>();
  UpgradeLevelsDataSO& stack = MakeAsset<UpgradeLevelsDataSO>();
  UpgradeLevelsDataSO& antYield = MakeAsset<UpgradeLevelsDataSO>();
  UpgradeLevelsDataSO& beeYield = MakeAsset<UpgradeLevelsDataSO>();
  UpgradeLevelsDataSO& caterpillarYield = MakeAsset<UpgradeLevelsDataSO>();
  // Read while the stations are built, so setting it after SpawnGame changes nothing.
  bool rowsFollowLevel = false;
  // The wallet, the buttons and both stations share this channel, which is how a change of money
  // reaches an open menu and the indicators.
  VoidEventChannelSO& moneyChanged = MakeAsset<VoidEventChannelSO>();
  VoidEventChannelSO& characterUpgraded = MakeAsset<VoidEventChannelSO>();
  VoidEventChannelSO& machineReady = MakeAsset<VoidEventChannelSO>();
  VoidEventChannelSO& instructionsClosed = MakeAsset<VoidEventChannelSO>();
  VoidEventChannelSO& popup = MakeAsset<VoidEventChannelSO>();
  int popupsRaised = 0;

  ExperienceSystem* experience = nullptr;
  ShrinkManager* machine = nullptr;
  Tidewell::TwMissionsManager* missions = nullptr;
  TrashBin* bin = nullptr;
  CharacterMovement* movement = nullptr;
  CharacterDrag* drag = nullptr;
  CharacterWeapon* weapon = nullptr;
  CharacterStack* keeperStack = nullptr;
  Tidewell::TwGameCurrency* wallet = nullptr;

  engine::SceneObject* keeperPanel = nullptr;
  engine::SceneObject* machinePanel = nullptr;
  std::vector<CharacterUpgradeButton*> keeperButtons;  // MoveSpeed, RopesAmount, StackCapacity
  std::vector<ButtonRig> keeperRigs;
  std::vector<ShrinkUpgradeAnimalItem*> machineItems;  // as authored: Ant, Bee (, Ant)
  std::vector<ButtonRig> machineRigs;
  CharacterUpgradeMenu* keeperMenu = nullptr;
  ShrinkUpgradeMenu* machineMenu = nullptr;
  CharacterUpgradeArea* keeperArea = nullptr;
  ShrinkMachineUpgradeArea* machineArea = nullptr;
  PlayerInteractionPoint* keeperPoint = nullptr;
  engine::SceneObject* keeperIndicator = nullptr;
  engine::SceneObject* keeperArrow = nullptr;
  engine::SceneObject* machineIndicator = nullptr;
};

constexpr size_t kSpeed = 0, kRopes = 1, kStack = 2;

// Runs each case in a fresh scene on the stack ladder and checks state, face, price and next-value
// fields together. The table also fixes the precedence: a top rung beats any amount of money, and
// a level lock beats it too, as with a price of 10 against 100000 at player level 2. A price equal
// to the money counts as affordable.
TEST_F(UpgradeStationsTest, TheFaceFollowsTheState) {
  // The values index the faces array further down, so both lists have to keep the same order.
  enum Face { Buy, Ad, Max, Locked };
  struct Case {
    const char* name;
    std::vector<Rung> rungs;
    int32_t startIndex;
    int32_t money;
    int32_t playerLevel;
    State state;
    Face face;
    std::string price;  // on the visible price label; "" where no price may show
    bool nextFieldsShown;
  };
  const Case cases[] = {
      {"top rung",
       {{0, 0, 5, false, 0}, {1, 1500, 7, false, 0}},
       1,
       100000,
       1,
       State::MaxLevel,
       Max,
       "",
       false},
      {"one-rung ladder", {{0, 0, 5, false, 0}}, 0, 100000, 1, State::MaxLevel, Max, "", false},
      {"1500 against 1000",
       {{0, 0, 5, false, 0}, {1, 1500, 7, false, 0}},
       0,
       1000,
       1,
       State::NotEnoughMoney,
       Ad,
       "1.5K",
       true},
      {"1500 against 1500",
       {{0, 0, 5, false, 0}, {1, 1500, 7, false, 0}},
       0,
       1500,
       1,
       State::Purchasable,
       Buy,
       "1.5K",
       true},
      {"locked until level 3",
       {{0, 0, 5, false, 0}, {1, 10, 7, true, 3}},
       0,
       100000,
       2,
       State::Locked,
       Locked,
       "",
       true},
      {"lock level reached",
       {{0, 0, 5, false, 0}, {1, 10, 7, true, 3}},
       0,
       100000,
       3,
       State::Purchasable,
       Buy,
       "10",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's scene goes before its pointers are dropped and new ones are collected.
    // The first pass unloads an empty scene.
    scene.Unload();
    keeperButtons.clear();
    keeperRigs.clear();
    machineItems.clear();
    machineRigs.clear();
    stack.UpgradeLevels.levels = c.rungs;
    // Deleting the save comes before SpawnGame, which writes this case's XP. The other way round,
    // money or XP from the previous case could leak into this one.
    savedData.DeleteSaveFile();
    SpawnGame(c.money, c.playerLevel);
    ASSERT_EQ(experience->CurrentLevel(), c.playerLevel);
    // The ladder is moved after the start-up and before the menu opens, so the button works out
    // its face from the rung the case asks for.
    stack.UpgradeLevels.SetLevel(c.startIndex);
    keeperMenu->ShowMenu();

    const CharacterUpgradeButton& button = *keeperButtons[kStack];
    const ButtonRig& rig = keeperRigs[kStack];
    EXPECT_EQ(button.State(), c.state);
    engine::SceneObject* faces[] = {rig.buy, rig.ad, rig.max, rig.locked};
    EXPECT_EQ(rig.VisibleFace(), faces[c.face]);
    EXPECT_EQ(rig.nextFields->ActiveSelf(), c.nextFieldsShown);
    // Max and Locked carry no price label to read, so the empty string stands in and matches the
    // empty price in their table rows.
    const std::string shownPrice = c.face == Buy  ? rig.priceBuy->Text()
                                   : c.face == Ad ? rig.priceAd->Text()
                                                  : "";
    EXPECT_EQ(shownPrice, c.price);
    if (c.face == Max) {  // never a price
      EXPECT_EQ(rig.priceBuy->Text(), "");
      EXPECT_EQ(rig.priceAd->Text(), "");
    }
    if (c.face == Locked) {
      EXPECT_EQ(rig.lockLevel->Text(), "3");
    }
  }
}

TEST_F(UpgradeStationsTest, TheFaceFollowsTheMoneyWhileTheMenuIsOpen) {
  SpawnGame(1000);
  keeperMenu->ShowMenu();
  ASSERT_EQ(keeperButtons[kStack]->State(), State::NotEnoughMoney);
  // 1000 plus 500 meets the price of 1500 exactly. The face changes without the menu being opened
  // again, because the button hears of the new amount.
  wallet->AddToCurrency(500, true);
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(keeperButtons[kStack]->State(), State::Purchasable);
  EXPECT_EQ(keeperRigs[kStack].VisibleFace(), keeperRigs[kStack].buy);
}

// Plays the same click twice, first with a video that grants nothing, then with one that rewards.
// The wallet stays at 1000 throughout, and after the reward the button already offers the next
// rung at 3000, which 1000 cannot pay, so the price is read from the ad face.
TEST_F(UpgradeStationsTest, ACompletedVideoUpgradesForFreeAndShowsTheNextRung) {
  SpawnGame(1000);
  keeperMenu->ShowMenu();
  const ButtonRig& rig = keeperRigs[kStack];
  ASSERT_EQ(rig.VisibleFace(), rig.ad);

  ads.SetMode(engine::ScriptedAdsMode::NeverReward);
  keeperButtons[kStack]->OnWatchAdClick();
  EXPECT_EQ(stack.UpgradeLevels.CurrentLevelIndex(), 0) << "a video closed early grants nothing";

  ads.SetMode(engine::ScriptedAdsMode::RewardAtOnce);
  keeperButtons[kStack]->OnWatchAdClick();
  EXPECT_EQ(stack.UpgradeLevels.CurrentLevelIndex(), 1);
  EXPECT_EQ(wallet->CurrentAmount(), 1000);
  EXPECT_EQ(keeperButtons[kStack]->Price(), 3000);
  EXPECT_EQ(rig.priceAd->Text(), "3K");
  EXPECT_EQ(rig.current->Text(), "7.5");
  EXPECT_EQ(rig.next->Text(), "10");
  // The capacity is a whole number, so the rung value 7.5 gives room for 7.
  EXPECT_EQ(keeperStack->CurrentCapacity(), 7);
}

TEST_F(UpgradeStationsTest, RewardedVideosUseThePlacementOfTheTypeAndItsCurrentLevel) {
  SpawnGame(0, 2);
  ropes.UpgradeLevels.SetLevel(1);  // Level 2
  keeperMenu->ShowMenu();
  machineMenu->ShowMenu();
  // With no reward granted the clicks leave the ladders alone, so each placement names the rung
  // the button stood on before the video.
  ads.SetMode(engine::ScriptedAdsMode::NeverReward);
  keeperButtons[kRopes]->OnWatchAdClick();
  keeperButtons[kSpeed]->OnWatchAdClick();
  machineItems[0]->OnWatchAdClick();
  std::vector<std::string> placements;
  for (const engine::AdRequest& request : ads.Requests()) {
    if (request.kind == engine::AdKind::RewardedVideo) placements.push_back(request.placement);
  }
  // The number is the one written in the rung, not its index: ropes at index 1 give level2, while
  // speed and ants at index 0 give level0. The order is that of the clicks.
  EXPECT_EQ(placements, (std::vector<std::string>{"upgrade:RopesAmount:level2", "upgrade:MoveSpeed:level0",
                                                  "upgrade:Ant:level0"}));
}

// Starts with 400, pays 300 for the first rope rung and is left with 100. The second rung costs
// 600, so that click must change neither the wallet nor the ladder.
TEST_F(UpgradeStationsTest, BuyingPaysExactlyThePriceAndABuyThatCannotBeOfferedTakesNothing) {
  SpawnGame(400);
  keeperMenu->ShowMenu();
  keeperButtons[kRopes]->OnUpgradeClick();  // 300
  EXPECT_EQ(wallet->CurrentAmount(), 100);
  EXPECT_EQ(ropes.UpgradeLevels.CurrentLevelIndex(), 1);
  keeperButtons[kRopes]->OnUpgradeClick();  // 600 against 100
  EXPECT_EQ(wallet->CurrentAmount(), 100);
  EXPECT_EQ(ropes.UpgradeLevels.CurrentLevelIndex(), 1);

  // The button still holds the price of 100 and the wallet has exactly 100, so a check of money
  // alone would let this through. The purchase has to be refused because the ladder has no next
  // rung.
  speed.UpgradeLevels.SetLevel(2);  // the top, while the button still holds the old price
  keeperButtons[kSpeed]->OnUpgradeClick();
  EXPECT_EQ(wallet->CurrentAmount(), 100);
}

TEST_F(UpgradeStationsTest, FieldsShowRungNumbersForSpeedValuesOtherwiseAndYieldsAsMultipliers) {
  SpawnGame(0);
  keeperMenu->ShowMenu();
  machineMenu->ShowMenu();
  struct Case {
    const ButtonRig* rig;
    const char* current;
    const char* next;
  };
  // Speed at index 0 shows 1 and 2 rather than its values 0.1 and 0.12. Ropes and stack show the
  // rung values themselves, and the ant yield puts an x before them.
  const Case cases[] = {{&keeperRigs[kSpeed], "1", "2"},
                        {&keeperRigs[kRopes], "3", "4"},
                        {&keeperRigs[kStack], "5", "7.5"},
                        {&machineRigs[0], "x1", "x2"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.rig->current->Text(), c.current);
    EXPECT_EQ(c.rig->next->Text(), c.next);
  }
  // Bees need level 3: locked, and a locked item writes no values.
  EXPECT_EQ(machineItems[1]->State(), State::Locked);
  EXPECT_EQ(machineRigs[1].current->Text(), "");
  EXPECT_EQ(machineRigs[1].lockLevel->Text(), "3");
}

TEST_F(UpgradeStationsTest, OnlyARopeRungIsReportedAndAStackRungRaisesTheCapacityAtOnce) {
  SpawnGame(10000);
  keeperMenu->ShowMenu();
  ASSERT_EQ(keeperStack->CurrentCapacity(), 5);
  keeperButtons[kStack]->OnUpgradeClick();
  EXPECT_EQ(keeperStack->CurrentCapacity(), 7);
  keeperButtons[kSpeed]->OnUpgradeClick();
  // Stack and speed have both been bought by now, so an empty list shows that neither sends an
  // upgrade event.
  EXPECT_TRUE(DesignEvents("upgrade:").empty());

  keeperButtons[kRopes]->OnUpgradeClick();
  EXPECT_EQ(DesignEvents("upgrade:"), std::vector<std::string>{"upgrade:character:RopesAmount:upgrade2"});
  EXPECT_EQ(weapon->GetCurrentRopesAmount(), 4);
}

TEST_F(UpgradeStationsTest, AMachineRungRaisesTheYieldAndReportsIt) {
  SpawnGame(1000);
  machineMenu->ShowMenu();
  // Takes 250 from 1000. The event ends in upgrade2 although the rung reached carries the number
  // 1, so the suffix is not the number from the ladder; the rope event also ends in 2 for index 1.
  machineItems[0]->OnUpgradeClick();
  EXPECT_EQ(machine->GetShrinkedPerAnimal(AnimalType::Ant), 2);
  EXPECT_EQ(antYield.UpgradeLevels.CurrentLevelIndex(), 1);
  EXPECT_EQ(wallet->CurrentAmount(), 750);
  EXPECT_EQ(machineRigs[0].current->Text(), "x2");
  EXPECT_EQ(DesignEvents("upgrade:"), std::vector<std::string>{"upgrade:machine:Ant:upgrade2"});
}

// Follows the whole machine tutorial: the mission turns the opened menu into a tutorial, the
// wallet is filled from 100 to the ant price of 250, a hand points at the ant row, and both ways
// of closing are refused. Buying the rung then closes the menu, raises the popup, ends the mission
// and lifts the ban on ads.
TEST_F(UpgradeStationsTest, TheMachineTutorialTopsUpToThePricePointsAndCannotBeClosedUntilBought) {
  SpawnGame(100);
  RunMission(MissionType::UpgradeMachine);
  machineArea->SetEnabled(true);
  machineArea->Interact();
  ASSERT_TRUE(machineMenu->IsOpen());
  EXPECT_TRUE(machineMenu->IsTutorial());
  scene.AdvanceFixedSteps(1);  // the top-up is credited on the next step
  EXPECT_EQ(wallet->CurrentAmount(), 250);
  EXPECT_EQ(machineItems[0]->State(), State::Purchasable);
  EXPECT_TRUE(machineRigs[0].hand->ActiveSelf());
  EXPECT_FALSE(machineRigs[1].hand->ActiveSelf());
  EXPECT_TRUE(AdsManager::Instance()->IsAdForbidden());

  machineMenu->HideMenu();
  machineArea->Close();
  EXPECT_TRUE(machineMenu->IsOpen()) << "the tutorial menu cannot be closed";

  machineItems[0]->OnUpgradeClick();
  EXPECT_FALSE(machineMenu->IsOpen());
  EXPECT_FALSE(machineMenu->IsTutorial());
  EXPECT_EQ(popupsRaised, 1);
  EXPECT_EQ(wallet->CurrentAmount(), 0);
  EXPECT_TRUE(missions->IsMissionEnded());
  EXPECT_FALSE(AdsManager::Instance()->IsAdForbidden());

  // Outside the tutorial the menu opens without money and closes on request.
  machineArea->Interact();
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(wallet->CurrentAmount(), 0);
  EXPECT_FALSE(machineMenu->IsTutorial());
  machineMenu->HideMenu();
  EXPECT_FALSE(machineMenu->IsOpen());
  EXPECT_EQ(popupsRaised, 1);
}

// The rope rung costs 300, which is what an empty wallet is filled to. Spending 100 of it on speed
// leaves 200, too little for the rope, so the tutorial is finished through a rewarded video
// instead. That path has to end the mission just as a purchase does.
TEST_F(UpgradeStationsTest, TheKeeperTutorialEndsOnlyWithTheRopeRung) {
  SpawnGame(0);
  RunMission(MissionType::UpgradeRopeAmount);
  keeperArea->SetEnabled(true);
  keeperArea->Interact();
  scene.AdvanceFixedSteps(1);
  EXPECT_EQ(wallet->CurrentAmount(), 300);
  EXPECT_TRUE(keeperRigs[kRopes].hand->ActiveSelf());
  EXPECT_FALSE(keeperRigs[kSpeed].hand->ActiveSelf());

  keeperButtons[kSpeed]->OnUpgradeClick();  // 100 of the 300: the tutorial goes on
  EXPECT_TRUE(keeperMenu->IsOpen());
  keeperArea->Close();
  EXPECT_TRUE(keeperMenu->IsOpen());

  ads.SetMode(engine::ScriptedAdsMode::RewardAtOnce);
  keeperButtons[kRopes]->OnWatchAdClick();
  EXPECT_FALSE(keeperMenu->IsOpen());
  EXPECT_EQ(popupsRaised, 1);
  EXPECT_TRUE(missions->IsMissionEnded());
  EXPECT_EQ(DesignEvents("upgrade:"), std::vector<std::string>{"upgrade:character:RopesAmount:upgrade2"});
}

TEST_F(UpgradeStationsTest, AStationOpensOnlyWhenEnabledAndTheKeeperDragsNothing) {
  SpawnGame(0);
  // A full visit to the point: enter, 100 stay calls, leave. A hundred calls make two seconds, so
  // one call counts as 0.02 seconds.
  auto standTwoSeconds = [this] {
    keeperPoint->OnPlayerEnterTrigger();
    for (int i = 0; i < 100; ++i) keeperPoint->OnPlayerStaysInTrigger();
    keeperPoint->OnPlayerExitTrigger();
  };
  int opened = 0;
  keeperArea->OnMenuOpen.Add(engine::Callback<>::Function([&] { ++opened; }));

  standTwoSeconds();
  EXPECT_EQ(opened, 0) << "disabled";
  keeperArea->SetEnabled(true);
  drag->SetCurrentDragCount(1);
  standTwoSeconds();
  EXPECT_EQ(opened, 0) << "dragging";
  // Releasing the drag does not open the menu by itself; the keeper has to stand through a new
  // stay.
  drag->SetCurrentDragCount(0);
  standTwoSeconds();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(keeperMenu->IsOpen());
  EXPECT_FALSE(keeperArrow->ActiveSelf());
}

TEST_F(UpgradeStationsTest, OpeningEmptiesTheTrashTwoSecondsLater) {
  SpawnGame(0);
  engine::SceneObject& spent = scene.CreateObject("SpentCreature");
  bin->AddToTrash(&spent);
  keeperArea->SetEnabled(true);
  keeperArea->Interact();
  // The two checks at 1.9 and 2.1 seconds bracket the delay. The second looks at the bin's
  // children instead of the creature, whose object may be gone by then.
  scene.AdvanceSeconds(1.9);
  EXPECT_FALSE(spent.IsDestroyed());
  scene.AdvanceSeconds(0.2);
  EXPECT_TRUE(bin->GetTransform().Children().empty());
}

TEST_F(UpgradeStationsTest, TheKeeperIndicatorLightsWhileAnyUnlockedUpgradeIsAffordable) {
  // Locks the rope rung before the scene is built. The player stays at level 1, so this rung can
  // be affordable by price and still must not light the indicator.
  ropes.UpgradeLevels.levels[1].IsLockedByLevel = true;  // 300, from level 3 on
  ropes.UpgradeLevels.levels[1].LevelLock = 3;
  SpawnGame(50);
  EXPECT_FALSE(keeperIndicator->ActiveSelf());
  keeperArea->SetEnabled(true);
  EXPECT_FALSE(keeperIndicator->ActiveSelf());

  // Speed 100, ropes 300 (locked), stack 1500.
  wallet->AddToCurrency(250, true);  // 300: only the locked rope rung and the speed rung are affordable
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(keeperIndicator->ActiveSelf());
  // Paying updates the indicator at once, whereas added money is checked after a step. Of the 300,
  // 50 remain, less than the cheapest rung at 100.
  ASSERT_TRUE(wallet->Pay(250));  // 50: below all three
  EXPECT_FALSE(keeperIndicator->ActiveSelf());
  // With speed at its top, 500 covers just the locked rope rung, and the stack still asks 1500.
  // Without this line the speed rung would light the indicator and hide what is being tested.
  speed.UpgradeLevels.SetLevel(2);
  wallet->AddToCurrency(450, true);  // 500: only the locked rope rung
  scene.AdvanceFixedSteps(1);
  EXPECT_FALSE(keeperIndicator->ActiveSelf());
  keeperArea->SetEnabled(false);
  // The wallet now holds 5500, more than the 1500 of the stack rung, so the disabled station is
  // the one reason for the dark indicator. Enabling it recomputes the light without waiting for a
  // step.
  wallet->AddToCurrency(5000, true);
  scene.AdvanceFixedSteps(1);
  EXPECT_FALSE(keeperIndicator->ActiveSelf()) << "a disabled station never lights";
  keeperArea->SetEnabled(true);
  EXPECT_TRUE(keeperIndicator->ActiveSelf());
}

TEST_F(UpgradeStationsTest, TheMachineIndicatorCountsOnlyCatchableCreaturesOfTheLevel) {
  // At 50 against a wallet of 100 the bee rung is affordable, so a dark indicator proves that the
  // level lock is respected.
  beeYield.UpgradeLevels.levels[1].Cost = 50;  // bees need level 3
  SpawnGame(100);
  machineArea->SetEnabled(true);
  EXPECT_FALSE(machineIndicator->ActiveSelf()) << "ants cost 250, bees are out of reach";
  EXPECT_FALSE(machineArea->IsAnimalUpgradeAvailable(AnimalType::Bee));
  wallet->AddToCurrency(150, true);
  scene.AdvanceFixedSteps(1);
  EXPECT_TRUE(machineIndicator->ActiveSelf());
  // Ants have nothing left to sell and bees are still locked at player level 1, so the station as
  // a whole has no upgrade, whatever the wallet holds.
  antYield.UpgradeLevels.SetLevel(2);  // the top
  EXPECT_FALSE(machineArea->IsUpgradeAvailable());
}

TEST_F(UpgradeStationsTest, ClosingTheMachineMenuClosesItsStationAndAllowsAdsAgain) {
  SpawnGame(0);
  machineArea->SetEnabled(true);
  int closed = 0;
  machineArea->OnMenuClose.Add(engine::Callback<>::Function([&] { ++closed; }));
  machineArea->Interact();
  EXPECT_TRUE(AdsManager::Instance()->IsAdForbidden());
  // The menu is hidden directly and not through the station, which still has to notice, report the
  // close once and allow ads again.
  machineMenu->HideMenu();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(machineMenu->IsOpen());
  EXPECT_FALSE(AdsManager::Instance()->IsAdForbidden());
}

TEST_F(UpgradeStationsTest, TheInteractionPointFiresOnceAfterTwoSecondsPerStay) {
  SpawnGame(0);
  keeperArea->SetEnabled(true);
  int fired = 0;
  keeperPoint->OnFinish.Add(engine::Callback<>::Function([&] { ++fired; }));
  keeperPoint->OnPlayerEnterTrigger();
  // One call short of the hundred, to pin the exact moment of firing.
  for (int i = 0; i < 99; ++i) keeperPoint->OnPlayerStaysInTrigger();
  EXPECT_EQ(fired, 0);
  keeperPoint->OnPlayerStaysInTrigger();
  EXPECT_EQ(fired, 1);
  // Staying on for two more full periods must not fire again; a new stay has to begin first.
  for (int i = 0; i < 200; ++i) keeperPoint->OnPlayerStaysInTrigger();
  EXPECT_EQ(fired, 1);
  keeperPoint->OnPlayerExitTrigger();
  keeperPoint->OnPlayerEnterTrigger();
  // Had the 50 calls survived the exit, the following 99 would pass 100 and fire. With the count
  // reset they stop one short.
  for (int i = 0; i < 50; ++i) keeperPoint->OnPlayerStaysInTrigger();
  keeperPoint->OnPlayerExitTrigger();  // leaving resets the count
  keeperPoint->OnPlayerEnterTrigger();
  for (int i = 0; i < 99; ++i) keeperPoint->OnPlayerStaysInTrigger();
  EXPECT_EQ(fired, 1);

  // A point hidden under the keeper (a stand refilled, a zone upgraded) forgets the stay: shown again,
  // it counts afresh, though no trigger told it he left.
  keeperPoint->OnPlayerStaysInTrigger();
  EXPECT_EQ(fired, 2);
  keeperPoint->Object().SetActive(false);
  keeperPoint->Object().SetActive(true);
  for (int i = 0; i < 100; ++i) keeperPoint->OnPlayerStaysInTrigger();
  EXPECT_EQ(fired, 3);
}

// A level after the first: bees and small caterpillars in two areas; ants are not of this level.
TEST_F(UpgradeStationsTest, TheMachineRowsAndIndicatorFollowTheCurrentLevelsCreatures) {
  rowsFollowLevel = true;
  // Three areas but two kinds, since the caterpillar appears twice. The rows are expected in the
  // order of first appearance, with the repeated kind given one row.
  levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Bee, 5.0f, {}},
                         {AreaType::Area2, 3, AnimalType::CaterpillarSmall, 5.0f, {}},
                         {AreaType::Area3, 3, AnimalType::CaterpillarSmall, 5.0f, {}}};
  SpawnGame(1000, 2);
  machineArea->SetEnabled(true);
  EXPECT_TRUE(machineIndicator->ActiveSelf()) << "small caterpillars: 40";
  machineArea->Interact();
  ASSERT_TRUE(machineMenu->IsOpen());

  struct Row {
    AnimalType type;
    const char* name;
    const char* icon;  // the catalogue's picture ("" for a creature it has none for)
    State state;
    const char* current;  // a locked row shows its own creature's yield, never the previous one's
    const char* price;    // on the buy face; "" when locked
  };
  // Player level 2 is enough for caterpillars but not for bees. The locked bee row is expected to
  // show x1 here, whereas a locked row with an authored kind, in the test of the value fields,
  // keeps an empty label.
  const Row rows[] = {{AnimalType::Bee, "BEE", "", State::Locked, "x1", ""},
                      {AnimalType::CaterpillarSmall, "SMALL CATERPILLAR", "animals/caterpillar_small",
                       State::Purchasable, "x1", "40"}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(machineItems[i]->Object().ActiveSelf());
    EXPECT_EQ(machineItems[i]->AnimalType(), rows[i].type);
    EXPECT_EQ(machineRigs[i].name->Text(), rows[i].name);
    EXPECT_EQ(machineRigs[i].icon->Sprite(), rows[i].icon);
    EXPECT_EQ(machineItems[i]->State(), rows[i].state);
    EXPECT_EQ(machineRigs[i].current->Text(), rows[i].current);
    EXPECT_EQ(machineRigs[i].priceBuy->Text(), rows[i].price);
  }
  EXPECT_EQ(machineRigs[0].lockLevel->Text(), "3");
  EXPECT_FALSE(machineItems[2]->Object().ActiveSelf()) << "the level has two kinds";

  machineItems[1]->OnUpgradeClick();
  EXPECT_EQ(machine->GetShrinkedPerAnimal(AnimalType::CaterpillarSmall), 2);
  EXPECT_EQ(machine->GetShrinkedPerAnimal(AnimalType::Ant), 1);
  EXPECT_EQ(wallet->CurrentAmount(), 960);
  EXPECT_EQ(machineRigs[1].current->Text(), "x2");
  machineMenu->Close();

  // Ants are affordable (250) but not of this level: with the caterpillars at the top nothing lights.
  caterpillarYield.UpgradeLevels.SetLevel(2);
  machineArea->UpdateUpgradeAvailableIndicator();
  EXPECT_FALSE(machineIndicator->ActiveSelf());
  // Asked about one kind, the station does not look at the level: 960 covers the ant price of 250.
  // The restriction to the level's creatures applies to the indicator.
  EXPECT_TRUE(machineArea->IsAnimalUpgradeAvailable(AnimalType::Ant));

  // A level of ants: the rows follow the next time the menu opens.
  levelData.AreasData = {{AreaType::Area1, 3, AnimalType::Ant, 5.0f, {}}};
  machineArea->Interact();
  EXPECT_EQ(machineItems[0]->AnimalType(), AnimalType::Ant);
  EXPECT_EQ(machineRigs[0].name->Text(), "ANT");
  EXPECT_EQ(machineRigs[0].icon->Sprite(), "animals/ant");
  EXPECT_EQ(machineRigs[0].priceBuy->Text(), "250");
  EXPECT_FALSE(machineItems[1]->Object().ActiveSelf());
  EXPECT_FALSE(machineItems[2]->Object().ActiveSelf());
}

// The saved yields hold every kind bought so far: a level of other creatures starts them at 1 and
// leaves the earlier kinds' yields as they were.
TEST_F(UpgradeStationsTest, YieldsAreKeptPerKindAcrossLevels) {
  rowsFollowLevel = true;
  // Saved before SpawnGame, under the key the machine is given there, so that the machine starts
  // with an ant yield of 2.
  savedData.SaveEnum("yields", std::map<AnimalType, int32_t>{{AnimalType::Ant, 2}});
  levelData.AreasData = {{AreaType::Area1, 3, AnimalType::CaterpillarSmall, 5.0f, {}},
                         {AreaType::Area2, 3, AnimalType::Ant, 5.0f, {}}};
  SpawnGame(1000, 2);
  machineMenu->ShowMenu();
  EXPECT_EQ(machineRigs[1].name->Text(), "ANT");
  EXPECT_EQ(machineRigs[1].current->Text(), "x2");
  EXPECT_EQ(machineRigs[0].current->Text(), "x1");
  // Buys the caterpillar rung for 40, raising that yield from 1 to 2. The save must then hold both
  // kinds, with the ants unchanged.
  machineItems[0]->OnUpgradeClick();
  machine->Save();
  std::map<AnimalType, int32_t> saved;
  ASSERT_EQ(savedData.LoadEnum("yields", saved), engine::LoadResult::Value);
  EXPECT_EQ(saved, (std::map<AnimalType, int32_t>{{AnimalType::Ant, 2}, {AnimalType::CaterpillarSmall, 2}}));
}

// The panels' close buttons call the menu's Close by name (the stations live in the level).
TEST_F(UpgradeStationsTest, TheCloseOperationClosesThroughTheStationThatOpenedTheMenu) {
  SpawnGame(0);
  const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  // Finds the operation under the name of the concrete type but invokes it on a base reference,
  // with an empty argument. Renaming Close or leaving a menu unregistered would break the panels'
  // buttons without a compile error. The ASSERT requires that the lambda returns nothing.
  auto pressClose = [&](UpgradeMenu& menu, const char* typeName) {
    const engine::OperationInfo* close = registry.Find(typeName)->FindOperation("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->invoke(menu, engine::OpValue{}));
  };
  struct Case {
    const char* name;
    UpgradeArea* station;
    UpgradeMenu* menu;
  };
  const Case cases[] = {{"CharacterUpgradeMenu", keeperArea, keeperMenu},
                        {"ShrinkUpgradeMenu", machineArea, machineMenu}};
  int closed = 0;  // outlives the loop: the stations keep the callbacks
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    closed = 0;
    c.station->OnMenuClose.Add(engine::Callback<>::Function([&] { ++closed; }));
    c.station->SetEnabled(true);
    c.station->Interact();
    ASSERT_TRUE(c.menu->IsOpen());
    pressClose(*c.menu, c.name);
    EXPECT_FALSE(c.menu->IsOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(AdsManager::Instance()->IsAdForbidden());
  }

  // A menu that no station opened just hides.
  closed = 0;
  // The loop above opened this menu through its station, so the link is cleared first. Otherwise
  // Close would go through the station and raise its callback.
  keeperMenu->SetOpenedBy(nullptr);
  keeperMenu->ShowMenu();
  keeperMenu->Close();
  EXPECT_FALSE(keeperMenu->IsOpen());
  EXPECT_EQ(closed, 0);
}

TEST_F(UpgradeStationsTest, CloseIsIgnoredDuringATutorial) {
  SpawnGame(0);
  RunMission(MissionType::UpgradeRopeAmount);
  int closed = 0;
  keeperArea->OnMenuClose.Add(engine::Callback<>::Function([&] { ++closed; }));
  keeperArea->SetEnabled(true);
  keeperArea->Interact();
  ASSERT_TRUE(keeperMenu->IsTutorial());
  // Close reaches the station that opened the menu, and the refusal has to stop it before
  // OnMenuClose is raised.
  keeperMenu->Close();
  EXPECT_TRUE(keeperMenu->IsOpen());
  EXPECT_EQ(closed, 0) << "the station does not report a close that did not happen";
}

// With the ladder of the tutorial's button at its top (a later round of the levels), the tutorial
// could never end: the menu opens as an ordinary one, without money, and closes.
TEST_F(UpgradeStationsTest, ATutorialWhoseButtonHasNothingToSellDoesNotHoldTheMenu) {
  // The ladders are assets and survive the unload, so the second round would start with both at
  // the top; they are put back to 0 before the scene is built.
  for (MissionType type : {MissionType::UpgradeMachine, MissionType::UpgradeRopeAmount}) {
    SCOPED_TRACE(static_cast<int>(type));
    scene.Unload();
    keeperButtons.clear();
    keeperRigs.clear();
    machineItems.clear();
    machineRigs.clear();
    savedData.DeleteSaveFile();
    antYield.UpgradeLevels.SetLevel(0);
    ropes.UpgradeLevels.SetLevel(0);
    SpawnGame(0);
    RunMission(type);
    // Index 2 is the last rung on both ladders. They are raised after the mission has started and
    // before the station is used, so the decision against a tutorial has to be made when the menu
    // opens.
    antYield.UpgradeLevels.SetLevel(2);  // both at the top once the mission runs
    ropes.UpgradeLevels.SetLevel(2);
    const bool machineMission = type == MissionType::UpgradeMachine;
    // The two stations have different classes, so one branch is cast to the base to give the
    // conditional expression a common type. The menus below need the same.
    UpgradeArea& station = machineMission ? static_cast<UpgradeArea&>(*machineArea) : *keeperArea;
    UpgradeMenu& menu = machineMission ? static_cast<UpgradeMenu&>(*machineMenu) : *keeperMenu;
    station.SetEnabled(true);
    station.Interact();
    scene.AdvanceFixedSteps(1);
    EXPECT_TRUE(menu.IsOpen());
    EXPECT_FALSE(machineMenu->IsTutorial());
    EXPECT_FALSE(keeperMenu->IsTutorial());
    EXPECT_EQ(wallet->CurrentAmount(), 0);
    menu.Close();
    EXPECT_FALSE(menu.IsOpen());
  }
}

using DataManagerUpgradeLevelsTest = UpgradeStationsTest;

// Expects the ladder inside the very asset that the owning component holds, compared by address,
// so a copy with equal rungs would fail.
TEST_F(DataManagerUpgradeLevelsTest, EachKeeperUpgradeReadsItsOwnersLadder) {
  SpawnGame(0);
  const DataManager& data = *DataManager::Instance();
  EXPECT_EQ(data.GetUpgradeLevels(CharacterUpgradeType::MoveSpeed), &speed.UpgradeLevels);
  EXPECT_EQ(data.GetUpgradeLevels(CharacterUpgradeType::RopesAmount), &ropes.UpgradeLevels);
  EXPECT_EQ(data.GetUpgradeLevels(CharacterUpgradeType::StackCapacity), &stack.UpgradeLevels);
  // 3 lies just past the three known types and must give null instead of some other ladder.
  EXPECT_EQ(data.GetUpgradeLevels(static_cast<CharacterUpgradeType>(3)), nullptr);
  // The field is cleared after start-up and the answer changes with it, so the ladder is looked up
  // through the owner on each call. An owner without an asset gives null.
  keeperStack->_stackAmountUpgradeLevels = nullptr;
  EXPECT_EQ(data.GetUpgradeLevels(CharacterUpgradeType::StackCapacity), nullptr);
}

}  // namespace
}  // namespace game::test
