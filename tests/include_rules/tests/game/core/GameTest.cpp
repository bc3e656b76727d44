#include "core/Game.h"
#include "engine/physics/detail/WorldImpl.h"  // expect: detail
