// STAND-IN: see world_part.h.
#include "user/world/standin/world_part.h"
