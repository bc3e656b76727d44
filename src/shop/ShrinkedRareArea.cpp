/*
 * Runs one rare garden from its purchase to the creature that finally occupies it. InitOnEnable
 * restores the stored state, while InitOnUnlock handles a fresh purchase by asking the wild area
 * for the big creature. When something enters the trigger, the keeper's stack is asked for a
 * matching creature, which is sent off with EndStacking; OnAnimalReachedArea then places it and
 * pays. Delivered and restored creatures both end in PlaceAnimal, which sets _animal, and that
 * reference alone decides IsOccupied and so the value Save writes.
 */
#include "shop/ShrinkedRareArea.h"

#include <fmt/format.h>

#include "catching/Area.h"
#include "catching/CharacterWeapon.h"
#include "catching/KeeperLookup.h"
#include "core/DataManager.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelManager.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"
#include "engine/data/Registry.h"
#include "engine/fx/FeedbackPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/services/SaveStore.h"
#include "engine/ui/Image.h"
#include "presentation/WaypointIndicationManager.h"
#include "shop/CharacterStack.h"
#include "shop/MoneySpawner.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkedAnimal.h"

void ShrinkedRareArea::Describe(engine::Describer<ShrinkedRareArea>& d) {
  d.Field("_areaType", &ShrinkedRareArea::_areaType)
      .Field("_collider", &ShrinkedRareArea::_collider, engine::Requirement::Required)
      .Field("_posAnimalSpawn", &ShrinkedRareArea::_posAnimalSpawn, engine::Requirement::Required)
      .Field("_objWaitingForAnimal", &ShrinkedRareArea::_objWaitingForAnimal)
      .Field("_imgAnimal", &ShrinkedRareArea::_imgAnimal)
      .Field("_interactionPoints", &ShrinkedRareArea::_interactionPoints)
      .Field("_bigAnimalSpawnDelay", &ShrinkedRareArea::_bigAnimalSpawnDelay)
      .Field("_bigAnimalCameraDuration", &ShrinkedRareArea::_bigAnimalCameraDuration)
      .Field("_pointTarget", &ShrinkedRareArea::_pointTarget)
      .Field("_moneySpawner", &ShrinkedRareArea::_moneySpawner, engine::Requirement::Required)
      .Field("_feedbackOnPlace", &ShrinkedRareArea::_feedbackOnPlace)
      .Field("_moneyRewardOnPlacingAnimal", &ShrinkedRareArea::_moneyRewardOnPlacingAnimal)
      .Field("_delaySpawnMoneyRewardOnPlacing", &ShrinkedRareArea::_delaySpawnMoneyRewardOnPlacing)
      .Operation("InitOnEnable", &ShrinkedRareArea::InitOnEnable)
      .Operation("InitOnUnlock", &ShrinkedRareArea::InitOnUnlock)
      .Operation("SetPurchased", &ShrinkedRareArea::SetPurchased)
      .Operation("Save", &ShrinkedRareArea::Save);
}

std::string ShrinkedRareArea::SaveKey() const {
  ::AnimalType type = _animalType;
  // InitOnEnable calls this before it sets _isInitialized, so the catalogue is asked a second time
  // there for the same area. Without a data manager the key is built from _animalType as it
  // stands.
  if (!_isInitialized) {
    if (const DataManager* data = DataManager::Instance()) type = data->GetAreaRareAnimalType(_areaType);
  }
  return fmt::format("_shrinkedRare_{0}", AnimalTypeName(type));
}

void ShrinkedRareArea::InitOnEnable() {
  if (_isInitialized) return;
  // Type and price come first because the restore below spawns a creature of _animalType.
  if (DataManager* data = DataManager::Instance()) {
    _animalType = data->GetAreaRareAnimalType(_areaType);
    _price = data->GetAnimalPrice(_animalType);
    if (engine::Image* image = _imgAnimal.Get()) image->SetSprite(data->GetAnimalSprite(_animalType));
  }
  engine::SaveStore* store = GetServices().saveStore;
  const std::string key = SaveKey();
  // The key's presence is tested before its value because false is a real stored state. No key
  // leaves _isPurchased alone, false asks the wild area for the big creature again, and true
  // recreates the shrunk one in the garden.
  if (store && store->HasKey(key)) {
    _isPurchased = true;
    if (store->LoadChecked(key, false)) {
      InstantiateShrinkedAnimal();
    } else {
      SpawnBigAnimalInArea(false);
    }
  }
  // Evaluated after the restore, so a creature recreated just above keeps the marker hidden.
  if (engine::SceneObject* waiting = _objWaitingForAnimal.Get()) waiting->SetActive(!IsOccupied());
  // Set last: from here on Save may write, because the stored state has been read into the fields.
  _isInitialized = true;
}

// Rebuilds a stored creature at the spawn pose, or at the garden's own pose without a spawn
// object. It goes straight to PlaceAnimal instead of OnAnimalReachedArea, so loading a game does
// not pay the placing reward again.
void ShrinkedRareArea::InstantiateShrinkedAnimal() {
  engine::SceneObject* spawn = _posAnimalSpawn.Get();
  const engine::Vec3 position = spawn ? spawn->GetTransform().Position() : GetTransform().Position();
  const engine::Quat rotation = spawn ? spawn->GetTransform().Rotation() : GetTransform().Rotation();
  ShrinkedAnimal* animal = ShrinkManager::SpawnSingle(GetScene(), _animalType, position, rotation);
  if (!animal) return;
  _animal = animal;
  animal->Init(_animalType, false, true);
  PlaceAnimal(animal);
}

