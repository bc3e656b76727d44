#include "catching/GrabPoint.h"

#include "catching/DragRope.h"
#include "catching/DraggableItem.h"
#include "catching/TieRenderers.h"
#include "engine/data/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/visual/MeshRenderer.h"

namespace {
constexpr float kRigidbodyLookUpDelay = 0.1f;  // seconds: lets the item's ragdoll collect its bones first
}  // namespace

void GrabPoint::Describe(engine::Describer<GrabPoint>& d) {
  d.Field("toEnable", &GrabPoint::toEnable)
      .Field("overrideRigidbody", &GrabPoint::overrideRigidbody)
      .Operation("ForceDetach", &GrabPoint::ForceDetach);
}

void GrabPoint::Start() {
  _isGrabbed = false;
  if (engine::SceneObject* tie = toEnable.Get()) _renderers.Reset(tie->GetComponent<TieRenderers>());
  Invoke(&GrabPoint::LookUpRigidbody, kRigidbodyLookUpDelay);
}

void GrabPoint::LookUpRigidbody() {
  if (!_draggableItem) _draggableItem.Reset(Object().GetComponentInParent<DraggableItem>());
  if (DraggableItem* item = _draggableItem.Get()) _rigidbody.Reset(item->GetBoneRigidbody(&Object()));
}

void GrabPoint::SetAttachedRope(DragRope* rope) {
  _attachedRope.Reset(rope);
}

engine::Rigidbody* GrabPoint::Rigidbody() {
  if (overrideRigidbody) return overrideRigidbody.Get();
  // "Not yet" includes a lookup that found nothing: a creature's ragdoll may only have its bones once
  // a rope is on its way.
  if (!_rigidbody) LookUpRigidbody();
  return _rigidbody.Get();
}

engine::Vec3 GrabPoint::GetRigidbodyPosition() {
  if (engine::Rigidbody* body = Rigidbody()) return body->GetTransform().Position();
  return GetTransform().Position();
}

// The tie is still hidden when it takes the look (it is shown on the tie): renderers count by their
// own active flag, so variants switched off for this object stay as they are.
void GrabPoint::SetMaterial(const RopeMaterial& material) {
  const TieRenderers* tie = _renderers.Get();
  if (!tie) return;
  for (const engine::Ref<engine::MeshRenderer>& ref : tie->Renderers) {
    engine::MeshRenderer* renderer = ref.Get();
    if (renderer && renderer->Object().ActiveSelf()) renderer->color = material.color;
  }
}

void GrabPoint::ForceDetach() {
  if (!_isGrabbed) return;
  if (DragRope* rope = _attachedRope.Get()) rope->DetachRope();
}

void GrabPoint::OnAttached(DragRope* rope) {
  if (engine::SceneObject* tie = toEnable.Get()) tie->SetActive(true);
  if (!_draggableItem) LookUpRigidbody();
  if (DraggableItem* item = _draggableItem.Get()) item->OnRopeAttach(rope);
}

void GrabPoint::OnDetached(DragRope* /*rope*/) {
  if (engine::SceneObject* tie = toEnable.Get()) tie->SetActive(false);
  _isGrabbed = false;
  _attachedRope.Reset();
  _joint.Reset();  // the joint object belongs to the rope: no longer followed
}

// While grabbed, the joint object the rope ties with stays on this point.
void GrabPoint::Update(float /*deltaTime*/) {
  if (!_isGrabbed) return;
  if (engine::SceneObject* tie = _joint.Get()) tie->GetTransform().SetPosition(GetTransform().Position());
}
