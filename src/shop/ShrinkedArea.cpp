/*
 * Keeps a garden's stock of landed creatures and passes them on to queued customers. A carrier
 * inside the trigger gives up a creature from its stack, which counts as moving in until its
 * flight ends in OnAnimalReachedArea and it joins the landed list. The fixed step then looks for a
 * waiting customer and gives away the front of that list. Capacity checks use landed plus moving
 * creatures, while saving uses the landed ones alone. OnEnable resets this state, so restoring
 * from the save has to come after it.
 */
#include "shop/ShrinkedArea.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/DataManager.h"
#include "core/EventChannels.h"
#include "core/GameManager.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/services/AnalyticsSdk.h"
#include "engine/services/SaveStore.h"
#include "engine/ui/TextLabel.h"
#include "framework/DelayedIndicator.h"
#include "progression/MissionType.h"
#include "progression/TwMissionsManager.h"
#include "shop/CharacterStack.h"
#include "shop/CustomerController.h"
#include "shop/CustomersManager.h"
#include "shop/CustomersQueue.h"
#include "shop/ShopChannels.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"

namespace {
// These strings become part of the save key, so changing one would leave counts already stored
// under the old key unread.
const char* AreaTypeKeyName(AreaType area) {
  switch (area) {
    case AreaType::Area1:
      return "Area1";
    case AreaType::Area2:
      return "Area2";
    case AreaType::Area3:
      return "Area3";
    case AreaType::Area4:
      return "Area4";
  }
  return "AreaType(unknown)";
}
}  // namespace

// Only the spawn marker is declared required; the other references are tested for null where they
// are used.
void ShrinkedArea::Describe(engine::Describer<ShrinkedArea>& d) {
  d.Field("_animalAreaType", &ShrinkedArea::_animalAreaType)
      .Field("_capacity", &ShrinkedArea::_capacity)
      .Field("_delayBetweenMatchAnimalToCustomer", &ShrinkedArea::_delayBetweenMatchAnimalToCustomer)
      .Field("_txtCapacity", &ShrinkedArea::_txtCapacity)
      .Field("_posAnimalSpawn", &ShrinkedArea::_posAnimalSpawn, engine::Requirement::Required)
      .Field("_spawnRadius", &ShrinkedArea::_spawnRadius)
      .Field("_queue", &ShrinkedArea::_queue)
      .Field("_pointTarget", &ShrinkedArea::_pointTarget)
      .Field("_feedbackOnAnimalAdded", &ShrinkedArea::_feedbackOnAnimalAdded)
      .Field("_delayEnableCollider", &ShrinkedArea::_delayEnableCollider)
      .Field("_workerTarget", &ShrinkedArea::_workerTarget)
      .Field("_inidcatorMax", &ShrinkedArea::_inidcatorMax)
      .Field("_animalAddedAndNotTakenChannel", &ShrinkedArea::_animalAddedAndNotTakenChannel)
      .Field("_onAnimalPlacedChannel", &ShrinkedArea::_onAnimalPlacedChannel)
      .Field("_keySavingIndex", &ShrinkedArea::_keySavingIndex)
      .Field("_keySavingAnimalsCount", &ShrinkedArea::_keySavingAnimalsCount)
      .Operation("InitOnEnable", &ShrinkedArea::InitOnEnable)
      .Operation("InitOnUnlock", &ShrinkedArea::InitOnUnlock)
      .Operation("Save", &ShrinkedArea::Save);
}

// --- lifecycle ---

void ShrinkedArea::OnEnable() {
  // Starts the period in which IsColliderDisabled turns carriers away.
  _enableTime = GetTime().NowTicks();
  _shrinkedAnimals.clear();
  _counterAnimalsMovingIn = 0;
  // Lets the next InitOnEnable refill the list just cleared from the stored count.
  _isRestored = false;
  if (CustomersQueue* queue = _queue.Get()) {
    queue->OnQueueIncreased.Add(
        engine::Callback<CustomerController*>(this, &ShrinkedArea::OnCustomerReachedQueue));
  }
  // Has to stay last: creatures restored before the resets above would be dropped from the list
  // again.
  if (_isInitRequested) InitOnEnable();
}

