#pragma once

#include "core/DataChecks.h"

// The validator's level-scene wiring rule: each scene holding a level manager is built headless (its
// components wake, nothing starts) and checked for what the game needs and no loader can see: the
// managers the level's parts call, the level's entrance, exit, stations and next-level point, every
// garden's customer queue, the stations switched on by an unlock or the scene, and something that
// raises the channel the missions start on. Faults name the object's place in the scene file (or the
// template instance it comes from).
void CheckSceneWiring(const DataCheckContext& context, engine::Diagnostics& d);
