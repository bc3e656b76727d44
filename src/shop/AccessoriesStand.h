#pragma once

#include <cstdint>
#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/IInteractable.h"

namespace engine {
class ObjectPool;
}
class AccessoryItem;
class PlayerInteractionPoint;

// A stand of accessories for the customers of one area. It starts full; customers take the topmost
// item (the last filled slot) at _pricePerItem; the keeper refills it to full by standing at its
// interaction point, which is shown only while items are missing. Nothing is saved.
class AccessoriesStand : public engine::Component, public IInteractable {
 public:
  static void Describe(engine::Describer<AccessoriesStand>& d);

  // --- settings ---
  ::AreaType _area = ::AreaType::Area1;
  int32_t _pricePerItem = 0;
  int32_t _capacity = 0;
  engine::Ref<engine::ObjectPool> _objectPooler;               // items (each with an AccessoryItem)
  std::vector<engine::Ref<engine::SceneObject>> _spawnPoints;  // one per slot index, at least _capacity
  engine::Ref<engine::SceneObject> _posInteraction;            // where a customer stands to take an item
  engine::Ref<PlayerInteractionPoint> _interactionPoint;       // where the keeper stands to refill
  engine::Ref<engine::SceneObject> _indicatorEmpty;            // shown while empty; may be absent

  // The topmost item, priced; null when the stand is empty. The customer attaches it.
  AccessoryItem* GetItem();
  // Sets the capacity and refills from empty.
  void Init(int32_t maxItems);
  bool IsInteractable() override;
  // The keeper's refill.
  void Interact() override;
  void FillItems();
  void InitItems();
  void UpdateIndicator();
  void UpdateInteractionZone();

  ::AreaType AreaType() const { return _area; }
  engine::SceneObject* InteractionPoint() const { return _posInteraction.Get(); }
  int32_t Capacity() const { return _currentCapacity; }
  int32_t RemainingItems() const { return _remainingItems; }
  bool IsEmpty() const { return _remainingItems <= 0; }
  const std::vector<engine::Ref<AccessoryItem>>& Items() const { return _items; }

  void Start() override;

 private:
  std::vector<engine::Ref<AccessoryItem>> _items;  // slot order
  int32_t _currentCapacity = 0;
  int32_t _remainingItems = 0;
};
