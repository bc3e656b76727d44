/*
 * Registers the player-level components, from the level badge and popup to the XP bar, with the
 * engine's type registry, each under its own class name.
 */
#include "engine/data/Registry.h"
#include "progression/ExperienceSystem.h"
#include "progression/LevelDisplay.h"
#include "progression/LevelUpPopup.h"
#include "progression/ProgressionTypes.h"
#include "progression/UnlockedItemUI.h"
#include "progression/XpBarDisplay.h"

void RegisterExperienceTypes(engine::TypeRegistry& r) {
  r.Component<LevelDisplay>("LevelDisplay");
  r.Component<UnlockedItemUI>("UnlockedItemUI");
  r.Component<LevelUpPopup>("LevelUpPopup");
  r.Component<ExperienceSystem>("ExperienceSystem");
  r.Component<XpBarDisplay>("XpBarDisplay");
}
