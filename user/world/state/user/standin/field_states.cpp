// STAND-INS: see field_states.h (all of them idle).
#include "user/world/state/user/standin/field_states.h"
