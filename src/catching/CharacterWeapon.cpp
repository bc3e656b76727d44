/*
 * Runs the hunt from sighting to throw and equips the weapon. The sensor feeds
 * HandleEnemyInTrigger, which fills the running list and, while slots last, the target list; an
 * empty health meter leads to ShootTarget, which asks the drag component for a rope. ClearTarget
 * only queues a target, and the next fixed step takes it off the list. Rope numbers flow both
 * ways: this class supplies the amount owned, CharacterDrag stores it and reports it back with the
 * ropes out, and the free slots are worked out from both.
 */
#include "catching/CharacterWeapon.h"

#include <algorithm>
#include <cstdio>

#include "catching/CharacterDrag.h"
#include "catching/DraggableDetector.h"
#include "catching/DraggableItem.h"
#include "character/TwCharacterDataItem.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "engine/services/SaveStore.h"
#include "engine/visual/Outline.h"
#include "framework/DelayedIndicator.h"

namespace {

// A null item would match dead entries, since their Get() is null too; the callers therefore test
// the pointer first.
bool Contains(const std::vector<engine::Ref<DraggableItem>>& list, const DraggableItem* item) {
  return std::any_of(list.begin(), list.end(),
                     [item](const engine::Ref<DraggableItem>& r) { return r.Get() == item; });
}

// Removes every entry naming `item` (also dead entries when `item` is null).
void RemoveAll(std::vector<engine::Ref<DraggableItem>>& list, const DraggableItem* item) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [item](const engine::Ref<DraggableItem>& r) { return r.Get() == item; }),
             list.end());
}

}  // namespace

void CharacterWeapon::Describe(engine::Describer<CharacterWeapon>& d) {
  d.Field("initialWeapon", &CharacterWeapon::initialWeapon)
      .Field("parentWeapon", &CharacterWeapon::parentWeapon)
      .Field("parentReeler", &CharacterWeapon::parentReeler)
      .Field("outlinableModel", &CharacterWeapon::outlinableModel)
      .Field("_indicatorMaxRope", &CharacterWeapon::_indicatorMaxRope)
      .Field("_chaseDuration", &CharacterWeapon::_chaseDuration)
      .Field("_ropeAmountUpgradeLevels", &CharacterWeapon::_ropeAmountUpgradeLevels,
             engine::Requirement::Required)
      .Field("keyWeaponSaving", &CharacterWeapon::keyWeaponSaving)
      .Field("_keyRopesAmountLevel", &CharacterWeapon::_keyRopesAmountLevel)
      .Field("_healthEmptyChannel", &CharacterWeapon::_healthEmptyChannel, engine::Requirement::Required)
      .Field("_startDragChannel", &CharacterWeapon::_startDragChannel, engine::Requirement::Required)
      .Operation("ResetChaseDuration", &CharacterWeapon::ResetChaseDuration);
}

void CharacterWeapon::Awake() {
  _characterDrag = Object().GetComponent<CharacterDrag>();
  _detector = Object().GetComponent<DraggableDetector>();
  if (!_characterDrag) {
    std::fprintf(stderr, "CharacterWeapon on '%s': its object has no CharacterDrag; no rope can be thrown\n",
                 Object().Name().c_str());
  }
  if (!_detector) {
    std::fprintf(
        stderr,
        "CharacterWeapon on '%s': its object has no DraggableDetector; every object counts as out of range\n",
        Object().Name().c_str());
  }
  // The working value is kept apart from the setting, so that ResetChaseDuration can restore the
  // setting after someone has changed the working value.
  _currentChaseDuration = _chaseDuration;
}

void CharacterWeapon::OnEnable() {
  if (_healthEmptyChannel)
    _subscriptions.Add(_healthEmptyChannel->Subscribe(this, &CharacterWeapon::ShootTarget));
  if (_startDragChannel)
    _subscriptions.Add(_startDragChannel->Subscribe(this, &CharacterWeapon::OnTargetDragStart));
  // Listening to the ladder lets a new level change the number of enabled ropes at once, without
  // equipping anything.
  if (Tidewell::TwCharacterDataItem<float>* levels = RopesAmountLevels()) {
    _subscriptions.Add(levels->OnLevelChanged.Subscribe({this, &CharacterWeapon::OnRopesAmountLevelChanged}));
  }
}

