/*
 * Fills a level badge and its picture row from one level number. Init hides the row and rewinds
 * _imgIndex, then AddImage takes the images in order and moves the index on, so the index is both
 * the next free place and the count used.
 */
#include "presentation/RopeLevelSlot.h"

#include <string>

#include "core/DataManager.h"
#include "engine/data/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/TextLabel.h"
#include "presentation/RopeDisplay.h"

void RopeLevelSlot::Describe(engine::Describer<RopeLevelSlot>& d) {
  d.Field("_ropeDisplay", &RopeLevelSlot::_ropeDisplay)
      .Field("_imgUnlocks", &RopeLevelSlot::_imgUnlocks)
      .Field("_objRopeLevel", &RopeLevelSlot::_objRopeLevel, engine::Requirement::Required)
      .Field("_displayDefaultSpriteIfEmpty", &RopeLevelSlot::_displayDefaultSpriteIfEmpty)
      .Field("_defaultSprite", &RopeLevelSlot::_defaultSprite)
      .Field("_textLevel", &RopeLevelSlot::_textLevel, engine::Requirement::Required)
      .Operation("Init", &RopeLevelSlot::Init);
}

void RopeLevelSlot::Init(int32_t level) {
  _imgIndex = 0;
  for (const engine::Ref<engine::Image>& image : _imgUnlocks) {
    if (engine::Image* i = image.Get()) i->Object().SetActive(false);
  }
  // Level 0 is a real level and shows its number; the badge is hidden from -1 down.
  if (level < 0) {
    if (engine::SceneObject* badge = _objRopeLevel.Get()) badge->SetActive(false);
  } else {
    if (engine::SceneObject* badge = _objRopeLevel.Get()) badge->SetActive(true);
    if (engine::TextLabel* text = _textLevel.Get()) text->SetText(std::to_string(level));
    const DataManager* data = DataManager::Instance();
    const std::string sprite = data ? data->GetAnimalSpriteByLevel(level) : std::string();
    if (!sprite.empty()) AddImage(sprite);
  }
  // An index still at 0 means no picture was added: level -1 puts the default in the first image,
  // while a level with a creature sprite has moved the index to 1 and skips it.
  if (_displayDefaultSpriteIfEmpty && _imgIndex == 0) AddImage(_defaultSprite);
}

void RopeLevelSlot::AddImage(const std::string& sprite) {
  if (_imgIndex >= static_cast<int32_t>(_imgUnlocks.size())) return;
  engine::Image* image = _imgUnlocks[static_cast<size_t>(_imgIndex)].Get();
  ++_imgIndex;
  if (!image) return;
  image->SetSprite(sprite);
  image->Object().SetActive(true);
}
