#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class ObjectPool;
}
class AccessoriesStand;
class CustomerController;
class ShrinkedArea;
class ShrinkedAreaEventChannelSO;
class ShrinkedRareArea;

// Decides when a customer walks into the shop and what it wants, and answers the customers' questions
// (which garden, stand or rare garden, where to leave). Customers come from _objectPooler.
//
// Each fixed step at most one customer is spawned, never more than _maxCustomers nor more than the open
// gardens hold, and never within _delayBetweenSpawns of the last one: first a high-priority wish (full
// gardens, missions; also while the spawn brain is off), then, with the brain on, a queued wish (a
// creature landed) with _spawnMatchingCustomerChance per step, else a random open garden's type with
// _spawnRandomCustomerChance per step. At or below _minCustomers the draws are skipped. One per scene;
// reach it through Instance() from Start onwards.
class CustomersManager : public engine::Component {
 public:
  static CustomersManager* Instance();
  static void Describe(engine::Describer<CustomersManager>& d);

  // --- settings ---
  engine::Ref<engine::ObjectPool> _objectPooler;  // customers (each with a CustomerController)
  float _spawnPointRandomRange = 1;               // metres of scatter around the level's customer entrance
  float _leavePointRandomRange = 2;               // metres of scatter around the level's customer exit
  ShrinkedAreaEventChannelSO* _animalAddedShrinkedAreaAndNotTakenChannel = nullptr;
  bool _isSpawnBrainEnabled = false;  // demand-driven spawning (the missions switch it)
  int32_t _maxCustomers = 10;
  int32_t _minCustomers = 2;
  float _spawnMatchingCustomerChance = 0.07f;  // per fixed step
  float _spawnRandomCustomerChance = 0.001f;   // per fixed step
  float _delayBetweenSpawns = 0.5f;            // seconds

  // A garden opened: it is offered to customers and its capacity raises the customer limit.
  void OnUnlockShrinkArea(ShrinkedArea* shrinkedArea);
  // Listener of _animalAddedShrinkedAreaAndNotTakenChannel while enabled: queues the garden's type.
  void OnAnimalAddedToShrinkArea(ShrinkedArea* shrinkedArea);
  // Missions: one high-priority wish per listed area, in order.
  void ForceSpawnCustomers(const std::vector<AreaType>& areasTypes);
  // Missions: forces customers for the listed areas that the shop lacks (one per listing).
  void ValidateCustomersInShop(const std::vector<AreaType>& areasTypes);
  // Spawns one customer now, without any check.
  void SpawnSingleCustomer(AnimalType animalRequested);
  void SpawnRandomCustomer();
  bool ToSpawnMatchingCustomer();
  bool ToSpawnRandomCustomer();
  AnimalType GetRandomAnimal();

  // The garden a customer for `animalType` should queue at; null only when no garden is open.
  ShrinkedArea* GetShrinkedArea(AnimalType animalType);
  // The first stand of the level's list that is shown, belongs to `area` and has an item left.
  AccessoriesStand* GetRandomAvailableStand(AreaType area) const;
  // The first rare garden of the level's list of that area that is bought and occupied.
  ShrinkedRareArea* GetAvailableRareAnimal(AreaType areaType) const;
  engine::Vec3 GetRandomSpawnPoint();
  engine::Vec3 GetRandomLeavePoint();
  float GetCustomersSpeedMultiple() const;
  // A customer reached the exit.
  void RemoveCustomer(CustomerController* customer);
  // The oldest customer in the shop (its object), null when none.
  engine::SceneObject* GetFirstCustomer() const;

  bool IsMaxCustomers() const;
  bool IsMinCustomers() const;
  bool IsSpawnBrainEnabled() const { return _isSpawnBrainEnabled; }
  void SetSpawnBrainEnabled(bool enabled) { _isSpawnBrainEnabled = enabled; }

  // --- read-only state ---
  const std::vector<engine::Ref<CustomerController>>& Customers() const { return _customers; }
  const std::vector<engine::Ref<ShrinkedArea>>& AvailableShrinkedAreas() const {
    return _availableShrinkedAreas;
  }
  const std::deque<AnimalType>& CustomersToSpawn() const { return _customersToSpawn; }
  const std::deque<AnimalType>& CustomersToSpawnHighPriority() const { return _customersToSpawnHighPriority; }
  int32_t MaxShrinkedAreasCapacity() const { return _maxShrinkedAreasCapacity; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate(float fixedDeltaTime) override;
  void OnDestroy() override;

 private:
  void HandleCustomersSpawnQueue();
  int32_t CustomerCount() const;
  engine::Vec3 ScatterAround(engine::SceneObject* marker, float range);

  std::vector<engine::Ref<CustomerController>> _customers;
  std::vector<engine::Ref<ShrinkedArea>> _availableShrinkedAreas;
  std::deque<AnimalType> _customersToSpawn;
  std::deque<AnimalType> _customersToSpawnHighPriority;
  int64_t _lastSpawnTime = 0;  // engine::Time ticks
  int32_t _maxShrinkedAreasCapacity = 0;
  // Picks each customer's looks: a stream of its own seeded from the scene's source, so the game's
  // draws stay as they were.
  engine::Random _looksRandom;
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
