/*
 * Runs the shrinking machine: big creatures wait in a queue, pass one at a time through the slot
 * and come out as several small ones in the garden. AddAnimalToQueue feeds the queue, UpdateSlots
 * moves its head into the slot, and OnSlotProcessEnd starts SpawnRoutine, which fills the garden
 * and calls UpdateSlots again. Creatures an output still owes are kept in _pendingOutputs, so that
 * Save and TakeLeftovers can count them at any moment. Init restores garden, queue and yields, and
 * has to run before the machine counts as initialised.
 */
#include "shop/ShrinkManager.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "catching/AnimalDropPoint.h"
#include "catching/CatchingChannels.h"
#include "catching/DraggableAnimal.h"
#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "core/SaveChecks.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/services/AudioSdk.h"
#include "engine/services/SaveStore.h"
#include "progression/MissionType.h"
#include "progression/TwMissionsManager.h"
#include "services/SoundManager.h"
#include "shop/ShrinkSlot.h"
#include "shop/ShrinkedAnimal.h"
#include "shop/ShrinkedArea.h"
#include "shop/ShrinkedRareArea.h"

namespace {
constinit engine::InstanceSlot<ShrinkManager> s_instance;

void Play(const engine::Ref<engine::FeedbackPlayer>& feedback) {
  if (engine::FeedbackPlayer* f = feedback.Get()) f->Play();
}

void ReportSavingError(const char* moduleName) {
  if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError(moduleName);
}

// Without the catalogue no type counts as rare, so Save keeps a creature rather than dropping it.
bool IsRare(AnimalType type) {
  const DataManager* data = DataManager::Instance();
  return data && data->IsRareAnimal(type);
}
}  // namespace

ShrinkManager* ShrinkManager::Instance() {
  return s_instance.Get();
}

void ShrinkManager::Describe(engine::Describer<ShrinkManager>& d) {
  using R = engine::Requirement;
  d.Field("_dropPoint", &ShrinkManager::_dropPoint)
      .Field("_shrinkSlots", &ShrinkManager::_shrinkSlots)
      .Field("_posAnimalSpawn", &ShrinkManager::_posAnimalSpawn, R::Required)
      .Field("_cameraFollow", &ShrinkManager::_cameraFollow)
      .Field("_posWorkerStackTarget", &ShrinkManager::_posWorkerStackTarget)
      .Field("_spawnRadius", &ShrinkManager::_spawnRadius)
      .Field("_delayStartSpawn", &ShrinkManager::_delayStartSpawn)
      .Field("_delayBetweenMultipleOutput", &ShrinkManager::_delayBetweenMultipleOutput)
      .Field("_pointTargetStackPoint", &ShrinkManager::_pointTargetStackPoint)
      .Field("_maxShrinkedAnimals", &ShrinkManager::_maxShrinkedAnimals)
      .Field("_maxQueuedAnimals", &ShrinkManager::_maxQueuedAnimals)
      .Field("_indicatorFull", &ShrinkManager::_indicatorFull)
      .Field("_draggableReachedTargetChannel", &ShrinkManager::_draggableReachedTargetChannel, R::Required)
      .Field("_onShrinkManagerInitialized", &ShrinkManager::_onShrinkManagerInitialized)
      .Field("_feedbackOnStartProcess", &ShrinkManager::_feedbackOnStartProcess)
      .Field("OnStartProcess", &ShrinkManager::OnStartProcess)
      .Field("OnEndProcess", &ShrinkManager::OnEndProcess)
      .Field("_feedbackOnEndProcess", &ShrinkManager::_feedbackOnEndProcess)
      .Field("_feedbackOnEndLargeProcess", &ShrinkManager::_feedbackOnEndLargeProcess)
      .Field("_largeAnimalMassScale", &ShrinkManager::_largeAnimalMassScale)
      .Field("_feedbackOnStartSpawn", &ShrinkManager::_feedbackOnStartSpawn)
      .Field("_feedbackOnSingleSpawn", &ShrinkManager::_feedbackOnSingleSpawn)
      .Field("_feedbackOnEndSpawn", &ShrinkManager::_feedbackOnEndSpawn)
      .Field("_keySavingCurrentAnimals", &ShrinkManager::_keySavingCurrentAnimals, R::Required)
      .Field("_keySavingQueue", &ShrinkManager::_keySavingQueue, R::Required)
      .Field("_keySavingUpgrades", &ShrinkManager::_keySavingUpgrades, R::Required);
}

