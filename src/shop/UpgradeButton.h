#pragma once

#include <cstdint>
#include <string>

#include "character/TwCharacterDataItem.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class TextLabel;
}
class LevelDisplay;
class VoidEventChannelSO;

// One upgrade of a station's menu: offers the next rung of its ladder for money or, when the money
// does not suffice, for a rewarded video. Exactly one of its four faces is visible, following its
// state, which is recomputed when it is enabled, whenever the money changes and after each upgrade.
// The player level comes from the experience system (level 1 without one).
class UpgradeButton : public engine::Component {
 public:
  enum class ButtonState : int32_t {
    Locked = 0,          // the player's level is below the rung's lock level
    Purchasable = 1,     // the money pays the price
    NotEnoughMoney = 2,  // offered for a rewarded video
    MaxLevel = 3,        // the ladder is at its top
  };

  static void Describe(engine::Describer<UpgradeButton>& d);

  // --- settings ---
  engine::Ref<engine::TextLabel> _txtPriceBuy;                 // price on the buy face
  engine::Ref<engine::TextLabel> _txtPriceAd;                  // price on the watch-video face
  engine::Ref<LevelDisplay> _lockLevelDisplay;                 // the player level that unlocks the rung
  engine::Ref<engine::SceneObject> _objNextLevelFieldsParent;  // next-value fields; hidden at the top
  engine::Ref<engine::SceneObject> _btnBuy;
  engine::Ref<engine::SceneObject> _btnMax;
  engine::Ref<engine::SceneObject> _btnWatchAd;
  engine::Ref<engine::SceneObject> _btnLocked;
  VoidEventChannelSO* _currencyChangedChannel = nullptr;  // raised when the money changes
  VoidEventChannelSO* _onUpgradeChannel = nullptr;        // raised after an upgrade; optional
  engine::Ref<engine::SceneObject> _objClickIndication;   // tutorial pointing hand; optional

  // InitUpgrade, listen to the money, UpdateButton.
  void OnEnable() override;
  // Finds the ladder this button sells (none in the base).
  virtual void InitUpgrade() {}
  // Recomputes the state and shows its face, the price, the pointing hand and the value fields.
  virtual void UpdateButton();
  virtual bool IsUpgradeAtMax();  // also true without a ladder: there is nothing to buy
  virtual bool IsUpgradeLockedByLevel();
  virtual int32_t GetLockLevel();
  virtual int32_t GetUpgradePrice();  // -1 without a ladder or at its top
  virtual void UpdateDisplayFields();
  virtual void UpdateCurrentLevelFields() {}
  virtual void UpdateNextLevelFields() {}
  virtual bool IsPurchasable();  // the money pays Price
  virtual bool ToShowClickIndication() { return false; }
  // The buy face: pays Price, then Upgrade and UpdateButton. Nothing when the money does not pay it,
  // and nothing (no money taken) while the ladder is at its top or locked.
  virtual void OnUpgradeClick();
  // Moves the ladder one rung up and raises _onUpgradeChannel.
  virtual void Upgrade();
  // The watch-video face: a completed video upgrades for free; one not completed grants nothing.
  virtual void OnWatchAdClick();
  virtual std::string GetRewardedVideoName();
  void OnDisable() override;

  // Whether the button has a rung to sell now: its ladder (read afresh) is neither at its top nor
  // locked by the player's level. Money does not matter.
  bool OffersRung();

  // --- properties ---
  int32_t Price() const { return _price; }  // -1 until a price was shown
  ButtonState State() const { return _state; }
  Tidewell::TwCharacterDataItem<float>* UpgradeItem() const { return _upgrade; }

  // The experience system's player level; 1 without one.
  static int32_t PlayerLevel();

 protected:
  int32_t _price = -1;
  Tidewell::TwCharacterDataItem<float>* _upgrade = nullptr;  // lives in a data asset
  ButtonState _state = ButtonState::Locked;

 private:
  void ShowOnlyFace(const engine::Ref<engine::SceneObject>& face);
  void OnRewardedVideo();
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
