#include "user/battle/battle_work.h"

#include <cstring>

namespace {
u8 g_workArea[kBattleWorkAreaSize];
// The field of the area that reads -1 after a reset.
constexpr u32 kMinusOneField = 0;
}  // namespace

void btlResetWorkArea()
{
    std::memset(g_workArea, 0, sizeof(g_workArea));
    const s32 minusOne = -1;
    std::memcpy(g_workArea + kMinusOneField, &minusOne, sizeof(minusOne));
}

const u8* btlGetWorkArea() { return g_workArea; }
