#pragma once
#include "engine/core/Object.h"
#include "core/Game.h"  // expect: layer
#include "SDL.h"  // expect: library
