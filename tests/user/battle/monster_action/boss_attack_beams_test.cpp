// The bosses' attacks: the single beam (aimed from the hand at the target's chest, ending only
// after both the motion and the beam), the wave, the blast's light flicker, the gas and the
// barrier's new weak element.
#include "tests/user/battle/monster_action/boss_attack_fixture.h"
#include "user/battle/playback/playback_flags.h"

namespace macttest {
namespace {

using btl::BossAttackBehaviors;
namespace play = btl::play;

constexpr Fixed32 kUnit = 4096;

// Name (update 1), 24 frames of it (updates 2..25), then the attack motion.
TEST_F(BossAttackTest, SingleBeamEndsAfterTheMotionAndTheBeam)
{
    keep(1, 1);
    const s32 model = modelOf(0);
    jointModels.joints[std::to_string(model) + "R_te"] = {-20 * kUnit, 5 * kUnit, 6 * kUnit};
    jointModels.joints["0mune"] = {10 * kUnit, 2 * kUnit, 6 * kUnit};
    player(0).results[0].amount = 120;
    act(0, BossAttackBehaviors::kLazorSingle, 3036, {0});
    playback->addFlags(play::kFlicker2);
    EXPECT_TRUE(log.has("startSE 100"));
    EXPECT_TRUE(log.has("startSE 136"));
    EXPECT_TRUE(log.has("loadAsync e286.efp"));

    playback->update();
    EXPECT_TRUE(log.has("create 286 1"));
    EXPECT_TRUE(log.has("top 63036"));
    EXPECT_TRUE(log.has("wse 100 0 1"));
    EXPECT_TRUE(log.has("loadAsync e740.efp"));
    EXPECT_EQ(updatesUntil("motion 25 201 0 3", 30), 24);
    EXPECT_TRUE(log.has("hidetop"));

    jointModels.at(model, 201, 7);
    playback->update();
    EXPECT_FALSE(log.has("create 740 1"));
    jointModels.at(model, 201, 8);
    playback->update();
    EXPECT_EQ(log.count("create 740 1"), 1u);
    EXPECT_TRUE(log.has("wse 136 6 1"));
    const s32 beam = handleOf(740, 1);
    EXPECT_EQ(backend.positions[beam].x, -20 * kUnit);
    EXPECT_EQ(backend.positions[beam].y, 5 * kUnit);
    // Facing: atan2(beam x − chest x, beam z − chest z) = atan2(−30, 0): angle 0xC000, whose
    // sine is −1 and cosine 0.
    ASSERT_EQ(backend.rotations.count(beam), 1u);
    EXPECT_EQ(backend.rotations[beam].m[0][0], 0);
    EXPECT_EQ(backend.rotations[beam].m[0][2], 4096);

    playback->update();  // the frame stays 8: no second beam
    EXPECT_EQ(log.count("create 740 1"), 1u);
    jointModels.at(model, 201, 30, true);
    playback->update();
    EXPECT_TRUE(log.has("toIdle 5 3"));
    EXPECT_FALSE(log.has("create 740 2"));  // the beam still runs
    EXPECT_FALSE(playback->isFinished());

    endEffect(740, 1);
    playback->update();
    EXPECT_TRUE(log.has("create 740 2"));
    EXPECT_EQ(backend.positions[handleOf(740, 2)].x, 10 * kUnit);
    EXPECT_EQ(player(0).hp.current, 880);
    EXPECT_EQ(playback->stateWord() & play::kFlicker2, 0u);
    EXPECT_TRUE(playback->isFinished());
}

// Past its 24 frames the name stays until nothing is loading; the attack motion then starts.
TEST_F(BossAttackTest, SingleBeamNameWaitsForTheLoads)
{
    keep(1, 1);
    act(0, BossAttackBehaviors::kLazorSingle, 3036, {0});
    playback->update();
    ASSERT_TRUE(log.has("top 63036"));
    battle.loaderBusy = true;
    EXPECT_EQ(updatesUntil("motion 25 201 0 3", 40), 0);
    EXPECT_FALSE(log.has("hidetop"));
    battle.loaderBusy = false;
    EXPECT_EQ(updatesUntil("motion 25 201 0 3", 2), 1);
    EXPECT_TRUE(log.has("hidetop"));
}

// The beam ends only when the motion is over as well: ended beam first, then the motion.
TEST_F(BossAttackTest, SingleBeamWaitsForTheMotionAfterTheBeam)
{
    keep(1, 1);
    const s32 model = modelOf(0);
    act(0, BossAttackBehaviors::kLazorSingle, 3036, {0});
    EXPECT_EQ(updatesUntil("motion 25 201 0 3", 30), 25);
    jointModels.at(model, 201, 9);  // a frame past 8 places the beam too
    playback->update();
    EXPECT_EQ(log.count("create 740 1"), 1u);
    endEffect(740, 1);
    playback->update();
    EXPECT_FALSE(log.has("create 740 2"));
    EXPECT_FALSE(playback->isFinished());
    jointModels.at(model, 201, 30, true);
    playback->update();
    EXPECT_TRUE(log.has("create 740 2"));
    EXPECT_TRUE(playback->isFinished());
}

TEST_F(BossAttackTest, WaveFollowsTheChargeMotion)
{
    keep(2, 1);
    const s32 model = modelOf(0);
    records.positions[3037 * 100 + 0 * 10 + 0] = {{1, 2, 3}, 0};
    act(0, BossAttackBehaviors::kLazorAll, 3037, {0, 1});
    EXPECT_EQ(updatesUntil("motion 25 202 0 3", 30), 25);
    EXPECT_TRUE(log.has("top 63037"));
    EXPECT_TRUE(log.has("create 740 3"));
    EXPECT_TRUE(log.has("wse 136 7 1"));
    EXPECT_EQ(backend.positions[handleOf(740, 3)].x, idMonster(0).home.x);
    playback->update();
    EXPECT_FALSE(log.has("create 740 4"));
    jointModels.at(model, 202, 40, true);
    playback->update();
    EXPECT_TRUE(log.has("toIdle 5 3"));
    EXPECT_TRUE(log.has("create 740 4"));
    EXPECT_FALSE(playback->isFinished());
    endEffect(740, 4);
    playback->update();
    EXPECT_TRUE(playback->isFinished());
}

// Flicker mode 1 while the blast's effects run, mode 2 for 45 frames after, then the results.
TEST_F(BossAttackTest, BlastFlickersThenShowsResults)
{
    keep(1, 1);
    btl::MonsterEffectInfo info;
    info.package = 321;
    info.number = 4;
    info.soundGroup = 77;
    info.soundNumber = 9;
    records.monsterLooks[136] = info;
    btl::AbilityEffects groups;
    groups.soundGroups[0] = 78;
    world.effects[136] = groups;
    player(0).results[0].amount = 60;
    act(0, BossAttackBehaviors::kBigbang, 136, {0});
    EXPECT_TRUE(log.has("startSE 115"));
    EXPECT_TRUE(log.has("loadSE 78"));
    EXPECT_TRUE(log.has("loadAsync e321.efp"));
    playback->update();
    EXPECT_TRUE(log.has("top 60136"));
    EXPECT_TRUE(log.has("wse 115 5 1"));
    EXPECT_EQ(updatesUntil("wse 77 9 1", 30), 24);
    EXPECT_TRUE(log.has("create 321 4"));
    EXPECT_EQ(playback->stateWord() & (play::kFlicker1 | play::kFlicker2), play::kFlicker1);

    playback->update();  // effects still run
    EXPECT_EQ(playback->stateWord() & play::kFlicker1, play::kFlicker1);
    backend.running.clear();
    playback->update();
    EXPECT_EQ(playback->stateWord() & (play::kFlicker1 | play::kFlicker2), play::kFlicker2);
    for (s32 f = 1; f < 45; ++f) playback->update();
    EXPECT_EQ(player(0).hp.current, 1000);
    EXPECT_FALSE(playback->isFinished());
    playback->update();
    EXPECT_EQ(player(0).hp.current, 940);
    EXPECT_EQ(playback->stateWord() & play::kFlicker2, 0u);
    EXPECT_TRUE(playback->isFinished());
}

TEST_F(BossAttackTest, GasFollowsTheCommonEffectAndAppliesNothing)
{
    keep(1, 1);
    player(0).results[0].amount = 50;
    act(0, BossAttackBehaviors::kReverseGassing, 3029, {0});
    EXPECT_TRUE(log.has("top 3177"));
    EXPECT_TRUE(log.has("loadAsync e730.efp"));
    playback->update();
    EXPECT_TRUE(log.has("create 286 1"));
    EXPECT_EQ(updatesUntil("hidetop", 30), 24);
    playback->update();
    EXPECT_FALSE(log.has("create 730 1"));  // the common effect still runs
    endEffect(286, 1);
    playback->update();
    EXPECT_TRUE(log.has("create 730 1"));
    EXPECT_EQ(log.count("unload 0"), 1u);  // package 286 was the first loaded
    endEffect(730, 1);
    playback->update();
    EXPECT_EQ(log.count("unload 1"), 1u);
    EXPECT_TRUE(playback->isFinished());
    EXPECT_EQ(player(0).hp.current, 1000);
}

// The new weak element is one the monster was not weak to; everything else is absorbed.
TEST_F(BossAttackTest, BarrierTakesAnElementNotWeakYet)
{
    struct Case {
        u16 weak;
        std::vector<u16> choices;
    } cases[] = {{0x00, {0x08, 0x10, 0x20}}, {0x08, {0x10, 0x20}}, {0x18, {0x20}}, {0x30, {0x08}}, {0x38, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weak);
        for (s32 use = 0; use < 6; ++use) {
            log.lines.clear();
            world.weak = c.weak;
            act(0, BossAttackBehaviors::kBarrierChange, 3028, {});
            EXPECT_TRUE(log.has("bestiary 100 4"));
            EXPECT_TRUE(log.has("top 3176"));
            if (c.choices.empty()) {
                EXPECT_EQ(world.weak, c.weak);  // no element left: the words stay
                continue;
            }
            bool known = false;
            for (u16 e : c.choices)
                known = known || (world.weak == e &&
                                  log.has("barrierWords 5 " + std::to_string(e) + " " + std::to_string(0xFFF - e)));
            EXPECT_TRUE(known) << world.weak;
        }
    }
}

TEST_F(BossAttackTest, BarrierStepsAndEndsWithItsEffect)
{
    act(0, BossAttackBehaviors::kBarrierChange, 3028, {});
    EXPECT_TRUE(log.has("startSE 136"));
    playback->update();
    EXPECT_TRUE(log.has("create 286 1"));
    EXPECT_TRUE(log.has("wse 136 4 1"));
    EXPECT_EQ(updatesUntil("hidetop", 30), 24);
    playback->update();
    EXPECT_TRUE(log.has("wse 136 5 1"));
    EXPECT_TRUE(log.has("create 10 1"));
    playback->update();
    EXPECT_FALSE(playback->isFinished());
    endEffect(10, 1);
    playback->update();
    EXPECT_TRUE(playback->isFinished());
}

}  // namespace
}  // namespace macttest
