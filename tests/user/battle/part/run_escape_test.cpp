// The party's escape in a running battle of the sample tree: held escape keys make every member
// turn and run (the escape motion state: motion 1115, 21 moves of 3.0 away from the monsters)
// and the battle end as escaped; an encounter that forbids escaping refuses, and the party
// stays where it stands.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/battle/part/battle_run_fixture.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/battle/part/run_presentation.h"
#include "user/rules/battle/behavior/behavior_kinds.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/state/battle/battle_debug_switches.h"

namespace {

using battletest::BattleRunTest;
using btl::MotionActionSet;

constexpr u16 kEscapableEncounter = 14;  // the sample's slime and hornet
constexpr u16 kNoEscapeEncounter = 12;   // the sample's two slimes
constexpr s32 kRunAwayMotion = 1115;
constexpr s32 kFacingMonsters = 0x8000;
constexpr Fixed32 kEscapeStep = 3 * 4096;
constexpr Fixed32 kEscapeDistance = 21 * kEscapeStep;

struct Runner {
    btl::BattlePlayer* player = nullptr;
    FixedVec3 start{};
    FixedVec3 last{};
    int enterFrame = -1;
    int entries = 0;
    int leaveFrame = -1;
    int moves = 0;
    int oddMoves = 0;  // moves in the escape state other than 3.0 straight back
    bool ranWithMotion = true;
};

std::vector<Runner> presentMembers(btl::BattleRun& run)
{
    std::vector<Runner> members;
    for (u32 s = 0; s < btl::PlayerPartySide::kSlotCount; ++s) {
        btl::BattlePlayer* p = run.party.getPlayer(s);
        if (p->active) members.push_back(Runner{p});
    }
    return members;
}

class BattleRunEscapeTest : public BattleRunTest {
protected:
    void TearDown() override
    {
        btl::FlagBits32::instance().clear(btl::FlagBits32::kSurelyEscape);
        BattleRunTest::TearDown();
    }
};

TEST_F(BattleRunEscapeTest, HeldEscapeKeysMakeThePartyRunAndTheBattleEndAsEscaped)
{
    btl::BattleOutsideData::instance().encounterId = kEscapableEncounter;
    btl::FlagBits32::instance().set(btl::FlagBits32::kSurelyEscape);
    btl::BattleRun run;
    run.start();
    std::vector<Runner> members = presentMembers(run);
    ASSERT_FALSE(members.empty());

    int haltFrame = -1;
    int frame = 0;
    auto allLeft = [&] {
        for (const Runner& r : members) {
            if (r.leaveFrame < 0) return false;
        }
        return true;
    };
    for (frame = 1; frame <= 1500 && (haltFrame < 0 || !allLeft()); ++frame) {
        // The escape keys stay latched (R) for the whole battle.
        run.escapeInput = true;
        stepFrame(run);
        DGSFadeUpdate();
        if (haltFrame < 0 && run.system.isHalted()) haltFrame = frame;
        for (Runner& r : members) {
            btl::BattlePlayer& p = *r.player;
            const bool running = p.currentMotionState == MotionActionSet::kEscape;
            FixedVec3 at{};
            ASSERT_TRUE(p.getPosition(&at));
            if (running && r.enterFrame < 0) {
                // The frame the state is entered turns the member; the moves start next frame.
                r.enterFrame = frame;
                ++r.entries;
                r.start = at;
            } else if (running && (at.x != r.last.x || at.y != r.last.y || at.z != r.last.z)) {
                ++r.moves;
                if (at.x != r.last.x || at.y != r.last.y || at.z - r.last.z != kEscapeStep) ++r.oddMoves;
            } else if (!running && r.enterFrame >= 0 && r.leaveFrame < 0) {
                r.leaveFrame = frame;
                if (p.requestedMotionState == MotionActionSet::kEscape) ++r.entries;  // asked again
            }
            r.last = at;
            if (running && p.getMotionId() != kRunAwayMotion) r.ranWithMotion = false;
        }
    }
    ASSERT_GT(haltFrame, 0) << "the battle never ended";
    EXPECT_EQ(LastBattleResult, 2u);  // escaped

    for (const Runner& r : members) {
        SCOPED_TRACE(r.player->getCharacterId());
        ASSERT_GT(r.enterFrame, 0) << "the member never ran";
        EXPECT_EQ(r.entries, 1);
        EXPECT_TRUE(r.ranWithMotion);
        ASSERT_GT(r.leaveFrame, 0) << "the escape state never ended";
        EXPECT_EQ(r.moves, 21);
        EXPECT_EQ(r.oddMoves, 0);
        FixedVec3 at{};
        ASSERT_TRUE(r.player->getPosition(&at));
        // Facing the monsters (a half turn): the escape does not turn the member, who runs
        // backwards, away from them.
        s32 rx = 0, ry = 0, rz = 0;
        r.player->getRotation(&rx, &ry, &rz);
        EXPECT_EQ(ry, kFacingMonsters);
        EXPECT_EQ(at.x, r.start.x);
        EXPECT_EQ(at.y, r.start.y);
        EXPECT_EQ(at.z, r.start.z + kEscapeDistance);
        EXPECT_TRUE(r.player->isBattleFlag(btl::flag::kRunningAway));
    }
}

TEST_F(BattleRunEscapeTest, AnEncounterThatForbidsEscapingRefusesOncePerHoldAndThePartyStays)
{
    btl::BattleOutsideData::instance().encounterId = kNoEscapeEncounter;
    btl::FlagBits32::instance().set(btl::FlagBits32::kSurelyEscape);  // no roll is made at all
    btl::BattleRun run;
    run.start();
    std::vector<Runner> members = presentMembers(run);
    ASSERT_FALSE(members.empty());

    // Until the main phase runs, then two holds of 60 frames with a release between them.
    int refusals = 0;
    bool refusing = false;
    auto stepCounting = [&](bool held) {
        run.escapeInput = held;
        stepFrame(run);
        DGSFadeUpdate();
        const btl::BehaviorRequest& req = run.behaviors->request();
        const bool now = run.behaviors->state() != btl::BattleBehaviorManager::kStateIdle && !req.actor &&
                         req.actionId == btl::kind::kEscapeRefused;
        if (now && !refusing) ++refusals;
        refusing = now;
    };
    for (int i = 0; i < 400 && run.system.currentPhase() != 1; ++i) stepCounting(false);
    ASSERT_EQ(run.system.currentPhase(), 1u);
    std::vector<FixedVec3> before;
    for (const Runner& r : members) {
        FixedVec3 v{};
        r.player->getPosition(&v);
        before.push_back(v);
    }
    for (int i = 0; i < 60; ++i) stepCounting(true);
    EXPECT_EQ(refusals, 1);
    for (const Runner& r : members) {
        EXPECT_TRUE(r.player->isBattleFlag(btl::flag::kRunningAway));  // the escape pose
        EXPECT_NE(r.player->currentMotionState, MotionActionSet::kEscape);
    }
    for (int i = 0; i < 30; ++i) stepCounting(false);
    for (const Runner& r : members) EXPECT_FALSE(r.player->isBattleFlag(btl::flag::kRunningAway));
    for (int i = 0; i < 60; ++i) stepCounting(true);
    EXPECT_EQ(refusals, 2);

    EXPECT_FALSE(run.system.isHalted());
    EXPECT_EQ(LastBattleResult, 0xFFFFFFFFu);
    for (size_t k = 0; k < members.size(); ++k) {
        FixedVec3 at{};
        members[k].player->getPosition(&at);
        EXPECT_EQ(at.x, before[k].x);
        EXPECT_EQ(at.z, before[k].z);
    }
}

}  // namespace
