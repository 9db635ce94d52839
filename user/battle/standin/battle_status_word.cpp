// STAND-IN: see battle_status_word.h.
#include "user/battle/battle_status_word.h"

bool btlStatusFormatWord(u32 number, char16_t* dst, u32 maxUnits)
{
    // Numbers outside 59 to 83 leave dst untouched yet return true.
    if (number >= 59 && number <= 83 && dst && maxUnits > 0) dst[0] = 0;
    return true;
}
