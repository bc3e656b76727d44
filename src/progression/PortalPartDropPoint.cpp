/*
 * Tracks which portal parts have been delivered and keeps slots, level parts, counter and finish
 * objects in step with that list. Init rebuilds the scene from the saved indexes. In play,
 * DropItem only sends a part flying; OnItemReachedDropTarget then calls PlacePart, which records
 * the index and runs Finish on the last one. _collectedPartsIndexes is the single source for
 * completion, the label and the save, and both ways into it reject duplicates and indexes without
 * a slot.
 */
#include "progression/PortalPartDropPoint.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

#include "core/GameManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/services/AudioSdk.h"
#include "engine/services/SaveStore.h"
#include "engine/ui/TextLabel.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/DraggablePortalPart.h"
#include "services/AnalyticsManager.h"
#include "services/SoundManager.h"

void PortalPartDropPoint::Describe(engine::Describer<PortalPartDropPoint>& d) {
  d.Field("_portalStaticParts", &PortalPartDropPoint::_portalStaticParts, engine::Requirement::Required)
      .Field("_portalPartsInLevel", &PortalPartDropPoint::_portalPartsInLevel, engine::Requirement::Required)
      .Field("_spawnPartEffectTemplate", &PortalPartDropPoint::_spawnPartEffectTemplate)
      .Field("_enableOnFinish", &PortalPartDropPoint::_enableOnFinish)
      .Field("_feedbackOnCollectAll", &PortalPartDropPoint::_feedbackOnCollectAll)
      .Field("_txtCounter", &PortalPartDropPoint::_txtCounter, engine::Requirement::Required)
      .Field("_keySaving", &PortalPartDropPoint::_keySaving)
      .Operation("PlacePart", &PortalPartDropPoint::PlacePart);
}

void PortalPartDropPoint::ReportError(const std::string& message) const {
  std::fputs(("PortalPartDropPoint on '" + Object().Name() + "': " + message + "\n").c_str(), stderr);
}

// --- start of a level ---

void PortalPartDropPoint::Init() {
  // Everything is first put in the empty-portal state, slots hidden and level parts shown, so the
  // saved indexes below only have to flip their own entries.
  for (const engine::Ref<engine::SceneObject>& slot : _portalStaticParts) {
    if (slot) slot->SetActive(false);
  }
  for (const engine::Ref<DraggablePortalPart>& part : _portalPartsInLevel) {
    if (part) part->Object().SetActive(true);
  }

  _collectedPartsIndexes.clear();
  const engine::SaveIntList saved =
      engine::LoadSaved(GetServices().saveStore, _keySaving, engine::SaveIntList{});
  for (const int32_t index : saved) {
    // A rejected index never enters the list, so the next Save writes the list without it.
    if (!HasSlot(index)) {
      ReportError(fmt::format("the save under '{}' names part {}, but the portal has {} slots; it is ignored",
                              _keySaving, index, _portalStaticParts.size()));
      continue;
    }
    if (IsPlaced(index)) continue;  // listed twice: placed once
    _collectedPartsIndexes.push_back(index);
    if (engine::SceneObject* slot = _portalStaticParts[static_cast<size_t>(index)].Get())
      slot->SetActive(true);
    // The level's part list may be shorter than the slot list; a placed index past its end simply
    // has no loose part to hide.
    if (static_cast<size_t>(index) < _portalPartsInLevel.size()) {
      if (DraggablePortalPart* part = _portalPartsInLevel[static_cast<size_t>(index)].Get()) {
        part->Object().SetActive(false);
      }
    }
  }

  RefreshCounter();
  SetFinishObjectsShown(false);
  // A portal completed in an earlier session shows its way out again. Deferred to the end of the
  // frame: the missions start after the level and hide the next-level point when they do.
  if (IsCompleted()) Invoke(&PortalPartDropPoint::ShowFinishObjectsIfCompleted, 0);
}

// Completion is tested again because the call is deferred, and ClearCollectedParts may have
// emptied the list in between.
void PortalPartDropPoint::ShowFinishObjectsIfCompleted() {
  if (IsCompleted()) SetFinishObjectsShown(true);
}

// --- saving ---

void PortalPartDropPoint::Save() {
  engine::SaveStore* store = GetServices().saveStore;
  // A missing store is treated like a failed write, so both end in the same error report.
  if (!store ||
      store->Save(_keySaving, engine::SaveIntList(_collectedPartsIndexes)) != engine::SaveResult::Ok) {
    if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("portal");
  }
}

