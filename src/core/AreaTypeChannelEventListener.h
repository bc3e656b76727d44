#pragma once

#include "core/CatalogueEnums.h"
#include "core/EventChannels.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"

// Responds to the raises of its channel that carry its own area type (e.g. the upgrade of one zone),
// while enabled. Without a channel it does nothing.
class AreaTypeChannelEventListener : public engine::Component {
 public:
  static void Describe(engine::Describer<AreaTypeChannelEventListener>& d);

  // --- settings ---
  AreaTypeEventChannelSO* _channel = nullptr;
  AreaType _areaType = AreaType::Area1;
  engine::ResponseList OnEventRaised;  // no argument

  void OnEnable() override;
  void OnDisable() override;

  // The channel's callback: invokes OnEventRaised only when `areaType` is this listener's area type.
  void ValidateEvent(AreaType areaType);

 private:
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
