/*
 * Connects a drop place to the drag events through channels. A started drag shows the highlight if
 * CanDropItem accepts the item, a body entering the trigger announces this point, and DropItem
 * sends an item to targetDrop and hides the highlight. The arrival is heard separately on the
 * reached-target channel, so the feedback does not play at the moment of the drop.
 */
#include "catching/DragDropPoint.h"

#include "catching/DraggableItem.h"
#include "engine/data/Registry.h"
#include "engine/fx/FeedbackPlayer.h"

void DragDropPoint::Describe(engine::Describer<DragDropPoint>& d) {
  d.Field("targetDrop", &DragDropPoint::targetDrop)
      .Field("_cameraFollow", &DragDropPoint::_cameraFollow)
      .Field("_pointTarget", &DragDropPoint::_pointTarget)
      .Field("feedbackDrop", &DragDropPoint::feedbackDrop)
      .Field("_draggableReachedTargetChannel", &DragDropPoint::_draggableReachedTargetChannel)
      .Field("_startDragChannel", &DragDropPoint::_startDragChannel)
      .Field("_playerEnterEventChannel", &DragDropPoint::_playerEnterEventChannel)
      .Field("_interactionPoint", &DragDropPoint::_interactionPoint);
}

void DragDropPoint::OnEnable() {
  if (_draggableReachedTargetChannel) {
    _subscriptions.Add(
        _draggableReachedTargetChannel->Subscribe(this, &DragDropPoint::OnItemReachedDropTarget));
  }
  if (_startDragChannel) _subscriptions.Add(_startDragChannel->Subscribe(this, &DragDropPoint::OnStartDrag));
}

void DragDropPoint::OnDisable() {
  _subscriptions.Reset();
}

void DragDropPoint::OnStartDrag(DraggableItem* item) {
  // CanDropItem is virtual: a derived point that refuses an item also keeps its highlight off for
  // it.
  if (CanDropItem(item)) OnStartDragDroppableItem();
}

void DragDropPoint::OnStartDragDroppableItem() {
  if (_interactionPoint) _interactionPoint->SetActive(true);
}

void DragDropPoint::DropItem(DraggableItem* item) {
  if (item) item->DropItem(targetDrop.Get());
  // Hidden on each call, even for a null item; when several items are dropped, the first one
  // already turns the highlight off.
  if (_interactionPoint) _interactionPoint->SetActive(false);
}

bool DragDropPoint::CanDropItem(DraggableItem* /*item*/) const {
  return true;
}

void DragDropPoint::OnItemReachedDropTarget(DraggableItem* /*item*/) {
  if (feedbackDrop) feedbackDrop->Play();
}

void DragDropPoint::OnTriggerEnter(engine::Collider& /*other*/) {
  if (_playerEnterEventChannel) _playerEnterEventChannel->RaiseEvent(this);
}
