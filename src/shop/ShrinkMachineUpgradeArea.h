#pragma once

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "shop/UpgradeArea.h"

class VoidEventChannelSO;

// The machine's upgrade station: opens the machine menu, and lights its indicator while the station
// is enabled and some creature type of the level could have its yield raised now.
class ShrinkMachineUpgradeArea : public UpgradeArea {
 public:
  static void Describe(engine::Describer<ShrinkMachineUpgradeArea>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _objUpgradeIndicator;
  VoidEventChannelSO* _moneyChangedChannel = nullptr;
  VoidEventChannelSO* _onShrinkManagerInitialized = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  // Also refreshes the indicator, which is only lit on an enabled station.
  void SetEnabled(bool value) override;
  void OpenMenu() override;
  // The menu hides itself: only the indicator is refreshed.
  void CloseMenu() override;

  // Shows the indicator exactly when the station is enabled and IsUpgradeAvailable().
  void UpdateUpgradeAvailableIndicator();
  // False until the machine is initialised; then whether any creature type of the current level's
  // wild areas (the menu's rows) is available.
  bool IsUpgradeAvailable() const;
  // The player can catch it (its level is not -1 and has been reached), its ladder is not at the top,
  // and the money pays its price (which is not -1).
  bool IsAnimalUpgradeAvailable(AnimalType animalType) const;

 private:
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