void ShrinkedArea::OnDisable() {
  if (CustomersQueue* queue = _queue.Get()) {
    queue->OnQueueIncreased.Remove(
        engine::Callback<CustomerController*>(this, &ShrinkedArea::OnCustomerReachedQueue));
  }
}

// Registration and restoring have separate guards because they repeat differently: the first
// happens once for this object, the second once after each enable.
void ShrinkedArea::InitOnEnable() {
  if (!Object().ActiveInHierarchy()) {
    _isInitRequested = true;  // OnEnable runs it when the garden opens
    return;
  }
  _isInitRequested = false;
  // The type must be known before RestoreAnimals runs, since the save holds only a count and the
  // creatures are spawned with this type.
  if (DataManager* data = DataManager::Instance()) _animalType = data->GetAreaAnimalType(_animalAreaType);
  if (!_isRegistered) {
    // The customers manager adds the garden's capacity to its limit on each call: once only.
    _isRegistered = true;
    if (CustomersManager* customers = CustomersManager::Instance()) customers->OnUnlockShrinkArea(this);
  }
  if (_isRestored) return;
  _isRestored = true;
  RestoreAnimals();
}

// With Area2, index "1" and count name "Count" the key is "_shrinkedArea21_Count". Gardens of the
// same area need different suffixes, or they would overwrite each other's count.
std::string ShrinkedArea::SaveKey() const {
  return fmt::format("_shrinked{0}{1}_{2}", AreaTypeKeyName(_animalAreaType), _keySavingIndex,
                     _keySavingAnimalsCount);
}

// Puts the creatures straight into the landed list instead of going through OnAnimalReachedArea,
// so a reload does not advance missions, raise the channels or play the feedback again.
void ShrinkedArea::RestoreAnimals() {
  engine::SaveStore* store = GetServices().saveStore;
  const std::string key = SaveKey();
  if (!store || !store->HasKey(key)) return;  // the label keeps its authored text until the first landing
  int32_t count = store->LoadChecked(key, int32_t{0}, engine::SaveAtLeast{0});
  // Bounded before anything is spawned: a damaged count must not fill the scene. The garden is filled
  // to its capacity (what it could have held) and the count reported.
  if (count > _capacity) {
    // Reported before the clamp so that the message carries the stored number. With capacity 5 and
    // a stored 12, the report says 12 and 5 creatures are spawned; a negative capacity gives none.
    store->ReportBadValue(key, fmt::format("{} creatures, past the capacity {}", count, _capacity));
    count = std::max(_capacity, 0);
  }
  for (int32_t i = 0; i < count; ++i) {
    ShrinkedAnimal* animal =
        ShrinkManager::SpawnSingle(GetScene(), _animalType, GetSpawnPos(), engine::Quat(1, 0, 0, 0));
    if (!animal) continue;  // no shop template for the type
    animal->Init(_animalType, false, true);
    _shrinkedAnimals.emplace_back(animal);
  }
  RefreshLabel();
}

void ShrinkedArea::Save() {
  if (!Object().ActiveInHierarchy()) return;  // a closed garden keeps what was stored before
  engine::SaveStore* store = GetServices().saveStore;
  const std::string key = SaveKey();
  // Only landed creatures: the ones still flying in are on no stack once the game reloads either way.
  const int32_t landed = static_cast<int32_t>(_shrinkedAnimals.size());
  // Three landed creatures store 3; none deletes the key, which RestoreAnimals reads as nothing to
  // restore. A missing store counts as a failed save.
  const bool ok = store && (landed > 0 ? store->Save(key, landed) == engine::SaveResult::Ok
                                       : store->DeleteKey(key) == engine::SaveResult::Ok);
  if (!ok) {
    if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("shrinked area");
  }
}

// Leaves the creatures in the garden alone, so a later Save with landed creatures writes the key
// again.
void ShrinkedArea::DeleteSave() {
  engine::SaveStore* store = GetServices().saveStore;
  if (!store || store->DeleteKey(SaveKey()) != engine::SaveResult::Ok) {
    if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("shrinked area");
  }
}

