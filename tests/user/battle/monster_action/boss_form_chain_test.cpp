// The chain of four bosses: each link's newcomer, place and facing, battle flag 12 for all but
// the last, the water-form class's body effect, the forgetting of the old monsters; a first
// monster outside the chain, or none, ends the behaviour at once with the screen white.
#include "tests/user/battle/monster_action/boss_form_fixture.h"

namespace macttest {
namespace {

constexpr Fixed32 kUnit = 4096;

TEST_F(BossFormTest, ChainReplacesTheFirstPresentMonsterWithTheNextLink)
{
    struct Case {
        s32 first, next;
        s32 z, facing;  // whole units and degrees
        bool flag12, bodyEffect;
    } cases[] = {
        {197, 199, -25, 30, true, false}, {199, 200, 20, 30, true, true}, {225, 200, 20, 30, true, true},
        {200, 198, 18, 40, false, false}, {226, 198, 18, 40, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        log.lines.clear();
        boss.fadedOut = boss.fadedIn = false;
        replaceMonster(0, 300).active = 0;  // the first slot holds nobody present
        replaceMonster(1, c.first);
        boss.onAdd = [this](const btl::MonsterPlacement& p) {
            IdMonster& n = replaceMonster(0, p.monsterId);
            n.setCharacterVariable(0, 7);
            n.setCharacterVariable(1, 8);
        };
        act(1, 102, 3024, {});
        EXPECT_TRUE(log.has("startSE 114"));
        boss.seLoading = true;
        EXPECT_EQ(updatesUntil("fadeOut 10", 2), 0);
        boss.seLoading = false;
        EXPECT_EQ(updatesUntil("fadeOut 10", 2), 1);
        EXPECT_EQ(log.count("wse 114 3 1"), 1u);
        EXPECT_EQ(updatesUntil("release 6", 2), 0);
        boss.fadedOut = true;
        EXPECT_EQ(updatesUntil("release 6", 2), 1);
        EXPECT_TRUE(log.has("forget"));
        EXPECT_TRUE(log.has("add " + std::to_string(c.next) + " 0 " + std::to_string(-12 * kUnit) + " 0 " +
                            std::to_string(c.z * kUnit) + " " + std::to_string(c.facing * kUnit)));
        EXPECT_EQ(log.has("noBodyEffect 6"), c.bodyEffect);
        EXPECT_EQ(idMonster(0).monsterId, c.next);
        EXPECT_EQ(monster(0).isBattleFlag(12), c.flag12);
        EXPECT_EQ(monster(0).getCharacterVariable(0), 0);
        EXPECT_EQ(monster(0).getCharacterVariable(1), 0);
        EXPECT_TRUE(log.has("drop 5"));
        EXPECT_TRUE(log.has("status 5"));
        EXPECT_TRUE(log.has("loadSE 114"));
        EXPECT_EQ(log.count("wse 114 3 1"), 2u);
        EXPECT_EQ(playback->request()->actor, nullptr);
        EXPECT_EQ(updatesUntil("fadeIn 10", 3), 2);
        boss.fadedIn = true;
        EXPECT_EQ(updatesUntilFinished(2), 1);
    }
}

// With every slot taken nobody joins, and the behaviour goes on to its fade-in.
TEST_F(BossFormTest, ChainWithoutAFreeSlotGoesOn)
{
    boss.fadedOut = boss.fadedIn = true;
    boss.slotFree = false;
    bossActs(0, 197, 102);
    EXPECT_EQ(updatesUntilFinished(10), 5);
    EXPECT_TRUE(log.has("add 199 0 " + std::to_string(-12 * kUnit) + " 0 " + std::to_string(-25 * kUnit) + " " +
                        std::to_string(30 * kUnit)));
    EXPECT_FALSE(log.has("drop 5"));
    EXPECT_TRUE(log.has("fadeIn 10"));
}

TEST_F(BossFormTest, ChainEndsAtOnceOutsideTheChain)
{
    struct Case {
        const char* name;
        s32 firstId;
        bool anyPresent;
    } cases[] = {{"monster 198 ends the chain", 198, true}, {"another monster", 150, true}, {"nobody present", 197, false}};
    boss.fadedOut = boss.fadedIn = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.lines.clear();
        for (s32 slot = 0; slot < 6; ++slot) replaceMonster(slot, c.firstId).active = c.anyPresent ? 1 : 0;
        bossActs(0, c.firstId, 102);
        EXPECT_EQ(updatesUntilFinished(5), 2);  // the fade-out, then the white screen
        EXPECT_TRUE(log.has("fadeOut 10"));
        EXPECT_FALSE(log.has("fadeIn 10"));
        EXPECT_FALSE(log.has("forget"));
        for (const auto& line : log.lines) EXPECT_NE(line.rfind("add", 0), 0u) << line;
    }
}

}  // namespace
}  // namespace macttest
