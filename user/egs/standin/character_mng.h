// The character manager is built (user/egs/character_mng.h); this header only forwards to
// it for callers that still include the stand-in's path.
#pragma once

#include "user/egs/character_mng.h"