// --- landing points and label ---

engine::Vec3 ShrinkedArea::GetSpawnPos() {
  // Without a marker the garden's own position serves as the centre.
  const engine::Vec3 centre =
      _posAnimalSpawn ? _posAnimalSpawn->GetTransform().Position() : GetTransform().Position();
  engine::Random& random = GetRandom();
  // Uniform in the unit ball by rejection; only x and z scatter the landing point.
  engine::Vec3 p{0, 0, 0};
  // About half of the draws from the cube fall inside the ball, so 32 tries nearly always succeed;
  // if all fail, p stays zero and the creature lands at the centre. For example, (0.5, 0.2, -0.4)
  // has squared length 0.45 and is accepted, and a radius of 2 turns it into offsets of 1 in x and
  // -0.8 in z.
  for (int attempt = 0; attempt < 32; ++attempt) {
    p = {random.Range(-1, 1), random.Range(-1, 1), random.Range(-1, 1)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1) break;
    p = {0, 0, 0};
  }
  return {centre.x + p.x * _spawnRadius, centre.y, centre.z + p.z * _spawnRadius};
}

// The number shown includes creatures still in flight: 2 landed and 1 moving in with capacity 5
// reads "3 / 5".
void ShrinkedArea::RefreshLabel() {
  if (engine::TextLabel* label = _txtCapacity.Get())
    label->SetText(fmt::format("{0} / {1}", CurrentAmount(), _capacity));
}

// --- receiving ---

void ShrinkedArea::OnTriggerStay(engine::Collider& other) {
  if (CharacterStack* stack = other.Object().GetComponent<CharacterStack>()) AddStackedAnimalToArea(stack);
}

void ShrinkedArea::AddStackedAnimalToArea(CharacterStack* stack) {
  if (!stack || IsColliderDisabled()) return;
  // Creatures in flight already hold a place, so 4 landed and 1 moving in fill a garden of 5 and
  // nothing more is popped from the stack.
  if (CurrentAmount() >= _capacity) {
    if (DelayedIndicator* indicator = _inidcatorMax.Get()) indicator->ShowIndicatorWithDelay();
    return;
  }
  if (ShrinkedAnimal* animal = stack->GetFromStack(_animalType)) {
    // Counted before the flight starts, so the place is taken by the time EndStacking runs and the
    // landing callback has something to subtract.
    _counterAnimalsMovingIn += 1;
    animal->EndStacking(this);
  }
}

void ShrinkedArea::OnAnimalReachedArea(ShrinkedAnimal* shrinkedAnimal) {
  if (!shrinkedAnimal) return;
  // OnEnable may have reset the counter while a flight was under way; the test keeps such a
  // landing from making it negative. Otherwise one creature moves from the counter to the list and
  // CurrentAmount stays the same.
  if (_counterAnimalsMovingIn > 0) _counterAnimalsMovingIn -= 1;
  _shrinkedAnimals.emplace_back(shrinkedAnimal);
  RefreshLabel();
  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) {
    missions->ProceedValue(Tidewell::MissionType::PlaceAnimalInGraden, shrinkedAnimal->AnimalType());
  }
  // Both channels are raised after the list and label are updated, so listeners already find the
  // new creature in the garden.
  if (_onAnimalPlacedChannel) _onAnimalPlacedChannel->RaiseEvent(_animalType);
  if (_animalAddedAndNotTakenChannel) _animalAddedAndNotTakenChannel->RaiseEvent(this);
  if (engine::FeedbackPlayer* feedback = _feedbackOnAnimalAdded.Get()) feedback->Play();
}

void ShrinkedArea::RemoveAnimal(ShrinkedAnimal* shrinkedAnimal) {
  auto it = std::find_if(
      _shrinkedAnimals.begin(), _shrinkedAnimals.end(),
      [shrinkedAnimal](const engine::Ref<ShrinkedAnimal>& a) { return a.Raw() == shrinkedAnimal; });
  // Erasing keeps the order of the rest, which HandOverToCustomer relies on to find the oldest at
  // the front. A creature not in the list only causes a label refresh.
  if (it != _shrinkedAnimals.end()) _shrinkedAnimals.erase(it);
  RefreshLabel();
}