// Only the list in memory is emptied; slots, label and finish objects keep their look until Init
// runs again.
void PortalPartDropPoint::ClearCollectedParts() {
  _collectedPartsIndexes.clear();
}

// --- delivering parts ---

bool PortalPartDropPoint::CanDropItem(DraggableItem* item) const {
  // A null item gives false too, since dynamic_cast of a null pointer yields null.
  return dynamic_cast<DraggablePortalPart*>(item) != nullptr;
}

void PortalPartDropPoint::OnStartDragDroppableItem() {
  DragDropPoint::OnStartDragDroppableItem();
  if (WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance()) {
    waypoint->Enable(PointType::PortalDropPoint);
  }
}

// Nothing is recorded here: the part counts only on arrival, so a save made during the flight does
// not contain it.
void PortalPartDropPoint::DropItem(DraggableItem* item) {
  auto* part = dynamic_cast<DraggablePortalPart*>(item);
  if (!part) return;
  const int32_t index = part->Index();
  engine::SceneObject* slot = HasSlot(index) ? _portalStaticParts[static_cast<size_t>(index)].Get() : nullptr;
  if (!slot) {
    ReportError(fmt::format("part '{}' has index {}, which has no slot; it flies to the drop target",
                            part->Object().Name(), index));
    // An index outside the slot range still needs somewhere to fly. On arrival PlacePart refuses
    // it, so it never counts towards completion.
    slot = targetDrop.Get();
  }
  part->DropItem(slot);
  if (_interactionPoint) _interactionPoint->SetActive(false);
  if (WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance())
    waypoint->DisablePointTowards();
  if (AnalyticsManager* analytics = AnalyticsManager::Instance()) analytics->OnPortalPartDrop(index);
}

void PortalPartDropPoint::OnItemReachedDropTarget(DraggableItem* item) {
  const auto* part = dynamic_cast<DraggablePortalPart*>(item);
  if (!part) return;
  PlacePart(part->Index());
  if (feedbackDrop) feedbackDrop->Play();
}

// With 4 slots and 3 parts placed the label reads "4 / 5". Placing the fourth makes it "5 / 5" and
// runs Finish. The duplicate check comes first, so repeating a placed index neither spawns a
// second effect nor finishes the portal again.
void PortalPartDropPoint::PlacePart(int32_t index) {
  if (IsPlaced(index)) return;
  if (!HasSlot(index)) {
    ReportError(fmt::format("part {} has no slot (the portal has {}); it is not placed", index,
                            _portalStaticParts.size()));
    return;
  }
  engine::SceneObject* slot = _portalStaticParts[static_cast<size_t>(index)].Get();
  if (slot) slot->SetActive(true);
  // The effect takes its position from the slot, so an empty slot reference skips it while the
  // part is still recorded.
  if (_spawnPartEffectTemplate && slot) {
    engine::Instantiate(GetScene(), *_spawnPartEffectTemplate, slot->GetTransform().Position(),
                        engine::IdentityRotation());
  }
  _collectedPartsIndexes.push_back(index);
  RefreshCounter();
  if (IsCompleted()) Finish();
}

// Reached only from PlacePart. A portal restored as complete shows its finish objects through Init
// instead, without this feedback and sound.
void PortalPartDropPoint::Finish() {
  SetFinishObjectsShown(true);
  if (_feedbackOnCollectAll) _feedbackOnCollectAll->Play();
  engine::PlayCue(*this, SoundCues::kPortal);
}

// --- helpers ---

bool PortalPartDropPoint::IsCompleted() const {
  // Comparing sizes is enough because the list holds only distinct indexes that have a slot. A
  // portal with no slots is complete from the start (0 >= 0).
  return _collectedPartsIndexes.size() >= _portalStaticParts.size();
}

bool PortalPartDropPoint::IsPlaced(int32_t index) const {
  return std::find(_collectedPartsIndexes.begin(), _collectedPartsIndexes.end(), index) !=
         _collectedPartsIndexes.end();
}

bool PortalPartDropPoint::HasSlot(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < _portalStaticParts.size();
}

void PortalPartDropPoint::RefreshCounter() {
  if (engine::TextLabel* label = _txtCounter.Get()) {
    label->SetText(
        fmt::format("{0} / {1}", _collectedPartsIndexes.size() + 1, _portalStaticParts.size() + 1));
  }
}

void PortalPartDropPoint::SetFinishObjectsShown(bool shown) {
  for (const engine::Ref<engine::SceneObject>& object : _enableOnFinish) {
    if (object) object->SetActive(shown);
  }
}
