#pragma once

#include <cstdint>
#include <vector>

#include "catching/CatchingChannels.h"
#include "core/EventChannels.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PointType.h"

namespace engine {
class Collider;
class Outline;
class ParticleEffect;
class Rigidbody;
}  // namespace engine
namespace Tidewell {
class TwTimer;
}
class DragRope;
class GrabPoint;
class LevelDisplay;
class TargetGroupItem;

// Where a catchable object is in its life. Disabled is final.
enum class DraggableState : int32_t {
  NonInitialized = 0,
  Initialized = 1,  // waiting to be caught
  Attaching = 2,    // a rope is on its way
  Dragged = 3,
  AnimatingToTarget = 4,  // flying into a drop target
  Disabled = 5,
};

// Everything the keeper can rope: wild creatures (DraggableAnimal) and portal parts derive from it.
// The weapon, the ropes and the drag component call the operations below; a drop point hands the item
// over with DropItem.
//
// NonInitialized -> (Init, or self-initialisation at Start) Initialized -> (rope thrown) Attaching ->
// (rope tied) Dragged -> (dropped) Disabled; a creature flies into the target in between
// (AnimatingToTarget). A disabled item raises _trashChannel with its object once.
//
// What it asks of a GrabPoint: IsGrabbed(), ForceDetach() and its position.
class DraggableItem : public engine::Component {
 public:
  static void Describe(engine::Describer<DraggableItem>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> transformToMove;  // the item's body: what is moved and pulled
  float _itemSize = 0;              // world units: the item's radius, subtracted from range distances
  float forceHitOnCatch = 10;       // impulse (N s) away from the keeper when dragging starts; 0: none
  bool _invokeStartDrag = false;    // empty its own health _invokeStartDragDelay after being targeted
  float _invokeStartDragDelay = 1;  // seconds of game time
  engine::Ref<engine::ParticleEffect> _dragParticle;  // plays while dragged
  engine::Ref<engine::Collider> _collider;            // switched off when dragging starts
  engine::Ref<engine::Outline> outlinable;            // shown while the item is a target
  engine::Color colorOutline;
  engine::Ref<Tidewell::TwTimer> timerLevelLock;            // restarted to show the level-lock hint
  engine::Ref<LevelDisplay> _lockLevelDisplay;              // shows Level
  engine::Ref<TargetGroupItem> _targetGroupItem;            // camera framing member; off until dragged
  engine::Ref<engine::SceneObject> _toEnableOnPointTarget;  // marker while the waypoint points here
  ::PointTarget pointTarget;                                // where waypoint arrows point
  bool _internalInit = false;  // initialise itself at Start with _defaultLevel and massScale
  int32_t _defaultLevel = 1;
  float massScale = 1;
  DraggableItemEventChannelSO* _healthEmptyChannel = nullptr;
  DraggableItemEventChannelSO* _startDragChannel = nullptr;
  DraggableItemEventChannelSO* _reachedTargetChannel = nullptr;  // heard while dragged
  SceneObjectEventChannelSO* _trashChannel = nullptr;            // raised with the object when disabled

  // Level = level (shown on the level display), InitMassScale(massScale), state Initialized.
  // Called by spawners right after the copy is made.
  void Init(int32_t level, float massScale);

  // --- read-only state ---
  DraggableState CurrentState() const { return _currentState; }
  int32_t Level() const { return _level; }
  float ItemSize() const { return _itemSize; }
  const ::PointTarget& PointTarget() const { return pointTarget; }
  engine::SceneObject* ToEnableOnPointTarget() const { return _toEnableOnPointTarget.Get(); }
  // Every GrabPoint below the item, in hierarchy order, collected at Start.
  const std::vector<engine::Ref<GrabPoint>>& GrabPoints() const { return grabPoints; }

  // The free grab point (not grabbed) nearest to `closestPoint` (world); on equal distances the
  // earlier one; null when every grab point is taken.
  GrabPoint* GetGrabPoint(const engine::Vec3& closestPoint) const;
  // Restarts timerLevelLock, when set.
  void ShowLevelLockIndication();

  // --- overridable, in this order ---
  // The body's rigid body, when there is one, gets mass `massMulti` (kilograms).
  virtual void InitMassScale(float massMulti);
  // The weapon took it as a target: outline on; with _invokeStartDrag the health-empty notice follows
  // _invokeStartDragDelay seconds later.
  virtual void OnSetAsTarget();
  // The weapon cleared it as a target: outline off.
  virtual void OnRemovedFromTarget();
  // A rope was thrown at it: state Attaching.
  virtual void OnRopeAttachStart(DragRope* rope);
  // A rope tied to one of its grab points: StartDrag().
  virtual void OnRopeAttach(DragRope* rope);
  // Found by the keeper's sensor / out of the keeper's range. Nothing for a plain item.
  virtual void StartChase();
  virtual void StopChase();
  // Only from Attaching: state Dragged, physics on, start-drag channel, catch impulse, collider off.
  virtual void StartDrag();
  // The body's rigid body (when there is one) becomes kinematic or not.
  virtual void SetKinematic(bool value);
  // Handed over at a drop point that flies it to `target`. Only while Dragged: lets go of every rope
  // and disables the item.
  virtual void DropItem(engine::SceneObject* target);
  // transformToMove.
  virtual engine::SceneObject* GetBodyTransform() const;
  // The body's rigid body; null when there is no body or it has none.
  virtual engine::Rigidbody* GetBodyRigidbody() const;
  // The body a grab point on `boneTr` pulls: the body's rigid body for a plain item.
  virtual engine::Rigidbody* GetBoneRigidbody(engine::SceneObject* boneTr) const;
  // Heard on _reachedTargetChannel while dragged: Disable() when the announced item is this one.
  virtual void OnReachedAnimationTarget(DraggableItem* draggableItem);
  // Once: state Disabled and _trashChannel raised with the object.
  virtual void Disable();

  void Awake() override;
  void Start() override;
  void OnDisable() override;

 protected:
  void SetState(DraggableState state) { _currentState = state; }
  void SetLevel(int32_t level);
  void SetOutline(bool on);
  // forceHitOnCatch along the direction from the keeper's weapon to the item, on the body.
  void ApplyCatchImpulse();
  // Every grab point lets its rope go (ForceDetach).
  void ReleaseGrabPoints();
  void ListenToReachedTarget();
  // The camera target-group member (when set) follows `body` / is switched on or off.
  void FollowWithTargetGroup(engine::SceneObject* body);
  void SetTargetGroupItemEnabled(bool enabled);

  std::vector<engine::Ref<GrabPoint>> grabPoints;

 private:
  void RaiseHealthEmpty();

  DraggableState _currentState = DraggableState::NonInitialized;
  int32_t _level = 0;
  engine::Subscription _reachedTargetSubscription;  // taken by ListenToReachedTarget, reset on disable
};
