// The monster reference flags moved to user/character/monster/data/monster_mania.h; this
// forwarding header and the interface target orv_standin_monster_mania remain only until
// their last users include and link the real ones.
#pragma once

#include "user/character/monster/data/monster_mania.h"
