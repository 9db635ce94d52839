// The party's action holder in the details a player sees: who kneels when the party pays to
// escape, the landing's flash, the sound group of a magic command by the spell's kind, and the
// frame of the casting motion that opens a charged spell's effects.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/battle/player_action/player_action_fixture.h"

namespace pacttest {
namespace {

using btl::BattlePlayerBehavior;

class HolderDetailTest : public PlayerActionTest {};

// Only members whose every condition carries flag 1 of the condition table take the offering
// pose (4); a member with one condition lacking it stays as it is.
TEST_F(HolderDetailTest, MoneyOfferPoseNeedsFlagOneOnEveryCondition)
{
    std::vector<orvtool::ConditionDesc> table;
    for (s16 n = 0; n <= 38; ++n) {
        orvtool::ConditionDesc c;
        c.number = n;
        c.duration = 3;
        if (n == 20) c.flags = 1u << 1;                  // flag 1
        if (n == 21) c.flags = (1u << 0) | (1u << 2);    // flags 0 and 2, not 1
        table.push_back(c);
    }
    common::ConditionParameter::instance().unload();
    put("condition_parameter.bbd", orvtool::WriteConditionTable(table));
    common::ConditionParameter::instance().load();

    const struct {
        std::vector<s32> conditions;
        bool kneels;
    } members[] = {{{}, true}, {{20}, true}, {{20, 21}, false}, {{21}, false}, {{6}, false}};
    for (s32 i = 0; i < 5; ++i) {
        player(i).conditions.clearAll();
        for (const s32 c : members[i].conditions) player(i).conditions.set(c);
        player(i).requestedMotionState = -1;
    }
    world.money = 100;
    playback->setStateWord(playback->stateWord() | btl::play::kKeptAcrossActions);
    startAction(nullptr, BattlePlayerBehavior::kMoneyOffer);
    for (s32 i = 0; i < 5; ++i) EXPECT_EQ(player(i).requestedMotionState == 4, members[i].kneels) << "member " << i;
}

// The landing flashes white on its impact frame when the lander carries battle flag 15, and not
// when it missed (battle flag 8) or lacks the flag.
TEST_F(HolderDetailTest, LandingFlashesWhiteOnItsImpactFrame)
{
    const struct {
        std::vector<s32> flags;
        bool flash;
    } cases[] = {{{15}, true}, {{15, 8}, false}, {{}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags.size());
        player(0).clearAllBattleFlags();
        for (const s32 f : c.flags) player(0).setBattleFlag(f);
        playback->flash().reset();
        play(0, BattlePlayerBehavior::kLanding, 17, {5});
        for (s32 n = 0; n < 4; ++n) playback->update();  // prepare, loads, pop-ups, body motion 28
        player(0).currentMotionState = 28;
        models.at(0, 6000, 1);
        playback->update();
        EXPECT_FALSE(playback->flash().isActive());
        models.at(0, 6000, 2);
        playback->update();
        EXPECT_EQ(playback->flash().isActive(), c.flash);
        player(0).motionDone = 1;
        endEffects();
        runUntilPerformed(10);
    }
}

// Magic chosen as command 17 loads the sound group of command 6's record for a spell of kind 0
// and of command 5's record for any other kind; other commands load their own.
TEST_F(HolderDetailTest, MagicLoadsTheSoundGroupOfItsSpellsKind)
{
    btl::CommandPresentation kind0, other, own;
    kind0.seGroup = 31;
    other.seGroup = 32;
    own.seGroup = 33;
    world.presentations[6] = kind0;
    world.presentations[5] = other;
    world.presentations[9] = own;
    world.kinds[401] = 1;
    world.kinds[402] = 2;
    const struct {
        u32 command, spell;
        const char* group;
    } cases[] = {{17, 400, "startSE 31"}, {17, 401, "startSE 32"}, {17, 402, "startSE 32"}, {9, 400, "startSE 33"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        log.lines.clear();
        play(0, BattlePlayerBehavior::kMagic, c.command, {5}, c.spell);
        EXPECT_TRUE(log.has(c.group));
        size_t groups = 0;
        for (const char* g : {"startSE 31", "startSE 32", "startSE 33"}) groups += log.count(g);
        EXPECT_EQ(groups, 1u);
    }
}

// A charged spell opens its effects on frame 1 of the casting motion: command 6 on motion 4004
// without an effect of its own, command 5 on motion 4005 with its casting effect, whose end then
// starts the effect sequence.
TEST_F(HolderDetailTest, ChargedSpellOpensItsEffectsOnFrameOneOfItsCastingMotion)
{
    constexpr u32 kStarted = 0x80000, kRuns = 0x100000;
    records.spells[300] = {.type = 0};
    const struct {
        u32 command;
        s32 motion, other;
        bool effect;
    } cases[] = {{6, 4004, 4005, false}, {5, 4005, 4004, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        log.lines.clear();
        endEffects();
        player(0).clearAllBattleFlags();
        player(0).setBattleFlag(35);
        play(0, BattlePlayerBehavior::kCharge, c.command, {5}, 300);
        playback->update();  // prepare
        playback->update();
        ASSERT_EQ(playback->playbackState(), 9);
        for (const s32 f : {0, 2}) {
            models.at(0, c.motion, f);
            playback->update();
        }
        models.at(0, c.other, 1);
        playback->update();
        EXPECT_FALSE(playback->stateWord() & kStarted);
        models.at(0, c.motion, 1);
        playback->update();
        EXPECT_TRUE(playback->stateWord() & kStarted);
        EXPECT_EQ(log.has("create 265 1"), c.effect);
        EXPECT_EQ((playback->stateWord() & kRuns) != 0, !c.effect);
        endEffects();
        models.at(0, c.motion, 3);
        playback->update();
        EXPECT_TRUE(playback->stateWord() & kRuns);
        playback->addFlags(btl::play::kResultsOver);
        EXPECT_NE(runUntilPerformed(5), -1);
    }
}

// The form release lists, in slot order, the members in the temporary form that have fallen or
// passed form counter 2; the list is built anew at every collection.
TEST_F(HolderDetailTest, FormReleaseListsTheDueMembersInSlotOrder)
{
    btl::FormReleasePerformance& release = actions->formRelease;
    for (const s32 p : {1, 2, 3, 4}) player(p).setBattleFlag(39);
    world.formCounters = {{1, 3}, {2, 2}, {4, 5}};
    player(3).conditions.set(btl::cond::kDeath);
    player(0).conditions.set(btl::cond::kDeath);  // fallen, but not in the form
    for (s32 round = 0; round < 2; ++round) {
        ASSERT_TRUE(release.collect());
        ASSERT_EQ(release.count(), 3u);
        EXPECT_EQ(release.listed(0), &player(1));
        EXPECT_EQ(release.listed(1), &player(3));
        EXPECT_EQ(release.listed(2), &player(4));
    }
    world.formCounters.clear();
    player(3).conditions.clearAll();
    EXPECT_FALSE(release.collect());
    EXPECT_EQ(release.count(), 0u);
}

}  // namespace
}  // namespace pacttest
