#pragma once

#include "engine/core/Handle.h"
#include "shop/UpgradeMenu.h"

class ShrinkMachineUpgradeArea;
class ShrinkUpgradeAnimalItem;
class VoidEventChannelSO;

// The machine station's menu. During an UpgradeMachine mission it opens as a tutorial: the player is
// given exactly what is missing for the Ant upgrade, the Ant item points at itself, and the menu
// cannot be hidden until an upgrade is bought; then it raises the tutorial popup channel and hides.
// One per scene; reach it through Instance() from Start onwards.
class ShrinkUpgradeMenu : public UpgradeMenu {
 public:
  // The scene's machine menu, or null when there is none.
  static ShrinkUpgradeMenu* Instance();

  static void Describe(engine::Describer<ShrinkUpgradeMenu>& d);

  // --- settings ---
  engine::Ref<ShrinkUpgradeAnimalItem> _antUpgrade;
  VoidEventChannelSO* _showMultipleTutorialPopupChannel = nullptr;  // optional

  // The base ShowMenu, then the tutorial when the missions ask for it, with its money.
  void ShowMenu() override;
  // Ignored during the tutorial; otherwise closes the machine station, then hides the panel.
  void HideMenu() override;

  // Turning a running tutorial off raises the popup channel and hides the menu.
  void EnableTutorial(bool value);
  // The missions run an UpgradeMachine mission that has not ended.
  bool ToShowClickIndication() const;
  // In the tutorial: gives the player what is missing to pay the Ant item's price.
  void AddMoneyToCompleteTutorial();
  // The tutorial is on and `value` is false.
  bool IsEndOfUpgradeTutorial(bool value) const { return _isTutorial && !value; }
  bool IsTutorial() const { return _isTutorial; }

  // The station whose Close HideMenu calls: the one that last opened the menu (the level's machine
  // station).
  void SetUpgradeArea(ShrinkMachineUpgradeArea* area);

  void Awake() override;
  void OnDestroy() override;

 private:
  bool _isTutorial = false;
  engine::Ref<ShrinkMachineUpgradeArea> _upgradeArea;
};
