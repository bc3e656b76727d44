#include "engine/physics/detail/WorldImpl.h"
#include "WorldImpl.h"
