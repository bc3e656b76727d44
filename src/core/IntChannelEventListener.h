#pragma once

#include <cstdint>

#include "core/EventChannels.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"

// Invokes its response list with the raised value on every raise of its channel, while enabled.
// Without a channel it does nothing.
class IntChannelEventListener : public engine::Component {
 public:
  static void Describe(engine::Describer<IntChannelEventListener>& d);

  // --- settings ---
  IntEventChannelSO* _channel = nullptr;
  engine::ResponseList OnEventRaised;  // takes an int32

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Respond(int32_t value);
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
