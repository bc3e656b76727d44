#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/CatalogueEnums.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "presentation/PointType.h"
#include "progression/IInitable.h"
#include "shop/IShrinkDropPoint.h"

namespace engine {
class Collider;
class FeedbackPlayer;
class Image;
}  // namespace engine
class MoneySpawner;
class ShrinkedAnimal;

// A rare garden: bought, it makes its wild area spawn the big rare creature; the keeper brings the
// shrunk rare creature here, it is placed for good (trigger off) and pays a reward. Saved under
// "_shrinkedRare_{rare type name}": absent = not bought, false = bought and waiting, true = occupied.
class ShrinkedRareArea : public engine::Component, public IShrinkDropPoint, public IInitable {
 public:
  static void Describe(engine::Describer<ShrinkedRareArea>& d);

  // --- settings ---
  ::AreaType _areaType = ::AreaType::Area1;
  engine::Ref<engine::Collider> _collider;           // the trigger volume; off once a creature is placed
  engine::Ref<engine::SceneObject> _posAnimalSpawn;  // where the rare creature stands
  // Shown while the garden waits for its creature, with the creature's picture in _imgAnimal; optional.
  engine::Ref<engine::SceneObject> _objWaitingForAnimal;
  engine::Ref<engine::Image> _imgAnimal;
  std::vector<engine::Ref<engine::SceneObject>> _interactionPoints;  // where watching customers stand
  float _bigAnimalSpawnDelay = 3;                                    // seconds
  float _bigAnimalCameraDuration = 3;                                // seconds
  ::PointTarget _pointTarget;                                        // waypoint target
  engine::Ref<MoneySpawner> _moneySpawner;               // pays the reward for placing the creature
  engine::Ref<engine::FeedbackPlayer> _feedbackOnPlace;  // may be absent
  int32_t _moneyRewardOnPlacingAnimal = 5;               // coins
  float _delaySpawnMoneyRewardOnPlacing = 1;             // seconds

  // Restores the rare garden (once).
  void InitOnEnable() override;
  // Buys it: the big rare creature appears in the wild with effects. Nothing when already bought.
  void InitOnUnlock() override;
  void SetPurchased() { _isPurchased = true; }
  void Save();
  // Forgets the rare garden's saved state (a level end); a failure is reported like the save.
  void DeleteSave();
  // "_shrinkedRare_{0}" with the rare creature type's name: the type InitOnEnable set, or before it
  // the catalogue's rare type of the area (so a closed rare garden never touches another's key).
  std::string SaveKey() const;

  engine::Vec3 GetSpawnPos() override;
  void OnAnimalReachedArea(ShrinkedAnimal* shrinkedAnimal) override;
  // One of _interactionPoints, uniformly; null when there are none.
  engine::SceneObject* GetRandomInteractionPoint();
  void PlaceAnimal(ShrinkedAnimal* shrinkedAnimal);
  void StartEffect();
  void InstantiateShrinkedAnimal();
  void SpawnBigAnimalInArea(bool useEffects);

  ::AreaType AreaType() const { return _areaType; }
  ::AnimalType AnimalType() const { return _animalType; }
  int32_t Price() const { return _price; }
  const ::PointTarget& PointTarget() const { return _pointTarget; }
  bool IsPurchased() const { return _isPurchased; }
  bool IsOccupied() const { return static_cast<bool>(_animal); }

  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool _isInitialized = false;
  engine::Ref<ShrinkedAnimal> _animal;
  ::AnimalType _animalType = ::AnimalType::AntRare;
  int32_t _price = 0;
  bool _isPurchased = false;
};
