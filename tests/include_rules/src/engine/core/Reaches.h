#pragma once
#include "engine/core/Object.h"
#include "framework/Widget.h"  // expect: layer
#include "core/Game.h"  // expect: layer
#include <SDL.h>  // expect: library
