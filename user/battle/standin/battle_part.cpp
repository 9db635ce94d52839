// STAND-IN: see battle_part.h.
#include "user/battle/standin/battle_part.h"
