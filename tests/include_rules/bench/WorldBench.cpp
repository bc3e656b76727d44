#include "engine/core/Object.h"
#include "engine/physics/detail/WorldImpl.h"  // expect: detail
