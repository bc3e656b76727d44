#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine
class RopeDisplay;

// A rope level with the pictures of the creatures it opens: the level number over a row of images
// filled from the first free one on.
class RopeLevelSlot : public engine::Component {
 public:
  static void Describe(engine::Describer<RopeLevelSlot>& d);

  // --- settings ---
  engine::Ref<RopeDisplay> _ropeDisplay;
  std::vector<engine::Ref<engine::Image>> _imgUnlocks;  // the picture row, filled in order
  engine::Ref<engine::SceneObject> _objRopeLevel;       // the level badge; hidden for a negative level
  bool _displayDefaultSpriteIfEmpty = false;
  std::string _defaultSprite;  // shown when no creature picture was added
  engine::Ref<engine::TextLabel> _textLevel;

  // Hides every picture, then: a negative `level` hides _objRopeLevel; otherwise it is shown with the
  // level number and the creature picture of that level (DataManager::GetAnimalSpriteByLevel), when
  // there is one. Finally, with _displayDefaultSpriteIfEmpty and no picture added, _defaultSprite.
  void Init(int32_t level);

  // Pictures shown since the last Init.
  int32_t ShownImages() const { return _imgIndex; }

 private:
  // Shows the next free picture with `sprite`; dropped when every picture is in use.
  void AddImage(const std::string& sprite);

  int32_t _imgIndex = 0;  // next free picture
};
