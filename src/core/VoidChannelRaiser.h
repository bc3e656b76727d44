#pragma once

#include "core/EventChannels.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// Raises its channel when told to: lets a scene's response lists (a popup's button, a timer's end)
// announce something on a channel, the way code raises channels. Without a channel it does nothing.
class VoidChannelRaiser : public engine::Component {
 public:
  static void Describe(engine::Describer<VoidChannelRaiser>& d);

  // --- settings ---
  VoidEventChannelSO* _channel = nullptr;

  void RaiseEvent();
};
