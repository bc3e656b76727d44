/*
 * Copies one rope's catalogue data onto the badge's images and labels. The Init that takes a
 * position looks the rope up and hands it to the Init that takes the data, which does all the
 * drawing.
 */
#include "presentation/RopeDisplay.h"

#include <string>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"

void RopeDisplay::Describe(engine::Describer<RopeDisplay>& d) {
  // Init is overloaded, so the cast picks the version taking a position as the registered
  // operation.
  d.Field("imgIcon", &RopeDisplay::imgIcon, engine::Requirement::Required)
      .Field("imgBackground", &RopeDisplay::imgBackground)
      .Field("containBackground", &RopeDisplay::containBackground)
      .Field("imgLevel", &RopeDisplay::imgLevel)
      .Field("txtLevel", &RopeDisplay::txtLevel, engine::Requirement::Required)
      .Operation("Init", static_cast<void (RopeDisplay::*)(int32_t)>(&RopeDisplay::Init));
}

void RopeDisplay::Init(int32_t ropeId) {
  const DataManager* data = DataManager::Instance();
  if (const RopeData* rope = data ? data->GetRopeData(ropeId) : nullptr) Init(*rope);
}

void RopeDisplay::Init(const RopeData& ropeData) {
  if (engine::TextLabel* text = txtLevel.Get()) text->SetText(std::to_string(ropeData.Level));
  if (engine::Image* icon = imgIcon.Get()) icon->SetSprite(ropeData.Icon);
  // The background sprite is set even while the image is disabled, so enabling it later shows the
  // right picture.
  if (engine::Image* background = imgBackground.Get()) {
    background->SetEnabled(containBackground);
    background->SetSprite(ropeData.Background);
  }
  if (!ropeData.LevelIcon.empty()) {
    if (engine::Image* level = imgLevel.Get()) level->SetSprite(ropeData.LevelIcon);
  }
}

// Neither Init touches the icon's colour, so a tint set here lasts until the next call.
void RopeDisplay::SetIconColor(const engine::Color& color) {
  if (engine::Image* icon = imgIcon.Get()) icon->SetColor(color);
}
