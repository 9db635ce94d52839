// The battle status display's words for the message tags 59-83 (orv_battle_status_word): the
// status display's value while it exists, else an empty word.
#pragma once

#include "platform/base/types.h"

// The word `number` (59-83) of the status screen into dst (at most maxUnits units and a
// terminator); numbers outside 59-83 write nothing. Always true.
bool btlStatusFormatWord(u32 number, char16_t* dst, u32 maxUnits);
