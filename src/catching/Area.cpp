/*
 * Keeps a set of spawn points stocked with creatures, using coroutines that can wait between the
 * spawn effect and the creature. Init must come first, since it stores the area data and sizes two
 * parallel arrays; SpawnAllItems then picks the template that later refills reuse. Each creature
 * carries its spawn-point index and hands it back when disabled, which starts a countdown whose
 * end runs the same spawn routine for that index. The rare creature takes a separate path with
 * index -1, outside the arrays and the refill cycle.
 */
#include "catching/Area.h"

#include <algorithm>
#include <cstdio>

#include "catching/DraggableAnimal.h"
#include "core/DataManager.h"
#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "engine/data/Template.h"
#include "framework/TwTimer.h"
#include "presentation/CameraManager.h"
#include "presentation/WaypointIndicationManager.h"
#include "progression/TwMissionsManager.h"

void Area::Describe(engine::Describer<Area>& d) {
  d.Field("areaType", &Area::areaType)
      .Field("cameraFollow", &Area::cameraFollow, engine::Requirement::Required)
      .Field("spawnPoints", &Area::spawnPoints, engine::Requirement::Required)
      .Field("_spawnPosRare", &Area::_spawnPosRare, engine::Requirement::Required)
      .Field("timerTemplate", &Area::timerTemplate)
      .Field("spawnEffectTemplate", &Area::spawnEffectTemplate)
      .Field("pointTarget", &Area::pointTarget)
      .Field("delaySpawn", &Area::delaySpawn)
      .Field("durationCameraActive", &Area::durationCameraActive)
      .Field("_startDragChannel", &Area::_startDragChannel);
}

// --- unlock schedule ---

engine::Vec3 Area::GetPosition() const {
  if (const engine::SceneObject* follow = cameraFollow.Get()) return follow->GetTransform().Position();
  return GetTransform().Position();
}

std::string Area::GetImageOverride() const {
  const DataManager* data = DataManager::Instance();
  // Without a data manager the result is an empty string.
  return data ? data->GetAnimalSprite(data->GetAreaAnimalType(areaType)) : std::string();
}

void Area::OnEnable() {
  if (_startDragChannel) _subscriptions.Add(_startDragChannel->Subscribe(this, &Area::OnItemDrag));
}

void Area::OnDisable() {
  // Dropping the subscription here keeps a later OnEnable from hearing the channel twice.
  _subscriptions.Reset();
}

// --- set-up and filling ---

void Area::Init(const ::AreaData& areaData) {
  _areaData = areaData;
  // Both arrays get the same length, so one IsValidIndex check covers either of them. Assigning
  // also forgets references from an earlier Init.
  const auto count = static_cast<size_t>(GetSpawnCount());
  draggableItems.assign(count, {});
  _toEnableOnPointTarget.assign(count, {});
}

int32_t Area::GetSpawnCount() const {
  // With SpawnCount 5 and 3 spawn points this gives 3; with -1 it gives 0, which keeps the cast to
  // size_t in Init from becoming a huge size.
  return std::max(0, std::min(_areaData.SpawnCount, static_cast<int32_t>(spawnPoints.size())));
}

bool Area::IsValidIndex(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < draggableItems.size();
}

void Area::SpawnAllItems(bool spawnEffect) {
  const DataManager* data = DataManager::Instance();
  // Kept in a member because SpawnItem reads it later, after the effect delay and on every
  // respawn.
  _animalTemplate = data ? data->GetAnimalWildTemplate(_areaData.AnimalType) : nullptr;
  if (!_animalTemplate) return;
  // One routine per spawn point, so their waits overlap instead of adding up; the loop ends at the
  // first index past the arrays.
  for (int32_t i = 0; IsValidIndex(i); ++i) StartRoutine(SpawnRoutine(i, spawnEffect));
  _isSpawnedItems = true;
}

