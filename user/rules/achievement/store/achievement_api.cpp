/*
 * Puts plain functions in front of the one AchievementStore. The two list calls share a pattern:
 * they free the caller's previous list, then let makeList copy the ids into new blocks. The caller
 * owns those copies, so later changes to the store do not touch them.
 */
#include "user/rules/achievement/store/achievement_api.h"

#include <cstring>

#include "platform/port/alloc.h"
#include "platform/store/achievement_port.h"

namespace {

AchievementStore& store() { return AchievementStore::instance(); }

// A list of one 512-byte string per id; null and 0 for none.
void makeList(char*** list, s32* count, s32 n, const char* (*idAt)(s32))
{
    *count = 0;
    if (n <= 0) return;
    char** out = static_cast<char**>(OS_Alloc(static_cast<u32>(sizeof(char*) * static_cast<u32>(n))));
    if (!out) return;
    for (s32 i = 0; i < n; ++i) {
        // A failed string allocation leaves a null entry while the count stays n, so readers must
        // check the entries.
        out[i] = static_cast<char*>(OS_Alloc(kAchievementListStringBytes));
        if (out[i]) std::strncpy(out[i], idAt(i), kAchievementListStringBytes - 1);
    }
    *list = out;
    *count = n;
}

}  // namespace

void achCreateStore() { store(); }

void achSetPercent(const char* id, f32 percent) { store().setPercent(id, percent); }

bool achAddPercent(const char* id, f32 percent) { return store().addPercent(id, percent); }

void achRemovePending(const char* id) { store().removePending(id); }

void achResendPending() { store().resendPending(); }

s32 achGetPendingCount() { return store().pendingCount(); }

void achFreeIdList(char*** list, s32 count)
{
    if (!list || !*list) return;
    for (s32 i = 0; i < count; ++i) OS_Free((*list)[i]);
    OS_Free(*list);
    *list = nullptr;
}

void achListPending(char*** list, s32* count)
{
    if (!list || !count) return;
    // The old count decides how many strings are freed, so list and count must come in as the last
    // call left them; a null *list skips the freeing.
    achFreeIdList(list, *count);
    // idAt is a plain function pointer, so the lambda cannot capture and goes through store()
    // instead.
    makeList(list, count, store().pendingCount(), [](s32 i) -> const char* { return store().pending(i).id; });
}

void achListAchievements(char*** list, s32* count)
{
    if (!list || !count) return;
    achFreeIdList(list, *count);
    const s32 n = static_cast<s32>(store().listing().size());
    makeList(list, count, n, [](s32 i) { return store().listing()[static_cast<std::size_t>(i)].c_str(); });
}

f32 achGetPercent(const char* id)
{
    store();
    return OS_GetAchievementPercent(id);
}

void achReset() { store().reset(); }

void achSetCallback(u32 kind, AchievementCallback callback, void* context)
{
    store().setCallback(kind, callback, context);
}
