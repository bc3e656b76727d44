/*
 * Brings customers into the shop and tells them where to go. Garden events and missions put
 * creature types into two wish queues; each fixed step takes at most one wish, or draws a type,
 * and passes it to SpawnSingleCustomer, which places and starts a pooled customer. The list of
 * customers present feeds the limits, so RemoveCustomer has to be called when one leaves, or its
 * place stays counted. Open gardens, collected by OnUnlockShrinkArea, serve the capacity limit,
 * the random wishes and the garden lookup alike.
 */
#include "shop/CustomersManager.h"

#include <algorithm>

#include "core/DataManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Registry.h"
#include "engine/pool/ObjectPool.h"
#include "progression/MissionData.h"
#include "progression/TwMissionsManager.h"
#include "shop/AccessoriesStand.h"
#include "shop/CustomerController.h"
#include "shop/CustomerLooks.h"
#include "shop/ShopChannels.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedRareArea.h"

namespace {
// Constant-initialised, so the slot is ready before any dynamic initialiser runs. Awake claims it
// and OnDestroy releases it.
constinit engine::InstanceSlot<CustomersManager> s_instance;
}  // namespace

CustomersManager* CustomersManager::Instance() {
  return s_instance.Get();
}

void CustomersManager::Describe(engine::Describer<CustomersManager>& d) {
  d.Field("_objectPooler", &CustomersManager::_objectPooler, engine::Requirement::Required)
      .Field("_spawnPointRandomRange", &CustomersManager::_spawnPointRandomRange)
      .Field("_leavePointRandomRange", &CustomersManager::_leavePointRandomRange)
      .Field("_animalAddedShrinkedAreaAndNotTakenChannel",
             &CustomersManager::_animalAddedShrinkedAreaAndNotTakenChannel)
      .Field("_isSpawnBrainEnabled", &CustomersManager::_isSpawnBrainEnabled)
      .Field("_maxCustomers", &CustomersManager::_maxCustomers)
      .Field("_minCustomers", &CustomersManager::_minCustomers)
      .Field("_spawnMatchingCustomerChance", &CustomersManager::_spawnMatchingCustomerChance)
      .Field("_spawnRandomCustomerChance", &CustomersManager::_spawnRandomCustomerChance)
      .Field("_delayBetweenSpawns", &CustomersManager::_delayBetweenSpawns)
      .Operation("SpawnRandomCustomer", &CustomersManager::SpawnRandomCustomer)
      .Operation("SetSpawnBrainEnabled", &CustomersManager::SetSpawnBrainEnabled);
}

// --- lifecycle ---

void CustomersManager::Awake() {
  // Gardens are cleared here but the wish queues only in Start, so a garden that opens between the
  // two calls is kept, while a wish made before Start is lost.
  s_instance.Claim(this);
  _availableShrinkedAreas.clear();
  // Seeded from a copy of the scene's source: the game's own next draw stays what it was.
  engine::Random peek = GetRandom();
  // The XOR keeps this seed apart from the number the scene's own source will draw next.
  _looksRandom.Seed(peek.NextU32() ^ 0x6c6f6f6b73ull);  // "looks"
}

void CustomersManager::OnDestroy() {
  s_instance.Release(this);
}

void CustomersManager::OnEnable() {
  // The channel is optional: without it no landing queues a wish, and customers come from
  // missions, random draws and direct calls.
  if (_animalAddedShrinkedAreaAndNotTakenChannel) {
    _subscriptions.Add(_animalAddedShrinkedAreaAndNotTakenChannel->Subscribe(
        this, &CustomersManager::OnAnimalAddedToShrinkArea));
  }
}

void CustomersManager::OnDisable() {
  // Pairs with OnEnable; a subscription left here would queue two wishes per landing after the
  // next enable.
  _subscriptions.Reset();
}

void CustomersManager::Start() {
  _customers.clear();
  _customersToSpawn.clear();
  _customersToSpawnHighPriority.clear();
  if (engine::ObjectPool* pool = _objectPooler.Get()) pool->Fill();
}

void CustomersManager::FixedUpdate(float /*fixedDeltaTime*/) {
  HandleCustomersSpawnQueue();
}

