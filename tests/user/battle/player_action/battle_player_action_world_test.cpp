// The party actions' world reads the fight's records: the hit-timing records of the player
// data by motion, the hit-sound rows of the battle parameters by weapon kind (chosen by the
// attribute bits and the three flags in their fixed order) and the built-in hit-effect rows.
#include <gtest/gtest.h>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/battle/battle_param_writer.h"
#include "tools/chaindata/chaindata_writer.h"
#include "user/battle/player_action/game/battle_player_action_world.h"
#include "user/character/player/player_party.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using btl::BattlePlayerActionWorld;
using btl::SoundId;

// Hit-sound row 1 holds a different pair in every column; row 0 only its plain pair.
constexpr s16 kPairs[11][2] = {{100, 0}, {101, 1}, {102, 2}, {103, 3}, {104, 4}, {105, 5},
                               {106, 6}, {107, 7}, {108, 8}, {109, 9}, {110, 10}};

class PlayerActionWorldTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        orvtool::PlayerChainDesc chain = orvtool::StandardPlayerChain();
        chain.presentationIds = {77};  // a record of the same table that is not a motion's
        orvtool::HitTimingDesc twoHands;
        twoHands.motion = 36;
        twoHands.hand[0] = 1;
        twoHands.hand[1] = 0;
        twoHands.frame[0] = 4;
        twoHands.frame[1] = 9;
        twoHands.soundFrame[0] = 5;
        twoHands.soundFrame[1] = 10;
        orvtool::HitTimingDesc oneHit;
        oneHit.motion = 1;
        oneHit.frame[0] = 6;
        oneHit.soundFrame[0] = 7;
        chain.hitTimings = {twoHands, oneHit};
        put("player.chaindata.lz", orvtool::WritePlayerChainData(chain));
        ASSERT_TRUE(pl::PlayerParty::instance().loadChainData());

        orvtool::BattleParamDesc param;
        orvtool::EffectPairDesc plain;
        for (auto& p : plain.pairs) p[0] = p[1] = -1;
        plain.pairs[0][0] = 50;
        plain.pairs[0][1] = 2;
        orvtool::EffectPairDesc full;
        for (int i = 0; i < 11; ++i) {
            full.pairs[i][0] = kPairs[i][0];
            full.pairs[i][1] = kPairs[i][1];
        }
        param.effectPairs = {plain, full};
        put("battle_parameter.chain.lz", orvtool::WriteBattleParamFile(param));
        btl::BattleParameter::instance().load();
    }
    void TearDown() override
    {
        btl::BattleParameter::instance().unload();
        pl::PlayerParty::instance().unloadChainData();
        ScratchDataTreeTest::TearDown();
    }
    btl::PlayerActionGame game;
    btl::BattlePlayer member;
};

TEST_F(PlayerActionWorldTest, HitTimingRecordsAreFoundByTheMotionWithEveryField)
{
    BattlePlayerActionWorld world(game);
    btl::HitTiming r;
    ASSERT_TRUE(world.hitTiming(member, 36, &r));
    EXPECT_EQ(r.id, 36);
    EXPECT_EQ(r.hand[0], 1);
    EXPECT_EQ(r.hand[1], 0);
    EXPECT_EQ(r.frame[0], 4);
    EXPECT_EQ(r.frame[1], 9);
    EXPECT_EQ(r.soundFrame[0], 5);
    EXPECT_EQ(r.soundFrame[1], 10);
    ASSERT_TRUE(world.hitTiming(member, 1, &r));
    EXPECT_EQ(r.frame[0], 6);
    EXPECT_EQ(r.frame[1], -1);
    EXPECT_EQ(r.soundFrame[0], 7);
    EXPECT_EQ(r.soundFrame[1], -1);
    // A motion without a record, and one the table holds only as another record's id.
    EXPECT_FALSE(world.hitTiming(member, 2, &r));
    EXPECT_FALSE(world.hitTiming(member, 78, &r));
}

