// STAND-IN: see front_parts.h.
#include "user/part/main/standin/front_parts.h"
