/*
 * Enters the shop's customer, payment, accessory and worker types in the engine's type registry,
 * each under a text name. One function does it all in a single pass over the registry it is given,
 * and it keeps no state of its own. Enums and interfaces go in ahead of the components that belong
 * with them, first for the customer side and then for the workers.
 */
#include "character/PickableItem.h"
#include "engine/data/Registry.h"
#include "presentation/IInteractable.h"
#include "progression/IInitable.h"
#include "progression/IUpgradable.h"
#include "shop/AccessoriesStand.h"
#include "shop/AccessoryItem.h"
#include "shop/AccessoryPositionType.h"
#include "shop/CustomerController.h"
#include "shop/CustomerLooks.h"
#include "shop/CustomerState.h"
#include "shop/CustomersManager.h"
#include "shop/CustomersQueue.h"
#include "shop/MoneyIndicator.h"
#include "shop/MoneySpawner.h"
#include "shop/PickableCoin.h"
#include "shop/Reception.h"
#include "shop/ShopTypes.h"
#include "shop/WorkerController.h"
#include "shop/WorkerLevelData.h"
#include "shop/WorkerState.h"

void RegisterCustomerTypes(engine::TypeRegistry& r) {
  // Each name is paired with its enumerator, not with a number, so renumbering CustomerState needs
  // no edit here. A new state does need its own pair, since nothing derives this list from the
  // enum. The text repeats the enumerator's spelling, "GoingToAccesories" included.
  r.Enum<CustomerState>("CustomerState", {{"Entering", CustomerState::Entering},
                                          {"GoingToRareAnimal", CustomerState::GoingToRareAnimal},
                                          {"WatchingRareAnimal", CustomerState::WatchingRareAnimal},
                                          {"PickingAnimal", CustomerState::PickingAnimal},
                                          {"ReachingShrinkedArea", CustomerState::ReachingShrinkedArea},
                                          {"WaitingToCollect", CustomerState::WaitingToCollect},
                                          {"CollectingAnimal", CustomerState::CollectingAnimal},
                                          {"GoingToAccesories", CustomerState::GoingToAccesories},
                                          {"GoingToPay", CustomerState::GoingToPay},
                                          {"WaitingToPay", CustomerState::WaitingToPay},
                                          {"Paying", CustomerState::Paying},
                                          {"Leaving", CustomerState::Leaving}});
  r.Enum<AccessoryPositionType>("AccessoryPositionType", {{"Hand", AccessoryPositionType::Hand},
                                                          {"Head", AccessoryPositionType::Head},
                                                          {"Back", AccessoryPositionType::Back}});
  r.Interface<IInteractable>("IInteractable");  // a second registration is a no-op

  r.Component<CustomersQueue>("CustomersQueue");
  r.Component<CustomerController>("CustomerController");
  r.Component<CustomerLooks>("CustomerLooks");
  r.Component<CustomersManager>("CustomersManager");
  // The type arguments after the first name what the component can also be treated as, here
  // IInteractable, which is registered above. Components without such a base or interface to
  // declare pass only themselves.
  r.Component<Reception, IInteractable>("Reception");
  r.Component<MoneySpawner>("MoneySpawner");
  // The extra type here is PickableItem, which this function does not register itself.
  r.Component<PickableCoin, PickableItem>("PickableCoin");
  r.Component<MoneyIndicator>("MoneyIndicator");
  r.Component<AccessoryItem>("AccessoryItem");
  r.Component<AccessoriesStand, IInteractable>("AccessoriesStand");

  // Workers; the hiring and upgrading interfaces come with the zone types.
  r.Enum<WorkerState>("WorkerState", {{"Idle", WorkerState::Idle},
                                      {"GoingToMachine", WorkerState::GoingToMachine},
                                      {"WaitingForMachine", WorkerState::WaitingForMachine},
                                      {"Stacking", WorkerState::Stacking},
                                      {"GoingToGarden", WorkerState::GoingToGarden},
                                      {"Unloading", WorkerState::Unloading}});
  // Both interfaces are entered before WorkerController, which lists them. Repeating them relies
  // on the same no-op rule as IInteractable above.
  r.Interface<IInitable>("IInitable");
  r.Interface<IUpgradable>("IUpgradable");
  r.Record<WorkerLevelData>("WorkerLevelData");
  r.Component<WorkerController, IInitable, IUpgradable>("WorkerController");
}
