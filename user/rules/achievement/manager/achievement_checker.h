// AchievementChecker: the eighteen checks over the game state, and the check pass that
// records and queues every achievement whose check passes.
#pragma once

#include "platform/base/types.h"
#include "user/rules/achievement/manager/achievement_param.h"

class AchievementResource;
class AchievementReportQueue;

class AchievementChecker {
public:
    using CheckFunction = bool (AchievementChecker::*)(const AchievementParam& record);

    AchievementChecker();

    void setParameters(const AchievementResource* parameters) { m_parameters = parameters; }
    void setQueue(AchievementReportQueue* queue) { m_queue = queue; }

    // The check pass: for every record not yet unlocked at the store whose timing mask is 0
    // or shares a bit with mask, runs its check; a passing record is set pending at 100 in
    // the store and queued.
    void checkAll(u32 mask);
    // The record's check; a type outside 0-17 is reported and fails.
    bool runCheck(const AchievementParam& record);
    // Flag triples (bank, index, expected) at v[start], v[start + 3], ... while i + 3 < end.
    bool testFlagTriples(s32 start, s32 end, const AchievementParam& record) const;

    // The per-pass totals (computed at most once per pass).
    s32 decantTotal();
    s32 monsterKillTotal();
    s32 monsterReferencePercent();
    void resetCaches();

private:
    bool checkFlag(const AchievementParam& r);
    bool checkFlagRange(const AchievementParam& r);
    bool checkHardModeBeat(const AchievementParam& r);
    bool checkBeatCount(const AchievementParam& r);
    bool checkGetItem(const AchievementParam& r);
    bool checkGetDecant(const AchievementParam& r);
    bool checkGetDecantCount(const AchievementParam& r);
    bool checkLearnSummon(const AchievementParam& r);
    bool checkLearnSummonCount(const AchievementParam& r);
    bool checkCompletedMap(const AchievementParam& r);
    bool checkOverPlayerLevel(const AchievementParam& r);
    bool checkMurnel(const AchievementParam& r);
    bool checkMonsterKillCount(const AchievementParam& r);
    bool checkMonsterDictionary(const AchievementParam& r);
    bool checkMonsterPartyKill(const AchievementParam& r);
    bool checkNoCheck(const AchievementParam& r);
    bool checkFiled(const AchievementParam& r);
    bool checkAchievementComp(const AchievementParam& r);

    const AchievementResource* m_parameters = nullptr;
    AchievementReportQueue* m_queue = nullptr;
    CheckFunction m_functions[kAchCheckTypeCount];
    s32 m_decantTotal = -1;
    s32 m_monsterKillTotal = -1;
    s32 m_monsterReferencePercent = -1;
};
