#include <gtest/gtest.h>

#include <vector>

#include "platform/nitro/math/random.h"
#include "system/ds/utility/ds_random.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"
#include "tests/user/rules/battle/thinker/thinker_fixture.h"

namespace {

using btl::BaseBattleCharacter;
using btl::BattleAction;
using btl::BattleMonster;
using monstertest::Monster;
using thinkertest::ThinkerTest;

std::vector<s16> Targets(const BattleAction& a)
{
    std::vector<s16> ids;
    for (const s16 t : a.targets) {
        if (t >= 0) ids.push_back(t);
    }
    return ids;
}

// Slots: 0 monster 10 (M, id 0), 1 monster 174 (id 1), 2 empty, 3 monster 201 (id 2),
// 4 monster 174 at HP 0 (id 3), 5 monster 201 (id 4).
class TargetTest : public ThinkerTest {
protected:
    void SetUp() override
    {
        ThinkerTest::SetUp();
        battle({Monster(10), Monster(174), Monster(201)}, {10, 174, -1, 201, 174, 201});
        at(4).hp.current = 0;
        running.actor = &at(5);
    }
    BattleMonster& m() { return at(0); }
    // Targets of type t, or {-9} when resolution fails.
    std::vector<s16> resolve(s32 type)
    {
        BattleAction a;
        a.command = 1;
        a.targetSide = 5;
        if (!thinker->resolveTarget(m(), type, a)) return {-9};
        side = a.targetSide;
        return Targets(a);
    }
    s32 side = -1;
};

TEST_F(TargetTest, EveryTargetType)
{
    targets.monsterPick = 3;
    targets.partyPick = -1;
    targets.refused = {1};  // monster 174 in slot 1 cannot be targeted
    const struct {
        s32 type;
        std::vector<s16> ids;
        s32 side;
    } cases[] = {
        {0, {}, -1},
        {1, {-9}, -1},           // no players, no pick
        {2, {3}, 1},
        {3, {3}, 1},
        {4, {-9}, -1},
        {5, {4}, 1},             // the running actor
        {6, {2, 3, 4}, 1},       // valid monsters other than M
        {7, {0}, 1},
        {8, {3}, 1},             // HP 0, no validity test
        {9, {1, 3}, 1},          // monster 174, entered
        {10, {0, 2, 3, 4}, 1},   // every valid fighter by id
        {11, {0, 2, 3, 4}, 1},   // every valid monster, M included
        {12, {2}, 5},            // the first monster 201; the side is left as it was
    };
    for (const auto& c : cases) {
        side = -1;
        EXPECT_EQ(resolve(c.type), c.ids) << "type " << c.type;
        if (c.ids != std::vector<s16>{-9}) {
            EXPECT_EQ(side, c.side) << "type " << c.type;
        }
    }
    EXPECT_DEATH(resolve(13), "invalid monster target type\\.");
}

// A fallen monster that has left the battle and cannot be targeted is still a target of type 8;
// type 9 asks for monsters in the battle and drops it.
TEST_F(TargetTest, FallenMonsterOutOfTheBattleIsStillATargetOfTypeEight)
{
    at(4).active = 0;
    targets.refused = {3};
    EXPECT_EQ(resolve(8), std::vector<s16>{3});
    EXPECT_EQ(resolve(9), std::vector<s16>{1});
}

// Type 10 runs through every fighter id, the last one (10) included.
TEST_F(TargetTest, EveryFighterReachesTheLastId)
{
    at(5).setId(10);
    EXPECT_EQ(resolve(10), std::vector<s16>({0, 1, 2, 3, 10}));
}

TEST_F(TargetTest, MarkedTargetIsUsedOnceForTypeOne)
{
    targets.partyPick = 4;
    m().markedTargetId = 2;
    EXPECT_EQ(resolve(1), std::vector<s16>{2});
    EXPECT_EQ(m().markedTargetId, -1);
    EXPECT_EQ(resolve(1), std::vector<s16>{4});  // then the random pick
    targets.refused = {2};
    m().markedTargetId = 2;
    EXPECT_EQ(resolve(1), std::vector<s16>{4});
}

TEST_F(TargetTest, FailedResolutionLeavesNoCommand)
{
    ai.push_back({.monsterId = 10, .defaultList = 1});
    lists = {{.id = 1, .randomPick = 0, .entries = {{30, 4}}}};
    battle({Monster(10)}, {10});
    m().actionState = BaseBattleCharacter::kReady;
    EXPECT_TRUE(thinker->think(m()));
    EXPECT_EQ(m().actions[0].command, 0u);
}

// Counters: monster 10 with counter condition 7 (always, kind 4) naming counter list 1.
class CounterTest : public ThinkerTest {
protected:
    void prepare(std::array<orvtool::CounterEntryDesc, 2> entries)
    {
        ai.push_back({.monsterId = 10, .defaultList = 1, .turnConditions = {-1, -1, -1, -1},
                      .counterConditions = {-1, 7, -1, -1, -1}});
        conditions = {{.id = 7, .listId = 1, .kinds = 1ull << 4}};
        counters = {{.id = 1, .entries = entries}};
        battle({Monster(10)}, {10});
    }
    BattleAction* records() { return at(0).reserveActions; }
};

TEST_F(CounterTest, ChancesOfHundredAlwaysAndZeroNeverFire)
{
    prepare({{{30, 7, 100}, {31, 7, 0}}});
    for (u32 seed = 1; seed <= 20; ++seed) {
        RandomSeed(seed);
        records()[0].init();
        records()[1].init();
        thinker->thinkCounter(at(0));
        EXPECT_EQ(records()[0].command, 30u);
        EXPECT_EQ(records()[1].command, 0u);
    }
    EXPECT_TRUE(records()[0].hasTarget(at(0).getId()));
}

// Each entry fires on a draw below its chance: a draw equal to the chance does not, and a chance
// of 0 fails even a draw of 0.
TEST_F(CounterTest, ChanceIsMetBelowItsValue)
{
    prepare({{{30, 7, 40}, {31, 7, 0}}});
    struct Row {
        u32 first, second;  // the draws of the two entries
        u32 command;        // of the first counter record
    };
    const Row rows[] = {{39, 0, 30}, {40, 0, 0}, {41, 0, 0}, {0, 0, 30}, {0, 99, 30}};
    for (const Row& r : rows) {
        records()[0].init();
        records()[1].init();
        RandomSeed(fightertest::SeedFor([] { return ds::rand16(100) * 100u + ds::rand16(100); }, r.first * 100 + r.second));
        thinker->thinkCounter(at(0));
        EXPECT_EQ(records()[0].command, r.command) << r.first << " " << r.second;
        EXPECT_EQ(records()[1].command, 0u) << r.first << " " << r.second;
    }
}

TEST_F(CounterTest, DuplicateAbilityGivesOneCounter)
{
    prepare({{{30, 7, 100}, {30, 7, 100}}});
    thinker->thinkCounter(at(0));
    EXPECT_EQ(records()[0].command, 30u);
    EXPECT_EQ(records()[1].command, 0u);
}

// A spell and an item stand in the spell and item fields, not in the command: a second entry
// naming them is still the same counter.
TEST_F(CounterTest, DuplicateSpellOrItemGivesOneCounter)
{
    prepare({{{4001, 7, 100}, {4001, 7, 100}}});
    thinker->thinkCounter(at(0));
    EXPECT_EQ(records()[0].command, 6u);
    EXPECT_EQ(records()[0].ability, 4001u);
    EXPECT_EQ(records()[1].command, 0u);
    records()[0].init();
    records()[0].command = 4;
    records()[0].item = 4001;
    thinker->thinkCounter(at(0));
    EXPECT_EQ(records()[1].command, 0u) << "the item field holds the id";
}

TEST_F(CounterTest, FullRecordsOrABlockingConditionPrepareNothing)
{
    prepare({{{30, 7, 100}, {31, 7, 100}}});
    records()[0].command = 40;
    records()[1].command = 41;
    thinker->thinkCounter(at(0));
    EXPECT_EQ(records()[0].command, 40u);
    EXPECT_EQ(records()[1].command, 41u);

    records()[1].command = 0;
    at(0).conditions.set(1);  // asleep: no counter, and record 0 is cleared
    thinker->thinkCounter(at(0));
    EXPECT_EQ(records()[0].command, 0u);
    EXPECT_EQ(records()[1].command, 0u);

    at(0).conditions.clearAll();
    thinker->thinkCounter(at(0));
    EXPECT_EQ(records()[0].command, 30u);
    EXPECT_EQ(records()[1].command, 31u);
}

// Each of the seven blocking conditions, a monster out of the battle and the debug stop switch
// clear counter record 0 and prepare nothing; another condition (confusion) lets the counter through.
TEST_F(CounterTest, BlockingConditionsAndLeavingTheBattleClearTheFirstRecord)
{
    prepare({{{30, 7, 100}, {31, 7, 0}}});
    BattleMonster& m = at(0);
    auto counterWith = [&](s32 condition) {
        records()[0].init();
        records()[1].init();
        records()[0].command = 99;
        m.conditions.clearAll();
        if (condition >= 0) m.conditions.set(condition);
        thinker->thinkCounter(m);
    };
    for (const s32 c : {9, 3, 0, 1, 16, 4, 12}) {
        counterWith(c);
        EXPECT_EQ(records()[0].command, 0u) << "condition " << c;
        EXPECT_EQ(records()[1].command, 0u) << "condition " << c;
    }
    m.active = 0;
    counterWith(-1);
    EXPECT_EQ(records()[0].command, 0u) << "out of the battle";
    EXPECT_EQ(records()[1].command, 0u);
    m.active = 1;
    btl::FlagBits32::instance().set(btl::FlagBits32::kMonsterStopAction);
    counterWith(-1);
    EXPECT_EQ(records()[0].command, 0u) << "the stop switch";
    EXPECT_EQ(records()[1].command, 0u);
    btl::FlagBits32::instance().word = 0;
    counterWith(2);
    EXPECT_EQ(records()[0].command, 99u);
    EXPECT_EQ(records()[1].command, 30u);
}

TEST_F(CounterTest, CounterWithAnUnresolvableTargetIsDropped)
{
    prepare({{{30, 4, 100}, {31, 7, 100}}});
    thinker->thinkCounter(at(0));
    EXPECT_EQ(records()[0].command, 31u);
    EXPECT_EQ(records()[1].command, 0u);
}

}  // namespace
