/*
 * Throws a simulated rope at an item, ties its end to a grab point's body and brings it home
 * again. StartEnable reserves the point and schedules Enable; after that the head's OnFinish
 * callback drives the sequence, leading to OnHeadReachedGrabPoint on the way out and to Disable on
 * the way back. _isActive spans everything from the throw to the return, while _isDragging covers
 * only the tied part. The rope's end has a single attachment, which switches between a static pin
 * to the head and a dynamic coupling to the joint object.
 */
#include "catching/DragRope.h"

#include "catching/DraggableItem.h"
#include "catching/GrabPoint.h"
#include "engine/data/Registry.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/RopeActor.h"
#include "engine/physics/RopeAttachment.h"
#include "engine/visual/LineRenderer.h"
#include "framework/TwMoveWithCurve.h"

void DragRope::Describe(engine::Describer<DragRope>& d) {
  d.Field("root", &DragRope::root, engine::Requirement::Required)
      .Field("posHead", &DragRope::posHead, engine::Requirement::Required)
      .Field("curvePoint", &DragRope::curvePoint, engine::Requirement::Required)
      .Field("ropeHead", &DragRope::ropeHead, engine::Requirement::Required)
      .Field("rootAttachment", &DragRope::rootAttachment, engine::Requirement::Required)
      .Field("particleAttachment", &DragRope::particleAttachment, engine::Requirement::Required)
      .Field("ropeActor", &DragRope::ropeActor, engine::Requirement::Required)
      .Field("ropeRenderer", &DragRope::ropeRenderer, engine::Requirement::Required)
      .Field("joint", &DragRope::joint, engine::Requirement::Required)
      .Field("updateJointPosition", &DragRope::updateJointPosition)
      .Field("_onActivate", &DragRope::_onActivate)
      .Field("_onDeactivate", &DragRope::_onDeactivate)
      .Field("_onAttachedItemChannel", &DragRope::_onAttachedItemChannel)
      .Field("_onDetachedItemChannel", &DragRope::_onDetachedItemChannel)
      .Operation("DetachRope", &DragRope::DetachRope)
      .Operation("Disable", &DragRope::Disable);
}

// Rest state: remember where the holder hangs, pin the start to the keeper, hide the rope.
void DragRope::Start() {
  if (engine::RopeActor* actor = ropeActor.Get()) {
    engine::Transform& holder = actor->GetTransform();
    _origParent.Reset(holder.Parent() ? &holder.Parent()->Object() : nullptr);
    // Only the rotation is remembered, because Disable puts the holder at its parent's origin.
    _origLocalRotation = holder.LocalRotation();
    if (!actor->Groups().empty()) _headGroup = actor->Groups().back().name;
  }
  if (engine::RopeAttachment* start = rootAttachment.Get()) start->SetTarget(root.Get());
  SetRendererVisible(false);
}

void DragRope::Init(const RopeMaterial& materialRope, const RopeMaterial& materialAttach) {
  _materialRope = materialRope;
  _materialAttach = materialAttach;
  if (engine::LineRenderer* line = ropeRenderer.Get()) line->color = materialRope.color;
}

// --- throw ---

bool DragRope::StartEnable(DraggableItem* draggableItem, float delay) {
  _connectedItem.Reset(draggableItem);
  // The nearest point is measured from the keeper's end of the rope, or from this object when no
  // root is set.
  const engine::Vec3 from = root ? root->GetTransform().Position() : GetTransform().Position();
  GrabPoint* point = draggableItem ? draggableItem->GetGrabPoint(from) : nullptr;
  _grabbedPoint.Reset(point);
  if (!point) return false;

  // The point is taken from the throw on, not only from the flight: a second rope thrown during the
  // delay must find another point.
  point->SetJoint(nullptr);
  point->SetGrabbed(true);
  point->SetAttachedRope(this);
  point->SetMaterial(_materialAttach);
  draggableItem->OnRopeAttachStart(this);
  Invoke(&DragRope::Enable, delay);
  // Set before the event, so a listener that asks IsActive already gets true.
  _isActive = true;
  if (_onActivate) _onActivate->RaiseEvent(this);
  return true;
}