void CharacterWeapon::OnDisable() {
  _subscriptions.Reset();
}

Tidewell::TwCharacterDataItem<float>* CharacterWeapon::RopesAmountLevels() const {
  return _ropeAmountUpgradeLevels ? &_ropeAmountUpgradeLevels->UpgradeLevels : nullptr;
}

// --- start-up and saving ---

void CharacterWeapon::Init() {
  // A loaded weapon goes straight to RefreshWeapon. EquipNewWeapon would return early, because
  // TryLoadWeapon has already set _currentWeapon, and the models would never be built.
  if (TryLoadWeapon()) {
    RefreshWeapon();
    return;
  }
  const DataManager* data = DataManager::Instance();
  // An empty catalogue and a null first entry both lead to initialWeapon. If that is null as well,
  // no weapon is equipped and UpdateRopes is not called from here.
  if (data && !data->Weapons().empty() && data->Weapons().front()) {
    EquipNewWeapon(data->Weapons().front());
  } else if (initialWeapon) {
    EquipNewWeapon(initialWeapon);
  }
}

void CharacterWeapon::InitDemo() {
  EquipNewWeapon(initialWeapon);
}

// Succeeds when the saved weapon id was read and the catalogue still lists it. The ropes-amount level is
// restored as soon as the id was read, even when the catalogue no longer knows it (the fallback weapon
// then puts the ladder back to its first level).
bool CharacterWeapon::TryLoadWeapon() {
  engine::SaveStore* store = GetServices().saveStore;
  if (!store || !store->SaveFileExists() || !store->KeyExists(keyWeaponSaving)) return false;
  std::string id;
  if (store->Load(keyWeaponSaving, id) != engine::LoadResult::Value) return false;
  // The id is kept before the catalogue is asked. A fallback weapon overwrites it; if there is no
  // fallback, the next Save writes the same id back.
  _currentWeaponId = id;
  if (Tidewell::TwCharacterDataItem<float>* levels = RopesAmountLevels())
    levels->Load(store, _keyRopesAmountLevel, 0);
  const DataManager* data = DataManager::Instance();
  // An unknown id leaves _currentWeapon null, so the same-id test in EquipNewWeapon cannot stop
  // the fallback.
  _currentWeapon = data ? data->GetWeaponDataById(id) : nullptr;
  return _currentWeapon != nullptr;
}

void CharacterWeapon::Save() {
  engine::SaveStore* store = GetServices().saveStore;
  // A missing store is reported in the same way as a failed write.
  if (!store || store->Save(keyWeaponSaving, _currentWeaponId) != engine::SaveResult::Ok) {
    if (GameManager* game = GameManager::Instance()) game->OnSavingError("weapon");
  }
  if (Tidewell::TwCharacterDataItem<float>* levels = RopesAmountLevels())
    levels->Save(store, _keyRopesAmountLevel);
}

// --- weapon ---

void CharacterWeapon::EquipNewWeapon(WeaponData* weaponData) {
  if (!weaponData) return;
  // Weapons are compared by id, not by pointer. Equipping the same weapon again must not reach
  // SetLevel(0) below, which would throw away the ropes-amount level.
  if (_currentWeapon && _currentWeapon->WeaponId == weaponData->WeaponId) return;
  _currentWeapon = weaponData;
  _currentWeaponId = weaponData->WeaponId;
  // The ladder is reset before the refresh, because RefreshWeapon ends in UpdateRopes, which reads
  // the ladder's value.
  if (Tidewell::TwCharacterDataItem<float>* levels = RopesAmountLevels()) levels->SetLevel(0);
  RefreshWeapon();
}

