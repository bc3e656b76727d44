#pragma once

#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine

// One item slot of the level-up popup: a picture and a caption.
class UnlockedItemUI : public engine::Component {
 public:
  static void Describe(engine::Describer<UnlockedItemUI>& d);

  // --- settings ---
  engine::Ref<engine::TextLabel> Text;
  engine::Ref<engine::Image> Image;

  // Shows or hides the slot (its scene object; the component's own enabled flag is not touched).
  void SetEnabled(bool enabled);
};
