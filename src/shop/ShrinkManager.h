#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/CatalogueEnums.h"
#include "core/EventChannels.h"
#include "core/GameModules.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/data/RegistryFwd.h"
#include "engine/data/ResponseList.h"
#include "presentation/PointType.h"

namespace engine {
class FeedbackPlayer;
class Scene;
}  // namespace engine
class AnimalDropPoint;
class DraggableItem;
class DraggableItemEventChannelSO;
class ShrinkSlot;
class ShrinkedAnimal;

// The shrink machine: creatures that reach its drop point join a first-in first-out queue; the first
// slot shrinks one at a time; each shrunk creature becomes its type's yield of shrunk creatures that
// fly one after another into the machine's garden (the pen beside it). The head of the queue waits
// while the garden would overflow. Owns the queue, the garden list and the per-type yields and saves
// them (and triggers the save of every garden of the level). One per scene; reach it through
// Instance() from Start onwards.
class ShrinkManager : public engine::Component, public GameModule {
 public:
  std::optional<StartSlot> ModuleStartSlot() const override { return StartSlot::ShrinkMachine; }
  void StartModule() override { Init(); }
  std::optional<SaveSlot> ModuleSaveSlot() const override { return SaveSlot::ShrinkMachine; }
  void SaveModule() override { Save(); }

  // The scene's machine, or null when there is none.
  static ShrinkManager* Instance();

  static void Describe(engine::Describer<ShrinkManager>& d);

  // --- settings ---
  engine::Ref<::AnimalDropPoint> _dropPoint;
  std::vector<engine::Ref<ShrinkSlot>> _shrinkSlots;  // only the first entry is ever used
  engine::Ref<engine::SceneObject> _posAnimalSpawn;   // centre of the machine's garden
  engine::Ref<engine::SceneObject> _cameraFollow;
  engine::Ref<engine::SceneObject> _posWorkerStackTarget;
  float _spawnRadius = 1.0f;                 // metres: scatter radius of landing points
  float _delayStartSpawn = 1.0f;             // seconds from the end of shrinking to the first output
  float _delayBetweenMultipleOutput = 0.3f;  // seconds after each output
  ::PointTarget _pointTargetStackPoint;      // waypoint target of the machine's garden
  int32_t _maxShrinkedAnimals = 20;          // capacity of the machine's garden (see UpdateSlots)
  int32_t _maxQueuedAnimals = 100;           // most creatures a saved queue brings back (far past any play)
  engine::Ref<engine::SceneObject> _indicatorFull;  // optional
  DraggableItemEventChannelSO* _draggableReachedTargetChannel = nullptr;
  VoidEventChannelSO* _onShrinkManagerInitialized = nullptr;    // raised once, at the end of Init
  engine::Ref<engine::FeedbackPlayer> _feedbackOnStartProcess;  // each feedback is optional
  engine::Ref<engine::FeedbackPlayer> _feedbackOnEndProcess;
  // Played besides the one above when the creature just finished is a large one: the catalogue's
  // mass scale for it at least _largeAnimalMassScale.
  engine::Ref<engine::FeedbackPlayer> _feedbackOnEndLargeProcess;
  float _largeAnimalMassScale = 2;
  engine::Ref<engine::FeedbackPlayer> _feedbackOnStartSpawn;
  engine::Ref<engine::FeedbackPlayer> _feedbackOnSingleSpawn;
  engine::Ref<engine::FeedbackPlayer> _feedbackOnEndSpawn;
  engine::ResponseList OnStartProcess;   // a creature went into the slot (the pipes start working)
  engine::ResponseList OnEndProcess;     // the slot's creature is shrunk
  std::string _keySavingCurrentAnimals;  // list of AnimalType: the garden, rare types left out
  std::string _keySavingQueue;           // queue of AnimalType
  std::string _keySavingUpgrades;        // map AnimalType -> yield

  // --- properties ---
  bool IsInitialized() const { return _isInitialized; }
  ::AnimalDropPoint* AnimalDropPoint() const { return _dropPoint.Get(); }
  engine::SceneObject* WorkerStackTarget() const { return _posWorkerStackTarget.Get(); }
  const ::PointTarget& StackPointPointTarget() const { return _pointTargetStackPoint; }
  engine::SceneObject* CameraFollow() const { return _cameraFollow.Get(); }
  // The creatures of the machine's garden in order of arrival, those still flying to it included.
  const std::vector<engine::Ref<ShrinkedAnimal>>& ShrinkedAnimals() const { return _shrinkedAnimals; }

