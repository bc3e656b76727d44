#pragma once

#include <cstdint>

#include "catching/DraggableItem.h"
#include "core/CatalogueEnums.h"
#include "engine/core/Callback.h"

namespace engine {
class RagdollBlender;
}
class AnimalMovementController;
class ChaseController;
class DraggableDropAnimator;

// A wild creature: a DraggableItem that wanders and flees (AnimalMovementController), has a chase meter
// (ChaseController), goes limp as a ragdoll when a rope is thrown at it, and flies into the drop target
// of the machine's drop point when handed over there. Spawned and respawned by its wild area.
class DraggableAnimal : public DraggableItem {
 public:
  static void Describe(engine::Describer<DraggableAnimal>& d);

  // --- settings (DraggableItem's defaults apply) ---
  engine::Ref<DraggableDropAnimator> _draggableDropAnimator;  // its flight into a drop target
  engine::Ref<AnimalMovementController> movementController;
  engine::Ref<ChaseController> chaseController;
  engine::Ref<engine::RagdollBlender> ragdoll;   // may be absent
  float delayDisableKinematic = 0;               // seconds from the tie to full ragdoll physics
  engine::Ref<engine::SceneObject> _parentEyes;  // may be absent; shown 0.2 s after Start

  // Raised with IndexInArea when the creature is disabled (its wild area starts the respawn countdown).
  engine::Event<int32_t> OnDisabled;

  // Called by the wild area right after spawning: stores the kind, spawn point (-1: rare creature)
  // and area; initialises the chase meter; Level and mass scale from the kind's catalogue data;
  // state Initialized.
  void Init(int32_t index, ::AnimalType animalType, ::AreaType area);

  int32_t IndexInArea() const { return _indexInArea; }
  ::AreaType AreaType() const { return _areaType; }
  ::AnimalType AnimalType() const { return _animalType; }
  bool IsRagdollKinematic() const { return _isRagdollKinematic; }
  bool IsRagdollEnabled() const { return _isRagdollEnabled; }

  // The ragdoll's root takes the creature's pose; the ragdoll and its root object are switched on.
  void EnableRagdoll();
  // The ragdoll and its root object are switched off.
  void DisableRagdoll();

  // --- DraggableItem ---
  // Only with a ragdoll: a positive value becomes its mass multiplier; once the ragdoll is
  // initialised it is switched off. The body's own mass is not set.
  void InitMassScale(float massMulti) override;
  void StartChase() override;
  void StopChase() override;
  void OnSetAsTarget() override;
  void OnRemovedFromTarget() override;
  void OnRopeAttachStart(DragRope* rope) override;
  void StartDrag() override;
  // Every rigid body below the creature (the whole ragdoll).
  void SetKinematic(bool value) override;
  // Only while Dragged: state AnimatingToTarget, ropes let go, flight to `target`.
  void DropItem(engine::SceneObject* target) override;
  // Without a ragdoll transformToMove; with one, the ragdoll bone that belongs to transformToMove.
  engine::SceneObject* GetBodyTransform() const override;
  // Null without a ragdoll; otherwise the ragdoll bone's body matching `boneTr` (null when none).
  engine::Rigidbody* GetBoneRigidbody(engine::SceneObject* boneTr) const override;
  // Once: OnDisabled(IndexInArea), ragdoll off, then the item's Disable.
  void Disable() override;

  void Awake() override;
  void Start() override;

 private:
  void DisableKinematic();
  void ShowEyes();
  // Unless the current mission has ended, the waypoint points at the mission target again.
  void PointWaypointAtMissionTarget();
  engine::Routine SwitchRagdollOffWhenInitialized();

  int32_t _indexInArea = -1;
  ::AreaType _areaType = ::AreaType::Area1;
  ::AnimalType _animalType = ::AnimalType::Ant;
  bool _isRagdollKinematic = true;
  bool _isRagdollEnabled = false;
};
