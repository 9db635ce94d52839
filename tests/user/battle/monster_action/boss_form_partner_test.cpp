// The partner record changes and the mist: which partner takes which record (the first
// present, else the second), the guarding mantle's counter, the actor's two motions, and the
// mist's cloud, fade and sound waits.
#include "tests/user/battle/monster_action/boss_form_fixture.h"

namespace macttest {
namespace {

TEST_F(BossFormTest, PartnerTakesItsRecordWhileTheActorPlaysTwoMotions)
{
    struct Case {
        const char* name;
        s32 action;
        s32 slot2, slot3;  // monster ids of slots 2 and 3
        const char* record;
        s32 motion, loopMotion;
    } cases[] = {
        {"fluttering", 87, 189, 198, "record 7 188", 202, 102},
        {"fluttering, second partner", 87, 300, 198, "record 8 224", 202, 102},
        {"guarding mantle", 86, 188, 224, "record 7 189", 203, 101},
        {"guarding mantle, second partner", 86, 301, 224, "record 8 198", 203, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        replaceMonster(2, c.slot2);
        replaceMonster(3, c.slot3);
        bossActs(0, 190, c.action);
        EXPECT_TRUE(log.has(c.record));
        EXPECT_EQ(log.count(c.record), 1u);  // one partner only
        const std::string motion = "motion 25 " + std::to_string(c.motion) + " 0 0";
        EXPECT_FALSE(log.has(motion));
        EXPECT_EQ(updatesUntil(motion, 2), 1);
        EXPECT_EQ(updatesUntilFinished(3), 0);
        models.at(25, c.motion, 12, true);
        EXPECT_EQ(updatesUntilFinished(2), 1);
        EXPECT_TRUE(log.has("motion 25 " + std::to_string(c.loopMotion) + " 1 0"));
        for (const char* never : {"release 7", "release 8", "newModel 7", "newModel 8"}) EXPECT_FALSE(log.has(never));
    }
}

// The guarding mantle steps the actor's counter slot 0 as 0 -> 1 -> 2 -> 1; other values
// stay, and the fluttering leaves it alone.
TEST_F(BossFormTest, GuardMantleStepsCounterSlotZero)
{
    struct Case {
        s32 action;
        s32 before, after;
    } cases[] = {{86, 0, 1}, {86, 1, 2}, {86, 2, 1}, {86, 3, 3}, {86, -1, -1}, {87, 0, 0}, {87, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " from " << c.before);
        monster(0).setCharacterVariable(0, c.before);
        bossActs(0, 190, c.action);
        EXPECT_EQ(monster(0).getCharacterVariable(0), c.after);
    }
}

// The mist: the change raises a cloud (effect 700 at home, 15.0 up) and fades out after more
// than 10 updates; the return fades out at once. Behind the white screen the class changes and
// the fade-in starts at once; the behaviour ends after the second update once faded in and
// the sound is over.
TEST_F(BossFormTest, MistChangesBehindAFadeAndWaitsForItsSound)
{
    struct Case {
        s32 action;
        const char* startLine;
        bool cloud;
        s32 sound;  // group 120
        const char* change;
    } cases[] = {{28, "startSE 120", true, 0, "mist 5"}, {29, "loadSE 120", false, 1, "body 5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        log.lines.clear();
        boss.fadedOut = boss.fadedIn = false;
        bossActs(0, 150, c.action);
        EXPECT_TRUE(log.has(c.startLine));
        EXPECT_EQ(log.has("loadAsync e700.efp"), c.cloud);
        battle.resourceLoading = true;
        EXPECT_EQ(updatesUntil("wse 120 " + std::to_string(c.sound) + " 1", 2), 0);
        battle.resourceLoading = false;
        EXPECT_EQ(updatesUntil("wse 120 " + std::to_string(c.sound) + " 1", 2), 1);
        EXPECT_EQ(log.has("create 700 1"), c.cloud);
        if (c.cloud) {
            ASSERT_EQ(backend.positions.count(0), 1u);
            EXPECT_EQ(backend.positions[0].x, -30 * 4096);
            EXPECT_EQ(backend.positions[0].y, 15 * 4096);
            EXPECT_EQ(backend.positions[0].z, 10 * 4096);
            EXPECT_EQ(updatesUntil("fadeOut 10", 15), 11);
        } else {
            EXPECT_TRUE(log.has("fadeOut 10"));
        }
        EXPECT_EQ(updatesUntil(c.change, 3), 0);
        boss.fadedOut = true;
        EXPECT_EQ(updatesUntil(c.change, 2), 1);
        EXPECT_TRUE(log.has("fadeIn 10"));
        EXPECT_EQ(updatesUntilFinished(4), 0);  // the sound is over, the screen not yet back
        boss.fadedIn = true;
        boss.playing = {120000 + c.sound};
        EXPECT_EQ(updatesUntilFinished(4), 0);
        boss.playing.clear();
        EXPECT_EQ(updatesUntilFinished(2), 1);
        log.lines.clear();
        boss.fadedOut = true;
        bossActs(0, 150, c.action);
        EXPECT_EQ(updatesUntilFinished(20), c.cloud ? 16 : 5);
    }
}

}  // namespace
}  // namespace macttest