void ShrinkedRareArea::InitOnUnlock() {
  // Keeps a repeated unlock from requesting another big creature. SetPurchased sets the same flag
  // without spawning, so an unlock after it does nothing either.
  if (_isPurchased) return;
  _isPurchased = true;
  SpawnBigAnimalInArea(true);
}

void ShrinkedRareArea::SpawnBigAnimalInArea(bool useEffects) {
  ::Level* level = LevelManager::LevelInPlay();
  // Without a level in play, or without this area in it, no creature is requested, but the garden
  // stays bought.
  if (Area* area = level ? level->GetArea(_areaType) : nullptr) {
    area->StartSpawnRareAnimal(useEffects, _bigAnimalSpawnDelay, _bigAnimalCameraDuration);
  }
}

// The entering collider is not examined: the keeper is looked up in the scene and his stack is
// searched, whatever touched the trigger.
void ShrinkedRareArea::OnTriggerEnter(engine::Collider& /*other*/) {
  if (IsOccupied()) return;
  // Once the game manager carries the keeper's stack: GameManager::Instance()->CharacterStack().
  CharacterWeapon* keeper = KeeperWeapon(GetScene());
  CharacterStack* stack = keeper ? keeper->Object().GetComponent<CharacterStack>() : nullptr;
  if (!stack) return;
  // The creature receives this garden as its drop point. Handing it over does not occupy the
  // garden; that happens in PlaceAnimal.
  if (ShrinkedAnimal* animal = stack->GetFromStack(_animalType)) animal->EndStacking(this);
}

engine::Vec3 ShrinkedRareArea::GetSpawnPos() {
  return _posAnimalSpawn ? _posAnimalSpawn->GetTransform().Position() : GetTransform().Position();
}

void ShrinkedRareArea::OnAnimalReachedArea(ShrinkedAnimal* shrinkedAnimal) {
  if (!shrinkedAnimal) return;
  // Placing comes before the reward, so IsOccupied is already true when the money and the feedback
  // start.
  PlaceAnimal(shrinkedAnimal);
  if (WaypointIndicationManager* waypoint = WaypointIndicationManager::Instance()) {
    waypoint->DisablePointTowards();
  }
  StartEffect();
}

// Shared end of delivery and restore. Movement is stopped before the pose is set, and without a
// spawn object the creature stays where it is while the garden still counts as occupied. Turning
// the collider off ends further deliveries.
void ShrinkedRareArea::PlaceAnimal(ShrinkedAnimal* shrinkedAnimal) {
  if (!shrinkedAnimal) return;
  _animal = shrinkedAnimal;
  shrinkedAnimal->DisableMovement();
  shrinkedAnimal->SetEnabled(false);
  if (engine::SceneObject* spawn = _posAnimalSpawn.Get()) {
    shrinkedAnimal->GetTransform().SetPositionAndRotation(spawn->GetTransform().Position(),
                                                          spawn->GetTransform().Rotation());
  }
  if (engine::Collider* collider = _collider.Get()) collider->SetEnabled(false);
  if (engine::SceneObject* waiting = _objWaitingForAnimal.Get()) waiting->SetActive(false);
}

void ShrinkedRareArea::StartEffect() {
  if (MoneySpawner* spawner = _moneySpawner.Get()) {
    spawner->SpawnMoney(_moneyRewardOnPlacingAnimal, _delaySpawnMoneyRewardOnPlacing, false);
  }
  if (engine::FeedbackPlayer* feedback = _feedbackOnPlace.Get()) feedback->Play();
}

engine::SceneObject* ShrinkedRareArea::GetRandomInteractionPoint() {
  if (_interactionPoints.empty()) return nullptr;
  const auto count = static_cast<int32_t>(_interactionPoints.size());
  // With three points, count is 3 and the usable indexes are 0, 1 and 2. The early return above
  // avoids drawing from an empty range. The chosen entry may itself be an empty reference, so
  // callers must handle null even when points are configured.
  const int32_t index = GetRandom().Range(0, count);
  return _interactionPoints[static_cast<size_t>(index)].Get();
}

void ShrinkedRareArea::Save() {
  // Before InitOnEnable the stored state was never read: it stands as it is.
  if (!_isInitialized) return;
  engine::SaveStore* store = GetServices().saveStore;
  const std::string key = SaveKey();
  // A bought garden stores its occupancy, so bought and empty writes false, while one not bought
  // removes its key, since any stored value would read as bought on the next load. A missing store
  // counts as a failure and is reported too.
  const bool ok = store && (_isPurchased ? store->Save(key, IsOccupied()) == engine::SaveResult::Ok
                                         : store->DeleteKey(key) == engine::SaveResult::Ok);
  if (!ok) {
    if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("rare area");
  }
}

void ShrinkedRareArea::DeleteSave() {
  engine::SaveStore* store = GetServices().saveStore;
  // Unlike Save, this also runs before InitOnEnable; SaveKey then takes the type from the
  // catalogue, so the right garden's key is removed.
  if (!store || store->DeleteKey(SaveKey()) != engine::SaveResult::Ok) {
    if (GameManager* gameManager = GameManager::Instance()) gameManager->OnSavingError("rare area");
  }
}