// Models first (hand, reeler), then the outline takes them, then the ropes follow the ladder.
void CharacterWeapon::RefreshWeapon() {
  engine::Scene& scene = GetScene();
  // Hand model and reeler are replaced independently: the old copy is destroyed only when the new
  // weapon brings its own model, otherwise it stays.
  if (_currentWeapon && _currentWeapon->HandWeaponModel) {
    if (engine::SceneObject* old = currentWeapon.Get()) scene.Destroy(*old);
    engine::Transform* parent = parentWeapon ? &parentWeapon->GetTransform() : nullptr;
    currentWeapon.Reset(engine::Instantiate(scene, *_currentWeapon->HandWeaponModel, parent));
  }
  if (_currentWeapon && _currentWeapon->ReelerModel) {
    if (engine::SceneObject* old = currentReeler.Get()) scene.Destroy(*old);
    engine::Transform* parent = parentReeler ? &parentReeler->GetTransform() : nullptr;
    currentReeler.Reset(engine::Instantiate(scene, *_currentWeapon->ReelerModel, parent));
  }
  if (engine::Outline* outline = outlinableModel.Get()) outline->AddRenderersBelow(Object());
  // UpdateRopes calls back into GetCurrentRopesAmount, so weapon and ladder must be settled by
  // now.
  if (CharacterDrag* drag = _characterDrag.Get()) drag->UpdateRopes();
}

void CharacterWeapon::OnRopesAmountLevelChanged() {
  if (CharacterDrag* drag = _characterDrag.Get()) drag->UpdateRopes();
}

int32_t CharacterWeapon::GetCurrentRopesAmount() const {
  const Tidewell::TwCharacterDataItem<float>* levels = RopesAmountLevels();
  const int32_t fromLadder =
      levels ? static_cast<int32_t>(levels->GetCurrentValue()) : 0;  // truncates towards zero
  // With 1 additional rope and a ladder value of 2.9 the result is 3, as the ladder counts for 2.
  return _additionalRopesAmount + fromLadder;
}

// --- targets ---

int32_t CharacterWeapon::RemainingTargetsSlots() const {
  // With 3 owned, 1 target and 1 rope out, one slot is left. A target just shot counts twice, as
  // target and as rope out, until it leaves the list: with 2 owned it brings the slots to 0 for
  // that short time, then back to 1.
  const CharacterDrag* drag = _characterDrag.Get();
  const int32_t owned = drag ? drag->CurrentRopesCount() : 0;
  const int32_t out = drag ? drag->CurrentDragCount() : 0;
  return owned - static_cast<int32_t>(_currentTargets.size()) - out;
}

bool CharacterWeapon::AreAllTargetingSlotsOccupied() const {
  // An empty target list gives false even when no slot is left. With 2 ropes owned and both out,
  // HandleEnemyInTrigger thus still reaches TryTarget, which shows the hint that no rope is left.
  return !_currentTargets.empty() && RemainingTargetsSlots() <= 0;
}

bool CharacterWeapon::IsTarget(const DraggableItem* item) const {
  return item && Contains(_currentTargets, item);
}

bool CharacterWeapon::IsRunningItem(const DraggableItem* item) const {
  return item && Contains(_currentRunningItems, item);
}

void CharacterWeapon::HandleEnemyInTrigger(engine::SceneObject* enemy) {
  if (!enemy) return;
  DraggableItem* item = enemy->GetComponent<DraggableItem>();
  // A current target is already fleeing and listed, so repeated scans leave it alone. This
  // includes a target that is cleared but not yet off the list; it can be chosen again only after
  // a fixed step.
  if (!item || IsTarget(item)) return;

  // Everything found flees, target or not.
  item->StartChase();
  // An object that did not become a target is added again on every scan that reports it. The
  // duplicates go together in UpdateRunningItems.
  _currentRunningItems.emplace_back(item);

  if (AreAllTargetingSlotsOccupied()) return;
  if (TryTarget(item) != TargetAttemptResult::Valid) return;
  if (AreAllTargetingSlotsOccupied()) return;
  _currentTargets.emplace_back(item);
  item->OnSetAsTarget();
}

// Used both for choosing a target and just before the throw, so the hints can appear at either
// moment. InvalidTarget gives no hint.
TargetAttemptResult CharacterWeapon::TryTarget(DraggableItem* item) {
  const CharacterDrag* drag = _characterDrag.Get();
  if (!drag) return TargetAttemptResult::NoAvailableRope;
  const TargetAttemptResult result = drag->CanDragItem(item);
  if (result == TargetAttemptResult::NoAvailableRope) {
    if (DelayedIndicator* indicator = _indicatorMaxRope.Get()) indicator->ShowIndicatorWithDelay();
  } else if (result == TargetAttemptResult::LockedLevel) {
    // The item cannot be null here, because CanDragItem answers InvalidTarget for null before it
    // looks at levels.
    item->ShowLevelLockIndication();
  }
  return result;
}

