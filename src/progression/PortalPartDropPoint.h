#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catching/DragDropPoint.h"

namespace engine {
class FeedbackPlayer;
class Template;
class TextLabel;
}  // namespace engine
class DraggablePortalPart;

// The portal: a drop point that takes only portal parts. A part dropped here flies onto its slot;
// on arrival the slot's piece is shown and the part counts as placed. With every slot filled the
// finish objects (the way out among them) are shown. The placed parts are saved with the level.
//
// The counter reads "placed + 1 / slots + 1": the portal's base counts as one piece.
class PortalPartDropPoint : public DragDropPoint {
 public:
  static void Describe(engine::Describer<PortalPartDropPoint>& d);

  // --- settings ---
  std::vector<engine::Ref<engine::SceneObject>> _portalStaticParts;  // the slots, by part index
  std::vector<engine::Ref<DraggablePortalPart>>
      _portalPartsInLevel;                                        // the parts lying in the level, by index
  const engine::Template* _spawnPartEffectTemplate = nullptr;     // spawned at a slot when its part is placed
  std::vector<engine::Ref<engine::SceneObject>> _enableOnFinish;  // shown once every slot is filled
  engine::Ref<engine::FeedbackPlayer> _feedbackOnCollectAll;
  engine::Ref<engine::TextLabel> _txtCounter;
  std::string _keySaving = "portalParts";  // save key of the placed part indexes

  // Builds the portal from the save: slots of placed parts shown and their level parts removed, the
  // counter, the finish objects hidden, or shown when every slot was already filled. Called by the
  // level's Init once per scene load.
  void Init();
  // Writes the placed part indexes (a failure is reported as module "portal"). Called by the level
  // manager's save.
  void Save();
  // Forgets the placed parts, so the next level played with this portal starts empty (saved by the
  // next Save). Called when a level is finished.
  void ClearCollectedParts();

  // Places part `index`: its slot is shown, the effect spawned, the counter refreshed; the finish
  // objects when this fills the last slot. Nothing for a part already placed or an index without a slot.
  void PlacePart(int32_t index);

  // --- read-only state ---
  // The placed part indexes, in the order they were placed.
  const std::vector<int32_t>& CollectedPartsIndexes() const { return _collectedPartsIndexes; }
  bool IsCompleted() const;

  // --- DragDropPoint ---
  // The waypoint points at the portal while a part is dragged.
  void OnStartDragDroppableItem() override;
  // A portal part flies onto its slot; the highlight and the waypoint go; the drop is reported.
  void DropItem(DraggableItem* item) override;
  // Only portal parts.
  bool CanDropItem(DraggableItem* item) const override;
  // A portal part arrived on its slot: placed, then the drop feedback.
  void OnItemReachedDropTarget(DraggableItem* item) override;

 private:
  void RefreshCounter();
  void SetFinishObjectsShown(bool shown);
  void ShowFinishObjectsIfCompleted();
  void Finish();
  bool IsPlaced(int32_t index) const;
  bool HasSlot(int32_t index) const;
  void ReportError(const std::string& message) const;

  std::vector<int32_t> _collectedPartsIndexes;
};
