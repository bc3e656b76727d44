#pragma once

#include "core/CatalogueEnums.h"
#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PointType.h"
#include "shop/IShrinkDropPoint.h"

namespace engine {
class Collider;
}
namespace Tidewell {
class TwMoveWithCurve;
}
class AnimalMovementController;
class AnimatorController;
class CharacterStack;
class MovementController;

// The small, sellable form of a caught creature (on each type's shop template). Phases: flying from the
// machine to its garden (collider off) -> in the machine's garden (collider on, wanders, flees when
// chased) -> flying onto / riding a stack -> flying into a garden -> in a garden (collider off) -> owned
// by a customer. The curve mover of the template must keep its object active when a flight ends.
class ShrinkedAnimal : public engine::Component {
 public:
  static void Describe(engine::Describer<ShrinkedAnimal>& d);

  // --- settings ---
  float _delayStartCollect = 0;       // seconds between being given to a customer and running to it
  float _speedMovementCollected = 0;  // world units per fixed step, running to the customer
  float _speedRotationCollected = 0;  // turn blend rate per second, running to the customer
  float _speedMovementFollow = 0;     // world units per fixed step, following the customer
  float _speedRotationFollow = 0;     // turn blend rate per second, following the customer
  float _height = 1;                  // metres, its height in a stack
  ::PointTarget _pointTarget;         // waypoint target

  engine::Event<> OnSetOwnerStart;  // a customer took the creature
  engine::Event<> OnReachedTarget;  // for scene wiring; never raised by the game

  // Sets the type. On the machine it lands at once; in a garden it stands and wanders with its collider
  // off. Used when restoring saved creatures.
  void Init(AnimalType animalType, bool isInitOnShrinkMachine, bool isInitOnShrinkedArea);
  // Flight from the machine to `endPos` (world) through the marker `curvePos`; collider off meanwhile.
  void AnimateToShrinkMachineGarden(const engine::Vec3& endPos, engine::SceneObject* curvePos);
  // Landing in the machine's garden: collider on (detectors see it), wandering.
  void OnReachedShrinkMachineGarden();
  // Flight onto the slot marker `posStack` of `character`, then riding it. Ignored while flying to the
  // machine's garden or when already stacked.
  void StartStacking(engine::SceneObject* posStack, CharacterStack* character);
  // Flight from the stack to target->GetSpawnPos(); on landing target->OnAnimalReachedArea(this).
  void EndStacking(IShrinkDropPoint* target);
  // The creature now belongs to a customer (`owner`, a CustomerController once customers exist).
  void SetOwner(engine::Component* owner);
  // Stop at the next arrival / walk on.
  void PauseMovement();
  void ResumeMovement();
  void DisableMovement();
  void InitMovement();
  // Flee from / stop fleeing from the keeper.
  void StartChase();
  void StopChase();

  float Height() const { return _height; }
  const ::PointTarget& PointTarget() const { return _pointTarget; }
  ::AnimalType AnimalType() const { return _animalType; }
  void SetAnimalType(::AnimalType type) { _animalType = type; }
  bool IsReachingShrinkMachineGarden() const { return _isReachingShrinkMachineGarden; }
  bool IsStacked() const { return _isStacked; }
  bool IsStackable() const { return !_isReachingShrinkMachineGarden && !_isStacked; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void MoveWithCurveToPoint(void (ShrinkedAnimal::*callbackOnEnd)(), const engine::Vec3& target,
                            engine::SceneObject* curvePos);
  void OnMoveToStackEnd();
  void OnMoveToShrinkAreaEnd();
  void FollowOwner();
  void OnReachedDestination();
  void SetColliderEnabled(bool value);
  void SetCurveMoverEnabled(bool value);

  engine::Ref<MovementController> _movementController;
  engine::Ref<AnimalMovementController> _animalMovementController;
  engine::Ref<AnimatorController> _animatorController;
  engine::Ref<Tidewell::TwMoveWithCurve> _moveCurve;
  engine::Ref<engine::Collider> _collider;

  engine::Ref<IShrinkDropPoint> _shrinkArea;
  engine::Ref<engine::Component> _owner;
  bool _isReachingOwner = false;
  bool _toStopMovementOnReaching = false;
  engine::Ref<engine::SceneObject> _stackParent;
  engine::Ref<CharacterStack> _characterStacking;
  ::AnimalType _animalType = ::AnimalType::Ant;
  bool _isReachingShrinkMachineGarden = false;
  bool _isStacked = false;
};