// --- lifecycle ---

void ShrinkManager::Awake() {
  s_instance.Claim(this);
  // Both waits are built once from the settings; changing the settings after Awake does not alter
  // them.
  _delayBeforeSpawns = engine::WaitSeconds{_delayStartSpawn};
  _delayBetweenSpawns = engine::WaitSeconds{_delayBetweenMultipleOutput};
}

void ShrinkManager::OnDestroy() {
  s_instance.Release(this);
}

void ShrinkManager::OnEnable() {
  if (_draggableReachedTargetChannel) {
    _subscriptions.Add(
        _draggableReachedTargetChannel->Subscribe(this, &ShrinkManager::OnAnimalReachedTarget));
  }
}

void ShrinkManager::OnDisable() {
  _subscriptions.Reset();
}

void ShrinkManager::Start() {
  _slotsAvailable = 1;
  // Only the first slot is used, however many are listed. UpdateSlots, Save, TakeLeftovers and
  // ComingOut rely on front() in the same way.
  if (!_shrinkSlots.empty()) {
    if (ShrinkSlot* slot = _shrinkSlots.front().Get()) {
      slot->OnProcessEnd.Add(engine::Callback<ShrinkSlot*>(this, &ShrinkManager::OnSlotProcessEnd));
    }
  }
}

// --- restore and save ---

void ShrinkManager::Init() {
  // Without a store, the garden and the queue start empty and the yields start at 1.
  engine::SaveStore* store = GetServices().saveStore;

  // 1. The machine's garden: landed at once, at random landing points.
  std::vector<AnimalType> garden;
  if (store) garden = store->LoadEnumChecked(_keySavingCurrentAnimals, garden, save_checks::KnownAnimals{});
  // Bounded before anything is spawned: a damaged list must not fill the scene. The first creatures,
  // up to the capacity, are restored and the list reported.
  const size_t penCapacity = static_cast<size_t>(std::max(_maxShrinkedAnimals, 0));
  // Only a loaded list can exceed the capacity, as the list stays empty without a store; hence
  // store needs no check inside. With a capacity of 10 and 14 saved creatures, the first 10 stay
  // and the last 4 are dropped.
  if (garden.size() > penCapacity) {
    store->ReportBadValue(_keySavingCurrentAnimals, engine::SaveSizeUpTo{penCapacity}(garden));
    garden.resize(penCapacity);
  }
  for (AnimalType type : garden) {
    ShrinkedAnimal* animal = SpawnSingle(GetScene(), type, GetRandomGardenPos(), engine::Quat(1, 0, 0, 0));
    // A type that cannot be spawned is skipped, and so is missing from the next save of the
    // garden.
    if (!animal) continue;
    animal->SetAnimalType(type);
    animal->OnReachedShrinkMachineGarden();
    _shrinkedAnimals.emplace_back(animal);
  }

  // 2. The queue; it is not started here (the next drop or pick-up starts it).
  std::deque<AnimalType> queue;
  if (store) queue = store->LoadEnumChecked(_keySavingQueue, queue, save_checks::KnownAnimals{});
  const size_t queueCapacity = static_cast<size_t>(std::max(_maxQueuedAnimals, 0));
  if (queue.size() > queueCapacity) {
    store->ReportBadValue(_keySavingQueue, engine::SaveSizeUpTo{queueCapacity}(queue));
    // Cutting at the back keeps the creatures that are next in line.
    queue.resize(queueCapacity);
  }
  // From here on the queue is set, even if empty. While it is unset, Save leaves the stored queue
  // as it is.
  _animalsQueue = std::move(queue);

  // 3. Yields; without a save, 1 for every creature type of the level's wild areas.
  _dictShrinkedPerAnimal.clear();
  if (store) {
    _dictShrinkedPerAnimal = store->LoadEnumChecked(_keySavingUpgrades, std::map<AnimalType, int32_t>{},
                                                    save_checks::KnownAnimalYields{});
  }
  // Yields carry over from level to level: the saved map may come from an earlier level and lack this
  // level's creatures, which then start at 1 like a new game's (the upgrade menu lists them).
  {
    const DataManager* data = DataManager::Instance();
    if (const LevelData* level = data ? data->CurrentLevel() : nullptr) {
      // emplace does not touch an existing entry: a saved yield of 3 stays 3, and only a missing
      // type gets 1.
      for (const AreaData& area : level->AreasData) _dictShrinkedPerAnimal.emplace(area.AnimalType, 1);
    }
  }
  // The ladders are moved only once the map is complete, since each level is worked out from the
  // yield.
  for (const auto& [type, yield] : _dictShrinkedPerAnimal) UpdateAnimalUpgradeLevel(type);

  // 4.
  _isInitialized = true;
  // The event comes after the flag, so a listener that asks IsInitialized() during the call, as
  // the upgrade station's refresh does, gets true.
  if (_onShrinkManagerInitialized) _onShrinkManagerInitialized->RaiseEvent();
}

