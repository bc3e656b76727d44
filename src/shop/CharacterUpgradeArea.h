#pragma once

#include "character/TwCharacterDataItem.h"
#include "engine/core/Handle.h"
#include "shop/CharacterUpgradeType.h"
#include "shop/UpgradeArea.h"

class VoidEventChannelSO;

// The keeper's upgrade station: opens the keeper menu, and lights its indicator while the station is
// enabled and one of the three keeper upgrades could be bought now.
class CharacterUpgradeArea : public UpgradeArea {
 public:
  static void Describe(engine::Describer<CharacterUpgradeArea>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> _objUpgradeIndicator;
  VoidEventChannelSO* _moneyChangedChannel = nullptr;
  VoidEventChannelSO* _characterUpgradeChannel = nullptr;

  void OnEnable() override;
  void OnDisable() override;
  // Also refreshes the indicator, which is only lit on an enabled station.
  void SetEnabled(bool value) override;
  void OpenMenu() override;
  void CloseMenu() override;

  // Shows the indicator exactly when the station is enabled and IsUpgradeAvailable().
  void UpdateUpgradeAvailableIndicator();
  // RopesAmount, StackCapacity or MoveSpeed is available (asked in that order).
  bool IsUpgradeAvailable() const;
  // Its ladder exists, is not at the top, is not locked by level, and the money pays its price.
  bool IsUpgradeAvailable(CharacterUpgradeType upgradeType) const;
  // The next rung is locked and the player's level is below its lock level.
  static bool IsUpgradeLockedByLevel(const Tidewell::TwCharacterDataItem<float>& upgrade);

 private:
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
