// STAND-IN: see debug_parts.h.
#include "user/debug/standin/debug_parts.h"
