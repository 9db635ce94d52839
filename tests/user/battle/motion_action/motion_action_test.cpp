// A party member's motion states: the step that enters, runs and leaves them, and the states'
// lengths, moves and motions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/nitro/math/angle.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/player/battle_player.h"
#include "tests/support/quiet_fighter_models.h"

namespace {

using btl::MotionActionSet;

// One model whose motion, frame, end and rotation the test sets.
class ScriptedModels : public orvtest::QuietFighterModels {
public:
    void setRotation(s32, s32, s32 y, s32) override { rotationY = y; }
    void getRotation(s32, s32* x, s32* y, s32* z) const override
    {
        *x = 0;
        *y = rotationY;
        *z = 0;
    }
    bool hasMotion(s32, s32 motion) const override { return motion != missing; }
    void startMotion(s32, s32 motion, bool loop, s32 blend) override
    {
        started.push_back({motion, loop ? 1 : 0, blend});
        current = motion;
        ended = false;
        frame = 0;
    }
    bool isMotionEnd(s32) const override { return ended; }
    s32 getMotionId(s32) const override { return current; }
    Fixed32 getMotionFrame(s32) const override { return frame << 12; }
    void setMotionSpeed(s32, Fixed32 s) override { speed = s; }
    void setAlpha(s32, s32 percent) override { alpha = percent; }

    s32 rotationY = 0;
    s32 alpha = -1;
    s32 current = -1;
    s32 frame = 0;
    bool ended = false;
    s32 missing = -1;
    Fixed32 speed = 4096;
    std::vector<std::array<s32, 3>> started;
};

class Services : public btl::MotionServices {
public:
    bool attackMotions(s32 c, s32 w, s16 out[5]) const override
    {
        auto it = attack.find(c * 100 + w);
        if (it == attack.end()) return false;
        for (s32 i = 0; i < 5; ++i) out[i] = it->second[i];
        return true;
    }
    s32 castMotion(s32 kind, s32 character) const override { return 4000 + kind * 10 + character; }
    s32 spellType(u32) const override { return type; }
    bool formationPoints(s32, FixedVec3* row0, FixedVec3* row1) const override
    {
        *row0 = {0, 0, 0};
        *row1 = {0, 0, 20 * 4096};
        return true;
    }
    void playSE(s32 group, s32 number) override { sounds.push_back(group * 1000 + number); }
    void createEffectAt(s16 package, s16 number, const FixedVec3& at) override
    {
        effects.push_back(package * 10 + number);
        effectAt = at;
    }
    void setWeaponShown(btl::BattlePlayer&, s32 hand, bool shown) override { weapons.push_back(hand * 10 + shown); }
    void setWeaponAlpha(btl::BattlePlayer&, s32 percent) override { weaponAlpha = percent; }
    s32 weaponHands(const btl::BattlePlayer&) const override { return hands; }

    std::map<s32, std::array<s16, 5>> attack;
    std::vector<s32> sounds, effects, weapons;
    FixedVec3 effectAt{-1, -1, -1};
    s32 weaponAlpha = -1;
    s32 hands = 0;
    s32 type = 0;  // the spell type of every spell
};

class Member : public btl::BattlePlayer {
public:
    Member()
    {
        initialize();
        setId(0);
        side = kSideParty;
        active = 1;
        modelIndex = 0;
        partyPosition = 0;
        characterId = 3;
    }
    common::ConditionSet* getConditionSet() override { return &conditions; }
    const FixedVec3* getHomePosition() const override { return &home; }
    bool playStandbyMotion(s32 kind) override
    {
        refreshes.push_back(kind);
        return refreshAnswer;
    }
    s32 getWeaponKind() const override { return weaponKind; }
    void setCharacter(s32 c) { characterId = c; }
    common::ConditionSet conditions;
    bool refreshAnswer = true;
    s32 weaponKind = 24;
    FixedVec3 home{10 * 4096, 0, 20 * 4096};
    std::vector<s32> refreshes;
};

class MotionActionTest : public testing::Test {
protected:
    void SetUp() override
    {
        btl::fighterServices() = {};
        btl::fighterServices().models = &models;
        member.position = member.home;
    }
    void TearDown() override { btl::fighterServices() = {}; }
    // Requests the state and counts the steps until its motion-done byte is set.
    s32 stepsUntilDone(s32 state, s32 limit = 100)
    {
        member.setMotionRequest(state);
        set.step(member);  // enter
        for (s32 n = 1; n <= limit; ++n) {
            set.step(member);
            if (member.motionDone) return n;
        }
        return -1;
    }

