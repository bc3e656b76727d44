#pragma once

#include "catching/CatchingChannels.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"

// Invokes its response list with the raised item on every raise of its channel, while enabled.
// Without a channel it does nothing.
class DraggableItemEventListener : public engine::Component {
 public:
  static void Describe(engine::Describer<DraggableItemEventListener>& d);

  // --- settings ---
  DraggableItemEventChannelSO* _channel = nullptr;
  engine::ResponseList OnEventRaised;  // takes the raised DraggableItem

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Respond(DraggableItem* item);
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
