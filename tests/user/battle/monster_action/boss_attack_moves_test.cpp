// The bosses' moves: the legs shed by HP share (and the rearrangement past the boss's eight
// slots), the approach's 26 steps and the warp that ends exactly at home.
#include <cstdlib>

#include "tests/user/battle/monster_action/boss_attack_fixture.h"

namespace macttest {
namespace {

using btl::BossAttackBehaviors;
using btl::MABBrumholdLegErase;

constexpr Fixed32 kUnit = 4096;

class LegEraseTest : public BossAttackTest {
protected:
    // `present` legs (models 40, 41, ...) stand at height 3.0; every layout record is known.
    void giveLegs(s32 present)
    {
        effects.destroyAll();  // the dust of an earlier case
        for (s32 i = 0; i < 8; ++i) world.legs[static_cast<size_t>(i)] = i < present ? 40 + i : -1;
        for (s32 i = 0; i < present; ++i) world.modelPositions[40 + i] = {i * kUnit, 3 * kUnit, 0};
        for (s32 n = 1; n <= 8; ++n) {
            for (s32 i = 0; i < n; ++i) {
                btl::LegLayout l;
                l.legs = static_cast<u8>(n);
                l.leg = static_cast<u8>(i);
                l.offset = {n * 1000 + i, 7 * i + 1, -(n * 100 + i)};
                l.rotation = {i, n * 16, 2 * i};
                world.layouts[n * 100 + i] = l;
            }
        }
    }
    void erase(s32 hp, s32 maxHp)
    {
        idMonster(0).hp = {hp, maxHp};
        act(0, BossAttackBehaviors::kLegErase, 3000, {});
    }
    s32 legs() const
    {
        s32 n = 0;
        for (s32 leg : world.legs) n += leg >= 0 ? 1 : 0;
        return n;
    }
};

// n = HP × 10 / maximum − 1, at least 1: one leg below 30 %, then one more per 10 %; the
// boss has eight slots, so from 90 % on every leg stays.
TEST_F(LegEraseTest, LegsKeptByHpShare)
{
    struct Case {
        s32 hp;
        s32 kept;
    } cases[] = {{0, 1}, {299, 1}, {300, 2}, {399, 2}, {400, 3}, {550, 4}, {899, 7}, {900, 8}, {1000, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp);
        log.lines.clear();
        giveLegs(8);
        erase(c.hp, 1000);
        EXPECT_GT(updatesUntilFinished(100), 0);
        EXPECT_EQ(legs(), c.kept);
        // The legs that stay take the layout of their count.
        for (s32 i = 0; i < c.kept; ++i) {
            EXPECT_EQ(world.modelRotations[40 + i].y, c.kept * 16) << i;
            EXPECT_EQ(world.modelPositions[40 + i].x, idMonster(0).home.x + c.kept * 1000 + i) << i;
        }
    }
}

// The steps: the legs from n fade by 7 per update (100, 93, ... 2, 0) and are released;
// the rest sink 0.5 × the counted frame on each of 30 updates, turn with a burst of dust,
// and rise over 30 updates into their new places.
TEST_F(LegEraseTest, FadeSinkTurnAndRise)
{
    giveLegs(4);
    erase(400, 1000);  // three legs stay: leg 3 fades
    EXPECT_TRUE(log.has("loadSE 120"));
    EXPECT_TRUE(log.has("loadAsync e710.efp"));
    for (s32 k = 1; k <= 14; ++k) {
        playback->update();
        ASSERT_EQ(world.alphas[43], 100 - 7 * k) << k;
    }
    EXPECT_FALSE(log.has("releaseLegs 5 3"));
    playback->update();  // update 15: 2 − 7 is below 0
    EXPECT_EQ(world.alphas[43], 0);
    EXPECT_TRUE(log.has("releaseLegs 5 3"));
    EXPECT_EQ(world.alphas.count(40), 0u);  // the legs that stay keep their alpha

    const FixedVec3 home = idMonster(0).home;
    Fixed32 y = 3 * kUnit;
    for (s32 f = 1; f <= 30; ++f) {
        playback->update();
        y -= f * 2048;
        ASSERT_EQ(world.modelPositions[41].y, y) << f;
    }
    EXPECT_TRUE(log.has("wse 120 2 1"));
    EXPECT_EQ(world.modelRotations[41].y, 3 * 16);
    EXPECT_EQ(world.modelRotations[41].z, 2);
    EXPECT_EQ(log.count("create 710 1"), 3u);
    EXPECT_EQ(backend.positions[handleOf(710, 1)].x, home.x + 3000);

    for (s32 f = 29; f >= 1; --f) {
        playback->update();
        ASSERT_EQ(world.modelPositions[42].y, home.y + 15 - f * 2048) << f;
        ASSERT_FALSE(playback->isFinished());
    }
    playback->update();  // update 75: at the new place
    EXPECT_EQ(world.modelPositions[42].x, home.x + 3002);
    EXPECT_EQ(world.modelPositions[42].y, home.y + 15);
    EXPECT_EQ(world.modelPositions[42].z, home.z - 302);
    EXPECT_TRUE(playback->isFinished());
}

// The turn waits for the loads once its 30 frames are counted; the legs sink on meanwhile.
TEST_F(LegEraseTest, TurnWaitsForLoads)
{
    giveLegs(2);
    erase(1000, 1000);
    EXPECT_EQ(updatesUntil("releaseLegs 5 2", 20), 1);
    battle.resourceLoading = true;
    for (s32 f = 1; f <= 32; ++f) playback->update();
    EXPECT_FALSE(log.has("wse 120 2 1"));
    battle.resourceLoading = false;
    EXPECT_EQ(updatesUntil("wse 120 2 1", 2), 1);
    EXPECT_EQ(updatesUntilFinished(40), 33);  // it rises from the 33 frames counted
}

// Past the legs there are (all eight at 90 % and above, or fewer after a heal) no leg
// vanishes: the fade is over at once and the legs there take the layout of their count.
TEST_F(LegEraseTest, ShareAboveTheLegsThereRearrangesThem)
{
    struct Case {
        s32 present;
        s32 hp;
    } cases[] = {{8, 950}, {8, 1000}, {3, 1000}, {3, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.present << " legs at HP " << c.hp);
        log.lines.clear();
        world.alphas.clear();
        giveLegs(c.present);
        erase(c.hp, 1000);
        EXPECT_EQ(updatesUntil("releaseLegs 5 " + std::to_string(c.present), 2), 1);
        EXPECT_TRUE(world.alphas.empty());
        EXPECT_EQ(updatesUntilFinished(80), 60);
        EXPECT_EQ(legs(), c.present);
        EXPECT_EQ(world.modelRotations[40 + c.present - 1].y, c.present * 16);
    }
}

// ---- the approach and the warp

TEST_F(BossAttackTest, ApproachMovesHomeBy10660)
{
    IdMonster& m = idMonster(0);
    m.home = {-30 * kUnit, 0, 10 * kUnit};
    act(0, BossAttackBehaviors::kApproach, 3019, {});
    EXPECT_TRUE(log.has("loadSE 123"));
    playback->update();
    EXPECT_TRUE(log.has("wse 123 1 1"));
    EXPECT_TRUE(log.has("shake 25 4096 4096"));
    const s32 dust = handleOf(725, 1);
    ASSERT_GE(dust, 0);
    EXPECT_EQ(backend.positions[dust].x, -17 * kUnit);
    EXPECT_EQ(backend.positions[dust].y, kUnit);
    EXPECT_EQ(backend.positions[dust].z, 0);
    for (s32 step = 1; step <= 26; ++step) {
        playback->update();
        ASSERT_EQ(m.home.x, -30 * kUnit + 410 * step) << step;
        ASSERT_EQ(m.position.x, m.home.x);
        ASSERT_FALSE(playback->isFinished());
    }
    playback->update();
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(m.home.x, -30 * kUnit + 10660);
    EXPECT_EQ(m.home.z, 10 * kUnit);
}

TEST_F(BossAttackTest, WarpJittersWithinOneUnitAndEndsAtHome)
{
    IdMonster& m = idMonster(0);
    m.home = {-7 * kUnit, 2 * kUnit, 9 * kUnit};
    act(0, BossAttackBehaviors::kWarpOfDimension, 3030, {});
    EXPECT_TRUE(log.has("startSE 115"));
    playback->update();
    EXPECT_TRUE(log.has("wse 115 2 1"));
    for (s32 k = 1; k <= 26; ++k) {
        playback->update();
        ASSERT_LE(std::abs(m.position.x - m.home.x), kUnit);
        ASSERT_LE(std::abs(m.position.y - m.home.y), kUnit);
        ASSERT_LE(std::abs(m.position.z - m.home.z), kUnit);
        ASSERT_FALSE(playback->isFinished());
    }
    playback->update();
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(m.position.x, -7 * kUnit);
    EXPECT_EQ(m.position.y, 2 * kUnit);
    EXPECT_EQ(m.position.z, 9 * kUnit);
    EXPECT_EQ(m.home.x, -7 * kUnit);  // the home position itself never moves
}

TEST(WarpJitter, OffsetOfADraw)
{
    struct Case {
        u32 draw;
        Fixed32 offset;
    } cases[] = {{0, 4096}, {1, 4094}, {2048, 0}, {4095, -4094}};
    for (const Case& c : cases) EXPECT_EQ(btl::MABWarpOfDimension::jitter(c.draw), c.offset) << c.draw;
}

// The turn's dust bursts on the ground beside the monster, however high its home stands.
TEST_F(LegEraseTest, DustBurstsOnTheGround)
{
    giveLegs(2);
    idMonster(0).home = {-4 * kUnit, 6 * kUnit, 9 * kUnit};
    erase(300, 1000);  // both legs stay
    ASSERT_GT(updatesUntil("create 710 1", 40), 0);
    const s32 h = handleOf(710, 1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(backend.positions[h].x, -4 * kUnit + 2000);
    EXPECT_EQ(backend.positions[h].y, 0);
    EXPECT_EQ(backend.positions[h].z, 9 * kUnit - 200);
}

}  // namespace
}  // namespace macttest