    ScriptedModels models;
    Services services;
    MotionActionSet set{services};
    Member member;
};

TEST_F(MotionActionTest, StepEntersOnTheNextFrameAndClearsTheStateAfterDone)
{
    member.setMotionRequest(MotionActionSet::kProtect);
    EXPECT_EQ(member.motionDone, 0);
    EXPECT_EQ(member.currentMotionState, -1);
    set.step(member);
    EXPECT_EQ(member.currentMotionState, MotionActionSet::kProtect);
    EXPECT_EQ(member.motionDone, 0);
    set.step(member);  // Protect is done on its first step
    EXPECT_EQ(member.motionDone, 1);
    EXPECT_EQ(member.requestedMotionState, -1);
    EXPECT_EQ(member.currentMotionState, MotionActionSet::kProtect);
    set.step(member);
    EXPECT_EQ(member.currentMotionState, -1);
}

TEST_F(MotionActionTest, StateLengthsInSteps)
{
    member.currentAction.command = 6;
    const std::pair<s32, s32> cases[] = {
        {MotionActionSet::kItemLoop, 17},
        {MotionActionSet::kMagicLoop, 25},
        {MotionActionSet::kEscape, 22},  // 21 moves, then done on the 22nd step
        {MotionActionSet::kIdle, 1},
        {MotionActionSet::kAppear, 5},
    };
    for (const auto& [state, steps] : cases) {
        EXPECT_EQ(stepsUntilDone(state), steps) << state;
        set.step(member);  // back to no state
    }
    EXPECT_EQ(stepsUntilDone(MotionActionSet::kRollUp, 50), -1);
}

TEST_F(MotionActionTest, EscapeMovesTwentyOneTimesThreeUnitsAwayFromItsFacing)
{
    models.rotationY = 0x4000;  // facing +x: turned to 0xC000, moves toward +x
    const s32 steps = stepsUntilDone(MotionActionSet::kEscape);
    EXPECT_EQ(steps, 22);
    EXPECT_EQ(models.rotationY, 0xC000);
    EXPECT_EQ(member.position.x, member.home.x + 63 * 4096);
    EXPECT_EQ(member.position.z, member.home.z);
    ASSERT_FALSE(models.started.empty());
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{1115, 1, 0}));

    member.position = member.home;
    set.step(member);
    models.rotationY = 0x8000;  // the sum reaches a full turn: not turned
    stepsUntilDone(MotionActionSet::kEscape);
    EXPECT_EQ(models.rotationY, 0x8000);
    EXPECT_EQ(member.position.z, member.home.z + 63 * 4096);  // backwards, away from its facing
}

TEST_F(MotionActionTest, MoveFrontStepsOnFramesTwoAndThreeAndLandsAtItsPoint)
{
    models.rotationY = 0;
    member.setMotionRequest(MotionActionSet::kMoveFront);
    set.step(member);
    ASSERT_FALSE(models.started.empty());
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{2005, 0, 0}));
    std::vector<Fixed32> z;
    for (s32 f = 1; f <= 4; ++f) {
        models.frame = f;
        set.step(member);
        z.push_back(member.position.z);
    }
    EXPECT_EQ(z, (std::vector<Fixed32>{20 * 4096, 24 * 4096, 28 * 4096, 28 * 4096}));
    models.ended = true;
    set.step(member);
    EXPECT_EQ(member.motionDone, 1);
    EXPECT_EQ(member.position.z, member.home.z - 8 * 4096);  // home + (0, 0, -8)
    EXPECT_EQ(member.position.y, 0);
    EXPECT_EQ(member.refreshes, std::vector<s32>{0});
}

TEST_F(MotionActionTest, AttackMoveFrontEndsOnTheOtherSide)
{
    models.rotationY = 0;
    member.setMotionRequest(MotionActionSet::kAttackMoveFront);
    set.step(member);
    models.ended = true;
    set.step(member);
    EXPECT_EQ(member.position.z, member.home.z + 8 * 4096);
    EXPECT_TRUE(member.refreshes.empty());
}

TEST_F(MotionActionTest, MagicLoopNeedsAKnownCommand)
{
    const std::pair<u32, s32> cases[] = {{5, 4008}, {65, 4008}, {6, 4007}, {13, 4009}};
    for (const auto& [command, motion] : cases) {
        models.current = 0;
        member.currentAction.command = command;
        member.setMotionRequest(MotionActionSet::kMagicLoop);
        set.step(member);
        ASSERT_FALSE(models.started.empty());
        EXPECT_EQ(models.started.back(), (std::array<s32, 3>{motion, 1, 0})) << command;
        member.setMotionRequest(MotionActionSet::kProtect);
        set.step(member);
    }
    models.current = 0;
    member.currentAction.command = 7;
    member.setMotionRequest(MotionActionSet::kMagicLoop);
    EXPECT_DEATH(set.step(member), "Miss\\. Invalid Ability\\.");
}

TEST_F(MotionActionTest, AttackMotionFromTheRecordOrItsSpecialOne)
{
    services.attack[3 * 100 + 0] = {-1, 71, -1, -1, 99};
    member.setMotionRequest(MotionActionSet::kNormalAttack);
    set.step(member);
    ASSERT_FALSE(models.started.empty());
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{71, 0, 2}));
    member.setMotionRequest(MotionActionSet::kProtect);
    set.step(member);
    member.setBattleFlag(15);
    member.setMotionRequest(MotionActionSet::kNormalAttack);
    set.step(member);
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{99, 0, 2}));
    member.setMotionRequest(MotionActionSet::kProtect);
    set.step(member);
    services.attack.clear();
    member.setMotionRequest(MotionActionSet::kNormalAttack);
    EXPECT_DEATH(set.step(member), "empty attack motion\\.");
}

