#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class CameraTargetGroup;
}
struct TargetGroupEvent;

// On the camera target group's object: adds and removes the members announced by TargetGroupItems.
// It listens from its creation (not only from its first frame), so items enabled while the scene loads
// are not lost.
class TargetGroupEventListener : public engine::Component {
 public:
  static void Describe(engine::Describer<TargetGroupEventListener>& d);

  // --- settings ---
  float defaultRadius = 1;  // world units
  float defaultWeight = 1;

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnTargetGroupEvent(const TargetGroupEvent& e);

  engine::Ref<engine::CameraTargetGroup> _targetGroup;
};
