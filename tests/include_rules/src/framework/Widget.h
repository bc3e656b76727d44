#pragma once
#include "engine/core/Object.h"
#include "core/Game.h"  // expect: layer
