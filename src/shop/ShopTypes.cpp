/*
 * Registers TrashBin by name, together with the ITwTrashBin interface.
 */
#include "shop/ShopTypes.h"

#include "engine/data/Registry.h"
#include "framework/TwTrash.h"
#include "shop/TrashBin.h"

void RegisterShopTypes(engine::TypeRegistry& r) {
  r.Component<TrashBin, Tidewell::ITwTrashBin>("TrashBin");
}