void ShrinkManager::Save() {
  // Each part is written and reported separately, so one failure does not keep the others from
  // being saved. A missing store is reported like a failed write.
  engine::SaveStore* store = GetServices().saveStore;

  // 1. Yields.
  if (!store || store->SaveEnum(_keySavingUpgrades, _dictShrinkedPerAnimal) != engine::SaveResult::Ok) {
    ReportSavingError("shrink upgrades");
  }

  // 2 and 3. Every garden and rare garden the level lists (each reports its own failures, and skips
  // itself while closed).
  if (const ::Level* level = LevelManager::LevelInPlay()) {
    for (const engine::Ref<ShrinkedArea>& garden : level->ShrinkedAreas()) {
      if (ShrinkedArea* g = garden.Get()) g->Save();
    }
    for (const engine::Ref<ShrinkedRareArea>& rareGarden : level->ShrinkedRareAreas()) {
      if (ShrinkedRareArea* g = rareGarden.Get()) g->Save();
    }
  }

  // 4. The machine's garden, in order, rare types left out (their rare garden brings the big rare
  // creature back instead). Creatures that a running output still owes the garden are saved with it,
  // so a save in the middle of an output loses none of them.
  const DataManager* data = DataManager::Instance();
  std::vector<AnimalType> garden;
  if (data) {
    garden = data->GetShrinkedAnimalsTypeList(_shrinkedAnimals, /*includeRare=*/false);
  } else {
    // Rare types cannot be told apart without the catalogue, so all living creatures are listed.
    for (const engine::Ref<ShrinkedAnimal>& ref : _shrinkedAnimals) {
      if (const ShrinkedAnimal* animal = ref.Get()) garden.push_back(animal->AnimalType());
    }
  }
  // With a yield of 3 and one creature already out, the garden holds 1 and this list 2, so 3 are
  // saved.
  for (AnimalType type : _pendingOutputs) {
    if (!IsRare(type)) garden.push_back(type);
  }
  // An empty garden removes its key instead of writing an empty list; Init then starts from its
  // empty default.
  if (garden.empty()) {
    if (!store || store->DeleteKey(_keySavingCurrentAnimals) != engine::SaveResult::Ok) {
      ReportSavingError("shrinked animals");
    }
  } else if (!store || store->SaveEnum(_keySavingCurrentAnimals, garden) != engine::SaveResult::Ok) {
    ReportSavingError("shrinked animals");
  }

  // 5. The queue. The creature inside the slot is saved at its head: after a reload it shrinks again
  // instead of being lost.
  if (!_animalsQueue) return;
  // The slot's creature is added to a copy. Put into the live queue, it would go through the
  // machine a second time.
  std::deque<AnimalType> queue = *_animalsQueue;
  if (!_shrinkSlots.empty()) {
    if (const ShrinkSlot* slot = _shrinkSlots.front().Get();
        slot && slot->IsOccupied() && !IsRare(slot->CurrentAnimal())) {
      queue.push_front(slot->CurrentAnimal());
    }
  }
  const engine::SaveResult result = !store          ? engine::SaveResult::Failed
                                    : queue.empty() ? store->DeleteKey(_keySavingQueue)
                                                    : store->SaveEnum(_keySavingQueue, queue);
  if (result != engine::SaveResult::Ok) ReportSavingError("shrink queue");
}

