#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/data/RegistryFwd.h"
#include "shop/AccessoryPositionType.h"

// An item of an accessories stand (on the item template). Its price is set by the stand when a
// customer takes it.
class AccessoryItem : public engine::Component {
 public:
  static void Describe(engine::Describer<AccessoryItem>& d);

  // --- settings ---
  int32_t _price = 0;
  AccessoryPositionType _positionType = AccessoryPositionType::Hand;  // where a customer wears it

  int32_t Price() const { return _price; }
  void SetPrice(int32_t price) { _price = price; }
  AccessoryPositionType PositionType() const { return _positionType; }
};
