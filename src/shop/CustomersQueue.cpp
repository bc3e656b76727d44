/*
 * Keeps the customers of one queue in two lists, arriving and standing, and hands out places from
 * a running counter. A customer goes through AddToQueue, OnReachedQueue and then OnLeaveQueue or
 * RemoveFromQueue. Places are not tied to customers: a line closes its gaps by restarting the
 * counter and sending everyone to a place again.
 */
#include "shop/CustomersQueue.h"

#include <algorithm>

#include "engine/data/Registry.h"
#include "shop/CustomerController.h"

namespace {
using CustomerList = std::vector<engine::Ref<CustomerController>>;

bool Contains(const CustomerList& list, const CustomerController* customer) {
  return std::any_of(list.begin(), list.end(), [customer](const auto& c) { return c.Raw() == customer; });
}

void Erase(CustomerList& list, const CustomerController* customer) {
  // Also drops entries whose customer no longer exists, so the lists clean themselves whenever
  // someone moves on.
  std::erase_if(list, [customer](const auto& c) { return c.Raw() == customer || !c; });
}
}  // namespace

void CustomersQueue::Describe(engine::Describer<CustomersQueue>& d) {
  d.Field("_isLineQueue", &CustomersQueue::_isLineQueue)
      .Field("_posQueueStart", &CustomersQueue::_posQueueStart)
      .Field("_distanceInQueue", &CustomersQueue::_distanceInQueue)
      .Field("_angleQueue", &CustomersQueue::_angleQueue)
      .Field("_positionsInQueue", &CustomersQueue::_positionsInQueue)
      .Operation("ReorderQueueLine", &CustomersQueue::ReorderQueueLine);
}

engine::Vec3 CustomersQueue::GetNextPositionInQueue() {
  const int32_t i = _queueCount;
  _queueCount += 1;
  if (_isLineQueue) {
    const engine::Vec3 start =
        _posQueueStart ? _posQueueStart->GetTransform().Position() : GetTransform().Position();
    // The first place is the start itself. With a distance of 1.5 and direction (0, 0, 1), the
    // third call has i = 2 and lies 3 metres along z. The direction is not normalised, so its
    // length scales the spacing.
    return start + _angleQueue * (_distanceInQueue * static_cast<float>(i));
  }
  if (_positionsInQueue.empty()) return GetTransform().Position();
  // Wraps around: with 3 markers the fifth call has i = 4 and gets marker 1, the second one.
  const auto& marker = _positionsInQueue[static_cast<size_t>(i) % _positionsInQueue.size()];
  return marker ? marker->GetTransform().Position() : GetTransform().Position();
}

void CustomersQueue::AddToQueue(CustomerController* customer) {
  if (!customer || Contains(_customersInQueue, customer) || Contains(_customersReachingQueue, customer))
    return;
  _customersReachingQueue.emplace_back(customer);
}

void CustomersQueue::OnReachedQueue(CustomerController* customer) {
  if (!customer) return;
  Erase(_customersReachingQueue, customer);
  if (Contains(_customersInQueue, customer)) return;
  _customersInQueue.emplace_back(customer);
  // Raised after both lists are updated, so a listener already finds the customer standing.
  OnQueueIncreased.Raise(customer);
}

void CustomersQueue::OnLeaveQueue(CustomerController* customer) {
  Erase(_customersInQueue, customer);
  Erase(_customersReachingQueue, customer);
  // Has to come after both removals, or the leaving customer would be sent to a place again.
  ReorderQueueLine();
}

void CustomersQueue::RemoveFromQueue(CustomerController* customer) {
  Erase(_customersInQueue, customer);
}

void CustomersQueue::ReorderQueueLine() {
  if (!_isLineQueue) return;
  // Reset before anyone is called, so that places are handed out from the head again; standing
  // customers go first and stay ahead of those arriving.
  _queueCount = 0;
  // Snapshots: a customer's GoToLine must not disturb the walk.
  const CustomerList standing = _customersInQueue;
  const CustomerList arriving = _customersReachingQueue;
  for (const auto& c : standing) {
    // Looked up at each turn, since an earlier customer's GoToLine may have ended a later one.
    if (CustomerController* customer = c.Get()) customer->GoToLine();
  }
  for (const auto& c : arriving) {
    if (CustomerController* customer = c.Get()) customer->GoToLine();
  }
}
