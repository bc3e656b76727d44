/*
 * Fills a level badge: the number comes straight from the argument, the picture from the rope data
 * found for that level.
 */
#include "progression/LevelDisplay.h"

#include <string>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

void LevelDisplay::Describe(engine::Describer<LevelDisplay>& d) {
  d.Field("imgLevel", &LevelDisplay::imgLevel)
      .Field("txtLevel", &LevelDisplay::txtLevel, engine::Requirement::Required);
}

void LevelDisplay::Init(int32_t level) {
  if (engine::TextLabel* text = txtLevel.Get()) text->SetText(std::to_string(level));
  engine::Image* image = imgLevel.Get();
  const DataManager* data = DataManager::Instance();
  const RopeData* rope = data ? data->GetRopeDataByLevel(level) : nullptr;
  // The number is already set, so a missing image, catalogue or rope leaves just the picture
  // unchanged.
  if (image && rope) image->SetSprite(rope->LevelIcon);
}
