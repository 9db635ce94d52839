// achievement_param.bbd: the file check and every record's check over a fixed game state.
// Values are arbitrary, so flag numbers, ids, characters and list ends are all outside
// input; the checks must stay within the flag banks, the party and the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "user/rules/achievement/manager/achievement_checker.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/state/flags/flag_manager.h"
#include "user/character/monster/book/mr_data.h"
#include "user/state/map/current_map.h"

namespace {

u8 g_reference[2 * kMonsterReferenceEntrySize] = {1, 0};
MonsterReferenceList g_list{g_reference, 2};

void setUpOnce()
{
    static bool done = false;
    if (done) return;
    done = true;
    gpGetGameParameter()->initialize();
    evt::FlagManager::clearAll();
    for (s32 i = 0; i < 1000; i += 3) evt::FlagManager::set(0, i);
    wdSetCurrentMapName("t02_05");
    g_reference[kMonsterReferenceEntrySize] = 7;
    mrSetList(&g_list);
}

// Type 5 lists of more than 39 ids stop the program by design.
bool decantListTooLong(const AchievementParam& r)
{
    if (r.type != kAchCheckGetDecant) return false;
    u32 n = 0;
    while (n < kAchievementParamValues && r.v[n] >= 0) ++n;
    return n > kDecantCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    setUpOnce();
    const AchievementParamCheck check = achCheckParamFile(data, size);
    if (check.count != size / kAchievementParamBytes || check.trailingBytes != size % kAchievementParamBytes) std::abort();
    if (check.unterminated >= 0) {
        if (std::memchr(data + check.unterminated * kAchievementParamBytes, 0, kAchievementParamIdBytes)) std::abort();
        return 0;
    }
    std::vector<AchievementParam> records(check.count);
    if (check.count) std::memcpy(records.data(), data, check.count * sizeof(AchievementParam));
    AchievementChecker checker;
    for (const AchievementParam& r : records) {
        if (decantListTooLong(r) || r.type == kAchCheckAchievementComp) continue;
        checker.runCheck(r);
        checker.testFlagTriples(0, kAchievementParamValues, r);
    }
    return 0;
}
