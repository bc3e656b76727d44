#pragma once

#include <string>

#include "character/PickableItem.h"
#include "engine/core/Handle.h"

class WeaponData;

// A weapon and its reeler shown on the ground; picking it up buzzes and removes it, nothing more.
class PickableWeapon : public PickableItem {
 public:
  static void Describe(engine::Describer<PickableWeapon>& d);

  // --- settings ---
  std::string weaponId;
  engine::Ref<engine::SceneObject> parentReeler;  // where the reeler model is placed
  engine::Ref<engine::SceneObject> parentWeapon;  // where the weapon model is placed

  // Looks the weapon up by id (the first of the game settings' weapons with that WeaponId) and, when
  // found, replaces the models under both parents by the weapon's. No match: the models stay.
  void Init(const std::string& id);

  const WeaponData* Weapon() const { return weaponData; }

 private:
  void BuildModels();

  WeaponData* weaponData = nullptr;
};
