/*
 * Gathers the models that icons are drawn from into one list of sprite id and template pairs.
 * Creatures come first, then accessories, then the hand-listed pictures, and the single add helper
 * drops incomplete pairs from all three. Ids are not checked for duplicates, so two stands with
 * the same prefab give two equal entries.
 */
#include "presentation/IconModels.h"

#include <algorithm>
#include <cctype>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/core/Scene.h"
#include "engine/data/Template.h"
#include "engine/pool/ObjectPool.h"
#include "presentation/IconPictures.h"
#include "progression/LevelUpPopup.h"
#include "shop/AccessoriesStand.h"

std::string AccessorySpriteId(const engine::Template& accessory) {
  std::string name = accessory.Name();
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a plain char may hold.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return "accessories/" + name;
}

std::vector<IconModelSource> CollectIconModels(const engine::Scene& scene) {
  std::vector<IconModelSource> out;
  auto add = [&out](const std::string& id, const engine::Template* model) {
    if (!id.empty() && model) out.push_back(IconModelSource{id, model});
  };
  for (const DataManager* data : scene.FindComponents<DataManager>(true)) {
    const GameSettings* settings = data->GameSettings();
    if (!settings || !settings->AnimalsData) continue;
    for (const AnimalEntry& entry : settings->AnimalsData->Animals) {
      add(entry.Image, entry.ShopTemplate ? entry.ShopTemplate : entry.WildZoneTemplate);
    }
  }
  const engine::Template* firstAccessory = nullptr;
  for (const AccessoriesStand* stand : scene.FindComponents<AccessoriesStand>(true)) {
    // A stand without a pool, or whose pool has no prefab, is skipped and cannot become the first
    // accessory.
    const engine::ObjectPool* pool = stand->_objectPooler.Get();
    const engine::Template* item = pool ? pool->prefab : nullptr;
    if (!item) continue;
    add(AccessorySpriteId(*item), item);
    if (!firstAccessory) firstAccessory = item;
  }
  // Without an accessory there is no model to file under the popup's id.
  if (firstAccessory) {
    for (const LevelUpPopup* popup : scene.FindComponents<LevelUpPopup>(true)) {
      add(popup->_spriteAccessoriesStand, firstAccessory);
    }
  }
  for (const IconPictures* pictures : scene.FindComponents<IconPictures>(true)) {
    for (const IconPicture& picture : pictures->_pictures) add(picture.Sprite, picture.Model);
  }
  return out;
}
