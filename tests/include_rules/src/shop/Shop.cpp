#include "core/Game.h"
#include "shop/Shop.h"
#include <DetourCrowd.h>  // expect: library
#include <sqlite3.h>  // expect: library
