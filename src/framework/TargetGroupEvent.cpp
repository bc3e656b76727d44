/*
 * Reuses one static event for every trigger, so its fields hold only until the next call.
 */
#include "framework/TargetGroupEvent.h"

#include "engine/camera/EventBus.h"

void TargetGroupEvent::Trigger(engine::SceneObject* object, TargetGroupEventType type) {
  static TargetGroupEvent shared;
  shared.transform.Reset(object);
  shared.eventType = type;
  engine::EventBus::Publish(shared);
}
