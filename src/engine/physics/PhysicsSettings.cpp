/*
 * Switches off collisions between the listed layer pairs on waking and restores them on
 * destruction. Only pairs this component itself changed go into applied_, which is what the undo
 * works from, so later edits to the public list affect neither.
 */
#include "engine/physics/PhysicsSettings.h"

#include <spdlog/spdlog.h>

#include "engine/core/Scene.h"
#include "engine/data/Registry.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
bool ValidLayer(int32_t layer) {
  return layer >= 0 && layer < 32;
}
}  // namespace

void LayerPair::Describe(Describer<LayerPair>& d) {
  d.Field("a", &LayerPair::a).Field("b", &LayerPair::b);
}

void PhysicsSettings::Describe(Describer<PhysicsSettings>& d) {
  d.Field("ignoredLayerPairs", &PhysicsSettings::ignoredLayerPairs);
}

void PhysicsSettings::Awake() {
  PhysicsWorld& world = GetScene().GetSystem<PhysicsWorld>();
  for (const LayerPair& pair : ignoredLayerPairs) {
    if (!ValidLayer(pair.a) || !ValidLayer(pair.b)) {
      spdlog::error("PhysicsSettings on '{}': layer pair ({}, {}) is outside 0..31; skipped", Object().Name(),
                    pair.a, pair.b);
      continue;
    }
    // A pair that is already ignored is not recorded, so a duplicate entry is skipped here as
    // well.
    if (!world.LayersCollide(pair.a, pair.b)) continue;  // someone else's to undo
    world.SetLayersCollide(pair.a, pair.b, false);
    applied_.push_back(pair);
  }
}

void PhysicsSettings::OnDestroy() {
  // Looked up as a pointer because the world may not be there any more, in which case there is
  // nothing to restore.
  if (PhysicsWorld* world = GetScene().FindSystem<PhysicsWorld>()) {
    for (const LayerPair& pair : applied_) world->SetLayersCollide(pair.a, pair.b, true);
  }
  applied_.clear();
}

}  // namespace engine
