#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catching/CatchingChannels.h"
#include "catching/RopeChannels.h"
#include "catching/TargetAttemptResult.h"
#include "core/EventChannels.h"
#include "engine/core/Callback.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Animator;
class FeedbackPlayer;
}  // namespace engine
struct RopeData;
class CharacterWeapon;
class DragDropPoint;
class DragRope;
class DraggableItem;

// The keeper's ropes: enables as many as the weapon says he owns, answers whether an object may be
// roped now, throws the first free rope when the weapon shoots, counts the ropes that are out (from
// the throw until the rope lets go), and hands every tied object to a drop point he walks into.
// The weapon is found on the same object on creation.
class CharacterDrag : public engine::Component {
 public:
  static void Describe(engine::Describer<CharacterDrag>& d);

  // The shape in which the rope HUD slots compare ropes.
  struct RopeContainer {
    const RopeData* Data = nullptr;
    engine::Ref<DragRope> Rope;
  };

  // --- settings ---
  std::vector<engine::Ref<DragRope>> ropes;  // fixed order; only the first CurrentRopesCount are enabled
  engine::Ref<engine::Animator> animator;
  std::string animDragStart;  // trigger set on every throw
  float delayStartDrag = 0;   // seconds of game time from the throw to the rope's flight
  engine::Ref<engine::FeedbackPlayer> feedbackOnShootRope;
  engine::Ref<engine::FeedbackPlayer> feedbackOnRopeDetach;
  DraggableItemEventChannelSO* _startDragChannel = nullptr;
  RopeDraggableEventChannelSO* _onRopeAttachedItemChannel = nullptr;
  RopeDraggableEventChannelSO* _onRopeDetachedItemChannel = nullptr;
  VoidEventChannelSO* _onRopeShootChannel = nullptr;
  VoidEventChannelSO* _onDropDraggablesChannel = nullptr;
  VoidEventChannelSO* _onRopesUpdateChannel = nullptr;
  DropPointEventChannelSO* _onEnterDropPointEventChannel = nullptr;

  // Re-reads the rope look (the catalogue's first rope) and the ropes owned (the weapon's
  // GetCurrentRopesAmount), enables ropes [0, owned) and disables the others (also ropes that are out),
  // then raises _onRopesUpdateChannel.
  void UpdateRopes();
  // In this order: not Initialized -> InvalidTarget; ropes out >= owned -> NoAvailableRope; player
  // level below the item's Level -> LockedLevel; otherwise Valid.
  TargetAttemptResult CanDragItem(DraggableItem* item) const;
  // Throws the first free rope at `item`. False, with nothing counted, when no rope is free or the
  // item has no free grab point.
  bool AddDragItem(DraggableItem* item);
  // Every tied object the drop point takes is handed over and its rope put to rest at once; ropes
  // still flying and objects it refuses stay. Nothing at all when no rope is out.
  void DropAllItems(DragDropPoint* dropPoint);

  // --- read-only state ---
  int32_t CurrentRopesCount() const { return _currentRopesCount; }
  const RopeData* CurrentRopeData() const { return _currentRopeData; }
  bool IsDragging() const { return currentDragCount > 0; }
  int32_t RemainingRopes() const { return _currentRopesCount - currentDragCount; }
  bool AreAllRopesOccupied() const { return currentDragCount >= _currentRopesCount; }
  int32_t CurrentDragCount() const { return currentDragCount; }
  void SetCurrentDragCount(int32_t value) { currentDragCount = value; }
  const std::vector<engine::Ref<DraggableItem>>& DraggableItems() const { return draggableItems; }

  engine::Event<> OnDragStart;
  engine::Event<> OnDragEnd;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The first rope among the first CurrentRopesCount that is not out; null when there is none.
  DragRope* GetFreeRope() const;
  void OnRopeAttachedItem(DragRope* rope, DraggableItem* item);
  void OnRopeDetachedItem(DragRope* rope, DraggableItem* item);
  void OnStartDragItem(DraggableItem* item);
  void RemoveDraggableItem(DraggableItem* item);
  // The haptics manager's pulse when a rope ties.
  void PlayAttachHaptic();

  engine::Ref<CharacterWeapon> _characterWeapon;
  int32_t currentDragCount = 0;
  std::vector<engine::Ref<DraggableItem>> draggableItems;
  const RopeData* _currentRopeData = nullptr;
  int32_t _currentRopesCount = 0;
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
