#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"

namespace engine {
class Slider;
class TextLabel;
}  // namespace engine

// The HUD's experience bar beside the level badge: how far the player is from the threshold of the
// current player level to the next one, as a bar and as "12/20" (experience gained since the current
// level's threshold / experience the next level needs beyond it). At the top of the experience table
// the bar is full and the text reads _textAtTop. Follows the experience system on its own, once per
// frame (the bar changes only when the experience or the level does).
class XpBarDisplay : public engine::Component {
 public:
  static void Describe(engine::Describer<XpBarDisplay>& d);

  // --- settings ---
  engine::Ref<engine::Slider> _slider;          // filled from 0 to 1; optional
  engine::Ref<engine::TextLabel> _txtProgress;  // optional
  std::string _textAtTop = "MAX";

  // What the bar shows for `xp` at player level `level` over the cumulative thresholds `table`
  // (ExperienceLevelsData.LevelMaxXP): the current level starts at the threshold before it (0 for the
  // first level) and ends at its own.
  struct Progress {
    int32_t gained = 0;  // experience since the level's start, within [0, needed]
    int32_t needed = 0;  // experience from the level's start to the next level
    bool atTop = false;  // no level above: the bar is full
    float Fraction() const { return atTop ? 1.0f : needed > 0 ? static_cast<float>(gained) / needed : 0.0f; }
  };
  static Progress ProgressOf(int32_t xp, int32_t level, const std::vector<int32_t>* table);

  // Shows the experience system's state now (nothing without one).
  void Refresh();

  void OnEnable() override;
  void Update(float deltaTime) override;

 private:
  int32_t _shownXp = -1;
  int32_t _shownLevel = -1;
};
