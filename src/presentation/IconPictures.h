#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Template;
}

// A picture of the HUD drawn from a model: the sprite id the game's images name, and the template whose
// model is drawn for it.
struct IconPicture {
  std::string Sprite;
  const engine::Template* Model = nullptr;

  static void Describe(engine::Describer<IconPicture>& d);
};

// Pictures that are no creature's or accessory's: what a level-up reveals (a worker, a garden's new
// look). Holds data only; the renderer's icon atlas draws them with the others.
class IconPictures : public engine::Component {
 public:
  static void Describe(engine::Describer<IconPictures>& d);

  std::vector<IconPicture> _pictures;
};
