// STAND-IN: see shadow_ground.h.
#include "user/egs/standin/shadow_ground.h"
