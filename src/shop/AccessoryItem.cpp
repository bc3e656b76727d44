/*
 * Registers the item's price and wearing position as settings fields.
 */
#include "shop/AccessoryItem.h"

#include "engine/data/Registry.h"

void AccessoryItem::Describe(engine::Describer<AccessoryItem>& d) {
  d.Field("_price", &AccessoryItem::_price).Field("_positionType", &AccessoryItem::_positionType);
}
