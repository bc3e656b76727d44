#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "progression/LevelDisplay.h"
#include "progression/UnlockType.h"
#include "progression/UnlockedItemUI.h"

// The popup opened by a level-up: the new level's badge and what the level opens, one item per slot.
// Closing it advances the reach-level mission and starts revealing the items in the level.
// One per scene; reach it through Instance() from Start onwards.
class LevelUpPopup : public engine::Component {
 public:
  // The scene's level-up popup, or null when there is none.
  static LevelUpPopup* Instance();

  static void Describe(engine::Describer<LevelUpPopup>& d);

  // --- settings ---
  float _delayShow = 0.0f;  // seconds of game time from the level-up to showing the popup
  engine::Ref<engine::SceneObject> _parentCanvas;           // the popup
  engine::Ref<LevelDisplay> _levelDisplay;                  // the new level's badge
  bool _disableCharacterMovement = false;                   // keep the keeper still while the popup is up
  std::vector<engine::Ref<UnlockedItemUI>> _unlockedItems;  // the item slots, filled in order
  std::string _textUnlockedRareAnimal = "New Rare Animal";
  std::string _textUnlockedAccessories = "New Items";
  std::string _textUnlockedMerch = "New Merch";
  std::string _textUnlockedNewAnimal = "New Animal";
  std::string _textUnlockedExtraShrinkedArea = "New Space";
  std::string _spriteAccessoriesStand;  // default pictures of those item kinds (art ids)
  std::string _spriteRareAnimal;
  std::string _spriteExtraShrinkedArea;
  std::string _spriteMerchStand;

  // Fills the popup for the new player `level` (its badge, then the items the level opens), reports
  // the level-up and shows the popup after _delayShow seconds (at once when 0). Called by the level-up.
  void ShowPopup(int32_t level);
  // Closes the popup: counts one ReachLevel for the missions, hides it and starts revealing the items.
  // Called by the popup's close button.
  void Hide();

  // Puts one unlocked item in the next free slot. Its kind gives the default caption and picture;
  // `imageOverride` and `textOverride` replace them when not empty. An item without any picture is not
  // shown, nor is one beyond the last slot.
  void AddUnlockedItem(UnlockType type, const std::string& imageOverride, const std::string& textOverride);

  int32_t Level() const { return _level; }  // the level shown

  void Awake() override;
  void OnDestroy() override;

 private:
  void ShowCanvas();
  void HideAllSlots();

  // Calls into the unlock schedule and the keeper's movement (nothing when they are absent).
  void GatherLevelUnlocks();
  void AddLevelUnlockItems();
  void StartUnlockItems();
  void SetCharacterMovementAllowed(bool allowed);

  int32_t _level = 0;
  int32_t _imageUnlockedIndex = 0;  // the next free slot
};
