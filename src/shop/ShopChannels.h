#pragma once

#include "core/EventChannels.h"

class ShrinkedArea;

// Raised with a garden when a creature lands in it (the customers manager and waiting customers listen).
class ShrinkedAreaEventChannelSO final : public EventChannelSO<ShrinkedArea*> {};
