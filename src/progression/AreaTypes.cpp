/*
 * Enters the area-state enums and the area components into the type registry under fixed strings,
 * by which data refers to them.
 */
#include "engine/data/Registry.h"
#include "progression/AreaStates.h"
#include "progression/LevelLockedArea.h"
#include "progression/ProgressionTypes.h"
#include "progression/PurchasableArea.h"
#include "progression/UnlockableArea.h"

// The purchasable, unlockable and level-locked areas by the names scene files use. Harmless to call
// more than once.
void RegisterAreaTypes(engine::TypeRegistry& r) {
  // The strings must match the data letter for letter, including the spelling of the enum's name.
  // They are separate from the integer values that are saved, and a new state needs a pair here to
  // be found by name.
  r.Enum<PurchableAreaState>("PurchableAreaState", {{"Disabled", PurchableAreaState::Disabled},
                                                    {"Locked", PurchableAreaState::Locked},
                                                    {"Purchasable", PurchableAreaState::Purchasable},
                                                    {"Purchased", PurchableAreaState::Purchased}});
  r.Enum<UnlockableAreaState>("UnlockableAreaState", {{"Disabled", UnlockableAreaState::Disabled},
                                                      {"Locked", UnlockableAreaState::Locked},
                                                      {"Unlockable", UnlockableAreaState::Unlockable},
                                                      {"Unlocked", UnlockableAreaState::Unlocked}});
  // Each component is registered under its class name; renaming the class alone leaves the string
  // valid.
  r.Component<PurchasableArea>("PurchasableArea");
  r.Component<UnlockableArea>("UnlockableArea");
  r.Component<LevelLockedArea>("LevelLockedArea");
}
