#include "catching/DraggableItemEventListener.h"

#include "catching/DraggableItem.h"
#include "engine/data/Registry.h"

void DraggableItemEventListener::Describe(engine::Describer<DraggableItemEventListener>& d) {
  d.Field("_channel", &DraggableItemEventListener::_channel)
      .Field("OnEventRaised", &DraggableItemEventListener::OnEventRaised);
}

void DraggableItemEventListener::OnEnable() {
  if (_channel) _channel->RegisterListener(this, &DraggableItemEventListener::Respond);
}

void DraggableItemEventListener::OnDisable() {
  if (_channel) _channel->UnregisterListener(this, &DraggableItemEventListener::Respond);
}

void DraggableItemEventListener::Respond(DraggableItem* item) {
  OnEventRaised.Invoke(item);
}
