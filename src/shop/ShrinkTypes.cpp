#include "engine/data/Registry.h"
#include "shop/ShopTypes.h"
#include "shop/ShrinkManager.h"
#include "shop/ShrinkSlot.h"

// Registers the shrink machine's components. Harmless to call more than once.
void RegisterShrinkTypes(engine::TypeRegistry& r) {
  r.Component<ShrinkManager>("ShrinkManager");
  r.Component<ShrinkSlot>("ShrinkSlot");
}
