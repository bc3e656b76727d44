#pragma once
#include "core/Game.h"
#include "shop/Shop.h"
#include "render/View.h"  // expect: layer
