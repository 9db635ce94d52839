// The message tags 59-83: the battle status display's values while it exists, else empty.
#include "user/battle/battle_status_word.h"

#include "user/battle/battle_status/battle_status_2d_mng.h"

bool btlStatusFormatWord(u32 number, char16_t* dst, u32 maxUnits)
{
    if (number < static_cast<u32>(btl::BattleStatus2DMng::kFirstTag) ||
        number > static_cast<u32>(btl::BattleStatus2DMng::kLastTag) || !dst || maxUnits == 0) {
        return true;
    }
    dst[0] = 0;
    if (btl::BattleStatus2DMng* status = btl::BattleStatus2DMng::instance()) {
        status->expandTag(static_cast<s32>(number), dst, static_cast<s32>(maxUnits));
    }
    return true;
}
