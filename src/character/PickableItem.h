#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Collider;
}
class MoveTowardsTarget;

// Something the keeper collects by walking into its trigger volume: once it may be picked, it flies
// to whoever touched it (its _moveTowardsTarget) and on arrival applies OnItemPicked, buzzes and
// deactivates (a pooled item returns to its pool). A touch within _delayEnablePickable seconds of
// enabling is ignored and not retried; touches during the flight are ignored.
class PickableItem : public engine::Component {
 public:
  static void Describe(engine::Describer<PickableItem>& d);

  // --- settings ---
  engine::Ref<MoveTowardsTarget> _moveTowardsTarget;  // carries the item to the picker
  bool _haptickOnPick = true;
  float _delayEnablePickable = 0;  // seconds after enabling during which it cannot be picked

  // Starts the flight to `other` when the item may be picked now.
  void StartPick(engine::SceneObject& other);
  // The flight ended: collects the item unless it was collected already or may not be picked now.
  void ExecutePick();

  // Seconds since the item was last enabled.
  float TimeEnabled() const;
  bool IsMovingTowardsTarget() const { return _isMovingTowardsTarget; }
  bool IsPicked() const { return _isPicked; }

  virtual bool IsPickable() { return true; }
  virtual void OnItemPicked() {}

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool _isMovingTowardsTarget = false;
  bool _isPicked = false;
  int64_t _timeEnabled = 0;  // engine::Time ticks
};
