#pragma once

#include "engine/core/Handle.h"
#include "shop/UpgradeMenu.h"

class CharacterUpgradeButton;
class VoidEventChannelSO;

// The keeper station's menu. During an UpgradeRopeAmount mission it opens as a tutorial: the player is
// given exactly what is missing for the next rope rung, the rope button points at itself, and the menu
// cannot be hidden until a rope rung is bought; then it raises the tutorial popup channel and hides.
// One per scene; reach it through Instance() from Start onwards.
class CharacterUpgradeMenu : public UpgradeMenu {
 public:
  // The scene's keeper menu, or null when there is none.
  static CharacterUpgradeMenu* Instance();

  static void Describe(engine::Describer<CharacterUpgradeMenu>& d);

  // --- settings ---
  engine::Ref<CharacterUpgradeButton> _ropeAmountUpgrade;
  VoidEventChannelSO* _showRopeAmountTutorialPopupChannel = nullptr;  // optional

  // The base ShowMenu, then the tutorial when the missions ask for it, with its money.
  void ShowMenu() override;
  // Ignored during the tutorial; otherwise hides the panel (the station's Close calls it).
  void HideMenu() override;

  // Turning a running tutorial off raises the popup channel and hides the menu.
  void EnableTutorial(bool value);
  // The missions run an UpgradeRopeAmount mission that has not ended, and the rope button offers a
  // rung (not at its top, not locked by level): a tutorial that nothing could end never starts.
  bool ToShowClickIndication() const;
  // In the tutorial: gives the player what is missing to pay the rope button's price.
  void AddMoneyToCompleteTutorial();
  // The tutorial is on and `value` is false.
  bool IsEndOfUpgradeTutorial(bool value) const { return _isTutorial && !value; }
  bool IsTutorial() const { return _isTutorial; }

  void Awake() override;
  void OnDestroy() override;

 protected:
  bool CanHide() const override { return !_isTutorial; }

 private:
  bool _isTutorial = false;
};
