// The bosses' re-forms and record changes: the re-form refills HP and MP from the new record
// (capped, never negative) and clears the conditions, the incubation keeps the actor's HP
// within the new maximum, the record change keeps HP, MP and conditions; the door's choice;
// the steps of the message wait and the fade change; a missing monster skips the change.
#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/battle/monster_action/boss_form_fixture.h"

namespace macttest {
namespace {

constexpr s32 kCondition = 7;

struct FormCase {
    const char* name;
    s32 action;
    s32 actorId;       // the actor (slot 0)
    s32 changedSlot;   // the monster that changes (0: the actor)
    s32 fromId;
    s32 toId;
    s32 hp, maxHp, baseMaxHp, mp;  // after the change (MP current)
    bool refilled;  // a re-form (present again, conditions cleared, no pending model state)
};

TEST_F(BossFormTest, ReformTakesTheRecordsHpWhileRecordChangeKeepsItsOwn)
{
    boss.masters[171] = {2400, 80, 71};
    boss.masters[185] = {1500000, -5, 85};
    boss.masters[100] = {900, 30, 10};
    boss.masters[124] = {90, 7, 24};
    boss.masters[176] = {3000, 60, 76};
    boss.masters[200] = {4000, 70, 20};
    const FormCase cases[] = {
        {"dark elf", 58, 300, 2, 170, 171, 2400, 2400, 2400, 80, true},
        {"professor", 85, 300, 3, 182, 185, 999999, 999999, 999999, 0, true},
        {"incubation keeps HP", 120, 229, 0, 229, 100, 123, 900, 900, 30, true},
        {"incubation caps HP", 120, 231, 0, 231, 124, 90, 90, 90, 7, true},
        {"dressed wind", 61, 300, 4, 175, 176, 123, 500, 450, 4, false},
        {"lost wind, second pair", 62, 300, 1, 226, 200, 123, 500, 450, 4, false},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        boss.fadedOut = boss.fadedIn = boss.musicStopped = true;
        for (s32 slot = 1; slot < 6; ++slot) replaceMonster(slot, 100 + slot);
        replaceMonster(0, c.actorId);
        IdMonster& m = c.changedSlot == 0 ? idMonster(0) : replaceMonster(c.changedSlot, c.fromId);
        CurMaxValue mp{4, 6};
        m.mp = &mp;
        m.hp = {123, 500};
        m.baseMaxHp = 450;
        m.conditions.set(kCondition);
        m.pendingModelState = 1;
        m.actionState = 3;
        act(0, c.action, 0, {});
        ASSERT_GT(updatesUntilFinished(100), 0);
        const std::string id = std::to_string(m.getId());
        EXPECT_EQ(m.monsterId, c.toId);
        EXPECT_EQ(log.count("record " + id + " " + std::to_string(c.toId)), 1u);
        EXPECT_EQ(log.count("release " + id), 1u);
        EXPECT_EQ(log.count("newModel " + id), 1u);
        EXPECT_EQ(m.hp.current, c.hp);
        EXPECT_EQ(m.hp.maximum, c.maxHp);
        EXPECT_EQ(m.baseMaxHp, c.baseMaxHp);
        EXPECT_EQ(mp.current, c.mp);
        EXPECT_EQ(mp.maximum, c.refilled ? c.mp : 6);
        EXPECT_EQ(m.conditions.test(kCondition), !c.refilled);
        EXPECT_EQ(m.pendingModelState, c.refilled ? 0 : 1);
        EXPECT_EQ(m.actionState, 0);  // the action is reset either way
        m.mp = nullptr;
    }
}

// The re-form puts a monster that had left the field back on it.
TEST_F(BossFormTest, ReformMarksTheMonsterPresent)
{
    boss.masters[185] = {700, 10, 85};
    boss.fadedOut = boss.fadedIn = true;
    IdMonster& professor = replaceMonster(3, 182);
    professor.active = 0;
    bossActs(0, 300, 85);
    ASSERT_GT(updatesUntilFinished(20), 0);
    EXPECT_EQ(professor.active, 1);
    EXPECT_EQ(professor.hp.current, 700);
}

// The dark elf, step by step: the message stays 60 frames; then the window closes, its sound
// plays, the music fades out and the screen fades to white; the re-form waits for the white
// screen, the fade-in for the second update after it and for the music to have stopped, and
// music 13 starts with the fade-in.
TEST_F(BossFormTest, DarkElfStepsThroughMessageWhiteScreenAndMusic)
{
    boss.masters[171] = {2400, 80, 71};
    replaceMonster(2, 170);
    bossActs(0, 300, 58);
    EXPECT_TRUE(log.has("top 70014"));
    EXPECT_TRUE(log.has("startSE 120"));
    EXPECT_EQ(updatesUntil("hidetop", 80), 60);
    for (const char* line : {"wse 120 10 1", "stopMusic 10", "fadeOut 10"}) EXPECT_TRUE(log.has(line)) << line;
    EXPECT_EQ(updatesUntil("release 7", 5), 0);
    boss.fadedOut = true;
    EXPECT_EQ(updatesUntil("release 7", 2), 1);
    EXPECT_EQ(updatesUntil("fadeIn 10", 5), 0);
    boss.musicStopped = true;
    EXPECT_EQ(updatesUntil("fadeIn 10", 2), 1);
    EXPECT_TRUE(log.has("music 13"));
    EXPECT_EQ(updatesUntilFinished(3), 0);
    boss.fadedIn = true;
    EXPECT_EQ(updatesUntilFinished(2), 1);
}

// What each fade change waits for before it fades out, and that the fade-in follows on the
// second update after the change.
TEST_F(BossFormTest, FadeChangesStartAfterTheirOwnWait)
{
    enum Wait { kAtStart, kMessage, kLoads };
    struct Case {
        s32 action;
        s32 changed;  // the monster id that changes
        Wait wait;
        const char* sound;
    } cases[] = {
        {129, 117, kMessage, nullptr},
        {85, 182, kLoads, "wse 120 9 1"},
        {61, 175, kLoads, "wse 124 1 1"},
        {62, 176, kLoads, "wse 124 3 1"},
        {120, 232, kAtStart, nullptr},
    };
    for (s32 id : {120, 118, 185, 176, 175, 85}) boss.masters[id] = {10, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        log.lines.clear();
        boss.fadedOut = boss.fadedIn = false;
        const bool actorChanges = c.action == 120;
        replaceMonster(0, actorChanges ? c.changed : 300);
        if (!actorChanges) replaceMonster(2, c.changed);
        const std::string changed = actorChanges ? "release 5" : "release 7";
        act(0, c.action, 0, {});
        switch (c.wait) {
        case kAtStart: EXPECT_TRUE(log.has("fadeOut 10")); break;
        case kMessage: EXPECT_EQ(updatesUntil("fadeOut 10", 80), 60); break;
        case kLoads:
            battle.resourceLoading = true;
            EXPECT_EQ(updatesUntil("fadeOut 10", 3), 0);
            battle.resourceLoading = false;
            EXPECT_EQ(updatesUntil("fadeOut 10", 3), 1);
            break;
        }
        if (c.sound) {
            EXPECT_TRUE(log.has(c.sound));
        }
        EXPECT_EQ(updatesUntil(changed, 3), 0);
        boss.fadedOut = true;
        EXPECT_EQ(updatesUntil(changed, 2), 1);
        EXPECT_EQ(updatesUntil("fadeIn 10", 3), 2);
        boss.fadedIn = true;
        EXPECT_EQ(updatesUntilFinished(2), 1);
    }
}

// The wind starts loading sound group 124 and changes the first pair it finds: monster 175
// (dressed) or 176 (lost) before monster 200 or 226, which change only without the first.
TEST_F(BossFormTest, WindChangesTheFirstPairPresent)
{
    struct Case {
        const char* name;
        s32 action;
        s32 slot2, slot3;  // monster ids of slots 2 and 3
        const char* record;
        const char* sound;
    } cases[] = {
        {"dressed, both pairs", 61, 175, 200, "record 7 176", "wse 124 1 1"},
        {"dressed, second pair", 61, 301, 200, "record 8 226", "wse 124 1 1"},
        {"lost, both pairs", 62, 176, 226, "record 7 175", "wse 124 3 1"},
        {"lost, second pair", 62, 302, 226, "record 8 200", "wse 124 3 1"},
    };
    boss.fadedOut = boss.fadedIn = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        for (s32 slot = 1; slot < 6; ++slot) replaceMonster(slot, 100 + slot);
        replaceMonster(2, c.slot2);
        replaceMonster(3, c.slot3);
        bossActs(0, 300, c.action);
        EXPECT_TRUE(log.has("startSE 124"));
        EXPECT_FALSE(log.has("loadSE 124"));
        ASSERT_GT(updatesUntilFinished(20), 0);
        EXPECT_TRUE(log.has(c.sound));
        EXPECT_EQ(log.count(c.record), 1u);
        size_t records = 0;
        for (const auto& line : log.lines) records += line.rfind("record", 0) == 0;
        EXPECT_EQ(records, 1u);  // one monster only
    }
}

// The door lets in monster 120 when the draw of two gives 0, else monster 118: half each.
TEST_F(BossFormTest, DoorLetsInMonster120Or118WithEvenChance)
{
    boss.masters[120] = {10, 0, 20};
    boss.masters[118] = {20, 0, 18};
    boss.fadedOut = boss.fadedIn = true;
    s32 seen120 = 0;
    constexpr s32 kRuns = 200;
    for (u32 seed = 1; seed <= kRuns; ++seed) {
        SCOPED_TRACE(seed);
        IdMonster& door = replaceMonster(1, 117);
        RandomSeed(seed);
        const s32 expected = ds::rand16(2) == 0 ? 120 : 118;
        RandomSeed(seed);
        bossActs(0, 300, 129);
        ASSERT_GT(updatesUntilFinished(80), 0);
        EXPECT_EQ(door.monsterId, expected);
        seen120 += door.monsterId == 120;
    }
    EXPECT_GT(seen120, kRuns * 2 / 5);
    EXPECT_LT(seen120, kRuns * 3 / 5);
}

// A fixed monster that is not in the party, or an actor without a next form, changes nothing;
// the fades still run out and in.
TEST_F(BossFormTest, MissingMonsterSkipsTheChange)
{
    struct Case {
        s32 action;
        s32 actorId;
    } cases[] = {{129, 300}, {58, 300}, {85, 300}, {61, 300}, {62, 300}, {120, 227}, {120, 234}};
    boss.fadedOut = boss.fadedIn = boss.musicStopped = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        log.lines.clear();
        bossActs(0, c.actorId, c.action);
        ASSERT_GT(updatesUntilFinished(100), 0);
        EXPECT_TRUE(log.has("fadeIn 10"));
        for (const auto& line : log.lines) {
            EXPECT_NE(line.rfind("release", 0), 0u) << line;
            EXPECT_NE(line.rfind("record", 0), 0u) << line;
        }
        EXPECT_EQ(idMonster(0).monsterId, c.actorId);
    }
}

}  // namespace
}  // namespace macttest
