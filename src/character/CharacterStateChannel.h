#pragma once

#include "character/CharacterStateType.h"
#include "core/EventChannels.h"

// Raised by the keeper's states with the new state after every real change (the bike area listens).
class CharacterStateChangedEventChannelSO final : public EventChannelSO<CharacterStateType> {};
