/*
 * Moves a single visible look along _levels by hiding the old index before showing the new one.
 */
#include "progression/UpgradableItem.h"

#include "engine/data/Registry.h"

void UpgradableItem::Describe(engine::Describer<UpgradableItem>& d) {
  d.Field("_levels", &UpgradableItem::_levels).Operation("Upgrade", &UpgradableItem::Upgrade);
}

// Shows look 0 but hides none of the others, so those must start inactive in the scene.
void UpgradableItem::Awake() {
  _currentLevel = 0;
  SetLookShown(_currentLevel, true);
}

void UpgradableItem::Upgrade() {
  SetLookShown(_currentLevel, false);
  ++_currentLevel;
  SetLookShown(_currentLevel, true);
}

void UpgradableItem::SetLookShown(int32_t level, bool shown) {
  if (level < 0 || static_cast<size_t>(level) >= _levels.size()) return;
  if (engine::SceneObject* look = _levels[static_cast<size_t>(level)].Get()) look->SetActive(shown);
}
