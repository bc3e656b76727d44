/*
 * Announces an object's entry to and exit from the camera framing by triggering TargetGroupEvent.
 * The enable, disable and destroy hooks are gated by their flags; the two operations work whatever
 * the flags say.
 */
#include "presentation/TargetGroupItem.h"

#include "engine/data/Registry.h"
#include "framework/TargetGroupEvent.h"

void TargetGroupItem::Describe(engine::Describer<TargetGroupItem>& d) {
  d.Field("TransformToFollow", &TargetGroupItem::TransformToFollow)
      .Field("AddOnEnable", &TargetGroupItem::AddOnEnable)
      .Field("RemoveOnDisable", &TargetGroupItem::RemoveOnDisable)
      .Field("RemoveOnDestroy", &TargetGroupItem::RemoveOnDestroy)
      .Operation("AddToTargetGroup", &TargetGroupItem::AddToTargetGroup)
      .Operation("RemoveFromTargetGroup", &TargetGroupItem::RemoveFromTargetGroup);
}

void TargetGroupItem::AddToTargetGroup() {
  // The fallback is stored, so a later removal names the same object that was added.
  if (!TransformToFollow) TransformToFollow.Reset(&Object());
  TargetGroupEvent::Trigger(TransformToFollow.Get(), TargetGroupEventType::Instatiate);
}

void TargetGroupItem::RemoveFromTargetGroup() {
  if (!TransformToFollow) TransformToFollow.Reset(&Object());
  TargetGroupEvent::Trigger(TransformToFollow.Get(), TargetGroupEventType::Destroy);
}

void TargetGroupItem::OnEnable() {
  if (AddOnEnable) AddToTargetGroup();
}

void TargetGroupItem::OnDisable() {
  if (RemoveOnDisable) RemoveFromTargetGroup();
}

// With both removal flags on, an item that is disabled and then destroyed announces its removal
// twice.
void TargetGroupItem::OnDestroy() {
  if (RemoveOnDestroy) RemoveFromTargetGroup();
}
