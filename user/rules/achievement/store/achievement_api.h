// The achievement store's free functions. Each creates the store when it does not exist
// yet. Identifiers are NUL-terminated texts of at most 255 characters; percents are 0-100.
#pragma once

#include "platform/base/types.h"
#include "user/rules/achievement/store/achievement_store.h"

void achCreateStore();
// The pending record of id gets the percent (a new one is appended); the file is saved.
void achSetPercent(const char* id, f32 percent);
// Adds to the progress kept under this id pointer and reports the achievement; false for a
// null id or an achievement already at 100.
bool achAddPercent(const char* id, f32 percent);
void achRemovePending(const char* id);
// Reports every pending achievement not yet reported in this run.
void achResendPending();
s32 achGetPendingCount();
// Frees the list given, then a new list of one 512-byte string per pending id (null and 0
// when there is none). Release with achFreeIdList.
void achListPending(char*** list, s32* count);
// The same over the listing map, which stays empty: null and 0.
void achListAchievements(char*** list, s32* count);
void achFreeIdList(char*** list, s32 count);
// 100 when the store's service holds the achievement unlocked, else 0.
f32 achGetPercent(const char* id);
void achReset();
// kind 0-4 (others are ignored); the store keeps the callbacks and calls none of them.
void achSetCallback(u32 kind, AchievementCallback callback, void* context);

inline constexpr u32 kAchievementListStringBytes = 512;
