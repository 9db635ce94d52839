#include <gtest/gtest.h>

#include <functional>

#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tests/user/rules/battle/thinker/thinker_fixture.h"
#include "user/rules/battle/monster/monster_model_ops.h"

namespace {

using btl::BaseBattleCharacter;
using btl::BattleAction;
using btl::BattleMonster;
using btl::MonsterActionThinker;
using monstertest::Monster;
using thinkertest::ThinkerTest;

orvtool::MonsterActionListDesc List(s16 id, std::vector<s16> abilities, u8 random = 0, s16 type = 7)
{
    orvtool::MonsterActionListDesc l;
    l.id = id;
    l.randomPick = random;
    for (const s16 a : abilities) l.entries.push_back({a, type});
    return l;
}

// Monster 10: default list 1 (abilities 30, 31, 32); turn condition 5 (var 0 = 1, kind 33)
// uses list 2 (40, 41); turn condition 6 (var 1 = 1, kind 39) uses list 3 (50, 51, 52).
class TurnTest : public ThinkerTest {
protected:
    void SetUp() override
    {
        ThinkerTest::SetUp();
        ai.push_back({.monsterId = 10, .defaultList = 1, .turnConditions = {-1, 5, 6, -1}});
        lists = {List(1, {30, 31, 32}), List(2, {40, 41}), List(3, {50, 51, 52})};
        conditions = {{.id = 5, .listId = 2, .kinds = 1ull << 33}, {.id = 6, .listId = 3, .kinds = 1ull << 39}};
        battle({Monster(10)}, {10});
    }
};

TEST_F(TurnTest, DefaultListIsWalkedInOrderTurnAfterTurn)
{
    BattleMonster& m = at(0);
    for (const s32 want : {30, 31, 32, 30, 31}) EXPECT_EQ(nextAbility(m), want);
    EXPECT_EQ(m.lastTurnCondition, -1);
}

TEST_F(TurnTest, ConditionChangeRestartsTheList)
{
    BattleMonster& m = at(0);
    EXPECT_EQ(nextAbility(m), 30);
    EXPECT_EQ(nextAbility(m), 31);
    m.setCharacterVariable(0, 1);
    EXPECT_EQ(nextAbility(m), 40);
    EXPECT_EQ(m.lastTurnCondition, 5);
    EXPECT_EQ(nextAbility(m), 41);
    EXPECT_EQ(nextAbility(m), 40);
    m.setCharacterVariable(0, 0);
    m.setCharacterVariable(1, 1);
    EXPECT_EQ(nextAbility(m), 50);
    m.setCharacterVariable(0, 1);  // the earlier condition wins again: its list starts over
    EXPECT_EQ(nextAbility(m), 40);
    m.setCharacterVariable(0, 0);
    m.setCharacterVariable(1, 0);
    EXPECT_EQ(nextAbility(m), 30);
}

// Condition id 0 is a condition like any other: only negative ids stand for none, in the turn
// conditions and in the counter conditions alike.
TEST_F(ThinkerTest, ConditionIdZeroIsARealCondition)
{
    ai.push_back({.monsterId = 12, .defaultList = 1, .turnConditions = {-1, 0, -1, -1},
                  .counterConditions = {-1, -1, 0, -1, -1}});
    lists = {List(1, {30}), List(2, {40})};
    conditions = {{.id = 0, .listId = 2, .kinds = 1ull << 4}};
    counters = {{.id = 2, .entries = {{{60, 7, 100}, {61, 7, 0}}}}};
    battle({Monster(12)}, {12});
    BattleMonster& m = at(0);
    EXPECT_EQ(nextAbility(m), 40);
    EXPECT_EQ(m.lastTurnCondition, 0);
    thinker->thinkCounter(m);
    EXPECT_EQ(m.reserveActions[0].command, 60u);
}

TEST_F(ThinkerTest, TenEntryListWrapsFromNineToZero)
{
    ai.push_back({.monsterId = 10, .defaultList = 1});
    lists = {List(1, {30, 31, 32, 33, 34, 35, 36, 37, 38, 39})};
    battle({Monster(10)}, {10});
    BattleMonster& m = at(0);
    for (s32 i = 0; i < 10; ++i) EXPECT_EQ(nextAbility(m), 30 + i);
    EXPECT_EQ(nextAbility(m), 30);
}

TEST_F(ThinkerTest, RandomListPicksAnEntryEveryTurn)
{
    ai.push_back({.monsterId = 10, .defaultList = 1});
    lists = {List(1, {30, 31, 32, 33}, 1)};
    battle({Monster(10)}, {10});
    for (const u32 draw : {3u, 0u, 2u}) {
        RandomSeed(fightertest::Rand32Seed(4, draw));
        EXPECT_EQ(nextAbility(at(0)), static_cast<s32>(30 + draw));
    }
}

TEST_F(ThinkerTest, ForcedActionsByCondition)
{
    auto flagged = Monster(20), plain = Monster(21), frogExempt = Monster(105);
    flagged.flags = 1u << 2;
    ai = {{.monsterId = 20, .defaultList = 1}, {.monsterId = 21, .defaultList = 1}, {.monsterId = 105, .defaultList = 1}};
    lists = {List(1, {30}, 0, 0)};
    battle({flagged, plain, frogExempt}, {20, 21, 105});
    targets.partyPick = -1;
    targets.monsterPick = at(1).getId();
    const struct {
        u8 slot;
        std::vector<s32> conditions;
        bool forced;
        s32 ability, type;
    } cases[] = {
        {1, {2, 4}, true, 1, 2},   // confused frog strikes its own side
        {1, {2, 12}, true, 1, 2},
        {1, {2, 14, 4}, true, 1, 2},  // confusion with a frog goes before the berserk steps
        {0, {2, 14}, true, 1, 2},  // confused berserk with the record's flag
        {1, {2, 14}, true, 0, 0},  // ... without it: nothing
        {1, {14, 4}, true, 1, 1},  // berserk frog
        {1, {14, 12}, true, 1, 1}, // berserk pig
        {0, {14}, true, 1, 1},
        {1, {14}, true, 0, 0},
        {1, {12}, true, 1, 1},     // pig
        {1, {4}, true, 1, 1},      // frog
        {2, {4}, false, 0, 0},     // monster 105 is no forced frog
        {1, {2}, false, 0, 0},     // confusion alone follows the lists
    };
    for (const auto& c : cases) {
        BattleMonster& m = at(c.slot);
        m.conditions.clearAll();
        for (const s32 n : c.conditions) m.conditions.set(n);
        s32 ability = -7, type = -7;
        EXPECT_EQ(thinker->decideForcedAction(m, &ability, &type), c.forced) << int(c.slot) << " " << c.conditions[0];
        if (c.forced) {
            EXPECT_EQ(ability, c.ability);
            EXPECT_EQ(type, c.type);
        }
    }
    // A forced attack on the own side takes the monster pick.
    at(1).conditions.clearAll();
    at(1).conditions.set(2);
    at(1).conditions.set(4);
    EXPECT_EQ(nextAbility(at(1)), 1);
    EXPECT_TRUE(at(1).actions[0].hasTarget(at(1).getId()));
}

TEST_F(ThinkerTest, SelfRevealAndStopActionSwitch)
{
    ai.push_back({.monsterId = 10, .defaultList = 1});
    lists = {List(1, {30})};
    battle({Monster(10)}, {10});
    BattleMonster& m = at(0);
    m.setBattleFlag(51);
    EXPECT_EQ(nextAbility(m), 20);
    EXPECT_TRUE(m.actions[0].hasTarget(m.getId()));
    m.clearBattleFlag(51);
    btl::FlagBits32::instance().set(btl::FlagBits32::kMonsterStopAction);
    m.actionState = BaseBattleCharacter::kReady;
    EXPECT_TRUE(thinker->think(m));
    EXPECT_EQ(m.actions[0].command, 0u);
}

TEST_F(ThinkerTest, DecisionResultAndWait)
{
    ai.push_back({.monsterId = 10, .defaultList = 1});
    lists = {List(1, {3, 30, 65, 1}, 0, 0)};
    battle({Monster(10)}, {10});
    BattleMonster& m = at(0);
    m.setBattleFlag(4);
    m.actionState = BaseBattleCharacter::kReady;
    EXPECT_TRUE(thinker->think(m));  // command 3: guard
    EXPECT_TRUE(m.isBattleFlag(3));
    EXPECT_FALSE(m.isBattleFlag(4));
    m.actionState = BaseBattleCharacter::kReady;
    EXPECT_FALSE(thinker->think(m));
    EXPECT_FALSE(m.isBattleFlag(3));
    // Command 65 in the decided record, asked while waiting for a command: the pair wait.
    m.actionState = BaseBattleCharacter::kAwaitingCommand;
    EXPECT_FALSE(thinker->think(m));
    EXPECT_EQ(m.actionState, BaseBattleCharacter::kPairWait);
    EXPECT_EQ(m.pairWaitTime, 150 * 4096);
    // The plain attack has a wait of 0 in these tables: ready at once.
    m.actionState = BaseBattleCharacter::kReady;
    m.waitProgress = 99;
    thinker->think(m);
    EXPECT_EQ(m.actionState, BaseBattleCharacter::kReady);
    EXPECT_EQ(m.waitProgress, 0);
    // In event mode every action has a wait: the monster waits before it acts.
    btl::BattleParameter::instance().setEventMode(1);
    m.actionState = BaseBattleCharacter::kReady;
    m.waitProgress = 99;
    thinker->think(m);
    EXPECT_EQ(m.actionState, BaseBattleCharacter::kWaiting);
    EXPECT_EQ(m.waitProgress, 0);
    btl::BattleParameter::instance().setEventMode(0);
}

TEST_F(ThinkerTest, AbilityIdsAndCommands)
{
    battle({Monster(10)}, {10});
    const struct {
        s32 id;
        u32 command, item, spell;
    } cases[] = {
        {4001, 6, 0, 4001}, {4002, 5, 0, 4002}, {4003, 13, 0, 4003}, {4004, 18, 0, 4004},
        {4005, 4005, 0, 0}, {4006, 9, 0, 4006}, {4007, 83, 0, 4007}, {100, 4, 100, 0},
        {1, 1, 0, 0},       {0, 0, 0, 0},       {777, 777, 0, 0},
    };
    for (const auto& c : cases) {
        BattleAction a;
        a.item = a.ability = 55;
        MonsterActionThinker::setAbility(a, c.id);
        EXPECT_EQ(a.command, c.command) << c.id;
        EXPECT_EQ(a.item, c.item) << c.id;
        EXPECT_EQ(a.ability, c.spell) << c.id;
        EXPECT_EQ(MonsterActionThinker::abilityIdOf(a), c.id) << c.id;
    }
    // An item that casts a spell stands for that spell.
    BattleAction scroll;
    MonsterActionThinker::setAbility(scroll, 101);
    EXPECT_EQ(scroll.command, 4u);
    EXPECT_EQ(MonsterActionThinker::abilityIdOf(scroll), 4002);
}

// Model operations that keep the motion pauses asked for.
class PauseOps : public btl::MonsterModelOps {
public:
    s32 createAsync(const char*, const char*) override { return 2; }
    s32 createNow(const char*, const char*, const char*) override { return 2; }
    void release(s32) override {}
    bool isAnyLoading() const override { return false; }
    bool isAnyMotionLoading() const override { return false; }
    void addMotionAsync(s32, const char*) override {}
    void finishSetup(s32, u16, s32, Fixed32, s32) override {}
    void setHidden(s32, bool) override {}
    void place(s32, const FixedVec3&, u16, const FixedVec3&, const FixedVec3&) override {}
    bool isMotionRegistered(s32, u32) const override { return true; }
    s32 getMotionId(s32) const override { return 101; }
    bool isMotionEnd(s32) const override { return false; }
    void startMotion(s32, u32, bool, s32) override {}
    void setMotionPause(s32, bool pause) override { pauses.push_back(pause); }
    std::vector<bool> pauses;
};

// After each decision the monster takes its standby pose (condition 16 holds the motion), unless
// battle flag 32 keeps it in a played-back action.
TEST_F(ThinkerTest, StandbyPoseFollowsEveryDecisionButAPlayback)
{
    PauseOps ops;
    btl::MonsterModelOps* before = btl::setMonsterModelOps(&ops);
    ai.push_back({.monsterId = 10, .defaultList = 1});
    lists = {List(1, {30})};
    battle({Monster(10)}, {10});
    BattleMonster& m = at(0);
    m.modelIndex = 2;
    m.conditions.set(16);
    EXPECT_EQ(nextAbility(m), 30);
    EXPECT_EQ(ops.pauses, std::vector<bool>({false, true}));
    m.setBattleFlag(32);
    EXPECT_EQ(nextAbility(m), 30);
    EXPECT_EQ(ops.pauses.size(), 2u);
    m.modelIndex = -1;
    btl::setMonsterModelOps(before);
}

}  // namespace
