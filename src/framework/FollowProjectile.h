#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "framework/TargetGroupEvent.h"

// Follows the newest member of the camera target group: each fixed step it moves towards Target()
// by at most Speed. An object added to the group becomes the target; when the target leaves the
// group (or is destroyed) it heads back to Player. Removal of any other object is ignored.
class FollowProjectile : public engine::Component {
 public:
  static void Describe(engine::Describer<FollowProjectile>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> Player;  // where it returns to
  float Speed = 0.5f;                       // world units per fixed step

  engine::SceneObject* Target() const { return _target.Get(); }

  void Start() override;
  void FixedUpdate(float fixedDeltaTime) override;
  void OnDestroy() override;

 private:
  void OnTargetGroupEvent(const TargetGroupEvent& e);

  engine::Ref<engine::SceneObject> _target;
  bool _listening = false;
};