engine::Routine Area::SpawnRoutine(int32_t index, bool spawnEffect) {
  if (!IsValidIndex(index)) co_return;
  if (DraggableAnimal* previous = draggableItems[static_cast<size_t>(index)].Get();
      previous && previous->CurrentState() != DraggableState::Disabled) {
    // Replaced, not caught: its disabling must not start another countdown for this spawn point.
    previous->OnDisabled.Remove({this, &Area::OnAnimalDisabled});
    previous->Disable();
    // The old creature's marker leaves the list at once, so the entry stays empty during the wait
    // below.
    _toEnableOnPointTarget[static_cast<size_t>(index)].Reset();
  }
  if (spawnEffect && spawnEffectTemplate) {
    if (const engine::SceneObject* point = spawnPoints[static_cast<size_t>(index)].Get())
      SpawnEffectAt(*point);
    // The wait belongs to the effect: without one requested or authored, the creature comes with
    // no delay.
    co_await engine::WaitSeconds{delaySpawn};
  }
  SpawnItem(index);
}

void Area::SpawnEffectAt(const engine::SceneObject& point) {
  // Dereferences the template unchecked, so callers test spawnEffectTemplate first.
  engine::Instantiate(GetScene(), *spawnEffectTemplate, point.GetTransform().Position(),
                      engine::Quat(1, 0, 0, 0));
}

void Area::SpawnItem(int32_t index) {
  // The index is tested again because Init may have resized the arrays while the routine waited.
  if (!IsValidIndex(index) || !_animalTemplate) return;
  const engine::SceneObject* point = spawnPoints[static_cast<size_t>(index)].Get();
  if (!point) return;
  engine::SceneObject* copy = engine::Instantiate(
      GetScene(), *_animalTemplate, point->GetTransform().Position(), point->GetTransform().Rotation());
  if (!copy) return;
  auto* animal = copy->GetComponent<DraggableAnimal>();
  if (!animal) {
    std::fprintf(stderr, "Area on '%s': the wild template '%s' has no DraggableAnimal on its root; removed\n",
                 Object().Name().c_str(), _animalTemplate->Path().c_str());
    // A copy without the component could be neither tracked in the arrays nor heard when disabled,
    // so it is not left in the scene.
    GetScene().Destroy(*copy);
    return;
  }
  animal->Init(index, _areaData.AnimalType, areaType);
  animal->OnDisabled.RemoveAll();
  // The creature passes its index to this handler, which is how the area knows which point to
  // refill. Clearing the list first leaves this as the sole handler.
  animal->OnDisabled.Add({this, &Area::OnAnimalDisabled});
  draggableItems[static_cast<size_t>(index)].Reset(animal);
  _toEnableOnPointTarget[static_cast<size_t>(index)].Reset(animal->ToEnableOnPointTarget());
  item.Reset(animal);
  if (Tidewell::TwMissionsManager::Instance()) ShowMarkerWhenAreaIsWaypoint(*animal);
}

void Area::ShowMarkerWhenAreaIsWaypoint(DraggableAnimal& animal) {
  const WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance();
  // A creature that arrives while the waypoint already targets this area needs its marker switched
  // on here.
  if (!waypoint || !waypoint->IsPointTargetEnabled(DataManager::GetWildAreaPointType(areaType))) return;
  if (engine::SceneObject* marker = animal.ToEnableOnPointTarget()) marker->SetActive(true);
}

// --- respawn ---

void Area::OnAnimalDisabled(int32_t index) {
  // Without a countdown template the point stays empty, as the respawn starts only from the
  // timer's end.
  if (!IsValidIndex(index) || !timerTemplate) return;
  const engine::SceneObject* point = spawnPoints[static_cast<size_t>(index)].Get();
  if (!point) return;
  engine::SceneObject* copy = engine::Instantiate(GetScene(), *timerTemplate,
                                                  point->GetTransform().Position(), engine::Quat(1, 0, 0, 0));
  if (!copy) return;
  auto* timer = copy->GetComponentInChildren<Tidewell::TwTimer>(true);
  if (!timer) {
    std::fprintf(stderr,
                 "Area on '%s': the countdown template '%s' has no TwTimer; spawn point %d is not refilled\n",
                 Object().Name().c_str(), timerTemplate->Path().c_str(), index);
    return;
  }
  // The end event carries no arguments, so the lambda captures the index. It is added before the
  // time is set because a zero RespawnInSec ends the countdown within this call.
  timer->OnTimerEnd.Add(engine::Callback<>::Function([this, index] { OnRespawnTimerEnd(index); }, this));
  timer->ResetWithTime(_areaData.RespawnInSec);
  // A countdown of no time never runs down by itself.
  if (timer->RemainingTime() <= 0) timer->ForceEnd();
}

