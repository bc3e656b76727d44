/*
 * Fills a fixed set of authored rows with the creature kinds of the current level and runs the
 * upgrade tutorial on top of the ordinary menu. Opening assigns the rows first, then decides on
 * the tutorial and tops up the money, as both depend on what the tutorial row now sells. While the
 * tutorial flag is set, HideMenu refuses to act; a purchase in a row calls EnableTutorial(false),
 * which lifts the flag and closes the menu.
 */
#include "shop/ShrinkUpgradeMenu.h"

#include <algorithm>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/TwGameCurrency.h"
#include "engine/core/InstanceSlot.h"
#include "engine/data/Registry.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkUpgradeAnimalItem.h"

namespace {
constinit engine::InstanceSlot<ShrinkUpgradeMenu> s_instance;
}  // namespace

ShrinkUpgradeMenu* ShrinkUpgradeMenu::Instance() {
  return s_instance.Get();
}

void ShrinkUpgradeMenu::Describe(engine::Describer<ShrinkUpgradeMenu>& d) {
  d.Field("_antUpgrade", &ShrinkUpgradeMenu::_antUpgrade, engine::Requirement::Required)
      .Field("_showMultipleTutorialPopupChannel", &ShrinkUpgradeMenu::_showMultipleTutorialPopupChannel)
      .Field("_animalItems", &ShrinkUpgradeMenu::_animalItems)
      .Operation("EnableTutorial", &ShrinkUpgradeMenu::EnableTutorial)
      .Operation("AddMoneyToCompleteTutorial", &ShrinkUpgradeMenu::AddMoneyToCompleteTutorial)
      .Operation("InitItems", &ShrinkUpgradeMenu::InitItems);
}

void ShrinkUpgradeMenu::Awake() {
  s_instance.Claim(this);
}

// The level is usually built by then (the game manager's start-up runs first); ShowMenu fills the rows
// again in any case.
void ShrinkUpgradeMenu::Start() {
  InitItems();
}

void ShrinkUpgradeMenu::OnDestroy() {
  s_instance.Release(this);
}

std::vector<AnimalType> ShrinkUpgradeMenu::LevelAnimalTypes() {
  const LevelManager* levels = LevelManager::Instance();
  const LevelData* level = levels ? levels->LevelData() : nullptr;
  if (!level) {
    const DataManager* data = DataManager::Instance();
    // The catalogue's level stands in both when there is no level manager and when it has not
    // picked a level yet.
    level = data ? data->CurrentLevel() : nullptr;
  }
  std::vector<AnimalType> types;
  if (!level) return types;
  for (const AreaData& area : level->AreasData) {
    // Keeps the first appearance of each kind: areas with kinds A, B, A give the rows A, B.
    if (std::find(types.begin(), types.end(), area.AnimalType) != types.end()) continue;
    // The level manager plays only the areas its level can hold.
    if (levels && levels->LevelData() && !levels->IsLevelContainsAnimalType(area.AnimalType)) continue;
    types.push_back(area.AnimalType);
  }
  return types;
}

void ShrinkUpgradeMenu::InitItems() {
  if (_animalItems.empty()) return;
  const std::vector<AnimalType> types = LevelAnimalTypes();
  // Before a level is known the rows stay as they are instead of all being hidden.
  if (types.empty()) return;
  for (size_t i = 0; i < _animalItems.size(); ++i) {
    ShrinkUpgradeAnimalItem* item = _animalItems[i].Get();
    if (!item) continue;
    // With 3 kinds and 5 rows, rows 0 to 2 are shown and rows 3 and 4 hidden.
    const bool shown = i < types.size();
    // The type is set before the row is activated, so that a row being switched on already has its
    // new creature when its OnEnable refreshes the button.
    if (shown) item->SetAnimalType(types[i]);
    item->Object().SetActive(shown);
  }
}

void ShrinkUpgradeMenu::ShowMenu() {
  InitItems();
  UpgradeMenu::ShowMenu();
  // Needs the rows filled: the check asks the tutorial row whether it has a rung to sell. The
  // money step after it relies on the flag set here.
  EnableTutorial(ToShowClickIndication());
  AddMoneyToCompleteTutorial();
}

void ShrinkUpgradeMenu::HideMenu() {
  // Covers the close button too, because Close comes through here.
  if (_isTutorial) return;
  // A panel already hidden closes no station: a close button that also calls HideMenu after Close
  // reports one close.
  if (_parentMenu.Get() && !IsOpen()) {
    UpgradeMenu::HideMenu();
    return;
  }
  // The current level's machine station; a level without one in its settings falls back to the
  // station that opened this menu (there is one per level).
  UpgradeArea* area = nullptr;
  if (const LevelManager* levels = LevelManager::Instance(); levels && levels->CurrentLevel()) {
    area = levels->CurrentLevel()->ShrinkUpgradeStation();
  }
  if (!area) area = OpenedBy();
  if (area) area->Close();
  UpgradeMenu::HideMenu();
}

void ShrinkUpgradeMenu::Close() {
  HideMenu();
}

void ShrinkUpgradeMenu::EnableTutorial(bool value) {
  if (IsEndOfUpgradeTutorial(value)) {
    // Cleared before HideMenu, which would otherwise return at its first check and leave the menu
    // open.
    _isTutorial = false;
    if (_showMultipleTutorialPopupChannel) _showMultipleTutorialPopupChannel->RaiseEvent();
    HideMenu();
  }
  _isTutorial = value;
}

bool ShrinkUpgradeMenu::ToShowClickIndication() const {
  const Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  // An ended mission may still be the current one, so it is ruled out separately; otherwise
  // reopening the menu would start the tutorial again.
  if (!missions || missions->IsMissionsOver() || missions->IsMissionEnded()) return false;
  const Tidewell::MissionData* mission = missions->CurrentMission();
  if (!mission || mission->Type != Tidewell::MissionType::UpgradeMachine) return false;
  ShrinkUpgradeAnimalItem* item = _antUpgrade.Get();
  // Without a tutorial row the mission alone decides.
  return !item || item->OffersRung();
}

void ShrinkUpgradeMenu::AddMoneyToCompleteTutorial() {
  if (!_isTutorial) return;
  const ShrinkUpgradeAnimalItem* item = _antUpgrade.Get();
  const GameManager* gameManager = GameManager::Instance();
  Tidewell::TwGameCurrency* money = gameManager ? gameManager->Money() : nullptr;
  // The row's price is the amount to reach, so the row must already show this level's creature.
  if (item && money) money->AddRemainingAmountForPay(item->Price());
}
