/*
 * Ties the zone classes to the text names by which scene data refers to them, in one function that
 * fills the type registry passed in. It covers the unlock kinds, the interfaces, the plain records
 * and the components.
 */
#include "engine/data/Registry.h"
#include "progression/IInitable.h"
#include "progression/IUnlockable.h"
#include "progression/IUpgradable.h"
#include "progression/Milestone.h"
#include "progression/MilestoneDisplay.h"
#include "progression/ProgressionTypes.h"
#include "progression/UnlockManager.h"
#include "progression/UnlockType.h"
#include "progression/Unlockable.h"
#include "progression/UpgradableItem.h"
#include "progression/Zone.h"
#include "progression/ZoneUnlockItem.h"
#include "progression/ZoneUpgradeItem.h"

// Zones, their milestones and items, and the unlock schedule by the names scene files use. Harmless
// to call more than once.
void RegisterZoneTypes(engine::TypeRegistry& r) {
  // These strings must match the scene data exactly, so renaming one breaks files that use it, and
  // a new kind needs its own entry to be usable by name.
  r.Enum<UnlockType>("UnlockType", {{"RareAnimal", UnlockType::RareAnimal},
                                    {"FoodStand", UnlockType::FoodStand},
                                    {"Space", UnlockType::Space},
                                    {"MerchStand", UnlockType::MerchStand},
                                    {"Else", UnlockType::Else},
                                    {"Animal", UnlockType::Animal},
                                    {"Worker", UnlockType::Worker},
                                    {"Env", UnlockType::Env}});
  r.Interface<IInitable>("IInitable");
  r.Interface<IUpgradable>("IUpgradable");
  r.Interface<IUnlockable>("IUnlockable");
  // Zone holds its Milestone entries by value in _milestones, so Milestone is registered as a
  // record rather than as a component.
  r.Record<Milestone>("Milestone");
  r.Record<Unlockable>("Unlockable");
  r.Component<ZoneUnlockItem>("ZoneUnlockItem");
  r.Component<ZoneUpgradeItem>("ZoneUpgradeItem");
  r.Component<UpgradableItem>("UpgradableItem");
  r.Component<Zone>("Zone");
  r.Component<MilestoneDisplay>("MilestoneDisplay");
  r.Component<UnlockManager>("UnlockManager");
}