void CharacterWeapon::ClearTarget(DraggableItem* item) {
  if (!item || !item->IsAlive()) return;
  item->OnRemovedFromTarget();
  // Only queued, so that callers may be walking the targets. Queuing an item twice does no harm:
  // the second removal finds nothing.
  if (IsTarget(item)) _targetsToRemove.emplace_back(item);
}

void CharacterWeapon::ShootTarget(DraggableItem* item) {
  // A target out of range is not cleared here; UpdateRunningItems does that in the fixed step.
  if (!item || !IsTarget(item) || IsOutOfRange(*item)) return;
  CharacterDrag* drag = _characterDrag.Get();
  // The attempt is repeated because things may have changed since the item was chosen, for example
  // the last rope may have gone to another target. AddDragItem runs only after a Valid answer and
  // can still fail for lack of a free grab point.
  const bool thrown = TryTarget(item) == TargetAttemptResult::Valid && drag && drag->AddDragItem(item);
  if (!thrown) ClearTarget(item);
}

void CharacterWeapon::OnTargetDragStart(DraggableItem* item) {
  ClearTarget(item);
}

// Out of range once TargetMaxDistance <= distance - ItemSize. Without a sensor nothing is in range.
bool CharacterWeapon::IsOutOfRange(const DraggableItem& item) const {
  const DraggableDetector* detector = _detector.Get();
  if (!detector) return true;
  // The item's size extends the reach. With TargetMaxDistance 5 and ItemSize 1, an item at 5.9 is
  // in range (5 > 4.9) and one at exactly 6 is out (5 <= 5).
  const float distance = glm::distance(GetTransform().Position(), item.GetTransform().Position());
  return detector->TargetMaxDistance() <= distance - item.ItemSize();
}

void CharacterWeapon::FixedUpdate(float /*fixedDeltaTime*/) {
  // Targets come first, so a target that UpdateRunningItems clears for distance stays listed until
  // the next step.
  UpdateTargets();
  UpdateRunningItems();
}

// Phase 1: dead targets go; cleared targets leave; targets that may no longer be roped are cleared
// (a roped target turns Attaching and leaves this way one step later).
void CharacterWeapon::UpdateTargets() {
  // Nothing can be waiting in _targetsToRemove when this returns: only listed targets are queued,
  // and entries leave the list only in this method, which also empties the queue.
  if (_currentTargets.empty()) return;
  RemoveAll(_currentTargets, nullptr);
  for (const engine::Ref<DraggableItem>& removed : _targetsToRemove) {
    if (DraggableItem* item = removed.Get()) RemoveAll(_currentTargets, item);
  }
  _targetsToRemove.clear();
  const CharacterDrag* drag = _characterDrag.Get();
  // Walks a copy, because ClearTarget calls into the item and the member list could change during
  // the loop.
  const std::vector<engine::Ref<DraggableItem>> targets = _currentTargets;
  for (const engine::Ref<DraggableItem>& target : targets) {
    DraggableItem* item = target.Get();
    if (!item) continue;
    // Without a drag component every target is cleared. An item cleared here is queued now and
    // erased at the start of the next step.
    if (!drag || drag->CanDragItem(item) != TargetAttemptResult::Valid) ClearTarget(item);
  }
}

// Phase 2: objects out of range stop fleeing and stop being targets.
void CharacterWeapon::UpdateRunningItems() {
  if (_currentRunningItems.empty()) return;
  RemoveAll(_currentRunningItems, nullptr);
  const std::vector<engine::Ref<DraggableItem>> runningItems = _currentRunningItems;
  for (const engine::Ref<DraggableItem>& running : runningItems) {
    DraggableItem* item = running.Get();
    if (!item || !IsOutOfRange(*item)) continue;
    // Runs once for each entry, so an object listed three times is told three times to stop.
    item->StopChase();
    _runningItemsToRemove.push_back(running);
    if (IsTarget(item)) ClearTarget(item);
  }
  for (const engine::Ref<DraggableItem>& removed : _runningItemsToRemove) {
    // RemoveAll takes out all duplicates of the object at once; later queue entries for it then
    // find nothing.
    if (DraggableItem* item = removed.Get()) RemoveAll(_currentRunningItems, item);
  }
  _runningItemsToRemove.clear();
}