TEST_F(MotionActionTest, TheRunningStateAskedForAgainGoesOn)
{
    member.setMotionRequest(MotionActionSet::kItemLoop);
    set.step(member);
    set.step(member);
    set.step(member);
    member.setMotionRequest(MotionActionSet::kItemLoop);
    s32 n = 0;
    while (!member.motionDone && n < 30) {
        set.step(member);
        ++n;
    }
    EXPECT_EQ(n, 15);  // 2 steps done before, 17 in all
}

// The three walks back home (MoveBack 1, AttackMoveBack 9, KnockOverMoveBack 22): motion 2006,
// step 4.0, facing away from the model (its rotation less 0x8000), a step along that facing
// on motion frames 4 and 5 only, home when the motion ends; MoveBack blends over 2 frames,
// and MoveBack and KnockOverMoveBack refresh the idle motion (mode 0) when they leave.
TEST_F(MotionActionTest, WalksBackHomeFacingAwayOnFramesFourAndFive)
{
    struct Case {
        s32 state, blend;
        std::vector<s32> leaveRefreshes;
    };
    const Case cases[] = {
        {MotionActionSet::kMoveBack, 2, {0}},
        {MotionActionSet::kAttackMoveBack, 0, {}},
        {MotionActionSet::kKnockOverMoveBack, 0, {0}},
    };
    constexpr Fixed32 kOne = 4096;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        models.rotationY = 0x4000;  // the model faces +x; walking away faces -x (0xC000)
        member.position = {member.home.x + 8 * kOne, 0, member.home.z};
        member.refreshes.clear();
        member.moveStep = 0;
        member.setMotionRequest(c.state);
        set.step(member);
        ASSERT_FALSE(models.started.empty());
        EXPECT_EQ(models.started.back(), (std::array<s32, 3>{2006, 0, c.blend}));
        EXPECT_EQ(member.moveStep, 4 * kOne);
        EXPECT_EQ(member.getAngle(), 0xC000u);
        std::vector<s32> xs;
        for (s32 f = 0; f <= 6; ++f) {
            models.frame = f;
            set.step(member);
            EXPECT_EQ(member.motionDone, 0);
            xs.push_back((member.position.x - member.home.x) / kOne);
        }
        EXPECT_EQ(xs, (std::vector<s32>{8, 8, 8, 8, 4, 0, 0}));
        member.position.x += 3 * kOne;
        models.ended = true;
        set.step(member);
        EXPECT_EQ(member.motionDone, 1);
        EXPECT_EQ(member.position.x, member.home.x) << "home when the motion ends";
        EXPECT_EQ(member.position.z, member.home.z);
        EXPECT_EQ(member.refreshes, c.leaveRefreshes);
        set.step(member);  // back to no state
    }
}

// The cast motion (state 14) is the battle parameter record's motion for the command and the
// character (character 4 in the alternate form, battle flag 39); commands 17 and 65 take
// kind 6 for a spell of type 0 and 5 for any other. It starts with 5 blend frames and is
// over when one of the cast motions 4004, 4005, 4006 or 122 has ended.
TEST_F(MotionActionTest, MagicCastsTheMotionOfItsKindAndIsOverWhenACastMotionEnds)
{
    struct Case {
        u32 command;
        s32 spellType;
        bool alternate;
        s32 kind, character;
    };
    const Case cases[] = {
        {6, 1, false, 6, 3}, {17, 0, false, 6, 3}, {17, 2, false, 5, 3}, {65, 1, false, 5, 3}, {13, 0, true, 13, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        services.type = c.spellType;
        member.currentAction.command = c.command;
        if (c.alternate) {
            member.setBattleFlag(39);
        } else {
            member.clearBattleFlag(39);
        }
        member.setMotionRequest(MotionActionSet::kMagic);
        set.step(member);
        ASSERT_FALSE(models.started.empty());
        EXPECT_EQ(models.started.back(), (std::array<s32, 3>{services.castMotion(c.kind, c.character), 0, 5}));
        member.setMotionRequest(MotionActionSet::kProtect);
        set.step(member);
        set.step(member);
        set.step(member);
    }

    for (s32 castMotion : {4004, 4005, 4006, 122}) {
        SCOPED_TRACE(castMotion);
        member.setMotionRequest(MotionActionSet::kMagic);
        set.step(member);
        models.ended = true;
        set.step(member);
        EXPECT_EQ(member.motionDone, 0) << "another motion ended";
        models.current = castMotion;
        models.ended = false;
        set.step(member);
        EXPECT_EQ(member.motionDone, 0) << "not ended yet";
        models.ended = true;
        set.step(member);
        EXPECT_EQ(member.motionDone, 1);
        set.step(member);
    }
}

// Song (31): motion 73, then when it has ended motion 107 looped, and the state is over.
TEST_F(MotionActionTest, SongLoopsMotion107AfterMotion73)
{
    member.setMotionRequest(MotionActionSet::kSong);
    set.step(member);
    ASSERT_FALSE(models.started.empty());
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{73, 0, 0}));
    set.step(member);
    EXPECT_EQ(member.motionDone, 0);
    models.ended = true;
    set.step(member);
    EXPECT_EQ(member.motionDone, 1);
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{107, 1, 0}));
}

