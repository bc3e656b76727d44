/*
 * Extends the base upgrade menu with a tutorial flag that blocks hiding. ShowMenu sets the flag
 * from the current mission and then tops up the money. Buying a rope rung calls
 * EnableTutorial(false), which lifts the block, raises the popup channel and hides the menu. Awake
 * claims the shared instance slot and OnDestroy releases it.
 */
#include "shop/CharacterUpgradeMenu.h"

#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "core/TwGameCurrency.h"
#include "engine/core/InstanceSlot.h"
#include "engine/data/Registry.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"
#include "shop/CharacterUpgradeButton.h"

namespace {
constinit engine::InstanceSlot<CharacterUpgradeMenu> s_instance;
}  // namespace

CharacterUpgradeMenu* CharacterUpgradeMenu::Instance() {
  return s_instance.Get();
}

void CharacterUpgradeMenu::Describe(engine::Describer<CharacterUpgradeMenu>& d) {
  d.Field("_ropeAmountUpgrade", &CharacterUpgradeMenu::_ropeAmountUpgrade, engine::Requirement::Required)
      .Field("_showRopeAmountTutorialPopupChannel",
             &CharacterUpgradeMenu::_showRopeAmountTutorialPopupChannel)
      .Operation("EnableTutorial", &CharacterUpgradeMenu::EnableTutorial)
      .Operation("AddMoneyToCompleteTutorial", &CharacterUpgradeMenu::AddMoneyToCompleteTutorial);
}

void CharacterUpgradeMenu::Awake() {
  s_instance.Claim(this);
}

void CharacterUpgradeMenu::OnDestroy() {
  s_instance.Release(this);
}

void CharacterUpgradeMenu::ShowMenu() {
  UpgradeMenu::ShowMenu();
  // Has to come before the money step, which returns at once unless the tutorial flag is set.
  EnableTutorial(ToShowClickIndication());
  AddMoneyToCompleteTutorial();
}

void CharacterUpgradeMenu::HideMenu() {
  if (_isTutorial) return;
  UpgradeMenu::HideMenu();
}

void CharacterUpgradeMenu::EnableTutorial(bool value) {
  if (IsEndOfUpgradeTutorial(value)) {
    // The flag must drop before HideMenu below, which does nothing while it is set; the menu would
    // otherwise stay open.
    _isTutorial = false;
    if (_showRopeAmountTutorialPopupChannel) _showRopeAmountTutorialPopupChannel->RaiseEvent();
    HideMenu();
  }
  _isTutorial = value;
}

bool CharacterUpgradeMenu::ToShowClickIndication() const {
  const Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  // An ended mission may still be the current one, so it is ruled out separately; reopening the
  // menu then does not lock the player in again.
  if (!missions || missions->IsMissionsOver() || missions->IsMissionEnded()) return false;
  const Tidewell::MissionData* mission = missions->CurrentMission();
  if (!mission || mission->Type != Tidewell::MissionType::UpgradeRopeAmount) return false;
  CharacterUpgradeButton* ropes = _ropeAmountUpgrade.Get();
  return !ropes || ropes->OffersRung();
}

void CharacterUpgradeMenu::AddMoneyToCompleteTutorial() {
  if (!_isTutorial) return;
  const CharacterUpgradeButton* ropes = _ropeAmountUpgrade.Get();
  const GameManager* gameManager = GameManager::Instance();
  Tidewell::TwGameCurrency* money = gameManager ? gameManager->Money() : nullptr;
  if (ropes && money) money->AddRemainingAmountForPay(ropes->Price());
}