// --- level end ---

std::vector<AnimalType> ShrinkManager::TakeLeftovers() {
  // Collects all the small creatures the level still owes and empties the machine. Two in the
  // garden, one pending, a slot creature with a yield of 3 and a queued one with a yield of 2 give
  // 2 + 1 + 3 + 2 = 8 entries. The pending ones must be moved out before ComingOut is called,
  // because it lists them too and would count them twice.
  std::vector<AnimalType> owed;
  for (const engine::Ref<ShrinkedAnimal>& ref : _shrinkedAnimals) {
    if (ShrinkedAnimal* animal = ref.Get()) {
      owed.push_back(animal->AnimalType());
      GetScene().Destroy(animal->Object());
    }
  }
  _shrinkedAnimals.clear();
  owed.insert(owed.end(), _pendingOutputs.begin(), _pendingOutputs.end());
  _pendingOutputs.clear();
  StopAllRoutines();  // the outputs still running: what they owed is counted above

  const std::vector<AnimalType> coming = ComingOut();  // the outputs were moved above: slot and queue
  owed.insert(owed.end(), coming.begin(), coming.end());
  if (!_shrinkSlots.empty()) {
    // The slot and the queue may be emptied only now that ComingOut has read them.
    if (ShrinkSlot* slot = _shrinkSlots.front().Get(); slot && slot->IsOccupied()) slot->CancelProcess();
  }
  if (_animalsQueue) _animalsQueue->clear();
  SetIndicatorFull(false);
  return owed;
}

// Forgets the creatures but not the yields: their key is left alone, so bought upgrades survive.
void ShrinkManager::DeleteSave() {
  engine::SaveStore* store = GetServices().saveStore;
  if (!store || store->DeleteKey(_keySavingCurrentAnimals) != engine::SaveResult::Ok) {
    ReportSavingError("shrinked animals");
  }
  if (!store || store->DeleteKey(_keySavingQueue) != engine::SaveResult::Ok)
    ReportSavingError("shrink queue");
}

// --- creatures in ---

void ShrinkManager::OnAnimalReachedTarget(DraggableItem* item) {
  // Other draggable things reported on the channel are ignored; the cast gives null for them.
  if (auto* animal = dynamic_cast<DraggableAnimal*>(item)) AddAnimalToQueue(animal->AnimalType());
}

void ShrinkManager::AddAnimalToQueue(AnimalType animalType) {
  // A creature can arrive while no queue is set, so one is created on demand.
  if (!_animalsQueue) _animalsQueue.emplace();
  _animalsQueue->push_back(animalType);
  UpdateSlots();
}