// JumpStart (27): motion 6401, step 1.0 and battle flag 40; on motion frame 4 sound 153/1
// and effect 262/1, from frame 4 on 20.0 higher every frame; when the motion ends both
// weapons are hidden and the state is over; leaving refreshes the idle motion (mode 0) and
// clears flag 40.
TEST_F(MotionActionTest, JumpStartRisesFromFrameFourAndHidesTheWeaponsAtTheEnd)
{
    constexpr Fixed32 kOne = 4096;
    member.setMotionRequest(MotionActionSet::kJumpStart);
    set.step(member);
    ASSERT_FALSE(models.started.empty());
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{6401, 0, 0}));
    EXPECT_EQ(member.moveStep, kOne);
    EXPECT_TRUE(member.isBattleFlag(40));
    std::vector<s32> heights;
    for (s32 f = 2; f <= 6; ++f) {
        models.frame = f;
        set.step(member);
        heights.push_back(member.position.y / kOne);
    }
    EXPECT_EQ(heights, (std::vector<s32>{0, 0, 20, 40, 60}));
    EXPECT_EQ(services.sounds, std::vector<s32>{153001});
    EXPECT_EQ(services.effects, std::vector<s32>{2621});
    EXPECT_TRUE(services.weapons.empty());
    EXPECT_EQ(member.motionDone, 0);
    models.ended = true;
    set.step(member);
    EXPECT_EQ(member.motionDone, 1);
    EXPECT_EQ(services.weapons, (std::vector<s32>{0, 10})) << "both hands hidden";
    EXPECT_EQ(member.refreshes, std::vector<s32>{0});
    EXPECT_FALSE(member.isBattleFlag(40));
}

// JumpEnd: falls 25.0 a frame with half the jump reach along its facing on entering and on
// frames 0 and 1, aims at home on frame 2 and hops there on frames 3 to 10 (a tenth of the
// distance each), and stands at home on frame 11; leaving, the wait base and flag 40 go.
TEST_F(MotionActionTest, JumpEndFallsThenHopsHomeAndLandsThereOnFrameEleven)
{
    constexpr Fixed32 kOne = 4096;
    models.rotationY = 0;  // facing +z
    member.position = {0, 100 * kOne, 0};
    member.jumpReach = 8 * kOne;
    member.setMotionRequest(MotionActionSet::kJumpEnd);
    set.step(member);
    ASSERT_FALSE(models.started.empty());
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{6403, 0, 0}));
    EXPECT_EQ(member.moveStep, 20 * kOne);
    EXPECT_EQ(member.waitBase, 1);
    EXPECT_TRUE(member.isBattleFlag(40));
    EXPECT_EQ(services.weapons, (std::vector<s32>{1, 11})) << "both hands shown";
    EXPECT_EQ(member.position.y, 75 * kOne);
    EXPECT_EQ(member.position.z, 4 * kOne);
    for (s32 f = 0; f <= 1; ++f) {
        models.frame = f;
        set.step(member);
        EXPECT_EQ(member.position.y, (50 - 25 * f) * kOne) << f;
        EXPECT_EQ(member.position.z, (8 + 4 * f) * kOne) << f;
    }
    models.frame = 2;
    set.step(member);
    const Fixed32 dx = member.home.x - member.position.x, dz = member.home.z - member.position.z;
    const double distance = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dz) * dz);
    EXPECT_EQ(member.moveStep, static_cast<Fixed32>(distance) / 10);
    models.frame = 3;
    set.step(member);
    EXPECT_EQ(member.position.y, 25 * kOne) << "the hop starts from sin 0";
    for (s32 f = 4; f <= 10; ++f) {
        models.frame = f;
        set.step(member);
        EXPECT_EQ(member.motionDone, 0) << f;
    }
    const double left = std::hypot(static_cast<double>(member.home.x - member.position.x),
                                   static_cast<double>(member.home.z - member.position.z));
    EXPECT_NEAR(left / distance, 0.2, 0.01) << "eight tenths of the way after frame 10";
    models.frame = 11;
    set.step(member);
    EXPECT_EQ(member.motionDone, 1);
    EXPECT_EQ(member.position.x, member.home.x);
    EXPECT_EQ(member.position.y, member.home.y);
    EXPECT_EQ(member.position.z, member.home.z);
    // Left on the same step: the wait base and flag 40 go, refresh mode 8 after mode 0.
    EXPECT_EQ(member.waitBase, 0);
    EXPECT_FALSE(member.isBattleFlag(40));
    EXPECT_EQ(member.refreshes, (std::vector<s32>{0, 8}));
}

