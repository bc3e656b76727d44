/*
 * Fills and shows the level-up popup, then hands over to the unlock reveal when it closes.
 * ShowPopup has UnlockManager gather the level's unlocks, clears the slots, fills them from that
 * list and turns the canvas on, at once or after a delay. Hide advances the missions, turns the
 * canvas off and starts the reveal. _imageUnlockedIndex links the AddUnlockedItem calls of one
 * filling and has to be reset before each new one.
 */
#include "progression/LevelUpPopup.h"

#include "character/CharacterMovement.h"
#include "core/GameManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "progression/IUnlockable.h"
#include "progression/MissionType.h"
#include "progression/TwMissionsManager.h"
#include "progression/UnlockManager.h"
#include "services/AnalyticsManager.h"

namespace {
// Constant-initialised, so Instance() can be called even while other static objects are still
// being constructed.
constinit engine::InstanceSlot<LevelUpPopup> s_instance;
}  // namespace

LevelUpPopup* LevelUpPopup::Instance() {
  return s_instance.Get();
}

void LevelUpPopup::Describe(engine::Describer<LevelUpPopup>& d) {
  d.Field("_delayShow", &LevelUpPopup::_delayShow)
      .Field("_parentCanvas", &LevelUpPopup::_parentCanvas, engine::Requirement::Required)
      .Field("_levelDisplay", &LevelUpPopup::_levelDisplay)
      .Field("_disableCharacterMovement", &LevelUpPopup::_disableCharacterMovement)
      .Field("_unlockedItems", &LevelUpPopup::_unlockedItems)
      .Field("_textUnlockedRareAnimal", &LevelUpPopup::_textUnlockedRareAnimal)
      .Field("_textUnlockedAccessories", &LevelUpPopup::_textUnlockedAccessories)
      .Field("_textUnlockedMerch", &LevelUpPopup::_textUnlockedMerch)
      .Field("_textUnlockedNewAnimal", &LevelUpPopup::_textUnlockedNewAnimal)
      .Field("_textUnlockedExtraShrinkedArea", &LevelUpPopup::_textUnlockedExtraShrinkedArea)
      .Field("_spriteAccessoriesStand", &LevelUpPopup::_spriteAccessoriesStand)
      .Field("_spriteRareAnimal", &LevelUpPopup::_spriteRareAnimal)
      .Field("_spriteExtraShrinkedArea", &LevelUpPopup::_spriteExtraShrinkedArea)
      .Field("_spriteMerchStand", &LevelUpPopup::_spriteMerchStand)
      .Operation("ShowPopup", &LevelUpPopup::ShowPopup)
      .Operation("Hide", &LevelUpPopup::Hide);
}

void LevelUpPopup::Awake() {
  s_instance.Claim(this);
}

void LevelUpPopup::OnDestroy() {
  s_instance.Release(this);
}

// --- showing ---

void LevelUpPopup::ShowPopup(int32_t level) {
  _level = level;
  if (LevelDisplay* display = _levelDisplay.Get()) display->Init(level);

  // Has to come before AddLevelUnlockItems, which reads the list of current unlockables that
  // InitLevelUnlocks prepares.
  GatherLevelUnlocks();
  // Clears what the previous level-up left: if that one filled three slots and this one fills only
  // the first, the other two must not show old items.
  HideAllSlots();
  _imageUnlockedIndex = 0;
  AddLevelUnlockItems();

  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->OnPlayerLevelUp(level);
  // Movement stops here and not in ShowCanvas, so the keeper also stands still during the
  // _delayShow wait.
  if (_disableCharacterMovement) SetCharacterMovementAllowed(false);

  if (_delayShow > 0.0f) {
    Invoke(&LevelUpPopup::ShowCanvas, _delayShow);
  } else {
    ShowCanvas();
  }
}

void LevelUpPopup::ShowCanvas() {
  if (engine::SceneObject* canvas = _parentCanvas.Get()) canvas->SetActive(true);
}

