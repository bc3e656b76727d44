/*
 * Connects an item channel to a configured response list: OnEnable subscribes Respond and
 * OnDisable drops the subscription, so raises made while the component is off are missed, not
 * stored for later.
 */
#include "catching/DraggableItemEventListener.h"

#include "catching/DraggableItem.h"
#include "engine/data/Registry.h"

void DraggableItemEventListener::Describe(engine::Describer<DraggableItemEventListener>& d) {
  d.Field("_channel", &DraggableItemEventListener::_channel)
      .Field("OnEventRaised", &DraggableItemEventListener::OnEventRaised);
}

void DraggableItemEventListener::OnEnable() {
  if (_channel) _subscriptions.Add(_channel->Subscribe(this, &DraggableItemEventListener::Respond));
}

void DraggableItemEventListener::OnDisable() {
  _subscriptions.Reset();
}

void DraggableItemEventListener::Respond(DraggableItem* item) {
  OnEventRaised.Invoke(item);
}
