/*
 * Bridges an int channel to a response list: OnEnable subscribes Respond, which passes the raised
 * value on unchanged, and OnDisable drops the subscription, so raises made while disabled are
 * missed.
 */
#include "core/IntChannelEventListener.h"

#include "engine/data/Registry.h"

void IntChannelEventListener::Describe(engine::Describer<IntChannelEventListener>& d) {
  d.Field("_channel", &IntChannelEventListener::_channel)
      .Field("OnEventRaised", &IntChannelEventListener::OnEventRaised);
}

void IntChannelEventListener::OnEnable() {
  if (_channel) _subscriptions.Add(_channel->Subscribe(this, &IntChannelEventListener::Respond));
}

void IntChannelEventListener::OnDisable() {
  _subscriptions.Reset();
}

void IntChannelEventListener::Respond(int32_t value) {
  OnEventRaised.Invoke(value);
}