// TakeAPowder runs motion 1115 at half speed and, from motion frame 2 until the motion ends,
// moves 3.0 a frame along angle 0xA000 (x and z by 3.0 x sin and -3.0 x cos of it). Item plays
// motion 62 until it ends and leaves the member's wait base at 0.
TEST_F(MotionActionTest, TakeAPowderBacksAwayAtHalfSpeedAndItemEndsWithItsMotion)
{
    member.setMotionRequest(MotionActionSet::kTakeAPowder);
    set.step(member);
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{1115, 0, 0}));
    EXPECT_EQ(models.speed, 0x2000);
    for (s32 f = 0; f <= 3; ++f) {
        models.frame = f;
        set.step(member);
    }
    const s32 moves = 2;  // frames 2 and 3
    const Fixed32 step = 3 * 4096 * 2896 / 4096;  // 3.0 x sin 45 degrees, in the sine table's steps
    EXPECT_EQ(member.position.x, member.home.x - moves * step);
    EXPECT_EQ(member.position.z, member.home.z + moves * step);
    EXPECT_EQ(member.motionDone, 0);
    models.ended = true;
    set.step(member);
    EXPECT_EQ(member.motionDone, 1);
    EXPECT_EQ(member.position.x, member.home.x - moves * step) << "no move on the frame the motion ends";
    set.step(member);

    member.waitBase = 1;
    member.setMotionRequest(MotionActionSet::kItem);
    set.step(member);
    EXPECT_EQ(models.started.back()[0], 62);
    set.step(member);
    EXPECT_EQ(member.motionDone, 0);
    models.ended = true;
    set.step(member);
    EXPECT_EQ(member.motionDone, 1);
    EXPECT_EQ(member.waitBase, 0);
}

// The states that play one motion: the motion each starts (loop, blend frames), whether only
// its own motion's end counts, and what leaving does (the current id cleared first for
// Damage, BigDamage and Guard; the idle refresh mode).
TEST_F(MotionActionTest, SingleMotionStatesStartTheirMotionAndEndWhenItEnds)
{
    struct Case {
        s32 state, motion, loop, blend;
        bool ownMotionOnly, clearsCurrent;
        std::vector<s32> leaveRefreshes;
    };
    const Case cases[] = {
        {MotionActionSet::kDamage, 1117, 0, 0, false, true, {0}},
        {MotionActionSet::kGuardStart, 2002, 0, 0, true, false, {}},
        {MotionActionSet::kGuard, 2002, 1, 0, true, true, {11}},
        {MotionActionSet::kSteal, 85, 0, 0, true, false, {}},
        {MotionActionSet::kItem, 62, 0, 0, true, false, {}},
        {MotionActionSet::kPoise, 2002, 0, 2, true, false, {0}},
        {MotionActionSet::kCoverStart, 2002, 0, 0, true, false, {0}},
        {MotionActionSet::kCheck, 6201, 0, 0, true, false, {0}},
        {MotionActionSet::kDetect, 6201, 0, 0, true, false, {0}},
        {MotionActionSet::kDark, 6601, 0, 0, true, false, {}},
        {MotionActionSet::kGeography, 6301, 0, 0, true, false, {8}},
        {MotionActionSet::kPitch, 84, 0, 0, true, false, {}},
        {MotionActionSet::kProvocation, 6501, 0, 0, true, false, {}},
        {MotionActionSet::kCover, 2002, 0, 0, true, false, {8}},
        {MotionActionSet::kBigDamage, 1118, 0, 0, false, true, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        member.refreshes.clear();
        member.setMotionRequest(c.state);
        set.step(member);
        ASSERT_FALSE(models.started.empty());
        EXPECT_EQ(models.started.back(), (std::array<s32, 3>{c.motion, c.loop, c.blend}));
        set.step(member);
        EXPECT_EQ(member.motionDone, 0) << "the motion has not ended";
        models.current = 1;  // another motion ends
        models.ended = true;
        set.step(member);
        EXPECT_EQ(member.motionDone, c.ownMotionOnly ? 0 : 1);
        if (c.ownMotionOnly) {
            models.current = c.motion;
            set.step(member);
            EXPECT_EQ(member.motionDone, 1);
        }
        EXPECT_EQ(member.currentMotionState, c.clearsCurrent ? -1 : c.state);
        EXPECT_EQ(member.refreshes, c.leaveRefreshes);
        set.step(member);
        EXPECT_EQ(member.currentMotionState, -1);
    }
}

// IdleToPoise, PoiseToIdle and Condition set the wait base (1, 0, untouched) and step the idle
// refresh (modes 2, 2, 3) until it reports true. Finish ends with any motion; Idle starts
// 2004 looped over 8 frames and is done on its first step.
TEST_F(MotionActionTest, RefreshStatesEndOnTheFirstTrueRefresh)
{
    const struct {
        s32 state, waitBase, mode;
    } cases[] = {
        {MotionActionSet::kIdleToPoise, 1, 2},
        {MotionActionSet::kPoiseToIdle, 0, 2},
        {MotionActionSet::kCondition, 7, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        member.waitBase = 7;
        member.refreshes.clear();
        member.refreshAnswer = false;
        member.setMotionRequest(c.state);
        set.step(member);
        EXPECT_EQ(member.waitBase, c.waitBase);
        EXPECT_TRUE(member.refreshes.empty());
        set.step(member);
        set.step(member);
        EXPECT_EQ(member.motionDone, 0);
        member.refreshAnswer = true;
        set.step(member);
        EXPECT_EQ(member.motionDone, 1);
        EXPECT_EQ(member.refreshes, (std::vector<s32>(3, c.mode)));
        set.step(member);
    }

    member.setMotionRequest(MotionActionSet::kIdle);
    set.step(member);
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{2004, 1, 8}));
    const size_t started = models.started.size();
    member.setMotionRequest(MotionActionSet::kFinish);
    set.step(member);
    EXPECT_EQ(models.started.size(), started) << "Finish starts no motion";
    models.current = 1;
    models.ended = false;
    set.step(member);
    EXPECT_EQ(member.motionDone, 0);
    models.ended = true;
    set.step(member);
    EXPECT_EQ(member.motionDone, 1);
}

