// The player behaviours: the fight's hit timing and cover, the kick's approach and return,
// prayer, bind cancel and the registered rows.
#include <gtest/gtest.h>

#include "platform/nitro/math/angle.h"
#include "tests/user/battle/player_action/player_action_fixture.h"

namespace pacttest {
namespace {

constexpr s32 kFightMotion = 7000;

class BehaviorTest : public PlayerActionTest {
protected:
    void SetUp() override
    {
        PlayerActionTest::SetUp();
        btl::HitTiming r;
        r.hand[0] = 0;
        r.hand[1] = 1;
        r.frame[0] = 4;
        r.frame[1] = 8;
        r.soundFrame[0] = 3;
        r.soundFrame[1] = 7;
        world.timings[kFightMotion] = r;
        world.weapons[0] = {true, 1100, 3, 0};
        world.weapons[1] = {true, 1200, 5, 0};
    }
    // Starts a fight on monster 5 and brings the actor to its fight motion.
    void startFight(u32 command = 1)
    {
        play(0, 1, command, {5});
        playback->update();  // prepare
        playback->update();  // motion 2 asked for
        EXPECT_EQ(player(0).requestedMotionState, 2);
    }
    void frame(s32 f, bool end = false)
    {
        models.at(0, kFightMotion, f, end);
        playback->update();
    }
};

TEST_F(BehaviorTest, RowsNameTheThirteenBehaviours)
{
    for (s32 id = 0; id < btl::BattlePlayerBehavior::kActionCount; ++id) {
        const bool row = id == 1 || id == 14 || id == 21 || id == 35 || id == 38 || id == 39 || id == 56 || id == 57 ||
                         id == 72 || id == 73 || id == 75 || id == 76 || id == 89;
        EXPECT_EQ(holder().behavior(id) != nullptr, row) << id;
    }
    EXPECT_NE(holder().behavior(1), holder().behavior(57));
}

TEST_F(BehaviorTest, FightHitsAtTheRecordsFramesAndEndsWhenTheMotionEnds)
{
    player(0).setBattleFlag(15);
    startFight();
    EXPECT_TRUE(log.has("package 240"));
    EXPECT_TRUE(log.has("startSE 102"));
    EXPECT_TRUE(log.has("weaponMotions 0"));
    for (s32 f = 0; f <= 2; ++f) frame(f);
    EXPECT_FALSE(log.has("create 203 1"));
    frame(3);
    EXPECT_TRUE(log.has("se 102 33 1"));  // hand 0's sound frame
    EXPECT_FALSE(log.has("create 203 1"));
    frame(4);
    EXPECT_TRUE(log.has("create 203 1"));  // hand 0's hit effect
    EXPECT_FALSE(log.has("react 5"));
    frame(7);
    EXPECT_TRUE(log.has("se 102 35 1"));
    EXPECT_FALSE(playback->flash().isActive());
    frame(8);
    EXPECT_TRUE(log.has("create 205 1"));
    EXPECT_TRUE(log.has("react 5"));       // the later hit frame
    EXPECT_TRUE(playback->flash().isActive());
    EXPECT_EQ(log.count("se 102 33 1"), 1u);
    frame(9);
    player(0).motionDone = 1;
    frame(9, true);
    EXPECT_EQ(holder().behavior(1)->state, 10u);
    EXPECT_TRUE(playback->stateWord() & btl::play::kHitEffectsOver);
    EXPECT_EQ(player(0).currentMotionState, 3);
    EXPECT_EQ(player(0).waitBase, 0);
    playback->update();  // state 10
    playback->update();
    EXPECT_TRUE(performing());  // the hit effects still run
    endEffects();
    EXPECT_EQ(runUntilPerformed(5), 1);
}

TEST_F(BehaviorTest, FightWithoutATimingRecordStillEnds)
{
    world.timings.clear();
    startFight();
    for (s32 f = 0; f <= 9; ++f) frame(f);
    player(0).motionDone = 1;
    frame(10, true);
    EXPECT_EQ(runUntilPerformed(5), 2);
    for (const auto& l : log.lines) {
        EXPECT_NE(l.rfind("create", 0), 0u) << l;
        EXPECT_NE(l.rfind("se 102", 0), 0u) << l;
        EXPECT_NE(l, "glow 5");
    }
}

TEST_F(BehaviorTest, FightWithAimLoadsAndRemovesItsMotion)
{
    startFight(25);
    EXPECT_TRUE(log.has("addMotion 0 b_aim"));
    EXPECT_TRUE(log.has("package 269"));
    EXPECT_FALSE(log.has("removeMotion 0 b_aim"));
    for (s32 f = 0; f <= 8; ++f) frame(f);
    player(0).motionDone = 1;
    frame(9, true);
    EXPECT_FALSE(log.has("removeMotion 0 b_aim"));
    playback->update();
    EXPECT_TRUE(log.has("removeMotion 0 b_aim"));
}

TEST_F(BehaviorTest, ACovererStepsInAtTheFirstHitAndGoesHomeAfterItsMotion)
{
    // Player 1 covers player 2 against the monster's... here the actor's fight on player 1.
    player(0).currentAction.targets[0] = 1;
    request.coveredPlayer = &player(2);
    play(0, 1, 1, {1});
    request.coveredPlayer = &player(2);
    playback->setStateWord(playback->stateWord() | btl::play::kCover);
    playback->update();
    playback->update();
    frame(3);
    EXPECT_FALSE(player(1).isBattleFlag(32));
    frame(4);
    EXPECT_TRUE(player(1).isBattleFlag(32));
    EXPECT_EQ(player(1).requestedMotionState, 35);
    // 6.0 in front of the covered player along its facing (angle 0: +z).
    EXPECT_EQ(player(1).position.x, player(2).home.x);
    EXPECT_EQ(player(1).position.z, player(2).home.z + 6 * 4096);
    frame(8);
    frame(9);
    EXPECT_FALSE(playback->stateWord() & 0x10);
    EXPECT_TRUE(player(1).isBattleFlag(32));
    player(1).currentMotionState = 35;
    player(1).motionDone = 1;
    frame(10);
    EXPECT_TRUE(playback->stateWord() & 0x10);
    EXPECT_FALSE(player(1).isBattleFlag(32));
    EXPECT_EQ(player(1).position.z, player(1).home.z);
}

TEST_F(BehaviorTest, KickApproachesInFiveFramesHitsAtOnceAndReturnsInEight)
{
    btl::PositionEntry k;
    k.position = {-20 * 4096, 0, 7 * 4096 + 3};
    records.positions[68 * 100 + 0 * 10 + 1] = k;
    const FixedVec3 h = player(0).home;  // (30, 0, 0)
    play(0, 57, 57, {5, 6});
    EXPECT_TRUE(log.has("package 294"));
    playback->update();  // prepare
    playback->update();  // state 13
    EXPECT_TRUE(log.has("motion 0 6108 1 2"));
    EXPECT_TRUE(player(0).isBattleFlag(40));
    const Fixed32 dx = (k.position.x - h.x) / 5;
    const Fixed32 dz = (k.position.z - h.z) / 5;
    for (s32 n = 1; n <= 4; ++n) {
        playback->update();
        EXPECT_EQ(player(0).position.x, h.x + dx * n) << n;
        EXPECT_EQ(player(0).position.z, h.z + dz * n) << n;
        EXPECT_FALSE(log.has("se 153 5 1"));
    }
    playback->update();  // the fifth frame: the whole hit
    EXPECT_EQ(player(0).position.x, k.position.x);
    EXPECT_EQ(player(0).position.z, k.position.z);
    EXPECT_TRUE(log.has("create 294 1"));
    EXPECT_TRUE(log.has("se 153 5 1"));
    EXPECT_TRUE(log.has("motion 0 6109 0 2"));
    EXPECT_TRUE(log.has("number 5 0 0"));
    EXPECT_TRUE(log.has("number 6 0 0"));
    const Fixed32 bx = (h.x - k.position.x) / 8;
    const Fixed32 bz = (h.z - k.position.z) / 8;
    for (s32 n = 1; n <= 7; ++n) {
        playback->update();
        EXPECT_EQ(player(0).position.x, k.position.x + bx * n) << n;
        EXPECT_EQ(player(0).position.z, k.position.z + bz * n) << n;
    }
    models.at(0, 6109, 30, true);
    playback->update();
    EXPECT_EQ(player(0).position.x, h.x);
    EXPECT_EQ(player(0).position.z, h.z);
    EXPECT_TRUE(log.has("motion 0 2004 1 2"));
    EXPECT_FALSE(player(0).isBattleFlag(40));
    playback->update();
    EXPECT_TRUE(performing());  // the kick's effect still runs
    endEffects();
    playback->update();
    EXPECT_FALSE(performing());
}

// An absent kicker (condition 25) runs from the point 60.0 behind its home, against its
// facing (angle 0 here: 60.0 down the z axis), and comes back there.
TEST_F(BehaviorTest, AnAbsentKickerRunsFromSixtyBehindItsHome)
{
    btl::PositionEntry k;
    k.position = {-20 * 4096, 0, 7 * 4096};
    records.positions[68 * 100 + 0 * 10 + 1] = k;
    player(0).conditions.set(25);
    const FixedVec3 h{player(0).home.x, 0, player(0).home.z - 60 * 4096};
    play(0, 57, 57, {5});
    playback->update();  // prepare
    playback->update();  // state 13
    playback->update();
    EXPECT_EQ(player(0).position.x, h.x + (k.position.x - h.x) / 5);
    EXPECT_EQ(player(0).position.z, h.z + (k.position.z - h.z) / 5);
}

// After the kick the kicker shows its own number only when it carries battle flag 26, and only
// once the kick's effect has ended.
TEST_F(BehaviorTest, AKickerShowsItsOwnNumberAtTheEndOnlyWithFlag26)
{
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        log.lines.clear();
        endEffects();
        player(0).clearBattleFlag(26);
        if (own) player(0).setBattleFlag(26);
        player(0).results[0] = {37, 1, 0};
        play(0, 57, 57, {5});
        playback->update();  // prepare
        playback->update();  // state 13
        for (s32 n = 1; n <= 5; ++n) playback->update();
        models.at(0, 6109, 30, true);
        playback->update();  // back into the returning motion: state 10
        EXPECT_TRUE(log.has("motion 0 2004 1 2"));
        playback->update();
        EXPECT_FALSE(log.has("number 0 37 1"));  // the effect still runs
        endEffects();
        playback->update();
        EXPECT_FALSE(performing());
        EXPECT_EQ(log.count("number 0 37 1"), own ? 1u : 0u);
    }
}

// A hit effect from package 202 stands on the ground under the target's hit point; any other
// package stands at the hit point itself.
TEST_F(BehaviorTest, FightHitEffect202StandsOnTheGround)
{
    for (const s32 kind : {2, 3}) {
        SCOPED_TRACE(kind);
        log.lines.clear();
        endEffects();
        backend.made.clear();
        backend.positions.clear();
        world.weapons[0] = {true, 1100, kind, 0};
        player(1).home = {10 * 4096, 0, 20 * 4096};
        player(1).position = player(1).home;
        FixedVec3 hitPoint{};
        player(1).getHitPoint(&hitPoint, false);
        ASSERT_NE(hitPoint.y, 0);
        play(0, 1, 1, {1});
        playback->update();  // prepare
        playback->update();  // motion 2 asked for
        for (s32 f = 0; f <= 4; ++f) frame(f);
        s32 handle = -1;
        for (const auto& [h, made] : backend.made) {
            if (made.first == 200 + kind) handle = h;
        }
        ASSERT_GE(handle, 0);
        EXPECT_EQ(backend.positions[handle].x, hitPoint.x);
        EXPECT_EQ(backend.positions[handle].y, kind == 2 ? 0 : hitPoint.y);
        EXPECT_EQ(backend.positions[handle].z, hitPoint.z);
        player(0).motionDone = 1;
        frame(9, true);
        endEffects();
        runUntilPerformed(10);
    }
}

// A monster's mental wave: (-25.0, 0, 0) facing 0xC000 in layout 0, (-15.0, 0, -5.0) facing
// 0x9555 in any other.
TEST_F(BehaviorTest, AMonstersMentalWaveStandsOnTheMonstersSide)
{
    const struct {
        s32 layout;
        FixedVec3 at;
        AngleIndex facing;
    } cases[] = {{0, {-25 * 4096, 0, 0}, 0xC000}, {3, {-15 * 4096, 0, -5 * 4096}, 0x9555}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        endEffects();
        backend.made.clear();
        backend.rotations.clear();
        backend.positions.clear();
        battle.battleLayout = c.layout;
        startAction(&monster(0), 72, 72);
        btl::PABMentalWave wave{world};
        wave.babStart(*playback);
        EXPECT_FALSE(wave.babUpdate(*playback));
        s32 handle = -1;
        for (const auto& [h, made] : backend.made) {
            if (made == std::make_pair(s16{279}, s16{1})) handle = h;
        }
        ASSERT_GE(handle, 0);
        EXPECT_EQ(backend.positions[handle].x, c.at.x);
        EXPECT_EQ(backend.positions[handle].y, c.at.y);
        EXPECT_EQ(backend.positions[handle].z, c.at.z);
        ASSERT_EQ(backend.rotations.count(handle), 1u);
        EXPECT_EQ(backend.rotations[handle].m[2][0], AngleSin(c.facing));
        EXPECT_EQ(backend.rotations[handle].m[0][0], AngleCos(c.facing));
    }
}

TEST_F(BehaviorTest, AFailedPrayerShowsItsMessageFortyFramesAndNoNumber)
{
    player(0).setBattleFlag(8);
    play(0, 35, 35, {1});
    EXPECT_FALSE(log.has("abilityMotion 0 35"));
    playback->update();
    playback->update();
    EXPECT_TRUE(log.has("top 70204"));
    EXPECT_EQ(runUntilPerformed(100), 40);
    for (const auto& l : log.lines) EXPECT_NE(l.rfind("number", 0), 0u) << l;
}

// The failed prayer's message stays past its 40 frames while something still loads.
TEST_F(BehaviorTest, AFailedPrayersMessageWaitsForTheLoads)
{
    player(0).setBattleFlag(8);
    play(0, 35, 35, {1});
    playback->update();
    playback->update();
    battle.loaderBusy = true;
    EXPECT_EQ(runUntilPerformed(60), -1);
    EXPECT_FALSE(log.has("hidetop"));
    battle.loaderBusy = false;
    EXPECT_EQ(runUntilPerformed(2), 1);
    EXPECT_TRUE(log.has("hidetop"));
}

TEST_F(BehaviorTest, BindCancelClearsConditionsOnlyOnceItsEffectHasEnded)
{
    player(1).conditions.set(btl::cond::kSleep);
    play(0, 76, 76, {1});
    playback->update();
    world.motionLoading = true;
    playback->update();
    EXPECT_FALSE(log.has("create 5 1"));
    world.motionLoading = false;
    playback->update();
    EXPECT_TRUE(log.has("create 5 1"));
    EXPECT_TRUE(log.has("se 163 0 0"));
    playback->update();
    playback->update();
    EXPECT_TRUE(player(1).conditions.test(btl::cond::kSleep));
    endEffects();
    playback->update();  // effect over: state 12
    EXPECT_TRUE(player(1).conditions.test(btl::cond::kSleep));
    playback->update();
    EXPECT_FALSE(player(1).conditions.any());
    EXPECT_TRUE(log.has("stance 1"));
    EXPECT_FALSE(performing());
}

TEST_F(BehaviorTest, MentalWaveStandsWhereTheLayoutPutsIt)
{
    struct Case {
        s32 layout;
        FixedVec3 at;
    };
    const Case cases[] = {{0, {24 * 4096, 0, 0}}, {2, {5 * 4096, 0, 9 * 4096}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        log.lines.clear();
        endEffects();
        battle.battleLayout = c.layout;
        play(0, 72, 72, {5});
        playback->update();
        playback->update();
        EXPECT_TRUE(log.has("se 155 3 1"));
        ASSERT_TRUE(log.has("create 279 1"));
        s32 handle = -1;
        for (const auto& [h, made] : backend.made) {
            if (made.first == 279) handle = h;
        }
        ASSERT_GE(handle, 0);
        EXPECT_EQ(backend.positions[handle].x, c.at.x);
        EXPECT_EQ(backend.positions[handle].y, c.at.y);
        EXPECT_EQ(backend.positions[handle].z, c.at.z);
        playback->update();
        EXPECT_TRUE(performing());
        endEffects();
        playback->update();
        EXPECT_FALSE(performing());
    }
}

TEST_F(BehaviorTest, EndureSetsFlag4AndTheGuardMotionAtOnce)
{
    play(0, 56, 56);
    EXPECT_TRUE(log.has("loadSE 153"));
    playback->update();
    playback->update();
    EXPECT_TRUE(player(0).isBattleFlag(4));
    EXPECT_EQ(player(0).currentMotionState, 2);
    EXPECT_FALSE(performing());
}

TEST_F(BehaviorTest, ExamineEndsWhenResultsAndItsMessageAreOver)
{
    play(0, 14, 14, {5});
    const u32 started = btl::play::kActorDone | btl::play::kEffectPhase | 0x100000;
    EXPECT_EQ(playback->stateWord() & started, started);
    playback->update();
    playback->addFlags(btl::play::kResultsOver);
    playback->update();
    EXPECT_TRUE(performing());
    playback->addFlags(btl::play::kExamineOver);
    playback->update();
    EXPECT_FALSE(performing());
}

// The fight's hit sound of a hand: the miss, guard and temporary-form sounds come first, in that
// order; otherwise the battle's table, where the bell (7302) and the chime (7301) take the
// sound of their attribute word (forced attribute first): 0x20, then 0x10, then 0x08, then
// bit 7, else their plain sound.
TEST_F(BehaviorTest, FightHitSoundsByFlagsThenTheBellAndChimeByAttribute)
{
    btl::PABNormalAttack attack{world};
    const struct {
        const char* what;
        std::vector<s32> flags;
        s32 item;
        u32 attribute, forced;
        btl::SoundId sound;
    } cases[] = {
        {"missed", {8, 0, 39}, 7302, 0x20, 0xFFFF, {101, 10}},
        {"guarded, in the temporary form too", {0, 39}, 7302, 0x20, 0xFFFF, {101, 3}},
        {"guarded by flag 2", {2}, 7302, 0x20, 0xFFFF, {101, 3}},
        {"temporary form", {39}, 7302, 0x20, 0xFFFF, {101, 11}},
        {"bell, 0x20 before 0x10", {}, 7302, 0x30, 0xFFFF, {109, 11}},
        {"bell, 0x10 before 0x08", {}, 7302, 0x18, 0xFFFF, {108, 11}},
        {"bell, 0x08 before bit 7", {}, 7302, 0x88, 0xFFFF, {111, 11}},
        {"bell, bit 7", {}, 7302, 0x80, 0xFFFF, {23, 106}},
        {"chime, bit 7", {}, 7301, 0x80, 0xFFFF, {24, 106}},
        {"bell, plain", {}, 7302, 0x01, 0xFFFF, {105, 3}},
        {"chime, plain", {}, 7301, 0x01, 0xFFFF, {105, 2}},
        {"chime, 0x20", {}, 7301, 0x20, 0xFFFF, {109, 12}},
        {"bell, the forced attribute", {}, 7302, 0x20, 0x10, {108, 11}},
        {"another weapon", {}, 7000, 0x20, 0xFFFF, {105, 2}},
    };
    world.tableSound = {105, 2};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        player(0).clearAllBattleFlags();
        for (s32 f : c.flags) player(0).setBattleFlag(f);
        world.weapons[0] = {true, c.item, 3, c.attribute};
        world.forced = c.forced;
        EXPECT_EQ(attack.hitSound(player(0), 0), c.sound);
    }
}

// A weapon of kind index 7 sounds as a bare hand unless the equipment holds a kind-8 weapon;
// the table here answers (102, 30 + kind).
TEST_F(BehaviorTest, FightHitSoundOfKindSevenIsTheBareHandsWithoutAKind8Weapon)
{
    btl::PABNormalAttack attack{world};
    world.weapons[0] = {true, 1100, 7, 0};
    EXPECT_EQ(attack.hitSound(player(0), 0), (btl::SoundId{102, 30}));
    world.weapons[0] = {true, 1100, 6, 0};
    EXPECT_EQ(attack.hitSound(player(0), 0), (btl::SoundId{102, 36}));
}

// The fight's hit effect of a hand comes from the battle's table for the weapon's kind; a frog
// or the temporary form strikes as with no weapon.
TEST_F(BehaviorTest, FightHitEffectsStrikeBareHandedAsAFrogOrInTheTemporaryForm)
{
    btl::PABNormalAttack attack{world};
    world.weapons[0] = {true, 7000, 3, 0};
    EXPECT_EQ(attack.hitEffectPackage(player(0), 0), 203);
    player(0).conditions.set(btl::cond::kFrog);
    EXPECT_EQ(attack.hitEffectPackage(player(0), 0), 200);
    player(0).conditions.clearAll();
    player(0).setBattleFlag(39);
    EXPECT_EQ(attack.hitEffectPackage(player(0), 0), 200);
}

// Roll-up (action 21) and remodelling (action 89) only load their resources and are over in
// their first running frame.
TEST_F(BehaviorTest, RollUpAndRemodellingAreOverInTheirFirstRunningFrame)
{
    const struct {
        s32 action;
        const char* package;
        bool motion;
    } cases[] = {{21, "package 271", true}, {89, "package 286", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        log.lines.clear();
        play(0, c.action, static_cast<u32>(c.action), {5});
        EXPECT_TRUE(log.has(c.package));
        EXPECT_EQ(log.has("abilityMotion 0 21"), c.motion);
        EXPECT_EQ(runUntilPerformed(5), 2);
    }
}

// The mental wave's effect faces by the layout and the actor's side: a quarter turn (0x4000)
// for a party member in layout 0, 0x1555 in the others.
TEST_F(BehaviorTest, MentalWaveFacesByTheLayout)
{
    const struct {
        s32 layout;
        AngleIndex facing;
    } cases[] = {{0, 0x4000}, {1, 0x1555}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        endEffects();
        backend.made.clear();
        backend.rotations.clear();
        battle.battleLayout = c.layout;
        play(0, 72, 72, {5});
        playback->update();
        playback->update();
        s32 handle = -1;
        for (const auto& [h, made] : backend.made) {
            if (made.first == 279) handle = h;
        }
        ASSERT_GE(handle, 0);
        ASSERT_EQ(backend.rotations.count(handle), 1u);
        EXPECT_EQ(backend.rotations[handle].m[2][0], AngleSin(c.facing));
        EXPECT_EQ(backend.rotations[handle].m[0][0], AngleCos(c.facing));
        endEffects();
        playback->update();
    }
}

// The fight's start: the actor's wait base becomes 1; the ability effect over the actor (286)
// is loaded for any command but the plain fight.
TEST_F(BehaviorTest, TheFightsStartSetsTheWaitAndLoadsTheAbilityEffectForOtherCommands)
{
    const struct {
        u32 command;
        bool common;
    } cases[] = {{1, false}, {25, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        log.lines.clear();
        player(0).waitBase = 0;
        play(0, 1, c.command, {5});
        EXPECT_EQ(player(0).waitBase, 1);
        EXPECT_EQ(log.has("package 286"), c.common);
    }
}

// The hit-effect table is asked with the weapon's attribute word, or with the member's forced
// attribute whenever that is not 0xFFFF (0 included); a bare hand has attribute 0.
TEST_F(BehaviorTest, FightHitEffectTakesTheForcedAttributeOverTheWeapons)
{
    world.packageShowsAttribute = true;
    btl::PABNormalAttack attack{world};
    const struct {
        bool held;
        u32 attribute, forced;
        s32 package;
    } cases[] = {
        {true, 0x04, 0xFFFF, 203 + 4000},
        {true, 0x04, 0x10, 203 + 16000},
        {true, 0x04, 0, 203},
        {false, 0x04, 0x20, 200 + 32000},
        {false, 0x04, 0xFFFF, 200},
    };
    for (const auto& c : cases) {
        world.weapons[1] = {c.held, 1200, 3, c.attribute};
        world.forced = c.forced;
        EXPECT_EQ(attack.hitEffectPackage(player(0), 1), c.package) << c.held << " " << c.forced;
    }
}

}  // namespace
}  // namespace pacttest
