// STAND-IN: see battle_work.h.
#include "user/battle/battle_work.h"

#include <cstring>

#include "user/common/standin/standin_trace.h"

namespace {
u8 g_workArea[kBattleWorkAreaSize];
// Which field holds -1 is the battle's; the stand-in uses the first.
constexpr u32 kMinusOneField = 0;
}  // namespace


void btlResetWorkArea()
{
    std::memset(g_workArea, 0, sizeof(g_workArea));
    const s32 minusOne = -1;
    std::memcpy(g_workArea + kMinusOneField, &minusOne, sizeof(minusOne));
    standinTrace("btlResetWorkArea");
}

const u8* btlGetWorkArea() { return g_workArea; }
