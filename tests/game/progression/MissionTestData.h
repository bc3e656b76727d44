#pragma once

#include <cstdint>

#include "core/CatalogueEnums.h"
#include "progression/MissionData.h"

namespace game::test {

// A mission of `type` that ends at `value` counts, for `area` (CatchAnimal and DropAnimal count there);
// every other field at its default.
inline Tidewell::MissionData Mission(Tidewell::MissionType type, int32_t value,
                                     AreaType area = AreaType::Area1) {
  Tidewell::MissionData m;
  m.Type = type;
  m.Value = value;
  m.AreaType = area;
  return m;
}

}  // namespace game::test