// Starts the head of the queue if the slot is free and the garden has room, and otherwise leaves
// everything waiting. It starts at most one creature per call and can be called at any time: a new
// drop, a finished output and a creature leaving the garden all lead here.
void ShrinkManager::UpdateSlots() {
  if (!_animalsQueue || _animalsQueue->empty()) return;
  if (_shrinkSlots.empty()) return;
  ShrinkSlot* slot = _shrinkSlots.front().Get();
  if (!slot || slot->IsOccupied()) return;

  const AnimalType head = _animalsQueue->front();
  const int32_t yield = GetShrinkedPerAnimal(head);
  // Creatures still flying to the garden count; a destroyed one no longer takes room. The strict rule
  // (count + yield >= max) keeps the garden one below the limit; an empty garden always takes the
  // head, so a yield at or above the limit cannot jam the machine for good.
  const auto count =
      static_cast<int32_t>(std::count_if(_shrinkedAnimals.begin(), _shrinkedAnimals.end(),
                                         [](const auto& ref) { return ref.Get() != nullptr; }));
  // With a limit of 10 and a yield of 3, a garden of 6 lets the head start (9 is below 10), while
  // a garden of 7 makes it wait (10 is not). An empty garden accepts even a yield of 12.
  if (count > 0 && count + yield >= _maxShrinkedAnimals) {
    SetIndicatorFull(true);
    return;
  }
  SetIndicatorFull(false);
  // The creature leaves the queue before it enters the slot, so it is not counted in both.
  _animalsQueue->pop_front();
  // The yield handed over is the one valid now; SpawnRoutine looks it up again when the creatures
  // come out.
  slot->StartProcess(head, GetShrinkedPerAnimal(head));
  Play(_feedbackOnStartProcess);
  OnStartProcess.Invoke();
  engine::PlayCue(*this, SoundCues::kMachine);
}

void ShrinkManager::SetIndicatorFull(bool shown) {
  if (engine::SceneObject* indicator = _indicatorFull.Get()) indicator->SetActive(shown);
}

// --- output ---

void ShrinkManager::OnSlotProcessEnd(ShrinkSlot* slot) {
  if (!slot) return;
  Play(_feedbackOnEndProcess);
  // A mass scale equal to the threshold already counts as large. The large feedback plays on top
  // of the normal one.
  if (const DataManager* data = DataManager::Instance();
      data && data->GetAnimalData(slot->CurrentAnimal()).MassScale >= _largeAnimalMassScale) {
    Play(_feedbackOnEndLargeProcess);
  }
  OnEndProcess.Invoke();
  // Ends the machine sound that UpdateSlots began.
  engine::StopCue(*this, SoundCues::kMachine);
  // The type is copied out of the slot, and the two points are passed as handles, because the
  // routine runs on after this call. If the spawn point is gone by the time a creature comes out,
  // the machine's own position is used.
  StartRoutine(SpawnRoutine(slot->CurrentAnimal(), engine::Ref<engine::SceneObject>(slot->SpawnPos()),
                            engine::Ref<engine::SceneObject>(slot->CurvePos())));
}

engine::Routine ShrinkManager::SpawnRoutine(AnimalType animalType, engine::Ref<engine::SceneObject> posSpawn,
                                            engine::Ref<engine::SceneObject> posCurve) {
  // Read now, not when shrinking started: an upgrade bought meanwhile applies to this creature.
  int32_t count = 1;
  if (auto it = _dictShrinkedPerAnimal.find(animalType); it != _dictShrinkedPerAnimal.end())
    count = it->second;
  // The whole output is entered before the first wait, so a save or the level's end during the
  // delay already counts it. A negative count is raised to 0, as converting it to size_t would
  // give a huge number.
  _pendingOutputs.insert(_pendingOutputs.end(), static_cast<size_t>(std::max(count, 0)), animalType);

  Play(_feedbackOnStartSpawn);
  co_await _delayBeforeSpawns;
  for (int32_t i = 0; i < count; ++i) {
    Play(_feedbackOnSingleSpawn);
    engine::PlayCue(*this, SoundCues::kPop, i);
    // One entry is taken out right before its creature is spawned, with no wait in between, so a
    // save cannot see it in both lists or in neither. Outputs that overlap share the list; any
    // entry of the type will do, since equal types are interchangeable.
    if (auto it = std::find(_pendingOutputs.begin(), _pendingOutputs.end(), animalType);
        it != _pendingOutputs.end()) {
      _pendingOutputs.erase(it);
    }
    SpawnSingleShrinkedWithAnimation(animalType, posSpawn.Get(), posCurve.Get());
    // The wait follows the last creature too. With a start delay of 1 s, a gap of 0.5 s and a
    // yield of 3, creatures appear at 1, 1.5 and 2 s, and the output ends at 2.5 s.
    co_await _delayBetweenSpawns;
  }
  Play(_feedbackOnEndSpawn);
  // Keeps the machine going without a new drop: the next creature in the queue gets its chance
  // here.
  UpdateSlots();
}

