#pragma once

#include "catching/CatchingChannels.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PointType.h"

namespace engine {
class FeedbackPlayer;
}
class DraggableItem;

// A place where dragged items are handed over. A body entering its trigger volume raises
// _playerEnterEventChannel with the drop point (the keeper's drag component then drops its tied items
// here, through DropItem). Each item it takes flies to targetDrop.
class DragDropPoint : public engine::Component {
 public:
  static void Describe(engine::Describer<DragDropPoint>& d);

  // --- settings ---
  engine::Ref<engine::SceneObject> targetDrop;  // where dropped items fly to
  engine::Ref<engine::SceneObject> _cameraFollow;
  ::PointTarget _pointTarget;
  engine::Ref<engine::FeedbackPlayer> feedbackDrop;  // played on every arrival
  DraggableItemEventChannelSO* _draggableReachedTargetChannel = nullptr;
  DraggableItemEventChannelSO* _startDragChannel = nullptr;
  DropPointEventChannelSO* _playerEnterEventChannel = nullptr;
  engine::Ref<engine::SceneObject> _interactionPoint;  // highlight shown while an item it takes is dragged

  const ::PointTarget& PointTarget() const { return _pointTarget; }
  engine::SceneObject* CameraFollow() const { return _cameraFollow.Get(); }

  // --- overridable, in this order ---
  // Listens to the reached-target and start-drag channels while enabled.
  void OnEnable() override;
  void OnDisable() override;
  // An item it can take started being dragged: shows _interactionPoint.
  virtual void OnStartDragDroppableItem();
  // The item's DropItem(targetDrop), then _interactionPoint hidden.
  virtual void DropItem(DraggableItem* item);
  // Whether it takes `item`: any item.
  virtual bool CanDropItem(DraggableItem* item) const;
  // Any arrival announced on the reached-target channel: plays feedbackDrop.
  virtual void OnItemReachedDropTarget(DraggableItem* item);

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void OnStartDrag(DraggableItem* item);
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
