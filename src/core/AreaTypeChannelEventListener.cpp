/*
 * Passes on a channel's raise only when its area type equals the listener's own: enabling
 * subscribes, each raise runs the comparison, and disabling drops the subscription, so raises made
 * while disabled are missed, not queued.
 */
#include "core/AreaTypeChannelEventListener.h"

#include "engine/data/Registry.h"

void AreaTypeChannelEventListener::Describe(engine::Describer<AreaTypeChannelEventListener>& d) {
  d.Field("_channel", &AreaTypeChannelEventListener::_channel)
      .Field("_areaType", &AreaTypeChannelEventListener::_areaType)
      .Field("OnEventRaised", &AreaTypeChannelEventListener::OnEventRaised);
}

void AreaTypeChannelEventListener::OnEnable() {
  if (_channel) _subscriptions.Add(_channel->Subscribe(this, &AreaTypeChannelEventListener::ValidateEvent));
}

void AreaTypeChannelEventListener::OnDisable() {
  _subscriptions.Reset();
}

void AreaTypeChannelEventListener::ValidateEvent(AreaType areaType) {
  if (areaType == _areaType) OnEventRaised.Invoke();
}