void ShrinkManager::SpawnSingleShrinkedWithAnimation(AnimalType animalType, engine::SceneObject* posSpawn,
                                                     engine::SceneObject* posCurve) {
  const engine::Vec3 position = posSpawn ? posSpawn->GetTransform().Position() : GetTransform().Position();
  const engine::Quat rotation = posSpawn ? posSpawn->GetTransform().Rotation() : engine::Quat(1, 0, 0, 0);
  ShrinkedAnimal* animal = SpawnSingle(GetScene(), animalType, position, rotation);
  if (!animal) return;
  animal->SetAnimalType(animalType);
  animal->AnimateToShrinkMachineGarden(GetRandomGardenPos(), posCurve);
  _shrinkedAnimals.emplace_back(animal);  // counts against the capacity while still in flight
}

// Returns null when there is no catalogue, no template, no copy or no ShrinkedAnimal on the copy's
// root, so callers must check. Setting the type and adding the creature to the garden list are
// left to them.
ShrinkedAnimal* ShrinkManager::SpawnSingle(engine::Scene& scene, AnimalType animalType,
                                           const engine::Vec3& position, const engine::Quat& rotation) {
  const DataManager* data = DataManager::Instance();
  const engine::Template* shopTemplate = data ? data->GetAnimalShopTemplate(animalType) : nullptr;
  if (!shopTemplate) return nullptr;
  engine::SceneObject* copy = engine::Instantiate(scene, *shopTemplate, position, rotation);
  if (!copy) return nullptr;
  auto* animal = copy->GetComponent<ShrinkedAnimal>();
  if (!animal) {
    std::fprintf(stderr,
                 "ShrinkManager::SpawnSingle: the shop template of creature type %d has no ShrinkedAnimal on "
                 "its root; the copy is removed\n",
                 static_cast<int>(animalType));
    // The unusable copy is removed from the scene, and the null pointer is returned below.
    scene.Destroy(*copy);
  }
  return animal;
}

engine::Vec3 ShrinkManager::GetRandomGardenPos() {
  // _posAnimalSpawn is the middle of the landing area; the creatures themselves come out at the
  // slot's spawn point.
  const engine::Vec3 centre =
      _posAnimalSpawn ? _posAnimalSpawn->GetTransform().Position() : GetTransform().Position();
  // A uniform point inside the unit sphere, by rejection; only its x and z are used.
  engine::Random& random = GetRandom();
  engine::Vec3 p(0, 0, 0);
  do {
    // (0.5, 0.5, 0.5) has a squared length of 0.75 and is kept; (0.9, 0.9, 0) has 1.62 and is
    // drawn again. About half of the draws pass, so the loop is short on average.
    p = engine::Vec3(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f));
  } while (p.x * p.x + p.y * p.y + p.z * p.z > 1.0f);
  // With a radius of 2, p.x = 0.5 and p.z = -0.25 land 1 to the side and -0.5 along z from the
  // centre. Since y is dropped, points gather more towards the middle than at the rim.
  return {centre.x + p.x * _spawnRadius, centre.y, centre.z + p.z * _spawnRadius};
}

// --- the garden and the yields ---

ShrinkedAnimal* ShrinkManager::GetAnimalOfType(AnimalType animalType) const {
  // Returns the first living match in the order the creatures were added; entries whose creature
  // is gone are passed over.
  for (const engine::Ref<ShrinkedAnimal>& ref : _shrinkedAnimals) {
    if (ShrinkedAnimal* animal = ref.Get(); animal && animal->AnimalType() == animalType) return animal;
  }
  return nullptr;
}

