#pragma once

#include "core/EventChannels.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class TextLabel;
}

// The number of ropes the keeper has left (CharacterDrag::RemainingRopes), refreshed when enabled and
// on each raise of its channels.
class RopesAmountDisplay : public engine::Component {
 public:
  static void Describe(engine::Describer<RopesAmountDisplay>& d);

  // --- settings ---
  engine::Ref<engine::TextLabel> _textAmount;
  VoidEventChannelSO* _onRopeShootChannel = nullptr;
  VoidEventChannelSO* _onDropDraggablesChannel = nullptr;
  VoidEventChannelSO* _onRopesUpdateChannel = nullptr;

  // Writes the remaining ropes; nothing without a game manager or its character drag.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