void Area::OnRespawnTimerEnd(int32_t index) {
  StartRoutine(SpawnRoutine(index, true));  // refused while the area is inactive
}

// --- markers ---

void Area::OnItemDrag(DraggableItem* draggable) {
  // The channel carries any draggable, so other kinds, and creatures of other areas, are filtered
  // out here.
  const auto* animal = dynamic_cast<DraggableAnimal*>(draggable);
  if (!animal || animal->AreaType() != areaType) return;
  const int32_t index = animal->IndexInArea();
  // The rare creature, with index -1, fails this test and leaves the markers alone.
  if (index >= 0 && static_cast<size_t>(index) < _toEnableOnPointTarget.size()) {
    _toEnableOnPointTarget[static_cast<size_t>(index)].Reset();
  }
}

// --- queries ---

DraggableAnimal* Area::GetRandomActiveItem() const {
  // If point 0 is empty and points 1 and 2 hold Initialized creatures, the one at point 1 is
  // returned. Rare creatures are not in this array.
  for (const engine::Ref<DraggableAnimal>& ref : draggableItems) {
    DraggableAnimal* animal = ref.Get();
    if (animal && animal->CurrentState() == DraggableState::Initialized) return animal;
  }
  return nullptr;
}

// --- rare creature ---

void Area::StartSpawnRareAnimal(bool spawnEffect, float spawnDelay, float cameraDuration) {
  // Without the effect, both delays and the camera shot are skipped and the creature is spawned
  // within this call.
  if (!spawnEffect) {
    SpawnRareAnimal();
    return;
  }
  StartRoutine(SpawnRareRoutine(spawnDelay, cameraDuration));
}

engine::Routine Area::SpawnRareRoutine(float spawnDelay, float cameraDuration) {
  // With spawnDelay 2 and delaySpawn 0.5, the camera moves at 2 s, the effect plays at 3 s and the
  // creature appears at 3.5 s.
  co_await engine::WaitSeconds{spawnDelay};
  FollowRareSpawnPoint(durationCameraActive, cameraDuration);
  co_await engine::WaitSeconds{1.0f};
  if (spawnEffectTemplate) {
    if (const engine::SceneObject* point = _spawnPosRare.Get()) SpawnEffectAt(*point);
  }
  // Unlike in SpawnRoutine, this wait applies even when there is no effect template.
  co_await engine::WaitSeconds{delaySpawn};
  SpawnRareAnimal();
}

// `duration` is this area's durationCameraActive; the camera manager times the shot with its own
// durationCameraActive plus `addition`.
void Area::FollowRareSpawnPoint(float /*duration*/, float addition) {
  if (CameraManager* cameras = CameraManager::Instance()) {
    cameras->EnableFollowCamera(_spawnPosRare.Get(), addition);
  }
}

void Area::SpawnRareAnimal() {
  const DataManager* data = DataManager::Instance();
  const engine::SceneObject* point = _spawnPosRare.Get();
  if (!data || !point) return;
  const ::AnimalType rare = data->GetAreaRareAnimalType(areaType);
  // Held in a local so that _animalTemplate keeps the ordinary kind for refills.
  const engine::Template* rareTemplate = data->GetAnimalWildTemplate(rare);
  if (!rareTemplate) return;
  engine::SceneObject* copy = engine::Instantiate(GetScene(), *rareTemplate, point->GetTransform().Position(),
                                                  point->GetTransform().Rotation());
  if (!copy) return;
  auto* animal = copy->GetComponent<DraggableAnimal>();
  if (!animal) {
    std::fprintf(stderr, "Area on '%s': the wild template '%s' has no DraggableAnimal on its root; removed\n",
                 Object().Name().c_str(), rareTemplate->Path().c_str());
    GetScene().Destroy(*copy);
    return;
  }
  // No OnDisabled handler is added, so catching this creature starts no countdown.
  animal->Init(-1, rare, areaType);
  item.Reset(animal);
}