  // Restores the garden (landed at once, at random landing points), the queue (not started) and the
  // yields (a type of the level's wild areas that the saved yields lack gets 1), sets IsInitialized and
  // raises _onShrinkManagerInitialized. Called once by the game manager's start-up, after money is loaded.
  void Init();
  // Saves the yields, every garden and rare garden of the level, the machine's garden and the queue.
  // Each failure is reported to the game manager ("shrink upgrades", "shrinked animals",
  // "shrink queue"); the other steps still run.
  void Save();

  // A level end: empties the machine and returns the shrunk creatures it still owed the player, one
  // entry per creature: the garden's (those in flight included), the outputs still to come, and each
  // creature of the queue and the slot at its yield. The garden's creatures are destroyed, the slot
  // and the outputs stop. The yields stay.
  std::vector<AnimalType> TakeLeftovers();
  // Forgets the level's machine state in the save: the garden and the queue keys are deleted; the
  // yields carry over to the next level and are kept. A failed delete is reported like the save.
  void DeleteSave();

  // Listener of _draggableReachedTargetChannel while enabled: a wild creature joins the queue; any
  // other item is ignored.
  void OnAnimalReachedTarget(DraggableItem* item);
  // Appends a creature to the queue and tries to start the head of the queue.
  void AddAnimalToQueue(AnimalType animalType);
  // How many shrunk creatures one creature of the type becomes; 1 when the type has no entry.
  int32_t GetShrinkedPerAnimal(AnimalType animalType) { return YieldOf(animalType); }
  int32_t YieldOf(AnimalType animalType) const;
  // The shrunk creatures the machine has still to put out, one entry per creature: the outputs of the
  // running spawn, the slot's creature and each queued one at its yield (what a player sees waiting at
  // the machine). The garden's creatures are not in it.
  std::vector<AnimalType> ComingOut() const;
  // Raises the type's yield by one, moves its upgrade item to the matching rung and reports one
  // UpgradeMachine step to the missions.
  void UpgradeShrinkPerAnimal(AnimalType animalType);
  // The first creature of the type in the garden (order of arrival), landed or still flying; null
  // when none.
  ShrinkedAnimal* GetAnimalOfType(AnimalType animalType) const;
  // Takes a creature out of the garden list (it was stacked) and tries to start the head of the queue.
  void RemoveAnimalFromGarden(ShrinkedAnimal* shrinkedAnimal);
  // Spawns a copy of the type's shop template at the world pose; null when the catalogue has no shop
  // template for it (or no data manager is reachable). Needs no machine: the gardens use it too.
  static ShrinkedAnimal* SpawnSingle(engine::Scene& scene, AnimalType animalType,
                                     const engine::Vec3& position, const engine::Quat& rotation);
  // A landing point in the machine's garden: the centre plus a random offset within _spawnRadius on
  // the ground plane (the centre's height).
  engine::Vec3 GetRandomGardenPos();

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The only place where a creature enters the slot.
  void UpdateSlots();
  void OnSlotProcessEnd(ShrinkSlot* slot);
  engine::Routine SpawnRoutine(AnimalType animalType, engine::Ref<engine::SceneObject> posSpawn,
                               engine::Ref<engine::SceneObject> posCurve);
  void SpawnSingleShrinkedWithAnimation(AnimalType animalType, engine::SceneObject* posSpawn,
                                        engine::SceneObject* posCurve);
  void UpdateAnimalUpgradeLevel(AnimalType animalType);
  void SetIndicatorFull(bool shown);
  void ReportError(const std::string& message) const;

  std::vector<engine::Ref<ShrinkedAnimal>> _shrinkedAnimals;
  std::map<AnimalType, int32_t> _dictShrinkedPerAnimal;
  int32_t _slotsAvailable = 0;
  std::optional<std::deque<AnimalType>> _animalsQueue;  // none until Init or the first creature
  // Outputs that running spawn routines still owe the garden, one entry per creature; saved with the
  // garden so that a save during the output loses nothing.
  std::vector<AnimalType> _pendingOutputs;
  engine::WaitSeconds _delayBeforeSpawns{0};
  engine::WaitSeconds _delayBetweenSpawns{0};
  bool _isInitialized = false;
  engine::Subscriptions _subscriptions;  // the channels heard while enabled
};
