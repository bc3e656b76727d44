/*
 * Fills the type registry passed in with the upgrade areas, menus and buttons, and keeps no state
 * of its own. One function does it all, going from the interface and the interaction point through
 * the enums to the components. Each base type is entered ahead of the types that name it as their
 * parent.
 */
#include "engine/data/Registry.h"
#include "presentation/IInteractable.h"
#include "presentation/PlayerInteractionPoint.h"
#include "shop/CharacterUpgradeArea.h"
#include "shop/CharacterUpgradeButton.h"
#include "shop/CharacterUpgradeMenu.h"
#include "shop/CharacterUpgradeType.h"
#include "shop/ShopTypes.h"
#include "shop/ShrinkMachineUpgradeArea.h"
#include "shop/ShrinkUpgradeAnimalItem.h"
#include "shop/ShrinkUpgradeMenu.h"
#include "shop/UpgradeArea.h"
#include "shop/UpgradeButton.h"
#include "shop/UpgradeMenu.h"

// The upgrade stations, their menus and buttons by the names scene files use, with the interaction
// point they open on (until the waypoint types register it themselves; a second registration is a
// no-op). Harmless to call more than once.
void RegisterUpgradeTypes(engine::TypeRegistry& r) {
  r.Interface<IInteractable>("IInteractable");
  r.Component<PlayerInteractionPoint>("PlayerInteractionPoint");

  // The strings are the spelling data uses, tied to the enumerators by hand, so a new enumerator
  // needs its own pair here before data can name it.
  r.Enum<CharacterUpgradeType>("CharacterUpgradeType",
                               {{"MoveSpeed", CharacterUpgradeType::MoveSpeed},
                                {"RopesAmount", CharacterUpgradeType::RopesAmount},
                                {"StackCapacity", CharacterUpgradeType::StackCapacity}});
  r.Enum<UpgradeButton::ButtonState>("UpgradeButton.ButtonState",
                                     {{"Locked", UpgradeButton::ButtonState::Locked},
                                      {"Purchasable", UpgradeButton::ButtonState::Purchasable},
                                      {"NotEnoughMoney", UpgradeButton::ButtonState::NotEnoughMoney},
                                      {"MaxLevel", UpgradeButton::ButtonState::MaxLevel}});

  // The second template argument gives the parent: both special areas name UpgradeArea, which
  // itself names IInteractable.
  r.Component<UpgradeArea, IInteractable>("UpgradeArea");
  r.Component<ShrinkMachineUpgradeArea, UpgradeArea>("ShrinkMachineUpgradeArea");
  r.Component<CharacterUpgradeArea, UpgradeArea>("CharacterUpgradeArea");
  r.Component<UpgradeMenu>("UpgradeMenu");
  r.Component<ShrinkUpgradeMenu, UpgradeMenu>("ShrinkUpgradeMenu");
  r.Component<CharacterUpgradeMenu, UpgradeMenu>("CharacterUpgradeMenu");
  r.Component<UpgradeButton>("UpgradeButton");
  r.Component<CharacterUpgradeButton, UpgradeButton>("CharacterUpgradeButton");
  r.Component<ShrinkUpgradeAnimalItem, UpgradeButton>("ShrinkUpgradeAnimalItem");
}
