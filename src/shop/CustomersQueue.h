#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

class CustomerController;

// A line of customers in front of a garden or the reception. Hands out places and, for a straight
// line, closes gaps when someone leaves. A customer is first arriving (walking to its place), then
// standing in the queue (CustomersInQueue, in the order they reached it), then gone.
//
// A line queue's places are _posQueueStart + _angleQueue x (_distanceInQueue x i); a marker queue's are
// its markers, handed out in turn and cycling (its place counter only grows; it never reorders).
class CustomersQueue : public engine::Component {
 public:
  static void Describe(engine::Describer<CustomersQueue>& d);

  // --- settings ---
  bool _isLineQueue = false;
  engine::Ref<engine::SceneObject> _posQueueStart;  // first place of a line; none: this object
  float _distanceInQueue = 0;                       // metres between two places of a line
  engine::Vec3 _angleQueue{0, 0, 0};                // direction of a line
  std::vector<engine::Ref<engine::SceneObject>> _positionsInQueue;  // places of a marker queue

  // A customer started standing in the queue.
  engine::Event<CustomerController*> OnQueueIncreased;

  // The next free place (world position); each call hands out one more place. A marker queue without
  // markers answers this object's position.
  engine::Vec3 GetNextPositionInQueue();
  // The customer is walking to the queue (ignored when it already stands in it).
  void AddToQueue(CustomerController* customer);
  // The customer stands in the queue now; raises OnQueueIncreased the first time.
  void OnReachedQueue(CustomerController* customer);
  // The customer is gone from the queue (standing or arriving); the line closes up.
  void OnLeaveQueue(CustomerController* customer);
  // Takes a served customer out of the standing list without closing up (the reception does that once
  // for all it served).
  void RemoveFromQueue(CustomerController* customer);
  // Line queues only: every standing customer, then every arriving one, walks to its place anew.
  void ReorderQueueLine();

  // Standing customers, in the order they reached the queue (entries may read as empty).
  const std::vector<engine::Ref<CustomerController>>& CustomersInQueue() const { return _customersInQueue; }
  const std::vector<engine::Ref<CustomerController>>& CustomersReachingQueue() const {
    return _customersReachingQueue;
  }
  int32_t QueueCount() const { return static_cast<int32_t>(_customersInQueue.size()); }

 private:
  int32_t _queueCount = 0;  // places handed out since the last reordering
  std::vector<engine::Ref<CustomerController>> _customersReachingQueue;
  std::vector<engine::Ref<CustomerController>> _customersInQueue;
};
