#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catching/CatchingChannels.h"
#include "core/CatalogueTypes.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PointType.h"
#include "progression/IUnlockable.h"

namespace engine {
class Template;
}
class DraggableAnimal;
class DraggableItem;

// One wild area of a level: a row of spawn points filled with creatures of the area's kind. When a
// creature of the area is disabled (caught and flown into the machine) a countdown of RespawnInSec
// seconds is shown at its spawn point, then a new creature is spawned there (with the spawn effect and
// delaySpawn seconds later). On request of its rare garden it also spawns one rare creature, which
// takes no spawn point and is not respawned.
class Area : public engine::Component, public IUnlockable {
 public:
  static void Describe(engine::Describer<Area>& d);

  // --- settings ---
  ::AreaType areaType = ::AreaType::Area1;
  engine::Ref<engine::SceneObject> cameraFollow;              // the area's focus object
  std::vector<engine::Ref<engine::SceneObject>> spawnPoints;  // in index order
  engine::Ref<engine::SceneObject> _spawnPosRare;             // spawn point of the rare creature
  const engine::Template* timerTemplate = nullptr;            // countdown shown while a point waits (TwTimer)
  const engine::Template* spawnEffectTemplate = nullptr;      // may be absent
  ::PointTarget pointTarget;
  float delaySpawn = 0;               // seconds between the spawn effect and the creature
  float durationCameraActive = 1.5f;  // seconds the rare spawn point is shown, before the addition
  DraggableItemEventChannelSO* _startDragChannel = nullptr;  // heard while enabled

  // Stores the data and sizes the per-spawn-point arrays to GetSpawnCount(). Called by the level at
  // level start, followed by SpawnAllItems(false).
  void Init(const ::AreaData& areaData);
  // min(SpawnCount, number of spawn points); 0 for a negative SpawnCount.
  int32_t GetSpawnCount() const;
  // Fills every used spawn point with a copy of the kind's wild template (an existing live creature
  // there is disabled first). Nothing when the kind has no wild template.
  void SpawnAllItems(bool spawnEffect);
  // One rare creature at _spawnPosRare; with the effect after spawnDelay seconds, a camera show of
  // durationCameraActive + cameraDuration seconds, 1 second and delaySpawn seconds.
  void StartSpawnRareAnimal(bool spawnEffect, float spawnDelay, float cameraDuration);
  // The first creature in spawn-point order that exists and is Initialized; null when none.
  DraggableAnimal* GetRandomActiveItem() const;

  // --- read-only state ---
  const ::PointTarget& PointTarget() const { return pointTarget; }
  engine::SceneObject* CameraFollow() const { return cameraFollow.Get(); }
  ::AreaType AreaType() const { return areaType; }
  const ::AreaData& AreaData() const { return _areaData; }
  const std::vector<engine::Ref<engine::SceneObject>>& ToEnableOnPointTarget() const {
    return _toEnableOnPointTarget;
  }
  const std::vector<engine::Ref<DraggableAnimal>>& DraggableItems() const { return draggableItems; }
  bool IsSpawnedItems() const { return _isSpawnedItems; }
  // The creature spawned last (rare ones included).
  DraggableAnimal* LastSpawned() const { return item.Get(); }

  // Unlock schedule: a level-up that lets the keeper catch the area's creature shows the area. The
  // area is always there, so unlocking it changes nothing.
  UnlockType GetUnlockType() const override { return UnlockType::Animal; }
  // The camera-follow point's position; the area's own without one.
  engine::Vec3 GetPosition() const override;
  // The icon of the area's creature.
  std::string GetImageOverride() const override;
  std::string GetTextOverride() const override { return {}; }
  float GetUnlockDuration() const override { return 0.0f; }
  void Unlock() override {}
  bool IsZoomedCamera() const override { return false; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine SpawnRoutine(int32_t index, bool spawnEffect);
  engine::Routine SpawnRareRoutine(float spawnDelay, float cameraDuration);
  void SpawnItem(int32_t index);
  void SpawnRareAnimal();
  void SpawnEffectAt(const engine::SceneObject& point);
  // The waypoint manager and the camera manager, when the scene has them.
  void ShowMarkerWhenAreaIsWaypoint(DraggableAnimal& animal);
  void FollowRareSpawnPoint(float duration, float addition);
  void OnAnimalDisabled(int32_t index);
  void OnRespawnTimerEnd(int32_t index);
  void OnItemDrag(DraggableItem* draggable);
  bool IsValidIndex(int32_t index) const;

  ::AreaData _areaData;
  std::vector<engine::Ref<DraggableAnimal>> draggableItems;
  std::vector<engine::Ref<engine::SceneObject>> _toEnableOnPointTarget;
  bool _isSpawnedItems = false;
  const engine::Template* _animalTemplate = nullptr;
  engine::Ref<DraggableAnimal> item;
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
