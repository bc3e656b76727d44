/*
 * Serves the customers who are ready to pay, in one pass over the queue. Interact leads to
 * HandleAllCustomers, which hands each customer to HandleCustomer with a growing delay and then
 * closes up the line.
 */
#include "shop/Reception.h"

#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/data/Registry.h"
#include "presentation/PlayerInteractionPoint.h"
#include "shop/CustomerController.h"
#include "shop/CustomersQueue.h"

namespace {
constinit engine::InstanceSlot<Reception> s_instance;
}  // namespace

Reception* Reception::Instance() {
  return s_instance.Get();
}

void Reception::Describe(engine::Describer<Reception>& d) {
  d.Field("_queue", &Reception::_queue, engine::Requirement::Required)
      .Field("_cameraFollow", &Reception::_cameraFollow, engine::Requirement::Required)
      .Field("_pointTarget", &Reception::_pointTarget)
      .Field("_payDelayBetweenCustomers", &Reception::_payDelayBetweenCustomers)
      .Field("_interactionPoint", &Reception::_interactionPoint, engine::Requirement::Required)
      .Operation("HandleAllCustomers", &Reception::HandleAllCustomers);
}

void Reception::Awake() {
  s_instance.Claim(this);
}

void Reception::OnDestroy() {
  s_instance.Release(this);
}

void Reception::Start() {
  const DataManager* data = DataManager::Instance();
  const bool useReception = data && data->GameSettings() && data->GameSettings()->UseReception;
  if (!useReception) {
    // Leaving here also skips the Init of the interaction point, so the point is not given this
    // reception.
    Object().SetActive(false);
    return;
  }
  Object().SetActive(true);
  if (PlayerInteractionPoint* point = _interactionPoint.Get()) point->Init(this);
}

bool Reception::IsInteractable() {
  const CustomersQueue* queue = _queue.Get();
  return queue && queue->QueueCount() > 0;
}

void Reception::Interact() {
  HandleAllCustomers();
}

void Reception::HandleAllCustomers() {
  CustomersQueue* queue = _queue.Get();
  if (!queue) return;
  // The loop runs over a copy because HandleCustomer removes customers from the queue on the way.
  const std::vector<engine::Ref<CustomerController>> snapshot = queue->CustomersInQueue();
  for (size_t i = 0; i < snapshot.size(); ++i) {
    // The delay follows the place in the copy, and skipped customers use up theirs: at 0.5 s, with
    // the second of three not ready, the coins start after 0 s and 1 s.
    HandleCustomer(snapshot[i].Get(), _payDelayBetweenCustomers * static_cast<float>(i));
  }
  queue->ReorderQueueLine();
}

void Reception::HandleCustomer(CustomerController* customer, float payDelay) {
  // The customer is null when its handle no longer leads to one.
  if (!customer || customer->CurrentState() != CustomerState::WaitingToPay) return;
  customer->OnPurchaseSucceed(payDelay);
  if (CustomersQueue* queue = _queue.Get()) queue->RemoveFromQueue(customer);
}