// --- gardens and wishes ---

void CustomersManager::OnUnlockShrinkArea(ShrinkedArea* shrinkedArea) {
  if (!shrinkedArea) return;
  _availableShrinkedAreas.emplace_back(shrinkedArea);
  // Read by IsMaxCustomers. The sum starts at 0 and takes the capacity a garden has at this
  // moment, so a later change of that capacity does not reach the limit.
  _maxShrinkedAreasCapacity += shrinkedArea->Capacity();
}

void CustomersManager::OnAnimalAddedToShrinkArea(ShrinkedArea* shrinkedArea) {
  // A garden with no customer place left makes no wish, since a customer sent for it could not be
  // served there.
  if (!_isSpawnBrainEnabled || !shrinkedArea || shrinkedArea->IsFullCustomers()) return;
  // The landing that fills a garden goes to the priority queue, which skips the chance draw and is
  // served even if the brain is switched off afterwards.
  if (shrinkedArea->IsFullAnimals()) {
    _customersToSpawnHighPriority.push_back(shrinkedArea->AnimalType());
  } else {
    _customersToSpawn.push_back(shrinkedArea->AnimalType());
  }
}

void CustomersManager::ForceSpawnCustomers(const std::vector<AreaType>& areasTypes) {
  const DataManager* data = DataManager::Instance();
  for (AreaType area : areasTypes) {
    // Without a DataManager each listed area still yields one wish, for Ant.
    _customersToSpawnHighPriority.push_back(data ? data->GetAreaAnimalType(area) : AnimalType::Ant);
  }
}

void CustomersManager::ValidateCustomersInShop(const std::vector<AreaType>& areasTypes) {
  // Works on a copy from which each present customer strikes out one entry, so duplicates count.
  // Listed A, A, B with one A customer in the shop leaves A, B, and two wishes are queued. Wishes
  // still waiting in the queues do not count as present.
  std::vector<AreaType> missing = areasTypes;
  for (const auto& ref : _customers) {
    const CustomerController* customer = ref.Get();
    // A leaving customer is still in the list until RemoveCustomer, but no longer fills a
    // mission's demand.
    if (!customer || customer->CurrentState() == CustomerState::Leaving) continue;
    auto it = std::find(missing.begin(), missing.end(), customer->AreaType());
    if (it != missing.end()) missing.erase(it);
  }
  if (!missing.empty()) ForceSpawnCustomers(missing);
}

// --- spawning ---

int32_t CustomersManager::CustomerCount() const {
  return static_cast<int32_t>(_customers.size());
}

bool CustomersManager::IsMaxCustomers() const {
  // The lower of the two limits wins: with _maxCustomers 10 and gardens for 4, spawning stops at
  // 4. Before any garden opens the capacity is 0, so 0 >= 0 holds and wishes wait in their queues.
  return CustomerCount() >= _maxCustomers || CustomerCount() >= _maxShrinkedAreasCapacity;
}

bool CustomersManager::IsMinCustomers() const {
  // Inclusive: with _minCustomers 2 the draws are skipped at 0, 1 and 2 customers, so the third
  // also comes without a draw.
  return _minCustomers >= CustomerCount();
}

void CustomersManager::HandleCustomersSpawnQueue() {
  // Customers destroyed with their objects (never in play) would hold places for good.
  std::erase_if(_customers, [](const engine::Ref<CustomerController>& c) { return !c; });
  // Must follow the pruning above, or dead entries would count towards the limit. A return here or
  // at the delay check leaves both queues untouched.
  if (IsMaxCustomers()) return;
  // Compared in ticks and counted from the last successful spawn, including those made by direct
  // calls to SpawnSingleCustomer.
  if (GetTime().NowTicks() - _lastSpawnTime < engine::Time::ToTicks(_delayBetweenSpawns)) return;
  if (!_customersToSpawnHighPriority.empty()) {
    const AnimalType wish = _customersToSpawnHighPriority.front();
    _customersToSpawnHighPriority.pop_front();
    SpawnSingleCustomer(wish);
    return;
  }
  // Only priority wishes get past this point while the brain is off; queued ordinary wishes stay
  // until it is switched on again.
  if (!_isSpawnBrainEnabled) return;
  if (!_customersToSpawn.empty()) {
    // The order of the test matters: at or below the minimum no random number is drawn. A failed
    // draw keeps the wish at the front for the next step; at a chance of 0.07 it waits about 14
    // steps on average. While a wish waits, no random customer is considered.
    if (!IsMinCustomers() && !ToSpawnMatchingCustomer()) return;
    const AnimalType wish = _customersToSpawn.front();
    _customersToSpawn.pop_front();
    SpawnSingleCustomer(wish);
    return;
  }
  if (!IsMinCustomers() && !ToSpawnRandomCustomer()) return;
  SpawnRandomCustomer();
}

