#include "engine/physics/detail/WorldImpl.h"
#include "render/View.h"
#include <SDL.h>
#include <sqlite3.h>
