#pragma once

#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "shop/UpgradeMenu.h"

class ShrinkUpgradeAnimalItem;
class VoidEventChannelSO;

// The machine station's menu: one row per creature kind of the current level. The rows are authored
// in the menu (_animalItems); each time the menu opens they are given the level's kinds in the order
// of its wild areas, and rows left over are hidden.
//
// During an UpgradeMachine mission it opens as a tutorial: the player is given exactly what is
// missing for the tutorial row (_antUpgrade, the level's first creature: the Ant in the first level),
// that row points at itself, and the menu cannot be hidden until an upgrade is bought; then it raises
// the tutorial popup channel and hides. One per scene; reach it through Instance() from Start onwards.
class ShrinkUpgradeMenu : public UpgradeMenu {
 public:
  // The scene's machine menu, or null when there is none.
  static ShrinkUpgradeMenu* Instance();

  static void Describe(engine::Describer<ShrinkUpgradeMenu>& d);

  // The distinct creature kinds of the current level's wild areas, in area order: the level manager's
  // level (the catalogue's current level without a level manager). Empty before a level is picked.
  static std::vector<::AnimalType> LevelAnimalTypes();

  // --- settings ---
  engine::Ref<ShrinkUpgradeAnimalItem> _antUpgrade;  // the tutorial row; best the first of _animalItems
  VoidEventChannelSO* _showMultipleTutorialPopupChannel = nullptr;  // optional
  // The rows, top to bottom. Empty: the rows keep their authored kinds.
  std::vector<engine::Ref<ShrinkUpgradeAnimalItem>> _animalItems;

  // Gives the rows the current level's kinds (InitItems), then the base ShowMenu, then the tutorial
  // when the missions ask for it, with its money.
  void ShowMenu() override;
  // Ignored during the tutorial; otherwise closes the machine station (unless the panel is already
  // hidden), then hides the panel.
  void HideMenu() override;
  // The close button: HideMenu (which closes the station).
  void Close() override;

  // Row i shows the level's i-th creature kind; rows beyond the level's kinds are hidden, and kinds
  // beyond the rows are not offered. Nothing without rows or before a level is picked.
  void InitItems();

  // Turning a running tutorial off raises the popup channel and hides the menu.
  void EnableTutorial(bool value);
  // The missions run an UpgradeMachine mission that has not ended, and the tutorial row offers a rung
  // (not at its top, not locked by level): a tutorial that nothing could end never starts.
  bool ToShowClickIndication() const;
  // In the tutorial: gives the player what is missing to pay the tutorial row's price.
  void AddMoneyToCompleteTutorial();
  // The tutorial is on and `value` is false.
  bool IsEndOfUpgradeTutorial(bool value) const { return _isTutorial && !value; }
  bool IsTutorial() const { return _isTutorial; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 protected:
  bool CanHide() const override { return !_isTutorial; }

 private:
  bool _isTutorial = false;
};
