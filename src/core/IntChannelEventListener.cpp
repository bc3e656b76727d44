#include "core/IntChannelEventListener.h"

#include "engine/data/Registry.h"

void IntChannelEventListener::Describe(engine::Describer<IntChannelEventListener>& d) {
  d.Field("_channel", &IntChannelEventListener::_channel)
      .Field("OnEventRaised", &IntChannelEventListener::OnEventRaised);
}

void IntChannelEventListener::OnEnable() {
  if (_channel) _channel->RegisterListener(this, &IntChannelEventListener::Respond);
}

void IntChannelEventListener::OnDisable() {
  if (_channel) _channel->UnregisterListener(this, &IntChannelEventListener::Respond);
}

void IntChannelEventListener::Respond(int32_t value) { OnEventRaised.Invoke(value); }