// Win poses with 2011 when the member has battle flag 21 and its model has 2011, else 2007;
// when the pose has ended it loops 2009. LevelUp poses with 2008 and loops 2010.
TEST_F(MotionActionTest, WinAndLevelUpPoseThenLoop)
{
    const struct {
        s32 state;
        bool flag21;
        s32 missing, pose, loop;
    } cases[] = {
        {MotionActionSet::kWin, true, -1, 2011, 2009},
        {MotionActionSet::kWin, true, 2011, 2007, 2009},
        {MotionActionSet::kWin, false, -1, 2007, 2009},
        {MotionActionSet::kLevelUp, true, -1, 2008, 2010},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pose);
        if (c.flag21) member.setBattleFlag(21);
        else member.clearBattleFlag(21);
        models.missing = c.missing;
        member.setMotionRequest(c.state);
        set.step(member);
        ASSERT_FALSE(models.started.empty());
        EXPECT_EQ(models.started.back(), (std::array<s32, 3>{c.pose, 0, 0}));
        models.current = 1;
        models.ended = true;
        set.step(member);
        EXPECT_EQ(member.motionDone, 0) << "another motion ended";
        models.current = c.pose;
        set.step(member);
        EXPECT_EQ(member.motionDone, 1);
        EXPECT_EQ(models.started.back(), (std::array<s32, 3>{c.loop, 1, 0}));
        set.step(member);
    }
}

// A member entering the battle turns away (rotation + 0x8000, wrapped below a full turn, so
// 0x8000 turns to 0),
// starts 1115 looped, stands 25.0 behind home along its old facing and walks 5.0 a step back
// to it; its model state 1 is requested.
TEST_F(MotionActionTest, AppearWalksTwentyFiveUnitsHomeInFiveSteps)
{
    constexpr Fixed32 kOne = 4096;
    const struct {
        s32 rotation, turned;
        Fixed32 dirX, dirZ;
    } cases[] = {{0x4000, 0xC000, 1, 0}, {0xC000, 0x4000, -1, 0}, {0, 0x8000, 0, 1}, {0x8000, 0, 0, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        models.rotationY = c.rotation;
        member.pendingModelState = 0;
        member.clearBattleFlag(38);
        member.setMotionRequest(MotionActionSet::kAppear);
        set.step(member);
        EXPECT_EQ(models.rotationY, c.turned);
        EXPECT_EQ(models.started.back(), (std::array<s32, 3>{1115, 1, 0}));
        EXPECT_EQ(member.pendingModelState, 1);
        EXPECT_TRUE(member.isBattleFlag(38));
        std::vector<Fixed32> behind;
        behind.push_back((member.home.x - member.position.x) * c.dirX + (member.home.z - member.position.z) * c.dirZ);
        while (!member.motionDone && behind.size() < 10) {
            set.step(member);
            behind.push_back((member.home.x - member.position.x) * c.dirX + (member.home.z - member.position.z) * c.dirZ);
        }
        EXPECT_EQ(behind, (std::vector<Fixed32>{25 * kOne, 20 * kOne, 15 * kOne, 10 * kOne, 5 * kOne, 0}));
        EXPECT_EQ(member.position.y, member.home.y);
        set.step(member);
    }
}

// The row change walks half the distance between the member's two row points on each of
// motion frames 2 and 3 (front) or 4 and 5 (back), facing from row 1 to row 0 going front
// and from row 0 to row 1 going back; home when the motion ends, then the idle refresh.
TEST_F(MotionActionTest, ChangingRowsWalksHalfTheRowDistancePerStep)
{
    constexpr Fixed32 kOne = 4096;
    const struct {
        s32 state, motion, firstFrame;
        u32 angle;
        Fixed32 dz;
    } cases[] = {
        {MotionActionSet::kChangeFormationMoveFront, 2005, 2, 0x8000, -10 * kOne},
        {MotionActionSet::kChangeFormationMoveBack, 2006, 4, 0, 10 * kOne},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        member.position = member.home;
        member.refreshes.clear();
        member.setMotionRequest(c.state);
        set.step(member);
        EXPECT_EQ(models.started.back(), (std::array<s32, 3>{c.motion, 0, 0}));
        EXPECT_EQ(member.moveStep, 10 * kOne);
        EXPECT_EQ(member.getAngle(), c.angle);
        std::vector<Fixed32> z;
        for (s32 f = c.firstFrame - 1; f <= c.firstFrame + 2; ++f) {
            models.frame = f;
            set.step(member);
            z.push_back(member.position.z - member.home.z);
        }
        EXPECT_EQ(z, (std::vector<Fixed32>{0, c.dz, 2 * c.dz, 2 * c.dz}));
        models.ended = true;
        set.step(member);
        EXPECT_EQ(member.motionDone, 1);
        EXPECT_EQ(member.position.z, member.home.z);
        EXPECT_EQ(member.refreshes, std::vector<s32>{0});
        set.step(member);
    }
}

// KnockOverMoveFront keeps the step the last state left and ends 16.0 in front of home.
TEST_F(MotionActionTest, KnockOverMoveFrontKeepsTheStepAndGoesSixteen)
{
    constexpr Fixed32 kOne = 4096;
    models.rotationY = 0;
    member.moveStep = 3 * kOne;
    member.setMotionRequest(MotionActionSet::kKnockOverMoveFront);
    set.step(member);
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{2005, 0, 0}));
    EXPECT_EQ(member.moveStep, 3 * kOne);
    models.frame = 2;
    set.step(member);
    EXPECT_EQ(member.position.z, member.home.z + 3 * kOne);
    models.ended = true;
    set.step(member);
    EXPECT_EQ(member.motionDone, 1);
    EXPECT_EQ(member.position.z, member.home.z - 16 * kOne);
    EXPECT_EQ(member.refreshes, std::vector<s32>{0});
}

