#include "core/AreaTypeChannelEventListener.h"

#include "engine/data/Registry.h"

void AreaTypeChannelEventListener::Describe(engine::Describer<AreaTypeChannelEventListener>& d) {
  d.Field("_channel", &AreaTypeChannelEventListener::_channel)
      .Field("_areaType", &AreaTypeChannelEventListener::_areaType)
      .Field("OnEventRaised", &AreaTypeChannelEventListener::OnEventRaised);
}

void AreaTypeChannelEventListener::OnEnable() {
  if (_channel) _channel->RegisterListener(this, &AreaTypeChannelEventListener::ValidateEvent);
}

void AreaTypeChannelEventListener::OnDisable() {
  if (_channel) _channel->UnregisterListener(this, &AreaTypeChannelEventListener::ValidateEvent);
}

void AreaTypeChannelEventListener::ValidateEvent(AreaType areaType) {
  if (areaType == _areaType) OnEventRaised.Invoke();
}
