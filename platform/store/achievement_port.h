// Achievement reporting of the platform, used by the game's achievement store.
#pragma once

#include "platform/base/types.h"

// When the store client runs: unlocks the achievement and stores the states.
void OS_ReportAchievement(const char* id);
// 100.0 when the store holds the achievement as achieved, else 0.0 (also when not started).
f32 OS_GetAchievementPercent(const char* id);