void LevelUpPopup::HideAllSlots() {
  for (const engine::Ref<UnlockedItemUI>& slot : _unlockedItems) {
    if (UnlockedItemUI* item = slot.Get()) item->SetEnabled(false);
  }
}

void LevelUpPopup::AddUnlockedItem(UnlockType type, const std::string& imageOverride,
                                   const std::string& textOverride) {
  // Null means the kind has no default; the fallbacks below then give an empty string.
  const std::string* caption = nullptr;
  const std::string* picture = nullptr;
  switch (type) {
    case UnlockType::RareAnimal:
      caption = &_textUnlockedRareAnimal;
      picture = &_spriteRareAnimal;
      break;
    case UnlockType::FoodStand:
      caption = &_textUnlockedAccessories;
      picture = &_spriteAccessoriesStand;
      break;
    case UnlockType::Space:
      caption = &_textUnlockedExtraShrinkedArea;
      picture = &_spriteExtraShrinkedArea;
      break;
    case UnlockType::MerchStand:
      caption = &_textUnlockedMerch;
      picture = &_spriteMerchStand;
      break;
    // This kind has a default caption but no default picture, so it appears only when the item
    // brings its own image.
    case UnlockType::Animal:
      caption = &_textUnlockedNewAnimal;
      break;
    case UnlockType::Else:
    case UnlockType::Worker:
    case UnlockType::Env:
      break;
  }
  // Picture and caption fall back separately. An Animal with an image override and no text
  // override shows that image with _textUnlockedNewAnimal.
  const std::string sprite = !imageOverride.empty() ? imageOverride : picture ? *picture : std::string();
  const std::string text = !textOverride.empty() ? textOverride : caption ? *caption : std::string();
  // Returns before the index moves, so an item without a picture does not use up a slot.
  if (sprite.empty()) return;
  // With three slots, a fourth item with a picture arrives at index 3 and is dropped.
  if (_imageUnlockedIndex < 0 || static_cast<size_t>(_imageUnlockedIndex) >= _unlockedItems.size()) return;

  UnlockedItemUI* slot = _unlockedItems[static_cast<size_t>(_imageUnlockedIndex)].Get();
  // Moves on before the null test, so an empty slot reference is passed over and the next item
  // tries the slot after it.
  ++_imageUnlockedIndex;
  if (!slot) return;
  if (engine::Image* image = slot->Image.Get()) image->SetSprite(sprite);
  if (engine::TextLabel* label = slot->Text.Get()) label->SetText(text);
  slot->SetEnabled(true);
}

// --- closing ---

void LevelUpPopup::Hide() {
  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) {
    missions->ProceedValue(Tidewell::MissionType::ReachLevel);
  }
  if (engine::SceneObject* canvas = _parentCanvas.Get()) canvas->SetActive(false);
  // Runs once the canvas is off, so the reveal does not start behind the popup.
  StartUnlockItems();
  if (_disableCharacterMovement) SetCharacterMovementAllowed(true);
}

// --- calls into the unlock schedule and the keeper's movement ---

void LevelUpPopup::GatherLevelUnlocks() {
  if (UnlockManager* unlocks = UnlockManager::Instance()) unlocks->InitLevelUnlocks();
}

void LevelUpPopup::AddLevelUnlockItems() {
  const UnlockManager* unlocks = UnlockManager::Instance();
  if (!unlocks) return;
  // Entries are used without a null test, so the schedule must hold only valid items. Their order
  // decides which slot each one gets.
  for (IUnlockable* item : unlocks->CurrentUnlockables()) {
    AddUnlockedItem(item->GetUnlockType(), item->GetImageOverride(), item->GetTextOverride());
  }
}

void LevelUpPopup::StartUnlockItems() {
  if (UnlockManager* unlocks = UnlockManager::Instance()) unlocks->StartUnlockItems();
}

void LevelUpPopup::SetCharacterMovementAllowed(bool allowed) {
  if (GameManager* game = GameManager::Instance()) {
    if (::CharacterMovement* movement = game->CharacterMovement()) movement->SetIsMovementAllowed(allowed);
  }
}
