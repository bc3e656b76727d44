#pragma once

#include "core/EventChannels.h"

class DraggableItem;
class DragDropPoint;

// Payload: the item concerned (drag started, health empty, reached a drop target).
class DraggableItemEventChannelSO final : public EventChannelSO<DraggableItem*> {};
// Payload: the drop point the keeper walked into.
class DropPointEventChannelSO final : public EventChannelSO<DragDropPoint*> {};
