/*
 * Describes the item's price and wearing position to the engine.
 */
#include "shop/AccessoryItem.h"

void AccessoryItem::Describe(engine::Describer<AccessoryItem>& d) {
  d.Field("_price", &AccessoryItem::_price).Field("_positionType", &AccessoryItem::_positionType);
}
