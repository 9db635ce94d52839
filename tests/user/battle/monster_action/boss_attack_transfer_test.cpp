// The transfer presentation: the targets' HP as the giver's MP share of their own maximum
// (none for a giver without MP, and a target whose gift is 0 HP is left as it was), on the
// 10th update after the message, and the giver's MP spent once the effect and its sound are
// over.
#include "tests/user/battle/monster_action/boss_attack_fixture.h"

namespace macttest {
namespace {

using btl::TransferPerformance;

TEST(TransferShare, HpFromTheGiversMpShare)
{
    struct Case {
        s32 mp, mpMax, hpMax, hp;
    } cases[] = {
        {50, 100, 1000, 500},  // a half
        {1, 3, 999, 332},      // 1365/4096 of 999 = 332.9, rounded toward zero
        {7, 0, 800, 0},        // no MP maximum: no share
        {90, 90, 700, 700},    // all of it
        {120, 100, 600, 600},  // above the maximum: clamped
        {-5, 100, 400, 0},     // below 0: clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mp << "/" << c.mpMax);
        EXPECT_EQ(TransferPerformance::hpFromShare(c.hpMax, TransferPerformance::mpShare(c.mp, c.mpMax)), c.hp);
    }
    EXPECT_EQ(TransferPerformance::mpShare(1, 3), 1365);
}

class TransferTest : public BossAttackTest {
protected:
    void SetUp() override
    {
        BossAttackTest::SetUp();
        giverMp = {30, 120};
        player(0).mp = &giverMp;
        action.init();
        action.targets[0] = 1;
        action.targets[1] = 6;
        player(1).hp = {0, 800};
        player(1).conditions.set(9);
        player(1).setBattleFlag(48);
        idMonster(1).hp = {10, 2000};
    }
    TransferPerformance& transfer() { return bosses->transfer; }

    CurMaxValue giverMp{};
    btl::BattleAction action;
};

TEST_F(TransferTest, TargetsRiseOnTheTenthUpdateAndTheGiverSpendsItsMp)
{
    EXPECT_TRUE(transfer().start(*playback, player(0), action));
    EXPECT_TRUE(log.has("top 3070"));
    EXPECT_TRUE(log.has("loadAsync e296.efp"));
    EXPECT_TRUE(log.has("startSE 140"));
    s32 n = 0;
    while (!log.has("hidetop") && n < 60) {
        ASSERT_FALSE(transfer().update(*playback));
        ++n;
    }
    EXPECT_EQ(n, 40);
    EXPECT_TRUE(log.has("create 296 1"));
    EXPECT_TRUE(log.has("wse 140 3 1"));
    world.playing.insert(140 * 1000 + 3);
    for (s32 k = 1; k <= 9; ++k) ASSERT_FALSE(transfer().update(*playback)) << k;
    EXPECT_EQ(player(1).hp.current, 0);
    EXPECT_FALSE(transfer().update(*playback));  // the 10th: a quarter of each maximum
    EXPECT_EQ(player(1).hp.current, 200);
    EXPECT_FALSE(player(1).conditions.test(9));
    EXPECT_FALSE(player(1).isBattleFlag(48));
    EXPECT_EQ(idMonster(1).hp.current, 500);
    EXPECT_TRUE(log.has("idle 1 5"));
    EXPECT_TRUE(log.has("hp 1"));
    EXPECT_TRUE(log.has("check33 1"));
    EXPECT_FALSE(log.has("check33 6"));  // a monster has no such test
    EXPECT_EQ(giverMp.current, 30);

    endEffect(296, 1);
    EXPECT_FALSE(transfer().update(*playback));  // the sound still plays
    world.playing.clear();
    EXPECT_TRUE(transfer().update(*playback));
    EXPECT_EQ(giverMp.current, 0);
    EXPECT_TRUE(log.has("mp 0"));
    EXPECT_TRUE(log.has("releaseSE"));
    EXPECT_EQ(log.count("unload 0"), 1u);
}

// An effect that cannot be made still leaves the targets raised before the end.
TEST_F(TransferTest, GiftIsMadeWithoutItsEffect)
{
    backend.failCreates = 1;
    transfer().start(*playback, player(0), action);
    s32 n = 1;
    while (!transfer().update(*playback) && n < 80) ++n;
    EXPECT_EQ(n, 40 + 10);
    EXPECT_EQ(player(1).hp.current, 200);
    EXPECT_EQ(giverMp.current, 0);
}

// A gift that comes to 0 HP leaves its target as it was: still fallen, still gone, its HP
// kept; a target whose gift is above 0 still rises. The giver's MP is spent all the same.
TEST_F(TransferTest, GiftOfNoHpLeavesTheTargetAsItWas)
{
    struct Case {
        const char* name;
        CurMaxValue mp;
        s32 monsterHp;  // the monster target's HP after the gift (maximum 2000)
    } cases[] = {
        {"no MP maximum", {0, 0}, 10},
        {"no MP left", {0, 120}, 10},
        {"a share too small for a maximum of 100", {1, 120}, 16},  // 34/4096 of 2000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        giverMp = c.mp;
        player(1).hp = {300, 100};
        player(1).conditions.set(9);
        player(1).setBattleFlag(48);
        idMonster(1).hp = {10, 2000};
        log.lines.clear();
        backend.failCreates = 1;  // no effect to wait for
        transfer().start(*playback, player(0), action);
        s32 n = 1;
        while (!transfer().update(*playback) && n < 80) ++n;
        EXPECT_EQ(n, 40 + 10);
        EXPECT_EQ(player(1).hp.current, 300);
        EXPECT_TRUE(player(1).conditions.test(9));
        EXPECT_TRUE(player(1).isBattleFlag(48));
        EXPECT_FALSE(log.has("hp 1"));
        EXPECT_FALSE(log.has("check33 1"));
        EXPECT_EQ(idMonster(1).hp.current, c.monsterHp);
        EXPECT_EQ(giverMp.current, 0);
    }
}

// The effect stands where the position record of the transfer (70) puts it for the battle's
// layout and the first side.
TEST_F(TransferTest, EffectStandsAtThePositionRecordOfTheFirstSide)
{
    battle.battleLayout = 2;
    records.positions[70 * 100 + 2 * 10 + 0] = {{3 * 4096, 4 * 4096, 5 * 4096}, 0};
    records.positions[70 * 100 + 2 * 10 + 1] = {{-7 * 4096, -8 * 4096, -9 * 4096}, 0};
    records.positions[70 * 100 + 0 * 10 + 0] = {{11 * 4096, 12 * 4096, 13 * 4096}, 0};
    transfer().start(*playback, player(0), action);
    for (s32 n = 0; n < 40; ++n) transfer().update(*playback);
    const s32 h = handleOf(296, 1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(backend.positions[h].x, 3 * 4096);
    EXPECT_EQ(backend.positions[h].y, 4 * 4096);
    EXPECT_EQ(backend.positions[h].z, 5 * 4096);
}

}  // namespace
}  // namespace macttest
