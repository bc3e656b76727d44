#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

class MoveTowardsTarget;

// A HUD icon that flies from where it was enabled to GetTarget(); its mover's finish deactivates it
// (back to its pool).
class IconUIController : public engine::Component {
 public:
  static void Describe(engine::Describer<IconUIController>& d);

  // --- settings ---
  engine::Ref<MoveTowardsTarget> moveTowards;

  void OnEnable() override;
  // The icon arrived.
  virtual void OnReachedTarget() {}
  // Where the icon flies; null: it stays where it is.
  virtual engine::SceneObject* GetTarget() = 0;
};
