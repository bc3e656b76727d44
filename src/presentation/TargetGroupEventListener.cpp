/*
 * Turns target group events into membership of the CameraTargetGroup on the same object. The group
 * is looked up once in Awake, and the subscription lasts until OnDestroy, so disabling the
 * component does not stop it listening.
 */
#include "presentation/TargetGroupEventListener.h"

#include "engine/camera/CameraTargetGroup.h"
#include "engine/camera/EventBus.h"
#include "engine/data/Registry.h"
#include "framework/TargetGroupEvent.h"

void TargetGroupEventListener::Describe(engine::Describer<TargetGroupEventListener>& d) {
  d.Field("defaultRadius", &TargetGroupEventListener::defaultRadius)
      .Field("defaultWeight", &TargetGroupEventListener::defaultWeight);
}

void TargetGroupEventListener::Awake() {
  _targetGroup.Reset(Object().GetComponent<engine::CameraTargetGroup>());
  engine::EventBus::Subscribe<TargetGroupEvent>(
      engine::Callback<const TargetGroupEvent&>(this, &TargetGroupEventListener::OnTargetGroupEvent));
}

void TargetGroupEventListener::OnDestroy() {
  // Builds the callback from the same object and method as in Awake, so that it names the
  // subscription made there.
  engine::EventBus::Unsubscribe<TargetGroupEvent>(
      engine::Callback<const TargetGroupEvent&>(this, &TargetGroupEventListener::OnTargetGroupEvent));
}

void TargetGroupEventListener::OnTargetGroupEvent(const TargetGroupEvent& e) {
  engine::CameraTargetGroup* group = _targetGroup.Get();
  engine::SceneObject* member = e.transform.Get();
  if (!group || !member) return;
  // Any type other than Instatiate counts as a removal, so a new event type would need its own
  // branch.
  if (e.eventType == TargetGroupEventType::Instatiate) {
    group->AddMember(*member, defaultWeight, defaultRadius);
  } else {
    group->RemoveMember(*member);
  }
}
