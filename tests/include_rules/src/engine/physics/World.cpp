#include "engine/physics/detail/WorldImpl.h"
#include "detail/WorldImpl.h"
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>
