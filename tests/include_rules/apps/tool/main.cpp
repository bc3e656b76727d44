#include "bot/Bot.h"
#include "render/View.h"
#include "checks/Rules.h"
#include <SDL.h>
