#pragma once

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/IInteractable.h"
#include "presentation/PointType.h"

class CustomerController;
class CustomersQueue;
class PlayerInteractionPoint;

// The pay desk. When the keeper has stood at its interaction point, every customer waiting in its
// queue is served at once, their coins starting _payDelayBetweenCustomers apart in queue order.
// Switched off at start when the game data does not use a reception. One per scene; reach it through
// Instance() from Start onwards.
class Reception : public engine::Component, public IInteractable {
 public:
  static Reception* Instance();
  static void Describe(engine::Describer<Reception>& d);

  // --- settings ---
  engine::Ref<CustomersQueue> _queue;
  engine::Ref<engine::SceneObject> _cameraFollow;  // what the reception camera follows
  ::PointTarget _pointTarget;                      // waypoint target
  float _payDelayBetweenCustomers = 0.5f;          // seconds
  engine::Ref<PlayerInteractionPoint> _interactionPoint;

  // At least one customer stands in the queue.
  bool IsInteractable() override;
  void Interact() override;
  void HandleAllCustomers();
  // Serves `customer` when it waits to pay (its coins start after `payDelay` seconds); others keep
  // their place.
  void HandleCustomer(CustomerController* customer, float payDelay);

  CustomersQueue* CustomerQueue() const { return _queue.Get(); }
  engine::SceneObject* CameraFollow() const { return _cameraFollow.Get(); }
  const ::PointTarget& PointTarget() const { return _pointTarget; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};
