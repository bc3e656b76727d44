#include "core/VoidChannelEventListener.h"

#include "engine/data/Registry.h"

void VoidChannelEventListener::Describe(engine::Describer<VoidChannelEventListener>& d) {
  d.Field("_channel", &VoidChannelEventListener::_channel)
      .Field("OnEventRaised", &VoidChannelEventListener::OnEventRaised);
}

void VoidChannelEventListener::OnEnable() {
  if (_channel) _channel->RegisterListener(this, &VoidChannelEventListener::Respond);
}

void VoidChannelEventListener::OnDisable() {
  if (_channel) _channel->UnregisterListener(this, &VoidChannelEventListener::Respond);
}

void VoidChannelEventListener::Respond() { OnEventRaised.Invoke(); }