void DragRope::Enable() {
  GrabPoint* point = _grabbedPoint.Get();
  // During the delay the rope may have been disabled or the grab point may have gone away.
  if (!_isActive || !point) return;
  point->SetJoint(nullptr);
  point->SetGrabbed(true);

  ResetRopeShape();
  // Has to follow the reset: it moves posHead to the last particle, and the flight below starts
  // from posHead.
  PinEndToHead();

  Tidewell::TwMoveWithCurve* head = ropeHead.Get();
  if (head && posHead && curvePoint) {
    SetHeadVisible(true);
    // One head serves both flights. The callback left by the last flight home is Disable, which
    // would put the rope away on reaching the grab point.
    head->OnFinish.RemoveAll();
    head->OnFinish.Add(engine::Callback<>(this, &DragRope::OnHeadReachedGrabPoint));
    head->Init(*posHead, point->GetTransform().Position(), *curvePoint);
  }

  SetRendererVisible(true);
  // Unparented so that the keeper's movement does not carry the holder along while the rope is
  // out.
  if (engine::RopeActor* actor = ropeActor.Get())
    actor->GetTransform().SetParent(nullptr, /*keepWorldPose=*/true);
}

// Tie: the head and the rope's end go onto the grab point's body (where it is now, not where the
// flight aimed), the joint object takes over the end and holds the body.
void DragRope::OnHeadReachedGrabPoint() {
  GrabPoint* point = _grabbedPoint.Get();
  DraggableItem* item = _connectedItem.Get();
  if (!point || !item) {
    // The object went away during the flight: let go, as a drop would.
    DetachRope();
    // DetachRope has only started the head's flight home; this puts the rope at rest without
    // waiting for it.
    Disable();
    return;
  }
  const engine::Vec3 bodyPosition = point->GetRigidbodyPosition();
  if (Tidewell::TwMoveWithCurve* head = ropeHead.Get()) head->GetTransform().SetPosition(bodyPosition);

  engine::RopeActor* actor = ropeActor.Get();
  // The last particle is moved first, because the joint object below is placed at RopeEnd(), which
  // reads that particle back.
  if (actor && actor->IsLoaded()) actor->SetParticlePosition(LastParticle(), bodyPosition);
  if (engine::Joint* tie = joint.Get()) {
    tie->GetTransform().SetPosition(RopeEnd());
    if (engine::Rigidbody* body = point->Rigidbody()) tie->SetConnectedBody(body);
    // Activated last, with its place and body already set, so the joint does not start working at
    // its old position.
    tie->Object().SetActive(true);
  }
  // Clears the speed the particles gathered during the flight, so that it does not tug at the
  // newly tied body.
  if (actor) actor->ZeroVelocities();
  if (engine::RopeAttachment* end = particleAttachment.Get()) {
    end->SetGroup(_headGroup);
    // Dynamic lets rope and joint object pull on each other; the static pin used at rest only
    // makes the end follow the head.
    end->SetType(engine::RopeAttachmentType::Dynamic);
    end->SetTarget(joint ? &joint->Object() : nullptr);
  }

  SetHeadVisible(false);
  point->OnAttached(this);
  if (updateJointPosition && joint) point->SetJoint(&joint->Object());
  _isDragging = true;
  if (_onAttachedItemChannel) _onAttachedItemChannel->RaiseEvent(this, item);
}

// --- letting go ---

void DragRope::DetachRope() {
  if (!_isActive) return;
  CancelInvoke(&DragRope::Enable);  // a rope let go during the delay does not fly any more
  // _isActive stays true here: the rope still counts as in use while its head flies home, until
  // Disable clears it.
  _isDragging = false;
  SetHeadVisible(true);
  PinEndToHead();

  if (engine::Joint* tie = joint.Get()) {
    tie->SetConnectedBody(nullptr);
    tie->Object().SetActive(false);
  }

  Tidewell::TwMoveWithCurve* head = ropeHead.Get();
  if (head && root && curvePoint) {
    head->OnFinish.RemoveAll();
    // Replaces OnHeadReachedGrabPoint as well, so a rope let go in mid-flight does not tie itself
    // when the head lands.
    head->OnFinish.Add(engine::Callback<>(this, &DragRope::Disable));
    head->Init(head->Object(), *root, *curvePoint);
  }

  // Fetched before the point is told, so the event still carries the item even if that call leads
  // to Disable.
  DraggableItem* item = _connectedItem.Get();
  if (GrabPoint* point = _grabbedPoint.Get()) point->OnDetached(this);
  if (_onDetachedItemChannel) _onDetachedItemChannel->RaiseEvent(this, item);
}

