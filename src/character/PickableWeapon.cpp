/*
 * Dresses a pickable as one weapon from the game's catalogue: Init resolves the id to a data
 * record, and BuildModels swaps the models from it. BuildModels reads weaponData unchecked, so it
 * must run only after a successful lookup.
 */
#include "character/PickableWeapon.h"

#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/core/Scene.h"
#include "engine/data/Instantiate.h"
#include "engine/data/Registry.h"

void PickableWeapon::Describe(engine::Describer<PickableWeapon>& d) {
  d.Field("weaponId", &PickableWeapon::weaponId)
      .Field("parentReeler", &PickableWeapon::parentReeler, engine::Requirement::Required)
      .Field("parentWeapon", &PickableWeapon::parentWeapon, engine::Requirement::Required);
}

void PickableWeapon::Init(const std::string& id) {
  weaponId = id;
  // Cleared first, so an unknown id or an absent DataManager leaves Weapon() null instead of
  // pointing at the previous weapon.
  weaponData = nullptr;
  if (const DataManager* data = DataManager::Instance()) {
    for (WeaponData* weapon : data->Weapons()) {
      if (weapon && weapon->WeaponId == id) {
        weaponData = weapon;
        break;
      }
    }
  }
  if (weaponData) BuildModels();
}

void PickableWeapon::BuildModels() {
  engine::Scene& scene = GetScene();
  for (engine::SceneObject* parent : {parentReeler.Get(), parentWeapon.Get()}) {
    if (!parent) continue;
    // A copy of the list, so destroying children cannot disturb the loop.
    const std::vector<engine::Transform*> children = parent->GetTransform().Children();
    for (engine::Transform* child : children) scene.Destroy(child->Object());
  }
  // Each model is optional: a weapon without one leaves its parent empty, as the old children are
  // already gone.
  if (engine::SceneObject* parent = parentWeapon.Get(); parent && weaponData->HandWeaponModel) {
    engine::Instantiate(scene, *weaponData->HandWeaponModel, &parent->GetTransform());
  }
  if (engine::SceneObject* parent = parentReeler.Get(); parent && weaponData->ReelerModel) {
    engine::Instantiate(scene, *weaponData->ReelerModel, &parent->GetTransform());
  }
}
