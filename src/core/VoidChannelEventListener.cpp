/*
 * Passes a channel's raises on to a response list. OnEnable subscribes Respond and OnDisable drops
 * the subscription, so raises that come while it is disabled are not replayed.
 */
#include "core/VoidChannelEventListener.h"

#include "engine/data/Registry.h"

void VoidChannelEventListener::Describe(engine::Describer<VoidChannelEventListener>& d) {
  d.Field("_channel", &VoidChannelEventListener::_channel)
      .Field("OnEventRaised", &VoidChannelEventListener::OnEventRaised);
}

void VoidChannelEventListener::OnEnable() {
  if (_channel) _subscriptions.Add(_channel->Subscribe(this, &VoidChannelEventListener::Respond));
}

void VoidChannelEventListener::OnDisable() {
  _subscriptions.Reset();
}

void VoidChannelEventListener::Respond() {
  OnEventRaised.Invoke();
}