void DragRope::Disable() {
  // Disable may be called during the delay, and a leftover Enable could start the next throw
  // early. With a delay of 0.5 s, a throw at 0, Disable at 0.2 and a new throw at 0.3, the old
  // call would fire at 0.5 instead of 0.8.
  CancelInvoke(&DragRope::Enable);
  _connectedItem.Reset();
  _isActive = false;
  _isDragging = false;
  if (GrabPoint* point = _grabbedPoint.Get()) point->SetGrabbed(false);
  SetRendererVisible(false);
  SetHeadVisible(false);
  if (engine::RopeActor* actor = ropeActor.Get()) {
    engine::Transform& holder = actor->GetTransform();
    // The world pose need not be kept, as the next two lines overwrite the local one.
    holder.SetParent(_origParent ? &_origParent->GetTransform() : nullptr, /*keepWorldPose=*/false);
    holder.SetLocalPosition(engine::Vec3(0, 0, 0));
    holder.SetLocalRotation(_origLocalRotation);
  }
  // Done once the holder is back in place, since pinning puts posHead and the head at the rope
  // end's current position.
  ResetRopeShape();
  PinEndToHead();
  if (_onDeactivate) _onDeactivate->RaiseEvent(this);
}

// --- rope helpers ---

void DragRope::ResetRopeShape() {
  if (engine::RopeActor* actor = ropeActor.Get(); actor && actor->IsLoaded()) actor->ResetToRestShape();
}

int DragRope::LastParticle() const {
  const engine::RopeActor* actor = ropeActor.Get();
  // Particles are indexed from 0: 20 particles give 19. Without an actor the result is -1.
  return actor ? actor->ParticleCount() - 1 : -1;
}

engine::Vec3 DragRope::RopeEnd() const {
  const engine::RopeActor* actor = ropeActor.Get();
  return actor ? actor->ParticlePosition(LastParticle()) : engine::Vec3(0, 0, 0);
}

void DragRope::PinEndToHead() {
  engine::RopeActor* actor = ropeActor.Get();
  if (actor && actor->IsLoaded()) {
    actor->SetGroup(_headGroup, {LastParticle()});
    if (posHead) posHead->GetTransform().SetPosition(RopeEnd());
  }
  Tidewell::TwMoveWithCurve* head = ropeHead.Get();
  // Also runs while the rope is not loaded; posHead then keeps its place and the head goes there.
  if (head && posHead) head->GetTransform().SetPosition(posHead->GetTransform().Position());
  if (engine::RopeAttachment* end = particleAttachment.Get()) {
    end->SetGroup(_headGroup);
    end->SetType(engine::RopeAttachmentType::Static);
    // The head becomes the target only after it was moved to the rope's end, so the static pin
    // does not pull the end to the head's old place.
    end->SetTarget(head ? &head->Object() : nullptr);
  }
}

void DragRope::SetHeadVisible(bool visible) {
  if (Tidewell::TwMoveWithCurve* head = ropeHead.Get()) head->Object().SetActive(visible);
}

void DragRope::SetRendererVisible(bool visible) {
  if (engine::LineRenderer* line = ropeRenderer.Get()) line->SetEnabled(visible);
}

// The rope renderer draws the particles as they are after this frame's steps.
void DragRope::LateUpdate(float /*deltaTime*/) {
  engine::LineRenderer* line = ropeRenderer.Get();
  const engine::RopeActor* actor = ropeActor.Get();
  if (!line || !line->Enabled() || !actor) return;
  // Particle positions are world positions, so the line must not apply its own transform to them.
  line->useWorldSpace = true;
  line->positions = actor->Positions();
}
