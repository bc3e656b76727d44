#include "engine/core/Object.h"
#include "engine/physics/detail/WorldImpl.h"  // expect: detail
#include "../physics/detail/WorldImpl.h"  // expect: detail
#include <Recast.h>
#include <btBulletDynamicsCommon.h>  // expect: library
