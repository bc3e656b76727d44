#pragma once

#include "core/EventChannels.h"

class DragRope;
class DraggableItem;

// A rope was activated (thrown) or deactivated (back at rest). Heard by the rope HUD slots.
class RopeEventChannelSO final : public EventChannelSO<DragRope*> {};

// A rope tied to, or let go of, an object: the rope, then the object it was thrown at.
class RopeDraggableEventChannelSO final : public EventChannelSO<DragRope*, DraggableItem*> {};
