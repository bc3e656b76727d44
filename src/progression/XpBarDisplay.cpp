/*
 * Draws the experience bar by polling: Update compares the live experience and level with the pair
 * last drawn and calls Refresh only on a difference. Refresh stores the new pair, and ProgressOf
 * turns it into numbers without touching the component.
 */
#include "progression/XpBarDisplay.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "core/CatalogueTypes.h"
#include "core/DataManager.h"
#include "engine/data/Registry.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"
#include "progression/ExperienceSystem.h"

void XpBarDisplay::Describe(engine::Describer<XpBarDisplay>& d) {
  d.Field("_slider", &XpBarDisplay::_slider, engine::Requirement::Required)
      .Field("_txtProgress", &XpBarDisplay::_txtProgress)
      .Field("_textAtTop", &XpBarDisplay::_textAtTop)
      .Operation("Refresh", &XpBarDisplay::Refresh);
}

// The experience system stops levelling up at the table's last entry (and a start with more XP than
// the table holds computes a level past it): both are the top.
XpBarDisplay::Progress XpBarDisplay::ProgressOf(int32_t xp, int32_t level,
                                                const std::vector<int32_t>* table) {
  // With the table {10, 30, 60}, 22 XP at level 2 gives index 1, start 10 and end 30, so the text
  // is "12/20"; level 3 gives index 2, the last entry, and counts as the top.
  Progress progress;
  const int32_t index = level - 1;
  if (!table || table->empty() || index >= static_cast<int32_t>(table->size()) - 1) {
    progress.atTop = true;
    return progress;
  }
  const int32_t start = index > 0 ? (*table)[static_cast<size_t>(index - 1)] : 0;
  // A level below 1 gives a negative index, which is read as the first level.
  const int32_t end = (*table)[static_cast<size_t>(std::max(index, 0))];
  // Kept at 0 or more because std::clamp below needs its lower bound not to exceed its upper one.
  progress.needed = std::max(end - start, 0);
  progress.gained = std::clamp(xp - start, 0, progress.needed);
  return progress;
}

void XpBarDisplay::Refresh() {
  const ExperienceSystem* experience = ExperienceSystem::Instance();
  if (!experience) return;
  _shownXp = experience->CurrentXp();
  _shownLevel = experience->CurrentLevel();
  const DataManager* data = DataManager::Instance();
  const ExperienceLevelsData* xpTable = data ? data->XpSystem() : nullptr;
  // Without a table ProgressOf reports the top, so the bar is full.
  const Progress progress = ProgressOf(_shownXp, _shownLevel, xpTable ? &xpTable->LevelMaxXP : nullptr);

  if (engine::Slider* slider = _slider.Get()) slider->SetNormalizedValue(progress.Fraction());
  if (engine::TextLabel* label = _txtProgress.Get()) {
    label->SetText(progress.atTop ? _textAtTop : fmt::format("{}/{}", progress.gained, progress.needed));
  }
}

void XpBarDisplay::OnEnable() {
  Refresh();
}

void XpBarDisplay::Update(float /*deltaTime*/) {
  const ExperienceSystem* experience = ExperienceSystem::Instance();
  if (!experience) return;
  if (experience->CurrentXp() != _shownXp || experience->CurrentLevel() != _shownLevel) Refresh();
}