// A different state asked for while one runs replaces it on the next step without its leave.
TEST_F(MotionActionTest, ANewRequestReplacesTheRunningStateWithoutLeavingIt)
{
    member.setMotionRequest(MotionActionSet::kGuard);
    set.step(member);
    set.step(member);
    member.setMotionRequest(MotionActionSet::kCheck);
    EXPECT_EQ(member.motionDone, 0);
    set.step(member);
    EXPECT_EQ(member.currentMotionState, MotionActionSet::kCheck);
    EXPECT_EQ(models.started.back(), (std::array<s32, 3>{6201, 0, 0}));
    EXPECT_TRUE(member.refreshes.empty()) << "Guard's leave did not run";
    EXPECT_EQ(member.currentMotionState, MotionActionSet::kCheck);
}

// Character 12 with a weapon of a kind other than 0 and 2 swings by its hands, with 3 blend
// frames; with kind 0 or 2 it uses the record, still with 3 blend frames. The alternate form
// (battle flag 39) uses character 4's record for weapon kind 0.
TEST_F(MotionActionTest, CharacterTwelveSwingsByItsHands)
{
    struct Case {
        s32 character, weaponKind, hands;
        bool special, alternate;
        std::set<s32> motions;
        s32 blend;
    };
    services.attack[12 * 100 + 2] = {61, -1, -1, -1, -1};
    services.attack[4 * 100 + 0] = {-1, -1, 64, -1, 65};
    const Case cases[] = {
        {12, 5, -2, false, false, {53, 54}, 3}, {12, 6, -2, true, false, {55}, 3},
        {12, 7, 0, false, false, {36, 37}, 3},  {12, 8, 0, true, false, {40}, 3},
        {12, 9, 1, false, false, {38, 39}, 3},  {12, 9, 1, true, false, {38, 39}, 3},
        {12, 2, -2, false, false, {61}, 3},     {3, 11, 0, false, true, {64}, 2},
        {3, 11, 0, true, true, {65}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.character << "/" << c.weaponKind << "/" << c.hands << "/" << c.special);
        member.setCharacter(c.character);
        member.weaponKind = c.weaponKind;
        services.hands = c.hands;
        if (c.special) member.setBattleFlag(15);
        else member.clearBattleFlag(15);
        if (c.alternate) member.setBattleFlag(39);
        else member.clearBattleFlag(39);
        std::set<s32> seen;
        for (s32 i = 0; i < 24; ++i) {
            member.setMotionRequest(MotionActionSet::kNormalAttack);
            set.step(member);
            ASSERT_FALSE(models.started.empty());
            seen.insert(models.started.back()[0]);
            EXPECT_EQ(models.started.back()[2], c.blend);
            member.setMotionRequest(MotionActionSet::kProtect);
            set.step(member);
        }
        EXPECT_EQ(seen, c.motions);
    }
    member.setCharacter(12);
    member.weaponKind = 5;
    member.clearBattleFlag(39);
    services.hands = 2;
    member.setMotionRequest(MotionActionSet::kNormalAttack);
    EXPECT_DEATH(set.step(member), "empty attack motion\\.");
}

