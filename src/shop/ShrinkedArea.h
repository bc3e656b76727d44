#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PointType.h"
#include "progression/IInitable.h"
#include "shop/IShrinkDropPoint.h"

namespace engine {
class FeedbackPlayer;
class TextLabel;
}  // namespace engine
class AnimalTypeChannelSO;
class CharacterStack;
class CustomerController;
class CustomersQueue;
class DelayedIndicator;
class ShrinkedAnimal;
class ShrinkedAreaEventChannelSO;

// A garden: holds landed shrunk creatures of its area's type, in landing order, and hands the oldest to
// the first waiting customer. A carrier standing in its trigger volume drops one creature per pop
// cooldown of its stack. Its count is saved under
// "_shrinked{area}{_keySavingIndex}_{_keySavingAnimalsCount}".
class ShrinkedArea : public engine::Component, public IShrinkDropPoint, public IInitable {
 public:
  static void Describe(engine::Describer<ShrinkedArea>& d);

  // --- settings ---
  ::AreaType _animalAreaType = ::AreaType::Area1;
  int32_t _capacity = 5;                                       // most creatures, and most queued customers
  float _delayBetweenMatchAnimalToCustomer = 1;                // least seconds of game time between handovers
  engine::Ref<engine::TextLabel> _txtCapacity;                 // "{current} / {capacity}"
  engine::Ref<engine::SceneObject> _posAnimalSpawn;            // centre of the garden
  float _spawnRadius = 1;                                      // metres, scatter of landing points
  engine::Ref<CustomersQueue> _queue;                          // the garden's customer queue
  ::PointTarget _pointTarget;                                  // waypoint target
  engine::Ref<engine::FeedbackPlayer> _feedbackOnAnimalAdded;  // may be absent
  float _delayEnableCollider = 1;  // seconds after enabling during which carriers are ignored
  engine::Ref<engine::SceneObject> _workerTarget;
  engine::Ref<DelayedIndicator> _inidcatorMax;  // garden-full indicator; may be absent
  ShrinkedAreaEventChannelSO* _animalAddedAndNotTakenChannel = nullptr;
  AnimalTypeChannelSO* _onAnimalPlacedChannel = nullptr;
  std::string _keySavingIndex;
  std::string _keySavingAnimalsCount;

  // Makes the garden available (registered with the customers manager once per scene) and restores
  // its saved creatures (once per enable: later calls while open change nothing). Asked while the
  // garden is closed (inactive), it waits until the garden opens: a zone may name a garden that a pad
  // still guards as its first garden.
  void InitOnEnable() override;
  void InitOnUnlock() override {}
  // Stores the landed count (deletes the key when empty); nothing while the object is inactive.
  void Save();
  // Forgets the garden's saved count (the key is deleted, open or closed): a level end. A failure is
  // reported like the save.
  void DeleteSave();
  // Registered with the customers manager and its creature type set.
  bool IsInitialized() const { return _isRegistered; }
  // "_shrinked{0}{1}_{2}": area name, _keySavingIndex, _keySavingAnimalsCount.
  std::string SaveKey() const;

  engine::Vec3 GetSpawnPos() override;
  void OnAnimalReachedArea(ShrinkedAnimal* shrinkedAnimal) override;
  // Takes one creature of the garden's type off `stack` (trigger stay, or a worker).
  void AddStackedAnimalToArea(CharacterStack* stack);
  void RemoveAnimal(ShrinkedAnimal* shrinkedAnimal);
  // Hands the oldest landed creature to `customer` (a CustomerController collects it; any other
  // component just becomes its owner) and returns it; null, with nothing changed, while the list is
  // empty or within _delayBetweenMatchAnimalToCustomer of the last handover. The fixed step calls it
  // for the first customer of the queue that waits to collect and has no creature yet.
  ShrinkedAnimal* HandOverToCustomer(engine::Component* customer);
  // Listener of the queue's OnQueueIncreased while enabled; nothing to do yet.
  void OnCustomerReachedQueue(CustomerController* customer);

  ::AnimalType AnimalType() const { return _animalType; }
  ::AreaType AreaType() const { return _animalAreaType; }
  engine::Vec3 WorkerTarget() const;
  int32_t CurrentAmount() const;
  int32_t Capacity() const { return _capacity; }
  bool IsEmpty() const { return CurrentAmount() == 0; }
  bool IsCustomerQueueEmpty() const;
  bool IsFullAnimals() const { return CurrentAmount() >= _capacity; }
  bool IsFullCustomers() const;
  bool IsColliderDisabled() const;
  engine::SceneObject* SpawnPosition() const { return _posAnimalSpawn.Get(); }
  CustomersQueue* CustomerQueue() const { return _queue.Get(); }
  const ::PointTarget& PointTarget() const { return _pointTarget; }
  bool IsDelayBetweenMatchAnimalToCustomer() const;
  // The landed creatures, oldest first (entries may read as empty once destroyed).
  const std::vector<engine::Ref<ShrinkedAnimal>>& ShrinkedAnimals() const { return _shrinkedAnimals; }

  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate(float fixedDeltaTime) override;
  void OnTriggerStay(engine::Collider& other) override;

 private:
  void RestoreAnimals();
  void RefreshLabel();
  void ReportError(const std::string& message) const;

  int32_t _counterAnimalsMovingIn = 0;
  std::vector<engine::Ref<ShrinkedAnimal>> _shrinkedAnimals;
  int64_t _enableTime = 0;                     // engine::Time ticks
  int64_t _lastTimeMatchAnimalToCustomer = 0;  // engine::Time ticks
  ::AnimalType _animalType = ::AnimalType::Ant;
  bool _isRegistered = false;     // with the customers manager; at most once per scene
  bool _isRestored = false;       // the saved creatures were restored since the last enable
  bool _isInitRequested = false;  // InitOnEnable was asked while the garden was closed
};