void ShrinkManager::RemoveAnimalFromGarden(ShrinkedAnimal* shrinkedAnimal) {
  auto it = std::find_if(_shrinkedAnimals.begin(), _shrinkedAnimals.end(),
                         [shrinkedAnimal](const auto& ref) { return ref.Raw() == shrinkedAnimal; });
  // A creature that is not in the list changes nothing. The slot is checked either way, as the
  // freed place may be what the head of the queue was waiting for.
  if (it != _shrinkedAnimals.end()) _shrinkedAnimals.erase(it);
  UpdateSlots();
}

int32_t ShrinkManager::YieldOf(AnimalType animalType) const {
  auto it = _dictShrinkedPerAnimal.find(animalType);
  // A type without an entry yields 1, the same default SpawnRoutine uses.
  return it != _dictShrinkedPerAnimal.end() ? it->second : 1;
}

// Lists the small creatures still to come, in order: running outputs, then the slot, then the
// queue. Big creatures are counted at today's yield, so an upgrade bought later raises the result.
// Two pending, a slot creature with a yield of 3 and queued ones with 1 and 2 give 8 entries.
std::vector<AnimalType> ShrinkManager::ComingOut() const {
  std::vector<AnimalType> coming(_pendingOutputs.begin(), _pendingOutputs.end());
  const auto addAtYield = [&](AnimalType type) {
    coming.insert(coming.end(), static_cast<size_t>(std::max(YieldOf(type), 0)), type);
  };
  if (!_shrinkSlots.empty()) {
    if (const ShrinkSlot* slot = _shrinkSlots.front().Get(); slot && slot->IsOccupied()) {
      addAtYield(slot->CurrentAnimal());
    }
  }
  if (_animalsQueue) {
    for (AnimalType type : *_animalsQueue) addAtYield(type);
  }
  return coming;
}

void ShrinkManager::UpgradeShrinkPerAnimal(AnimalType animalType) {
  // A type without an entry starts at 1 and so ends at 2; an existing 3 becomes 4. No money is
  // taken here. The map must change before the ladder is moved, because the level is derived from
  // it.
  auto [it, added] = _dictShrinkedPerAnimal.emplace(animalType, 1);
  it->second += 1;
  UpdateAnimalUpgradeLevel(animalType);
  if (auto* missions = Tidewell::TwMissionsManager::Instance())
    missions->ProceedValue(Tidewell::MissionType::UpgradeMachine);
  // The new yield and the money paid for it reach the save together.
  if (GameManager* gameManager = GameManager::Instance()) gameManager->Checkpoint();
}

void ShrinkManager::UpdateAnimalUpgradeLevel(AnimalType animalType) {
  const DataManager* data = DataManager::Instance();
  UpgradeLevelsDataSO* upgrades = data ? data->GetAnimalShrinkUpgrades(animalType) : nullptr;
  if (!upgrades) {
    ReportError("creature type " + std::to_string(static_cast<int>(animalType)) +
                " has no shrink-upgrade ladder in the catalogue (AnimalEntry.ShrinkUpgrades); its upgrade "
                "item is not moved");
    return;
  }
  // Yields start at 1 and ladder levels at 0, so a yield of 1 selects level 0 and a yield of 4
  // level 3. If the ladder has no such level, the yield stays as it is and only a message is
  // printed.
  if (!upgrades->UpgradeLevels.SetLevel(GetShrinkedPerAnimal(animalType) - 1)) {
    ReportError("the yield " + std::to_string(GetShrinkedPerAnimal(animalType)) + " of creature type " +
                std::to_string(static_cast<int>(animalType)) + " has no rung on its shrink-upgrade ladder");
  }
}

// Only prints: callers carry on, so a gap in the catalogue stops neither Init nor an upgrade.
void ShrinkManager::ReportError(const std::string& message) const {
  std::fputs(("ShrinkManager on '" + Object().Name() + "': " + message + "\n").c_str(), stderr);
}
