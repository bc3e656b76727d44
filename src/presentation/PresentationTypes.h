#pragma once

#include "engine/data/RegistryFwd.h"

// Registers the HUD rope displays, the tutorial hand and the scene effect controllers. Harmless to call
// more than once.
void RegisterHudTypes(engine::TypeRegistry& r);
// The waypoints, the camera manager and its target groups, the coin and icon UI, the level banner.
void RegisterGamePresentationTypes(engine::TypeRegistry& r);
