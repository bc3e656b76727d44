#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Image;
class TextLabel;
}  // namespace engine
struct RopeData;

// A rope's badge: its icon, optional background, level number and level icon. Used by the HUD rope
// slots and by the locked areas to show the rope they require.
class RopeDisplay : public engine::Component {
 public:
  static void Describe(engine::Describer<RopeDisplay>& d);

  // --- settings ---
  engine::Ref<engine::Image> imgIcon;
  engine::Ref<engine::Image> imgBackground;  // optional
  bool containBackground = false;            // whether imgBackground is shown
  engine::Ref<engine::Image> imgLevel;
  engine::Ref<engine::TextLabel> txtLevel;

  // Shows the catalogue's rope at position `ropeId` (DataManager::GetRopeData: past the end the last
  // rope). Nothing changes when there is no data manager or no rope.
  void Init(int32_t ropeId);
  // Level as text, Icon, Background (when imgBackground is set; enabled by containBackground) and,
  // when the rope has one, LevelIcon. Unset images and labels are skipped.
  void Init(const RopeData& ropeData);
  void SetIconColor(const engine::Color& color);
};
