#pragma once

#include "catching/RopeMaterial.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Rigidbody;
}
class DragRope;
class DraggableItem;
class TieRenderers;

// A place on a catchable object where a rope can be tied. The rope pulls the body that belongs to the
// grab point: overrideRigidbody when set, otherwise the body its DraggableItem answers for the grab
// point's own object (a creature: the ragdoll bone it sits on), looked up 0.1 s after start.
//
// While grabbed and given a Joint, it moves that joint object onto its own position every frame.
class GrabPoint : public engine::Component {
 public:
  static void Describe(engine::Describer<GrabPoint>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> toEnable;  // shown while a rope is tied here; may carry TieRenderers
  engine::Ref<engine::Rigidbody> overrideRigidbody;  // pulled instead of the looked-up body

  bool IsGrabbed() const { return _isGrabbed; }
  void SetGrabbed(bool value) { _isGrabbed = value; }
  DragRope* AttachedRope() const { return _attachedRope.Get(); }
  void SetAttachedRope(DragRope* rope);
  engine::SceneObject* Joint() const { return _joint.Get(); }
  void SetJoint(engine::SceneObject* joint) { _joint.Reset(joint); }

  // overrideRigidbody, else the looked-up body (looked up now when none was found yet); null when the
  // object has none.
  engine::Rigidbody* Rigidbody();
  // World position of that body, or of the grab point itself when there is none.
  engine::Vec3 GetRigidbodyPosition();
  // Every tie renderer whose own object is active (activeSelf: the tie itself may still be hidden)
  // takes the material; nothing without TieRenderers.
  void SetMaterial(const RopeMaterial& material);
  // When grabbed with a rope attached: that rope lets go (DetachRope).
  void ForceDetach();
  // A rope tied here: toEnable shown, the object told OnRopeAttach(rope).
  void OnAttached(DragRope* rope);
  // The rope let go: toEnable hidden, not grabbed, no rope; the joint is no longer followed.
  void OnDetached(DragRope* rope);

  void Start() override;
  void Update(float deltaTime) override;

 private:
  void LookUpRigidbody();

  engine::Ref<engine::SceneObject> _joint;
  engine::Ref<TieRenderers> _renderers;
  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<DraggableItem> _draggableItem;
  engine::Ref<DragRope> _attachedRope;
  bool _isGrabbed = false;
};
