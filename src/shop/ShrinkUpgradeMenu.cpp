/*
 * Runs the machine station's menu and the upgrade tutorial that can hold it open. ShowMenu asks
 * the missions whether the tutorial applies, sets the flag and then tops up the player's money.
 * While the flag is set HideMenu does nothing, so the menu leaves the screen through
 * EnableTutorial(false), which ShrinkUpgradeAnimalItem calls after a purchase.
 */
#include "shop/ShrinkUpgradeMenu.h"

#include "core/Level.h"
#include "core/LevelManager.h"

#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkUpgradeAnimalItem.h"

namespace {
ShrinkUpgradeMenu* s_instance = nullptr;
}  // namespace

ShrinkUpgradeMenu* ShrinkUpgradeMenu::Instance() { return s_instance; }

void ShrinkUpgradeMenu::Describe(engine::Describer<ShrinkUpgradeMenu>& d) {
  d.Field("_antUpgrade", &ShrinkUpgradeMenu::_antUpgrade)
      .Field("_showMultipleTutorialPopupChannel", &ShrinkUpgradeMenu::_showMultipleTutorialPopupChannel)
      .Operation("EnableTutorial", &ShrinkUpgradeMenu::EnableTutorial)
      .Operation("AddMoneyToCompleteTutorial", &ShrinkUpgradeMenu::AddMoneyToCompleteTutorial);
}

void ShrinkUpgradeMenu::Awake() { s_instance = this; }

void ShrinkUpgradeMenu::OnDestroy() {
  // Clears the pointer only if it is still this menu's, so that destroying an old menu cannot
  // unregister one that has woken since.
  if (s_instance == this) s_instance = nullptr;
}

void ShrinkUpgradeMenu::SetUpgradeArea(ShrinkMachineUpgradeArea* area) { _upgradeArea.Reset(area); }

void ShrinkUpgradeMenu::ShowMenu() {
  UpgradeMenu::ShowMenu();
  // Has to come before the money step, which does nothing unless the tutorial flag is set.
  EnableTutorial(ToShowClickIndication());
  AddMoneyToCompleteTutorial();
}

void ShrinkUpgradeMenu::HideMenu() {
  if (_isTutorial) return;
  // The current level's machine station; a level without one in its settings falls back to the
  // station that opened this menu (there is one per level).
  ShrinkMachineUpgradeArea* area = nullptr;
  if (const LevelManager* levels = LevelManager::Instance(); levels && levels->CurrentLevel()) {
    area = levels->CurrentLevel()->ShrinkUpgradeStation();
  }
  // The station given to SetUpgradeArea is used only when the level names none; with neither, just
  // the panel is hidden.
  if (!area) area = _upgradeArea.Get();
  if (area) area->Close();
  UpgradeMenu::HideMenu();
}

void ShrinkUpgradeMenu::EnableTutorial(bool value) {
  if (IsEndOfUpgradeTutorial(value)) {
    // Cleared before HideMenu, which would otherwise return at its first line and leave the menu
    // open.
    _isTutorial = false;
    if (_showMultipleTutorialPopupChannel) _showMultipleTutorialPopupChannel->RaiseEvent();
    HideMenu();
  }
  // Only a change from true to false ends a tutorial: false to false raises no event, and true
  // just sets the flag.
  _isTutorial = value;
}

bool ShrinkUpgradeMenu::ToShowClickIndication() const {
  const Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  // A mission that has ended but is still the current one no longer starts the tutorial.
  if (!missions || missions->IsMissionsOver() || missions->IsMissionEnded()) return false;
  const Tidewell::MissionData* mission = missions->CurrentMission();
  return mission && mission->Type == Tidewell::MissionType::UpgradeMachine;
}

void ShrinkUpgradeMenu::AddMoneyToCompleteTutorial() {
  if (!_isTutorial) return;
  const ShrinkUpgradeAnimalItem* ant = _antUpgrade.Get();
  const GameManager* gameManager = GameManager::Instance();
  Tidewell::TwGameCurrency* money = gameManager ? gameManager->Money() : nullptr;
  // Takes the full price, not the difference; the currency works out what is missing. With a price
  // of 50 and 30 in hand, the player is given 20.
  if (ant && money) money->AddRemainingAmountForPay(ant->Price());
}
