#pragma once

#include <memory>
#include <string>

#include "engine/physics/PhysicsTypes.h"
#include "game/catching/CatchingFixture.h"
#include "game/catching/RopeRig.h"

namespace game::test {

// The rope rig with the catching types registered and its channels published under the paths the test
// creature template names, for scenarios that build creatures from that template.
class ScenarioRig : public RopeRig {
 protected:
  ScenarioRig() {
    RegisterCatchingTypes(engine::TypeRegistry::Global());
    RegisterWeaponTypes(engine::TypeRegistry::Global());
    engine::RegisterPhysicsTypes(engine::TypeRegistry::Global());
    // The asset database owns the published channels from now on.
    Publish(healthEmpty, "data/test/HealthEmpty.json");
    Publish(startDrag, "data/test/StartDrag.json");
    assets.Add("data/test/ReachedTarget.json", std::unique_ptr<DraggableItemEventChannelSO>(&reachedTarget));
    assets.Add("data/test/Trash.json", std::make_unique<SceneObjectEventChannelSO>());
    assets.Add("data/test/Bike.json", std::make_unique<VoidEventChannelSO>());
  }

  // Hands one of the fixture's own assets to the asset database under `path`.
  template <class T>
  void Publish(T& asset, const std::string& path) {
    for (auto it = ownedAssets.begin(); it != ownedAssets.end(); ++it) {
      if (it->get() == &asset) {
        (void)it->release();  // the database owns it from here
        ownedAssets.erase(it);
        assets.Add(path, std::unique_ptr<T>(&asset));
        return;
      }
    }
    ADD_FAILURE() << "not an asset of the fixture: " << path;
  }

  DraggableItemEventChannelSO& reachedTarget = *new DraggableItemEventChannelSO;  // owned by the database
};

}  // namespace game::test