// The jump's sound and effect come on motion frame 4 and on no other frame.
TEST_F(MotionActionTest, JumpStartSoundsOnFrameFourOnly)
{
    member.setMotionRequest(MotionActionSet::kJumpStart);
    set.step(member);
    for (s32 f = 0; f <= 5; ++f) {
        SCOPED_TRACE(f);
        models.frame = f;
        set.step(member);
        EXPECT_EQ(services.sounds.size(), f >= 4 ? 1u : 0u);
        EXPECT_EQ(services.effects.size(), f >= 4 ? 1u : 0u);
    }
}

// MagicLoop keeps a cast loop that already runs (4007, 4008 or 4009) whatever the command,
// and leaves the member at ease (wait base 0).
TEST_F(MotionActionTest, MagicLoopKeepsARunningCastLoopAndEndsAtEase)
{
    for (s32 running : {4007, 4008, 4009}) {
        SCOPED_TRACE(running);
        models.current = running;
        models.started.clear();
        member.currentAction.command = running == 4009 ? 5 : 13;
        member.waitBase = 1;
        member.setMotionRequest(MotionActionSet::kMagicLoop);
        set.step(member);
        EXPECT_TRUE(models.started.empty());
        s32 steps = 0;
        while (!member.motionDone && steps < 40) {
            set.step(member);
            ++steps;
        }
        EXPECT_EQ(steps, 25);
        EXPECT_EQ(member.waitBase, 0);
        set.step(member);
    }
}

// The walks forward take the model's facing (here 45 degrees): each step on frames 2 and 3
// goes 4.0 along it in x and z, and the end point lies 8.0 (16.0 for the knock-over) along
// the facing in x, with z behind home for MoveFront and KnockOverMoveFront and ahead of it for
// AttackMoveFront.
TEST_F(MotionActionTest, WalksForwardAlongTheModelsFacing)
{
    constexpr Fixed32 kOne = 4096;
    constexpr Fixed32 kSin45 = 2896;  // the sine table's value at 0x2000
    const struct {
        s32 state;
        Fixed32 reach;
        s32 zSign;
    } cases[] = {
        {MotionActionSet::kMoveFront, 8, -1},
        {MotionActionSet::kAttackMoveFront, 8, +1},
        {MotionActionSet::kKnockOverMoveFront, 16, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        models.rotationY = 0x2000;
        member.position = member.home;
        member.moveStep = 4 * kOne;
        member.setMotionRequest(c.state);
        set.step(member);
        EXPECT_EQ(member.getAngle(), 0x2000u);
        models.frame = 2;
        set.step(member);
        EXPECT_EQ(member.position.x, member.home.x + 4 * kSin45);
        EXPECT_EQ(member.position.z, member.home.z + 4 * kSin45);
        models.ended = true;
        set.step(member);
        EXPECT_EQ(member.motionDone, 1);
        EXPECT_EQ(member.position.x, member.home.x + c.reach * kSin45);
        EXPECT_EQ(member.position.z, member.home.z + c.zSign * c.reach * kSin45);
        EXPECT_EQ(member.position.y, 0);
        set.step(member);
        models.ended = false;
        models.frame = 0;
    }
}

// JumpStart's effect stands under the member's hit point, on the ground.
TEST_F(MotionActionTest, JumpStartsEffectStandsOnTheGroundUnderTheHitPoint)
{
    constexpr Fixed32 kOne = 4096;
    member.position = {10 * kOne, 7 * kOne, 20 * kOne};
    member.setMotionRequest(MotionActionSet::kJumpStart);
    set.step(member);
    models.frame = 4;
    set.step(member);
    ASSERT_EQ(services.effects, std::vector<s32>{2621});
    EXPECT_EQ(services.effectAt.x, 10 * kOne);
    EXPECT_EQ(services.effectAt.y, 0);
    EXPECT_EQ(services.effectAt.z, 20 * kOne);
}

// JumpEnd shows the model and both weapons fully (100 %) again, and on frames 3 to 10 each
// step rises by 5 x the sine of the hop counter, which starts at 0 and grows by 0x1744.
TEST_F(MotionActionTest, JumpEndComesBackOpaqueAndHopsAlongASine)
{
    constexpr Fixed32 kOne = 4096;
    models.rotationY = 0;
    member.position = {0, 100 * kOne, 0};
    member.jumpReach = 8 * kOne;
    member.setMotionRequest(MotionActionSet::kJumpEnd);
    set.step(member);
    EXPECT_EQ(models.alpha, 100);
    EXPECT_EQ(services.weaponAlpha, 100);
    for (s32 f = 0; f <= 2; ++f) {
        models.frame = f;
        set.step(member);
    }
    ASSERT_EQ(member.position.y, 25 * kOne);
    Fixed32 expected = 25 * kOne;
    u16 hop = 0;
    for (s32 f = 3; f <= 10; ++f) {
        SCOPED_TRACE(f);
        models.frame = f;
        set.step(member);
        expected += 5 * AngleSin(hop);
        hop = static_cast<u16>(hop + 0x1744);
        EXPECT_EQ(member.position.y, expected);
    }
}

}  // namespace
