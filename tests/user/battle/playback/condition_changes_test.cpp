// Condition changes made real: the pending changes toggle, with the forms, death and revival,
// near death, float, the countdown and the leaving fighter handled apart.
#include <cmath>

#include "tests/user/battle/playback/playback_fixture.h"

namespace playbacktest {
namespace {

using namespace btl::play;
using btl::cond::kDeath;
using btl::cond::kFrog;
using btl::cond::kMini;
using btl::cond::kNearDeath;
using btl::cond::kPig;

// Player 0 is the actor in all these tests, since SetUp starts an action for it. Log lines name
// fighters by id: players have their slot number, monsters 5 plus their slot, so monster(1)
// appears as 6.
class ConditionChangesTest : public PlaybackTest {
protected:
    void SetUp() override
    {
        PlaybackTest::SetUp();
        startAction(&player(0), 10);
    }
};

// The same pending condition gives a form to a fighter without it and takes it from one that has
// it. Frog and pig interrupt the fighter both ways; mini interrupts neither way.
TEST_F(ConditionChangesTest, FormsToggle)
{
    struct Case {
        s32 condition;
        bool had;
        const char* call;
        bool hasAfter;
        bool interrupted;
    };
    const Case cases[] = {
        {kFrog, false, "frog 6", true, true},
        {kFrog, true, "restore 6", false, true},
        {kPig, false, "pig 6", true, true},
        {kPig, true, "restore 6", false, true},
        {kMini, false, "shrink 6", true, false},
        {kMini, true, "restore 6", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + (c.had ? " had" : ""));
        log.lines.clear();
        TestMonster& m = monster(1);
        // All six cases share one monster, so its conditions, its pending changes and the
        // interrupted flag are cleared before each.
        m.conditions.clearAll();
        m.clearBattleFlag(kFlagInterrupted);
        if (c.had) m.conditions.set(c.condition);
        m.actionConditions.clearAll();
        m.actionConditions.set(c.condition);
        playback->applyConditionChanges(m);
        EXPECT_TRUE(log.has(c.call));
        EXPECT_EQ(m.hasCondition(c.condition), c.hasAfter);
        EXPECT_EQ(m.isBattleFlag(kFlagInterrupted), c.interrupted);
    }
}

TEST_F(ConditionChangesTest, TheActorTurningIntoAFrogEndsItsOwnPresentation)
{
    player(0).actionConditions.set(kFrog);
    playback->applyConditionChanges(player(0));
    EXPECT_TRUE(playback->stateWord() & kActorDone);
    monster(0).actionConditions.set(kPig);
    // The frog has just set the done bit. Without this reset the check below would see that bit
    // and not the effect of the monster, which is not the actor.
    playback->setStateWord(0);
    playback->applyConditionChanges(monster(0));
    EXPECT_FALSE(playback->stateWord() & kActorDone);
}

TEST_F(ConditionChangesTest, RevivalSetsNearDeathAtAQuarterOrBelow)
{
    // With a maximum of 1000 the limit is 250: 250 still counts as near death, 251 does not. An
    // amount of 0 revives too, leaving the fighter with 0 HP and near death.
    const std::pair<s32, bool> cases[] = {{250, true}, {251, false}, {0, true}};
    for (const auto& [amount, nearDeath] : cases) {
        SCOPED_TRACE(amount);
        TestPlayer& p = player(2);
        p.conditions.clearAll();
        p.conditions.set(kDeath);
        p.hp = {0, 1000};
        // The pending result supplies the HP: the amount moves into hp.current, and the result is
        // left at 0.
        p.results[0].amount = amount;
        // Gauge and wait base start at values other than 0, so the checks prove that revival
        // resets them.
        p.gauge = 50 * 4096;
        p.waitBase = 1;
        p.setBattleFlag(kFlagGone);
        p.actionConditions.clearAll();
        p.actionConditions.set(kDeath);
        log.lines.clear();
        playback->applyConditionChanges(p);
        EXPECT_FALSE(p.hasCondition(kDeath));
        EXPECT_EQ(p.hp.current, amount);
        EXPECT_EQ(p.results[0].amount, 0);
        EXPECT_EQ(p.hasCondition(kNearDeath), nearDeath);
        EXPECT_EQ(p.gauge, 0);
        EXPECT_EQ(p.waitBase, 0);
        EXPECT_FALSE(p.isBattleFlag(kFlagGone));
        EXPECT_TRUE(log.has("check33 2"));
        EXPECT_TRUE(log.has("idle 2 2"));
        EXPECT_TRUE(p.isBattleFlag(kFlagInterrupted));
    }
}

// Being down blocks the frog and the interrupting condition, and the no-revive flag keeps the
// pending death from lifting the fall. The fighter is marked as interrupted all the same, although
// none of its conditions changed.
TEST_F(ConditionChangesTest, ADownFighterIgnoresEverythingButDeath)
{
    TestMonster& m = monster(2);
    m.conditions.set(kDeath);
    m.setBattleFlag(kFlagNoRevive);  // cannot be revived: the pending 9 changes nothing
    m.actionConditions.set(kFrog);
    m.actionConditions.set(kInterrupting);
    m.actionConditions.set(kDeath);
    playback->applyConditionChanges(m);
    EXPECT_FALSE(m.hasCondition(kFrog));
    EXPECT_FALSE(m.hasCondition(kInterrupting));
    EXPECT_TRUE(m.hasCondition(kDeath));
    EXPECT_TRUE(m.isBattleFlag(kFlagInterrupted));
}

// Conditions are walked in order of number, and the fall takes effect during the walk. What comes
// after 9 therefore meets a fighter already down and is dropped, even though it was pending from
// the start.
TEST_F(ConditionChangesTest, DeathLetsAStandingFighterFallAndStopsLaterChanges)
{
    TestPlayer& p = player(3);
    p.actionConditions.set(kDeath);
    p.actionConditions.set(kInterrupting);  // after 9 in the walk: ignored once down
    playback->applyConditionChanges(p);
    EXPECT_TRUE(p.hasCondition(kDeath));
    EXPECT_FALSE(p.hasCondition(kInterrupting));
    EXPECT_TRUE(log.has("hp 3"));
    EXPECT_TRUE(log.has("releaseWeapons 3"));
}

TEST_F(ConditionChangesTest, OtherConditionsToggleAndInterruptByTheirFlag)
{
    TestMonster& m = monster(0);
    BaseBattleCharacter& partner = monster(3);
    // An interruption reaches the partner of a shared action: monster 3, id 8, is flagged and
    // cancelled as well, and the link to it is cut.
    m.currentAction.partner = &partner;
    m.actionConditions.set(kInterrupting);
    m.actionConditions.set(20);
    playback->applyConditionChanges(m);
    EXPECT_TRUE(m.hasCondition(kInterrupting));
    EXPECT_TRUE(m.hasCondition(20));
    // The condition's time is stored in units of 1/4096, so 3 * 4096 is a time of 3.
    EXPECT_EQ(m.conditionTimers[kInterrupting], 3 * 4096);
    EXPECT_TRUE(m.isBattleFlag(kFlagInterrupted));
    EXPECT_TRUE(partner.isBattleFlag(kFlagInterrupted));
    EXPECT_TRUE(log.has("cancelled 8"));
    EXPECT_EQ(m.currentAction.partner, nullptr);

    monster(1).conditions.set(20);
    monster(1).actionConditions.set(20);  // has it: cleared, no interruption
    playback->applyConditionChanges(monster(1));
    EXPECT_FALSE(monster(1).hasCondition(20));
    EXPECT_FALSE(monster(1).isBattleFlag(kFlagInterrupted));
}

// Two conditions that do not toggle. A second pass with the countdown still pending neither
// removes it nor puts it back to 10, and near death lowers the HP without setting the condition
// itself.
TEST_F(ConditionChangesTest, CountdownIsSetOnceAndNearDeathOnlyRollsHp)
{
    TestMonster& m = monster(0);
    m.actionConditions.set(btl::cond::kCountdown);
    playback->applyConditionChanges(m);
    EXPECT_TRUE(m.hasCondition(btl::cond::kCountdown));
    EXPECT_EQ(m.countdown, 10 * 4096);
    m.countdown = 3 * 4096;
    playback->applyConditionChanges(m);  // already has it: nothing changes
    EXPECT_TRUE(m.hasCondition(btl::cond::kCountdown));
    EXPECT_EQ(m.countdown, 3 * 4096);

    TestMonster& n = monster(1);
    n.hp = {95, 500};
    n.actionConditions.set(kNearDeath);
    playback->applyConditionChanges(n);
    EXPECT_FALSE(n.hasCondition(kNearDeath));
    // The new HP is checked as a range from 1 to 9, not as one value, and the fighter must not be
    // brought to 0.
    EXPECT_GE(n.hp.current, 1);
    EXPECT_LE(n.hp.current, 9);
}

TEST_F(ConditionChangesTest, AKindSixMonsterLeavingFallsOnTheSpotAndCannotBeRevived)
{
    btl::MonsterLook look;
    look.kind = 6;
    // The records are looked up by fighter id. The 6 here is the id of monster(1) and only happens
    // to equal the kind set above.
    records.monsters[6] = look;
    TestMonster& m = monster(1);
    m.setBattleFlag(kFlagLeaves);
    playback->applyConditionChanges(m);
    EXPECT_EQ(m.hp.current, 0);
    EXPECT_TRUE(m.hasCondition(kDeath));
    EXPECT_TRUE(m.isBattleFlag(kFlagGone));
    EXPECT_TRUE(m.isBattleFlag(kFlagNoRevive));
    EXPECT_TRUE(m.isBattleFlag(kFlagTimeFrozen));
    EXPECT_TRUE(log.has("defeatLook 6"));
    EXPECT_TRUE(log.has("fadeout 6 1"));
    // The kind 6 monster stays active although it is marked as gone; the plain one below becomes
    // inactive without ever counting as dead.
    EXPECT_EQ(m.active, 1);

    TestMonster& plain = monster(2);  // any other kind leaves the field
    plain.setBattleFlag(kFlagLeaves);
    playback->applyConditionChanges(plain);
    EXPECT_EQ(plain.active, 0);
    EXPECT_FALSE(plain.hasCondition(kDeath));
}

TEST_F(ConditionChangesTest, InflictionEffectsPickTheFirstPendingPresentCondition)
{
    // The effect number is no rank: condition 2 has number 5 but yields to 1 and 0, which have 6
    // and 7. For {7, 8} the result is 1, because 8 goes before 7 whatever the order in which they
    // were set.
    const std::tuple<std::vector<s32>, s32> cases[] = {
        {{7, 8}, 1}, {{7}, 2}, {{5, 13}, 3}, {{11}, 4}, {{2, 1}, 6}, {{0}, 7}, {{2}, 5}, {{13}, 8}, {{20}, -1},
        // each condition before the next in the order 8, 7, 5, 11, 1, 0, 2, 13
        {{5, 11}, 3}, {{11, 1}, 4}, {{1, 0}, 6}, {{2, 0}, 7}, {{13, 2}, 5},
    };
    for (const auto& [conditions, number] : cases) {
        TestMonster& m = monster(0);
        m.conditions.clearAll();
        m.actionConditions.clearAll();
        for (s32 c : conditions) {
            m.conditions.set(c);
            m.actionConditions.set(c);
        }
        // The value is compared only when something was found; for condition 20 the return value
        // alone is checked.
        s16 picked = -1;
        const bool found = playback->findInflictionEffect(m, &picked);
        EXPECT_EQ(found, number >= 0) << conditions[0];
        if (found) {
            EXPECT_EQ(picked, number) << conditions[0];
        }
    }
    TestMonster& m = monster(0);
    m.conditions.clearAll();
    m.actionConditions.clearAll();
    m.actionConditions.set(8);  // pending but not present: nothing
    s16 picked = -1;
    EXPECT_FALSE(playback->findInflictionEffect(m, &picked));
}

// When the results show, each standing monster with a newly inflicted condition gets effect
// package 680 with the number of its first such condition, placed on it; players, fallen
// monsters and monsters without one get nothing, and a creation that fails shows nothing.
TEST_F(ConditionChangesTest, InflictionEffectsGoOnStandingMonstersOnly)
{
    // An effect needs the condition both present and pending, so both sets are filled. The generic
    // parameter lets the same helper serve monsters and players.
    auto inflict = [](auto& f, s32 c) {
        f.conditions.set(c);
        f.actionConditions.set(c);
    };
    inflict(monster(0), 8);   // poison: 1
    inflict(monster(1), 7);   // blindness, but fallen
    monster(1).conditions.set(kDeath);
    inflict(monster(3), 5);   // silence: 3
    inflict(monster(4), 20);  // no effect of its own
    inflict(player(1), 8);    // a player: none
    backend.made.clear();
    backend.positions.clear();
    playback->showInflictionEffects();
    std::vector<std::pair<s16, s16>> made;
    for (const auto& [handle, effect] : backend.made) {
        made.push_back(effect);
        EXPECT_EQ(backend.positions.count(handle), 1u) << "placed on its monster: " << handle;
    }
    EXPECT_EQ(made, (std::vector<std::pair<s16, s16>>{{680, 1}, {680, 3}}));

    for (auto& [handle, effect] : backend.made) backend.destroy(static_cast<u32>(handle));
    backend.made.clear();
    backend.positions.clear();
    // Only the first creation fails. It would have been the effect on monster 0, and monster 3
    // must still get its own.
    backend.failCreates = 1;
    playback->showInflictionEffects();
    made.clear();
    for (const auto& [handle, effect] : backend.made) made.push_back(effect);
    EXPECT_EQ(made, (std::vector<std::pair<s16, s16>>{{680, 3}})) << "the first creation failed: nothing for it";
    // A single position shows that nothing is placed for the creation that failed.
    EXPECT_EQ(backend.positions.size(), 1u);
}

// A pending stone (3) or long timer (16) marks a party member's motion as done; another
// condition leaves it. A pending poison, gained or lost, starts its counter again.
TEST_F(ConditionChangesTest, StoneAndTheLongTimerEndTheMotionAndPoisonRestartsItsCounter)
{
    const struct {
        s32 condition;
        u8 motionDone;
    } cases[] = {{btl::cond::kStone, 1}, {16, 1}, {20, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        TestPlayer& p = player(1);
        p.conditions.clearAll();
        p.actionConditions.clearAll();
        p.motionDone = 0;
        p.actionConditions.set(c.condition);
        playback->applyConditionChanges(p);
        EXPECT_EQ(p.motionDone, c.motionDone);
    }
    // The first round gains the poison and the second loses it; both have to bring the counter
    // from 77 * 4096 down to 0.
    for (const bool had : {false, true}) {
        SCOPED_TRACE(had);
        TestMonster& m = monster(2);
        m.conditions.clearAll();
        if (had) m.conditions.set(btl::cond::kPoison);
        m.actionConditions.clearAll();
        m.actionConditions.set(btl::cond::kPoison);
        m.poisonTimer = 77 * 4096;
        playback->applyConditionChanges(m);
        EXPECT_EQ(m.poisonTimer, 0);
        EXPECT_EQ(m.hasCondition(btl::cond::kPoison), !had);
    }
}

// A fighter leaving the battle under action parameter 4904 takes body motion 4 when it is a
// party member whose conditions all carry flag 1 (none at all counts), and nothing else; under
// any other parameter it runs its removal motion.
TEST_F(ConditionChangesTest, LeavingUnderParameter4904TakesTheEscapeMotionOnlyWithFlagOneConditions)
{
    // The first case has no condition and gets the motion. Condition 20 lacks flag 1 and blocks
    // it, and parameter 4903 does not bring it even without conditions.
    const struct {
        u32 parameter;
        s32 condition;  // -1 none
        s32 motion;
    } members[] = {{4904, -1, 4}, {4904, 20, -1}, {4903, -1, -1}};
    for (const auto& c : members) {
        SCOPED_TRACE(c.parameter * 100 + c.condition);
        // The parameter is read from the action of player 0, the actor, and not from the fighter
        // who leaves.
        player(0).currentAction.ability = c.parameter;
        TestPlayer& p = player(2);
        p.conditions.clearAll();
        if (c.condition >= 0) p.conditions.set(c.condition);
        // -1 marks that no motion has been requested, so it is also the expected value wherever
        // the motion must not be taken.
        p.requestedMotionState = -1;
        p.setBattleFlag(kFlagLeaves);
        playback->applyConditionChanges(p);
        EXPECT_EQ(p.requestedMotionState, c.motion);
        EXPECT_TRUE(p.isBattleFlag(kFlagTimeFrozen));
        // The same player leaves in every case, so the flag is taken off here and set again in the
        // next round.
        p.clearBattleFlag(kFlagLeaves);
    }
    const std::pair<u32, bool> monsters[] = {{4904, false}, {4903, true}};
    s32 slot = 1;
    for (const auto& [parameter, removal] : monsters) {
        SCOPED_TRACE(parameter);
        log.lines.clear();
        player(0).currentAction.ability = parameter;
        // Each case takes a new monster, slot 1 and then slot 2, because the first has already
        // left the field.
        TestMonster& m = monster(slot++);
        m.setBattleFlag(kFlagLeaves);
        playback->applyConditionChanges(m);
        EXPECT_EQ(log.has("fadeout " + std::to_string(m.getId()) + " 1"), removal);
    }
}

// Floating sets the float height of a party member only; a monster just floats.
TEST_F(ConditionChangesTest, OnlyAPartyMemberGetsAFloatHeight)
{
    player(1).actionConditions.set(15);
    monster(1).actionConditions.set(15);
    playback->applyConditionChanges(player(1));
    playback->applyConditionChanges(monster(1));
    // 49152 is 12 * 4096, a height of 12. The 6 in the check after it is the id of monster(1).
    EXPECT_TRUE(log.has("float 1 49152"));
    EXPECT_FALSE(log.has("float 6 49152"));
    EXPECT_TRUE(monster(1).hasCondition(15));
}

// Condition 24 gained puts the fighter's body in state 2; lost, a party member's model is
// placed again (a monster's is not).
TEST_F(ConditionChangesTest, Condition24SetsBodyStateTwoAndItsLossReplacesAMembersModel)
{
    player(1).actionConditions.set(24);
    monster(0).actionConditions.set(24);
    playback->applyConditionChanges(player(1));
    playback->applyConditionChanges(monster(0));
    EXPECT_TRUE(player(1).hasCondition(24));
    EXPECT_TRUE(monster(0).hasCondition(24));
    EXPECT_TRUE(log.has("body 1 2"));
    EXPECT_TRUE(log.has("body 5 2"));
    EXPECT_FALSE(player(1).isBattleFlag(kFlagInterrupted)) << "24 does not carry the interrupting flag here";

    // The pending change was not cleared by the first pass, so a second call on the same fighters
    // takes condition 24 away again. The log is emptied so that the entries of the first pass do
    // not count.
    log.lines.clear();
    playback->applyConditionChanges(player(1));
    playback->applyConditionChanges(monster(0));
    EXPECT_FALSE(player(1).hasCondition(24));
    EXPECT_FALSE(monster(0).hasCondition(24));
    EXPECT_TRUE(log.has("replace 1"));
    EXPECT_FALSE(log.has("replace 5"));
    EXPECT_FALSE(log.has("body 1 2"));
}

}  // namespace
}  // namespace playbacktest
