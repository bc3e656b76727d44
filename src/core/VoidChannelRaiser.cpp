/*
 * Publishes RaiseEvent as a named operation and forwards each call to the channel, skipping a null
 * one.
 */
#include "core/VoidChannelRaiser.h"

#include "engine/data/Registry.h"

void VoidChannelRaiser::Describe(engine::Describer<VoidChannelRaiser>& d) {
  d.Field("_channel", &VoidChannelRaiser::_channel, engine::Requirement::Required)
      .Operation("RaiseEvent", &VoidChannelRaiser::RaiseEvent);
}

void VoidChannelRaiser::RaiseEvent() {
  if (_channel) _channel->RaiseEvent();
}
