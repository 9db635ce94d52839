// STAND-IN for the battle status screen's words until the battle presentation is built
// (orv_standin_battle_status_word): every number writes an empty word and answers true.
#pragma once

#include "platform/base/types.h"

// The word `number` (59-83) of the status screen into dst (at most maxUnits units and a
// terminator); numbers outside 59-83 write nothing.
bool btlStatusFormatWord(u32 number, char16_t* dst, u32 maxUnits);
