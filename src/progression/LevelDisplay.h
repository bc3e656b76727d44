#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

// A player-level badge: the level as a number over the level icon of the rope of that level.
class LevelDisplay : public engine::Component {
 public:
  static void Describe(engine::Describer<LevelDisplay>& d);

  // --- settings ---
  engine::Ref<engine::Image> imgLevel;
  engine::Ref<engine::TextLabel> txtLevel;

  // Shows `level` in decimal, over the LevelIcon of the first rope whose Level equals `level` (the first
  // rope when none does; the picture is left as it is when there are no ropes).
  void Init(int32_t level);
};
