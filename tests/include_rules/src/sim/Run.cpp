// expect: layer  (src/sim is in no layer)
#include "bot/Bot.h"
