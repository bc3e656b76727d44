#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

// Puts something into the follow camera's framing: announces its position to the camera target group
// (through the target-group event) when enabled and takes it out again when disabled or destroyed.
class TargetGroupItem : public engine::Component {
 public:
  static void Describe(engine::Describer<TargetGroupItem>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> TransformToFollow;  // empty: the item's own object
  bool AddOnEnable = true;
  bool RemoveOnDisable = true;
  bool RemoveOnDestroy = true;

  // Each fills an empty TransformToFollow with the item's own object first.
  void AddToTargetGroup();
  void RemoveFromTargetGroup();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
};
