// The party rebuilds and the texture swap: the docking's short fade and monster 184's empty
// gauge, the dolls' message, music wait, formation, reset actions and party layout, the
// revelation's two messages and monster 211 (or its absence), and the second textures that
// exist being taken behind the fade with music 17.
#include "tests/user/battle/monster_action/boss_form_fixture.h"

namespace macttest {
namespace {

TEST_F(BossFormTest, DockingRebuildsFormation932AndEmptiesMonster184sGauge)
{
    struct Case {
        bool whiteAtOnce;  // the screen is white when the fade-out starts
    } cases[] = {{true}, {false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.whiteAtOnce);
        log.lines.clear();
        boss.fadedOut = c.whiteAtOnce;
        boss.fadedIn = false;
        boss.onReplace = [this] {
            IdMonster& docked = replaceMonster(2, 184);
            docked.actionState = 3;
            docked.gauge = 40 * 4096;
            docked.waitProgress = 4096;
        };
        battle.resourceLoading = true;
        bossActs(0, 183, 79);
        EXPECT_TRUE(log.has("startSE 120"));
        EXPECT_EQ(updatesUntil("fadeOut 5", 3), 0);  // its sounds still load
        EXPECT_FALSE(log.has("wse 120 8 1"));
        battle.resourceLoading = false;
        EXPECT_EQ(updatesUntil("fadeOut 5", 2), 1);
        EXPECT_TRUE(log.has("wse 120 8 1"));
        if (c.whiteAtOnce) {
            EXPECT_TRUE(log.has("formation 932"));  // the same update already looks at the fade
        } else {
            EXPECT_EQ(updatesUntil("formation 932", 2), 0);
            boss.fadedOut = true;
            EXPECT_EQ(updatesUntil("formation 932", 2), 1);
        }
        EXPECT_EQ(playback->request()->actor, nullptr);
        EXPECT_EQ(updatesUntil("fadeIn 5", 2), 1);
        EXPECT_EQ(updatesUntilFinished(2), 0);
        EXPECT_EQ(monster(2).actionState, 3);
        boss.fadedIn = true;
        EXPECT_EQ(updatesUntilFinished(2), 1);
        EXPECT_EQ(monster(2).actionState, 0);
        EXPECT_EQ(monster(2).gauge, 0);
        EXPECT_EQ(monster(2).waitProgress, 0);
    }
}

TEST_F(BossFormTest, DollsFuseAndSeparateOnceTheMusicHasStopped)
{
    struct Case {
        s32 action;
        const char* message;
        const char* sound;
        const char* formation;
        const char* layout;
        const char* music;
    } cases[] = {
        {63, "top 70127", "wse 120 6 1", "formation 929", "layout 1", "music 13"},
        {66, "top 70128", "wse 120 7 1", "formation 928", "layout 0", "music 38"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        log.lines.clear();
        boss.fadedOut = boss.fadedIn = boss.musicStopped = false;
        boss.onReplace = [this] {
            for (s32 slot : {0, 1}) replaceMonster(slot, 140 + slot).actionState = 3;
        };
        bossActs(0, 139, c.action);
        EXPECT_TRUE(log.has(c.message));
        EXPECT_TRUE(log.has("startSE 120"));
        EXPECT_EQ(updatesUntil("hidetop", 70), 60);
        for (const char* line : {"fadeOut 10", c.sound, "stopMusic 10"}) EXPECT_TRUE(log.has(line)) << line;
        boss.fadedOut = true;
        EXPECT_EQ(updatesUntil(c.formation, 3), 0);  // the old music still plays
        boss.musicStopped = true;
        EXPECT_EQ(updatesUntil(c.formation, 2), 1);
        EXPECT_TRUE(log.has(c.layout));
        EXPECT_EQ(monster(0).actionState, 0);
        EXPECT_EQ(monster(1).actionState, 0);
        EXPECT_EQ(playback->request()->actor, nullptr);
        EXPECT_EQ(updatesUntil("fadeIn 10", 3), 2);
        EXPECT_TRUE(log.has(c.music));
        boss.fadedIn = true;
        EXPECT_EQ(updatesUntilFinished(2), 1);
    }
}

// The revelation: message 70174 for 60 frames, then message 70171's wait, its sound, the fade;
// formation 953's monster 211 starts afresh, and the fade-in waits for the music's stop.
TEST_F(BossFormTest, RevealOneselfStartsMonster211Afresh)
{
    boss.onReplace = [this] {
        IdMonster& m = replaceMonster(1, 211);
        m.setCharacterVariable(0, 4);
        m.setCharacterVariable(1, 5);
        m.setBattleFlag(12);
        m.hp = {10, 900};
        m.actionState = 3;
    };
    bossActs(0, 210, 116);
    for (const char* line : {"top 70174", "stopMusic 10", "startSE 115"}) EXPECT_TRUE(log.has(line)) << line;
    EXPECT_EQ(updatesUntil("top 70171", 70), 60);
    EXPECT_EQ(log.count("hidetop"), 1u);
    EXPECT_EQ(updatesUntil("wse 115 3 1", 70), 60);
    EXPECT_EQ(log.count("hidetop"), 2u);
    EXPECT_EQ(updatesUntil("fadeOut 10", 2), 1);
    EXPECT_EQ(updatesUntil("formation 953", 3), 0);
    boss.fadedOut = true;
    EXPECT_EQ(updatesUntil("formation 953", 2), 1);
    IdMonster& m = idMonster(1);
    EXPECT_EQ(m.getCharacterVariable(0), 0);
    EXPECT_EQ(m.getCharacterVariable(1), 0);
    EXPECT_FALSE(m.isBattleFlag(12));
    EXPECT_EQ(m.hp.current, 900);
    EXPECT_EQ(m.actionState, 0);
    EXPECT_EQ(updatesUntil("fadeIn 10", 4), 0);
    boss.musicStopped = true;
    EXPECT_EQ(updatesUntil("fadeIn 10", 2), 1);
    EXPECT_TRUE(log.has("music 45"));
    boss.fadedIn = true;
    EXPECT_EQ(updatesUntilFinished(2), 1);
}

// Without monster 211 in formation 953 the behaviour ends on the rebuild, the screen white.
TEST_F(BossFormTest, RevealOneselfWithoutMonster211EndsFadedOut)
{
    boss.fadedOut = boss.fadedIn = boss.musicStopped = true;
    boss.onReplace = [this] { replaceMonster(0, 212); };
    bossActs(0, 211, 116);
    updatesUntil("fadeOut 10", 200);
    EXPECT_EQ(updatesUntilFinished(2), 1);
    EXPECT_TRUE(log.has("formation 953"));
    EXPECT_FALSE(log.has("fadeIn 10"));
    EXPECT_FALSE(log.has("music 45"));
}

// Every present monster whose second texture file exists takes that texture once the screen
// is white and the music has stopped; music 17 follows.
TEST_F(BossFormTest, BringPersonSwapsTheTexturesThatExist)
{
    struct Monster {
        s32 slot, id, model;
        bool file, present;
    } party[] = {{0, 150, 42, true, true}, {1, 151, 7, false, true}, {2, 152, 123, true, false}, {3, 153, -1, true, true}};
    for (const Monster& p : party) {
        IdMonster& m = replaceMonster(p.slot, p.id);
        m.active = p.present ? 1 : 0;
        if (p.model >= 0) boss.masters[p.id] = {100, 0, p.model};
        char path[64];
        std::snprintf(path, sizeof path, "/OBJ/MONSTER/m%03d_00_01.ntxp.lz", p.model < 0 ? 99 : p.model);
        if (p.file) boss.files[path] = 2048;
    }
    bossActs(0, 150, 88);
    EXPECT_TRUE(log.has("startSE 114"));
    battle.resourceLoading = true;
    EXPECT_EQ(updatesUntil("fadeOut 10", 2), 0);
    battle.resourceLoading = false;
    EXPECT_EQ(updatesUntil("fadeOut 10", 2), 1);
    EXPECT_TRUE(log.has("wse 114 2 1"));
    EXPECT_TRUE(log.has("stopMusic 10"));
    boss.fadedOut = true;
    EXPECT_EQ(updatesUntil("music 17", 3), 0);
    boss.musicStopped = true;
    EXPECT_EQ(updatesUntil("music 17", 2), 1);
    EXPECT_TRUE(log.has("texture 5 m042_00_01"));
    size_t textures = 0;
    for (const auto& line : log.lines) textures += line.rfind("texture", 0) == 0;
    EXPECT_EQ(textures, 1u);
    EXPECT_EQ(updatesUntil("fadeIn 10", 3), 2);
    boss.fadedIn = true;
    EXPECT_EQ(updatesUntilFinished(2), 1);
}

}  // namespace
}  // namespace macttest
