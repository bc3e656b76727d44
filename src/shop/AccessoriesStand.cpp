/*
 * Keeps a stand stocked with accessories from an object pool and hands them out one at a time.
 * FillItems tops the stand up to _currentCapacity, and GetItem takes the last item off and prices
 * it. Both then refresh the empty indicator and the interaction zone, which must follow every
 * change of _remainingItems. The player's Interact refills the stand, and the zone is active only
 * while there is room.
 */
#include "shop/AccessoriesStand.h"

#include "engine/data/Registry.h"
#include "engine/pool/ObjectPool.h"
#include "presentation/PlayerInteractionPoint.h"
#include "services/HapticManager.h"
#include "shop/AccessoryItem.h"

void AccessoriesStand::Describe(engine::Describer<AccessoriesStand>& d) {
  d.Field("_area", &AccessoriesStand::_area)
      .Field("_pricePerItem", &AccessoriesStand::_pricePerItem)
      .Field("_capacity", &AccessoriesStand::_capacity)
      .Field("_objectPooler", &AccessoriesStand::_objectPooler, engine::Requirement::Required)
      .Field("_spawnPoints", &AccessoriesStand::_spawnPoints, engine::Requirement::Required)
      .Field("_posInteraction", &AccessoriesStand::_posInteraction, engine::Requirement::Required)
      .Field("_interactionPoint", &AccessoriesStand::_interactionPoint, engine::Requirement::Required)
      .Field("_indicatorEmpty", &AccessoriesStand::_indicatorEmpty)
      .Operation("FillItems", &AccessoriesStand::FillItems)
      .Operation("Init", &AccessoriesStand::Init);
}

void AccessoriesStand::Start() {
  if (engine::ObjectPool* pool = _objectPooler.Get()) pool->Fill();
  // Start takes the capacity from _capacity, so a different one passed to Init holds only if Init
  // is called afterwards.
  _currentCapacity = _capacity;
  InitItems();
  if (PlayerInteractionPoint* point = _interactionPoint.Get()) point->Init(this);
}

void AccessoriesStand::Init(int32_t maxItems) {
  _currentCapacity = maxItems;
  InitItems();
}

void AccessoriesStand::InitItems() {
  _items.clear();
  FillItems();
}

void AccessoriesStand::FillItems() {
  // Drops handles whose item no longer exists, then recounts from what is left, so lost items are
  // replaced.
  std::erase_if(_items, [](const engine::Ref<AccessoryItem>& item) { return !item; });
  _remainingItems = static_cast<int32_t>(_items.size());
  engine::ObjectPool* pool = _objectPooler.Get();
  while (pool && _remainingItems < _currentCapacity) {
    engine::SceneObject* object = pool->Get();
    AccessoryItem* item = object ? object->GetComponent<AccessoryItem>() : nullptr;
    // The count stays at what was really placed, so the zone remains active and a later Interact
    // can try again.
    if (!item) break;  // a pool that cannot grow, or a template without an item
    // An item worn by a customer went back to the pool under that customer: bring it home first.
    engine::SceneObject* home = pool->parent ? pool->parent.Get() : &pool->Object();
    object->GetTransform().SetParent(&home->GetTransform(), true);
    // The count doubles as the next slot index. With 4 items and a capacity of 6, the new ones
    // take slots 4 and 5; a slot without a marker falls back to the stand's own position.
    const auto slot = static_cast<size_t>(_remainingItems);
    engine::SceneObject* marker = slot < _spawnPoints.size() ? _spawnPoints[slot].Get() : nullptr;
    engine::Transform& at = marker ? marker->GetTransform() : GetTransform();
    object->GetTransform().SetPositionAndRotation(at.Position(), at.Rotation());
    // Activated only once it is in place, so it doesn't appear where it was last used.
    object->SetActive(true);
    _items.emplace_back(item);
    _remainingItems += 1;
  }
  UpdateIndicator();
  UpdateInteractionZone();
}

AccessoryItem* AccessoriesStand::GetItem() {
  if (_remainingItems < 1 || _items.empty()) return nullptr;
  _remainingItems -= 1;
  // Taking from the end frees the highest slot, which the next fill uses again. The handle may be
  // empty if the item has gone; the count still drops and the caller gets null.
  AccessoryItem* item = _items.back().Get();
  _items.pop_back();
  if (item) item->SetPrice(_pricePerItem);
  UpdateIndicator();
  UpdateInteractionZone();
  return item;
}

void AccessoriesStand::UpdateIndicator() {
  if (engine::SceneObject* indicator = _indicatorEmpty.Get()) indicator->SetActive(_remainingItems <= 0);
}

void AccessoriesStand::UpdateInteractionZone() {
  if (PlayerInteractionPoint* point = _interactionPoint.Get())
    point->Object().SetActive(_remainingItems < _currentCapacity);
}

bool AccessoriesStand::IsInteractable() {
  // The same test that switches the zone, so the two agree after each update.
  return _remainingItems < _currentCapacity;
}

void AccessoriesStand::Interact() {
  FillItems();
  // The pulse is requested even if the pool had nothing to add.
  if (HapticManager* haptics = HapticManager::Instance()) haptics->PlayHaptic();
}