TEST_F(PlayerActionWorldTest, HitSoundRowsChooseTheFlagsThenTheAttributeBitsInTheirOrder)
{
    BattlePlayerActionWorld world(game);
    struct Case {
        u32 attribute;
        bool flag15, flag57, flag56;
        SoundId expected;
    };
    const Case cases[] = {
        {0, false, false, false, {100, 0}},
        {0x20, false, false, false, {101, 1}},
        {0x10, false, false, false, {102, 2}},
        {0x08, false, false, false, {103, 3}},
        {0x100, false, false, false, {104, 4}},
        {0x400, false, false, false, {105, 5}},
        {0x200, false, false, false, {106, 6}},
        {0x80, false, false, false, {107, 7}},
        {0, true, false, false, {108, 8}},
        {0, false, true, false, {109, 9}},
        {0, false, false, true, {110, 10}},
        // The order: flag 56, flag 57, the critical flag, then 0x400 before 0x100 before 0x20,
        // 0x10, 0x08, 0x200 and 0x80.
        {0xFFFF, true, true, true, {110, 10}},
        {0xFFFF, true, true, false, {109, 9}},
        {0xFFFF, true, false, false, {108, 8}},
        {0x520, false, false, false, {105, 5}},
        {0x138, false, false, false, {104, 4}},
        {0x38, false, false, false, {101, 1}},
        {0x18, false, false, false, {102, 2}},
        {0x288, false, false, false, {103, 3}},
        {0x280, false, false, false, {106, 6}},
        {0x1, false, false, false, {100, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(world.hitSound(1, c.attribute, c.flag15, c.flag57, c.flag56), c.expected)
            << std::hex << c.attribute << " " << c.flag15 << c.flag57 << c.flag56;
    }
    // A column that names none falls back to the plain pair; a kind without a row has none.
    EXPECT_EQ(world.hitSound(0, 0x20, true, true, true), (SoundId{50, 2}));
    EXPECT_EQ(world.hitSound(2, 0, false, false, false).group, -1);
    EXPECT_EQ(world.hitSound(-1, 0, false, false, false).group, -1);
}

TEST_F(PlayerActionWorldTest, EveryWeaponKindStrikesWithThePlainHitOfTheBuiltInRows)
{
    BattlePlayerActionWorld world(game);
    for (s32 kind = 0; kind < BattlePlayerActionWorld::kHitEffectKinds; ++kind) {
        EXPECT_EQ(world.hitEffectPackage(kind, 0, false, false), BattlePlayerActionWorld::kPlainHitPackage) << kind;
        EXPECT_EQ(world.hitEffectPackage(kind, 0xFFFF, true, true), BattlePlayerActionWorld::kPlainHitPackage) << kind;
    }
    EXPECT_EQ(world.hitEffectPackage(BattlePlayerActionWorld::kHitEffectKinds, 0, false, false), 0);
    EXPECT_EQ(world.hitEffectPackage(-1, 0, false, false), 0);
}

TEST_F(PlayerActionWorldTest, WhatActionsLeaveWithAMemberIsKeptByItsPartyPositionUntilTheBattleStarts)
{
    BattlePlayerActionWorld world(game);
    btl::BattlePlayer first, fourth, outside;
    first.partyPosition = 0;
    fourth.partyPosition = 3;
    world.setStolenItem(first, 5001);
    world.setLandingDistance(first, 16 * 4096);
    world.setLeapWord(first, 2);
    world.setFollowUp(fourth, 4804, 450 * 4096);
    world.setStolenItem(outside, 7);
    EXPECT_EQ(world.member(first).stolenItem, 5001);
    EXPECT_EQ(world.member(first).landingDistance, 16 * 4096);
    EXPECT_EQ(world.member(first).leapWord, 2);
    EXPECT_FALSE(world.hasFollowUp(first));
    EXPECT_TRUE(world.hasFollowUp(fourth));
    EXPECT_EQ(world.member(fourth).followUpWait, 450 * 4096);
    EXPECT_EQ(world.member(fourth).stolenItem, -1);
    EXPECT_EQ(world.member(outside).stolenItem, 7);

    world.member(fourth).formCounter = 3;
    world.member(fourth).formBytes[0] = world.member(fourth).formBytes[1] = 1;
    world.clearFormState(fourth, false);
    EXPECT_EQ(world.formCounter(fourth), 3);
    EXPECT_EQ(world.member(fourth).formBytes[0] + world.member(fourth).formBytes[1], 0);
    world.clearFormState(fourth, true);
    EXPECT_EQ(world.formCounter(fourth), 0);

    world.resetMembers();
    EXPECT_EQ(world.member(first).stolenItem, -1);
    EXPECT_FALSE(world.hasFollowUp(fourth));
    EXPECT_EQ(world.member(outside).stolenItem, -1);
}

}  // namespace
