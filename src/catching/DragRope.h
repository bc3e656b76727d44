#pragma once

#include <string>

#include "catching/RopeChannels.h"
#include "catching/RopeMaterial.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Joint;
class LineRenderer;
class RopeActor;
class RopeAttachment;
}  // namespace engine
namespace Tidewell {
class TwMoveWithCurve;
}
class DraggableItem;
class GrabPoint;

// One of the keeper's ropes: a simulated rope whose start is pinned to `root`. Thrown at an object,
// its visible head flies from `posHead` to the object's nearest free grab point; there the rope's end
// is coupled both ways to the `joint` object, whose joint holds the grab point's body, so the keeper
// pulls the object along. At a drop it lets go and returns to rest.
//
//   rest -> StartEnable (IsActive; Enable after the delay) -> flying (head moving) -> tied
//   (IsDragging) -> DetachRope (head flies home) -> Disable -> rest
//
// The rope actor's object is the rope's holder: it hangs in the world (unparented) while the rope is
// out and goes back under its original parent at rest. The rope renderer draws the particles.
class DragRope : public engine::Component {
 public:
  static void Describe(engine::Describer<DragRope>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> root;        // on the keeper: the rope's start is pinned here
  engine::Ref<engine::SceneObject> posHead;     // where the head starts from
  engine::Ref<engine::SceneObject> curvePoint;  // control point of the head's flight
  engine::Ref<Tidewell::TwMoveWithCurve> ropeHead;
  engine::Ref<engine::RopeAttachment> rootAttachment;      // pins the rope's start
  engine::Ref<engine::RopeAttachment> particleAttachment;  // pins the rope's end (head group)
  engine::Ref<engine::RopeActor> ropeActor;                // its object is the rope's holder
  engine::Ref<engine::LineRenderer> ropeRenderer;
  // Its object (with a dynamic Rigidbody) is coupled to the rope's end and its joint holds the tied
  // body. Keep that object out of the keeper's hierarchy: a dynamic body moved by its parent is teleported.
  engine::Ref<engine::Joint> joint;
  bool updateJointPosition = false;  // the grab point keeps the joint object on itself while tied
  RopeEventChannelSO* _onActivate = nullptr;
  RopeEventChannelSO* _onDeactivate = nullptr;
  RopeDraggableEventChannelSO* _onAttachedItemChannel = nullptr;
  RopeDraggableEventChannelSO* _onDetachedItemChannel = nullptr;

  // The rope renderer takes `materialRope`; `materialAttach` is kept for the grab points it ties to.
  // Called by the drag component each time it enables the rope.
  void Init(const RopeMaterial& materialRope, const RopeMaterial& materialAttach);
  // Throws the rope at `draggableItem`: takes its free grab point nearest to `root`, tells the item
  // OnRopeAttachStart, and starts the flight `delay` seconds of game time later. False, with nothing
  // thrown, when the item has no free grab point.
  bool StartEnable(DraggableItem* draggableItem, float delay);
  // Lets go of the object and sends the head home (Disable when it arrives). Nothing at rest.
  void DetachRope();
  // Back to rest at once: inactive, hidden, the holder under its original parent, the rope on its rest
  // shape with its end pinned to the head.
  void Disable();

  bool IsActive() const { return _isActive; }
  bool IsDragging() const { return _isDragging; }
  DraggableItem* ConnectedItem() const { return _connectedItem.Get(); }
  GrabPoint* GrabbedPoint() const { return _grabbedPoint.Get(); }
  const RopeMaterial& MaterialRope() const { return _materialRope; }
  const RopeMaterial& MaterialAttach() const { return _materialAttach; }

  void Start() override;
  void LateUpdate(float deltaTime) override;

 private:
  // The flight, `delay` seconds after the throw.
  void Enable();
  // The head reached the grab point: tie the rope's end to the grab point's body.
  void OnHeadReachedGrabPoint();
  // The head group holds only the last particle and is pinned statically to the head, which is put
  // at the rope's end.
  void PinEndToHead();
  void ResetRopeShape();
  int LastParticle() const;
  engine::Vec3 RopeEnd() const;
  void SetHeadVisible(bool visible);
  void SetRendererVisible(bool visible);

  bool _isActive = false;
  bool _isDragging = false;
  engine::Ref<DraggableItem> _connectedItem;
  engine::Ref<GrabPoint> _grabbedPoint;
  engine::Ref<engine::SceneObject> _origParent;  // the holder's parent at start (none: the root)
  engine::Quat _origLocalRotation{1, 0, 0, 0};
  std::string _headGroup = "end";  // the rest shape's last particle group
  RopeMaterial _materialRope;
  RopeMaterial _materialAttach;
};
