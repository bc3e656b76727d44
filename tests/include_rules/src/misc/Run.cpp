// expect: layer  (src/misc is in no layer)
#include "bot/Bot.h"
