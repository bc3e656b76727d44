#include "core/GameTypes.h"
#include "engine/data/Registry.h"

// The upgrade ladders (TwCharacterDataItem, TwUpgradeData) are records described by their owners'
// assets and need no registration of their own.
void RegisterCharacterTypes(engine::TypeRegistry& /*r*/) {}