bool CustomersManager::ToSpawnMatchingCustomer() {
  return GetRandom().Value() <= _spawnMatchingCustomerChance;
}

bool CustomersManager::ToSpawnRandomCustomer() {
  return GetRandom().Value() <= _spawnRandomCustomerChance;
}

void CustomersManager::SpawnRandomCustomer() {
  SpawnSingleCustomer(GetRandomAnimal());
}

AnimalType CustomersManager::GetRandomAnimal() {
  // Each type is listed once, so two open gardens of one type weigh no more in the draw than a
  // single garden of another.
  std::vector<AnimalType> types;
  for (const auto& ref : _availableShrinkedAreas) {
    const ShrinkedArea* area = ref.Get();
    if (!area || area->IsFullCustomers()) continue;
    if (std::find(types.begin(), types.end(), area->AnimalType()) == types.end())
      types.push_back(area->AnimalType());
  }
  if (!types.empty())
    return types[static_cast<size_t>(GetRandom().Range(0, static_cast<int32_t>(types.size())))];
  // Every garden is full of customers: the first one still alive gives the type. With no garden at
  // all the answer is Ant.
  for (const auto& ref : _availableShrinkedAreas) {
    if (const ShrinkedArea* area = ref.Get()) return area->AnimalType();
  }
  return AnimalType::Ant;
}

void CustomersManager::SpawnSingleCustomer(AnimalType animalRequested) {
  engine::ObjectPool* pool = _objectPooler.Get();
  engine::SceneObject* object = pool ? pool->Get() : nullptr;
  CustomerController* customer = object ? object->GetComponent<CustomerController>() : nullptr;
  // Nothing has been recorded yet, so a spawn that fails here neither counts as a customer nor
  // restarts the delay.
  if (!customer) return;
  Level* level = LevelManager::LevelInPlay();
  engine::SceneObject* entrance = level ? level->CustomerEnterPoint() : nullptr;
  const engine::Quat rotation = entrance ? entrance->GetTransform().Rotation() : GetTransform().Rotation();
  // Place and looks are set before activation, so the customer does not show up for a moment where
  // the pool left it. Without a level or an entrance this object's own transform stands in.
  object->GetTransform().SetPositionAndRotation(GetRandomSpawnPoint(), rotation);
  if (CustomerLooks* looks = object->GetComponent<CustomerLooks>()) {
    // Uses the separate stream, so the number of looks does not shift the game's other random
    // draws.
    looks->Show(_looksRandom.Range(0, looks->Count()));
  }
  object->SetActive(true);
  // The speed is read once per customer, at spawning; Init comes after SetActive and receives the
  // wish.
  customer->Init(animalRequested, GetCustomersSpeedMultiple());
  _customers.emplace_back(customer);
  _lastSpawnTime = GetTime().NowTicks();
}

engine::Vec3 CustomersManager::ScatterAround(engine::SceneObject* marker, float range) {
  const engine::Vec3 centre = marker ? marker->GetTransform().Position() : GetTransform().Position();
  // Uniform in the unit ball by rejection; only x and z scatter the point.
  engine::Random& random = GetRandom();
  // About half of the draws fall inside the ball, so 32 misses in a row are very unlikely; then p
  // stays 0 and the point is the marker itself. Example: p = (0.6, -0.7, 0.2) has squared length
  // 0.89 and is taken; with range 2 it moves x by 1.2 and z by 0.4, while the height stays the
  // marker's.
  engine::Vec3 p{0, 0, 0};
  for (int attempt = 0; attempt < 32; ++attempt) {
    p = {random.Range(-1, 1), random.Range(-1, 1), random.Range(-1, 1)};
    if (glm::dot(p, p) <= 1) break;
    p = {0, 0, 0};
  }
  return {centre.x + p.x * range, centre.y, centre.z + p.z * range};
}

