#pragma once
#include "core/Game.h"
#include "bot/Bot.h"  // expect: layer
