/*
 * Registers the level's unlock record and its two components with the given type registry.
 */
#include "core/GameTypes.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/data/Registry.h"

void RegisterLevelTypes(engine::TypeRegistry& r) {
  r.Record<LevelUnlock>("LevelUnlock");
  r.Component<Level>("Level");
  r.Component<LevelManager>("LevelManager");
}
