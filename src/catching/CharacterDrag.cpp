/*
 * Keeps the books on the keeper's ropes and throws them on request. UpdateRopes must run first:
 * until then the owned count is 0 and CanDragItem finds no rope for a ropeable object. A throw
 * goes through AddDragItem, which raises currentDragCount; the count comes down again when the
 * detach channel reports that a rope let go. DropAllItems relies on that same path, so the count
 * can change in the middle of its loop.
 */
#include "catching/CharacterDrag.h"

#include <algorithm>
#include <cstdio>

#include "catching/CharacterWeapon.h"
#include "catching/DragDropPoint.h"
#include "catching/DragRope.h"
#include "catching/DraggableItem.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/anim/Animator.h"
#include "engine/data/Registry.h"
#include "engine/fx/FeedbackPlayer.h"
#include "progression/ExperienceSystem.h"
#include "services/HapticManager.h"

void CharacterDrag::Describe(engine::Describer<CharacterDrag>& d) {
  d.Field("ropes", &CharacterDrag::ropes)
      .Field("animator", &CharacterDrag::animator)
      .Field("animDragStart", &CharacterDrag::animDragStart)
      .Field("delayStartDrag", &CharacterDrag::delayStartDrag)
      .Field("feedbackOnShootRope", &CharacterDrag::feedbackOnShootRope)
      .Field("feedbackOnRopeDetach", &CharacterDrag::feedbackOnRopeDetach)
      .Field("_startDragChannel", &CharacterDrag::_startDragChannel, engine::Requirement::Required)
      .Field("_onRopeAttachedItemChannel", &CharacterDrag::_onRopeAttachedItemChannel,
             engine::Requirement::Required)
      .Field("_onRopeDetachedItemChannel", &CharacterDrag::_onRopeDetachedItemChannel,
             engine::Requirement::Required)
      .Field("_onRopeShootChannel", &CharacterDrag::_onRopeShootChannel)
      .Field("_onDropDraggablesChannel", &CharacterDrag::_onDropDraggablesChannel)
      .Field("_onRopesUpdateChannel", &CharacterDrag::_onRopesUpdateChannel)
      .Field("_onEnterDropPointEventChannel", &CharacterDrag::_onEnterDropPointEventChannel,
             engine::Requirement::Required)
      .Operation("UpdateRopes", &CharacterDrag::UpdateRopes);
}

void CharacterDrag::Awake() {
  _characterWeapon = Object().GetComponent<CharacterWeapon>();
  if (!_characterWeapon) {
    std::fprintf(stderr,
                 "CharacterDrag on '%s': its object has no CharacterWeapon; the keeper owns no rope\n",
                 Object().Name().c_str());
  }
}

// OnRopeDetachedItem is the handler that lowers currentDragCount, so the detach channel matters as
// much as the throw itself: ropes whose detaching is not heard stay counted as out.
void CharacterDrag::OnEnable() {
  if (_onRopeAttachedItemChannel)
    _subscriptions.Add(_onRopeAttachedItemChannel->Subscribe(this, &CharacterDrag::OnRopeAttachedItem));
  if (_startDragChannel)
    _subscriptions.Add(_startDragChannel->Subscribe(this, &CharacterDrag::OnStartDragItem));
  if (_onRopeDetachedItemChannel)
    _subscriptions.Add(_onRopeDetachedItemChannel->Subscribe(this, &CharacterDrag::OnRopeDetachedItem));
  if (_onEnterDropPointEventChannel)
    _subscriptions.Add(_onEnterDropPointEventChannel->Subscribe(this, &CharacterDrag::DropAllItems));
}

void CharacterDrag::OnDisable() {
  _subscriptions.Reset();
}

void CharacterDrag::UpdateRopes() {
  const DataManager* data = DataManager::Instance();
  _currentRopeData = data ? data->GetRopeData(0) : nullptr;
  const CharacterWeapon* weapon = _characterWeapon.Get();
  // The amount is pulled from the weapon, which calls this method after equipping and after a
  // level change. With 2 owned and four entries in ropes, indices 0 and 1 are enabled, 2 and 3
  // disabled.
  _currentRopesCount = weapon ? weapon->GetCurrentRopesAmount() : 0;
  for (size_t i = 0; i < ropes.size(); ++i) {
    DragRope* rope = ropes[i].Get();
    // An empty entry is skipped but still uses up its index, so it takes the place of an owned
    // rope.
    if (!rope) continue;
    if (static_cast<int32_t>(i) < _currentRopesCount) {
      rope->Object().SetActive(true);
      // Without rope data the owned ropes are still enabled; they just get no new materials.
      if (_currentRopeData) {
        rope->Init(RopeMaterial{_currentRopeData->Material, _currentRopeData->Color},
                   RopeMaterial{_currentRopeData->MaterialAttach, _currentRopeData->Color});
      }
    } else {
      rope->Object().SetActive(false);
    }
  }
  // Raised last, so that listeners read the new count and rope data.
  if (_onRopesUpdateChannel) _onRopesUpdateChannel->RaiseEvent();
}

