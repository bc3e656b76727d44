#pragma once

#include <string>
#include <vector>

namespace engine {
class Scene;
class Template;
}  // namespace engine

// A model the HUD's pictures are drawn from, filed under the sprite id the game puts on its images.
struct IconModelSource {
  std::string spriteId;
  const engine::Template* model = nullptr;
};

// Every creature of the scene's catalogue under its Image (drawn from its shop template, else its wild
// one), then every accessory the scene's stands hand out under AccessorySpriteId; the first accessory
// also under the level-up popup's picture of the stands; then the scene's IconPictures (what a level-up
// reveals). Entries without an id or a model are left out. Reads the scene only.
std::vector<IconModelSource> CollectIconModels(const engine::Scene& scene);

// "accessories/" and the accessory template's name in lower case: "accessories/accessory".
std::string AccessorySpriteId(const engine::Template& accessory);
