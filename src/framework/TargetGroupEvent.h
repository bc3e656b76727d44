#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"

// Kind of a camera target-group event.
enum class TargetGroupEventType : int32_t {
  Instatiate = 0,  // add to the group
  Destroy = 1,     // remove from the group
};

// Broadcast on the process-wide engine::EventBus when something joins or leaves the follow camera's
// framing. Lives in the framework so that framework followers and the game's camera code share it.
struct TargetGroupEvent {
  engine::Ref<engine::SceneObject> transform;  // the object to add or remove
  TargetGroupEventType eventType = TargetGroupEventType::Instatiate;

  // Fills the one shared event with `object` and `type` and publishes it to every subscriber, at once.
  static void Trigger(engine::SceneObject* object, TargetGroupEventType type);
};