TargetAttemptResult CharacterDrag::CanDragItem(DraggableItem* item) const {
  if (!item || item->CurrentState() != DraggableState::Initialized) return TargetAttemptResult::InvalidTarget;
  // Compares ropes, not objects: with 2 owned and 2 out the answer is NoAvailableRope, even if
  // both hold the same object.
  if (currentDragCount >= _currentRopesCount) return TargetAttemptResult::NoAvailableRope;
  // Without an experience system there is no player level to compare with: nothing is locked.
  if (const ExperienceSystem* experience = ExperienceSystem::Instance()) {
    // The player's own level is enough: at level 3 an item of level 3 passes and one of level 4 is
    // locked.
    if (experience->CurrentLevel() < item->Level()) return TargetAttemptResult::LockedLevel;
  }
  return TargetAttemptResult::Valid;
}

DragRope* CharacterDrag::GetFreeRope() const {
  // A negative amount becomes 0 before the cast; cast directly, -1 would turn into a huge unsigned
  // bound and every rope would count as owned.
  const size_t owned = _currentRopesCount > 0 ? static_cast<size_t>(_currentRopesCount) : 0;
  for (size_t i = 0; i < ropes.size() && i < owned; ++i) {
    DragRope* rope = ropes[i].Get();
    if (rope && !rope->IsActive()) return rope;
  }
  return nullptr;
}

bool CharacterDrag::AddDragItem(DraggableItem* item) {
  DragRope* rope = GetFreeRope();
  // StartEnable comes last in the test because it acts on the rope. A false result leaves the
  // list, the count, the animation and the feedback untouched.
  if (!rope || !item || !rope->StartEnable(item, delayStartDrag)) return false;
  const bool listed = std::any_of(draggableItems.begin(), draggableItems.end(),
                                  [item](const engine::Ref<DraggableItem>& r) { return r.Get() == item; });
  // An object is listed once however many ropes are thrown at it, while currentDragCount grows
  // with each throw.
  if (!listed) draggableItems.emplace_back(item);
  if (engine::Animator* anim = animator.Get()) anim->SetTrigger(animDragStart);
  ++currentDragCount;
  if (_onRopeShootChannel) _onRopeShootChannel->RaiseEvent();
  if (engine::FeedbackPlayer* feedback = feedbackOnShootRope.Get()) feedback->Play();
  return true;
}

void CharacterDrag::DropAllItems(DragDropPoint* dropPoint) {
  if (currentDragCount == 0 || !dropPoint) return;
  // Snapshot: handing an object over lets its ropes go, which re-enters this component.
  const std::vector<engine::Ref<DragRope>> snapshot = ropes;
  for (const engine::Ref<DragRope>& ref : snapshot) {
    DragRope* rope = ref.Get();
    // Checked afresh on each pass, because an earlier handover may already have released this
    // rope.
    if (!rope || !rope->IsActive() || !rope->IsDragging()) continue;
    DraggableItem* item = rope->ConnectedItem();
    if (!item || !dropPoint->CanDropItem(item)) continue;
    // The object leaves the list before the handover, so code that runs inside DropItem no longer
    // finds it among the dragged ones.
    RemoveDraggableItem(item);
    dropPoint->DropItem(item);
    rope->Disable();
  }
  // The loop never lowers the count itself; zero here means that the detach events have arrived
  // for all ropes. With 3 out and one still flying, the count ends at 1 and OnDragEnd stays
  // silent.
  if (currentDragCount == 0) OnDragEnd.Raise();
  // Raised even when the drop point took nothing, as long as a rope was out on entry.
  if (_onDropDraggablesChannel) _onDropDraggablesChannel->RaiseEvent();
}

void CharacterDrag::RemoveDraggableItem(DraggableItem* item) {
  // Entries whose object has died are swept out as well, so a null item still tidies the list.
  draggableItems.erase(
      std::remove_if(draggableItems.begin(), draggableItems.end(),
                     [item](const engine::Ref<DraggableItem>& r) { return !r || r.Get() == item; }),
      draggableItems.end());
}

void CharacterDrag::OnRopeAttachedItem(DragRope* /*rope*/, DraggableItem* /*item*/) {
  PlayAttachHaptic();
}

void CharacterDrag::PlayAttachHaptic() {
  if (HapticManager* haptics = HapticManager::Instance()) haptics->PlayHaptic();
}

void CharacterDrag::OnStartDragItem(DraggableItem* /*item*/) {
  OnDragStart.Raise();
}

void CharacterDrag::OnRopeDetachedItem(DragRope* /*rope*/, DraggableItem* item) {
  // The guard keeps a surplus detach event from pushing the count below zero, which would make
  // RemainingRopes exceed the ropes owned.
  if (currentDragCount > 0) --currentDragCount;
  RemoveDraggableItem(item);
  if (engine::FeedbackPlayer* feedback = feedbackOnRopeDetach.Get()) feedback->Play();
}