// --- handing creatures to customers ---

void ShrinkedArea::FixedUpdate(float /*fixedDeltaTime*/) {
  // The queue test also covers a missing queue, which makes the dereference below valid.
  if (_shrinkedAnimals.empty() || IsCustomerQueueEmpty() || IsDelayBetweenMatchAnimalToCustomer()) return;
  for (const auto& ref : _queue->CustomersInQueue()) {
    CustomerController* customer = ref.Get();
    if (customer && !customer->PurchasedAnimal() &&
        customer->CurrentState() == CustomerState::WaitingToCollect) {
      HandOverToCustomer(customer);
      // At most one handover is tried per step, and the loop does not go on over the queue after
      // the customer's state has changed.
      return;
    }
  }
}

ShrinkedAnimal* ShrinkedArea::HandOverToCustomer(engine::Component* customer) {
  // Creatures destroyed in the garden (never expected) would block the head of the list.
  std::erase_if(_shrinkedAnimals, [](const engine::Ref<ShrinkedAnimal>& a) { return !a; });
  // Checked again here because this method is public and can be called without the tests in
  // FixedUpdate.
  if (!customer || _shrinkedAnimals.empty() || IsDelayBetweenMatchAnimalToCustomer()) return nullptr;
  ShrinkedAnimal* animal = _shrinkedAnimals.front().Get();
  if (auto* buyer = dynamic_cast<CustomerController*>(customer)) {
    buyer->CollectAnimal(animal);  // makes the customer the owner
  } else {
    animal->SetOwner(customer);
  }
  // Taken out only after the new owner is set; the pointer is still used below for the mission's
  // creature type.
  RemoveAnimal(animal);
  if (Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance()) {
    missions->ProceedValue(Tidewell::MissionType::GetAnimalPicked, animal->AnimalType());
  }
  // Stamped only on success, so a refused call does not prolong the wait. With a delay of 1, a
  // handover at 10.0 s allows the next from 11.0 s.
  _lastTimeMatchAnimalToCustomer = GetTime().NowTicks();
  return animal;
}

// New arrivals need no handling here, as FixedUpdate goes through the queue itself.
void ShrinkedArea::OnCustomerReachedQueue(CustomerController* /*customer*/) {}

// --- properties ---

engine::Vec3 ShrinkedArea::WorkerTarget() const {
  return _workerTarget ? _workerTarget->GetTransform().Position() : GetTransform().Position();
}

// Landed plus moving in, so IsEmpty is false as soon as the first creature leaves a stack for this
// garden.
int32_t ShrinkedArea::CurrentAmount() const {
  return static_cast<int32_t>(_shrinkedAnimals.size()) + _counterAnimalsMovingIn;
}

bool ShrinkedArea::IsCustomerQueueEmpty() const {
  const CustomersQueue* queue = _queue.Get();
  return !queue || queue->QueueCount() == 0;
}

// Compares the queue with the creature capacity; a garden without a queue never reads as full of
// customers.
bool ShrinkedArea::IsFullCustomers() const {
  const CustomersQueue* queue = _queue.Get();
  return queue && queue->QueueCount() >= _capacity;
}

// The comparison is strict, so carriers are accepted from the exact moment the delay has passed,
// and a delay of 0 never blocks.
bool ShrinkedArea::IsColliderDisabled() const {
  return GetTime().NowTicks() - _enableTime < engine::Time::ToTicks(_delayEnableCollider);
}

bool ShrinkedArea::IsDelayBetweenMatchAnimalToCustomer() const {
  return GetTime().NowTicks() - _lastTimeMatchAnimalToCustomer <
         engine::Time::ToTicks(_delayBetweenMatchAnimalToCustomer);
}

void ShrinkedArea::ReportError(const std::string& message) const {
  if (engine::AnalyticsSdk* analytics = GetServices().analytics) {
    analytics->ErrorEvent(engine::ErrorSeverity::Error, message);
  }
}
