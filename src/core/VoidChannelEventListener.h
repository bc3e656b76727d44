#pragma once

#include "core/EventChannels.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"

// Invokes its response list on every raise of its channel, while enabled. Without a channel it does
// nothing.
class VoidChannelEventListener : public engine::Component {
 public:
  static void Describe(engine::Describer<VoidChannelEventListener>& d);

  // --- settings ---
  VoidEventChannelSO* _channel = nullptr;
  engine::ResponseList OnEventRaised;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Respond();
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