engine::Vec3 CustomersManager::GetRandomSpawnPoint() {
  Level* level = LevelManager::LevelInPlay();
  return ScatterAround(level ? level->CustomerEnterPoint() : nullptr, _spawnPointRandomRange);
}

engine::Vec3 CustomersManager::GetRandomLeavePoint() {
  Level* level = LevelManager::LevelInPlay();
  return ScatterAround(level ? level->CustomerExitPoint() : nullptr, _leavePointRandomRange);
}

float CustomersManager::GetCustomersSpeedMultiple() const {
  const Tidewell::TwMissionsManager* missions = Tidewell::TwMissionsManager::Instance();
  // Outside a running mission customers walk at normal speed, as they do when the mission does not
  // set one.
  if (!missions || missions->IsMissionsOver() || missions->IsMissionEnded()) return 1;
  const Tidewell::MissionData* mission = missions->CurrentMission();
  return mission && mission->ToSetCustomersSpeed ? mission->CustomersSpeedMultiple : 1;
}

void CustomersManager::RemoveCustomer(CustomerController* customer) {
  auto it =
      std::find_if(_customers.begin(), _customers.end(),
                   [customer](const engine::Ref<CustomerController>& c) { return c.Raw() == customer; });
  if (it != _customers.end()) _customers.erase(it);
}

engine::SceneObject* CustomersManager::GetFirstCustomer() const {
  // Spawns append and removals keep the order, so the first live entry is the oldest.
  for (const auto& ref : _customers) {
    if (CustomerController* customer = ref.Get()) return &customer->Object();
  }
  return nullptr;
}

// --- answers to customers ---

ShrinkedArea* CustomersManager::GetShrinkedArea(AnimalType animalType) {
  std::vector<ShrinkedArea*> matching;
  ShrinkedArea* first = nullptr;
  for (const auto& ref : _availableShrinkedAreas) {
    ShrinkedArea* area = ref.Get();
    if (!area) continue;
    if (!first) first = area;
    if (area->AnimalType() == animalType) matching.push_back(area);
  }
  // No open garden has the wished type: the customer is sent to the first live garden instead of
  // nowhere.
  if (matching.empty()) return first;
  if (matching.size() == 1) return matching.front();
  // Of the first two matches, one that is full of customers or empty gives way to the other. Only
  // when both pass is a garden drawn at random.
  if (matching[0]->IsFullCustomers() || matching[0]->IsEmpty()) return matching[1];
  if (matching[1]->IsFullCustomers() || matching[1]->IsEmpty()) return matching[0];
  return matching[static_cast<size_t>(GetRandom().Range(0, static_cast<int32_t>(matching.size())))];
}

AccessoriesStand* CustomersManager::GetRandomAvailableStand(AreaType area) const {
  const Level* level = LevelManager::LevelInPlay();
  if (!level) return nullptr;
  for (const auto& ref : level->AccessoriesStands()) {
    AccessoriesStand* stand = ref.Get();
    // No draw takes place: the level's list order decides, so the same stand is returned until it
    // is hidden or runs out.
    if (stand && stand->Object().ActiveInHierarchy() && stand->AreaType() == area &&
        stand->RemainingItems() > 0) {
      return stand;
    }
  }
  return nullptr;
}

ShrinkedRareArea* CustomersManager::GetAvailableRareAnimal(AreaType areaType) const {
  const Level* level = LevelManager::LevelInPlay();
  if (!level) return nullptr;
  for (const auto& ref : level->ShrinkedRareAreas()) {
    ShrinkedRareArea* rare = ref.Get();
    // Both conditions are needed: a bought garden may stand empty, and then has nothing to offer.
    if (rare && rare->AreaType() == areaType && rare->IsPurchased() && rare->IsOccupied()) return rare;
  }
  return nullptr;
}
