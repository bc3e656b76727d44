#pragma once

#include <vector>

#include "core/EventChannels.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

class RopeHudSlot;

// Keeps the rope HUD's slots showing the keeper's ropes: slot i shows the keeper's rope i while he owns
// that many (CharacterDrag::CurrentRopesCount), with the rope look he throws (CurrentRopeData); the
// other slots are empty. Refreshed when enabled and whenever the ropes change (_onRopesUpdateChannel).
class RopeHudSlots : public engine::Component {
 public:
  static void Describe(engine::Describer<RopeHudSlots>& d);

  // --- settings ---
  std::vector<engine::Ref<RopeHudSlot>> _slots;  // in the keeper's rope order
  VoidEventChannelSO* _onRopesUpdateChannel = nullptr;

  // Fills the slots from the keeper's ropes; nothing without a game manager or its character drag.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
