/*
 * Checks which battle states satisfy the thinker's condition kinds, asked through checkKind(kind,
 * monster). Each test builds a small battle, writes straight into the fighters' HP, conditions,
 * variables and flags or into the running action, and compares the verdict. A large table covers
 * many kinds on one battle of three monsters, which is put back to a neutral state before each
 * row. Kinds that depend on legs, on who still stands or on the players get battles of their own;
 * the one with players rebuilds the manager and the thinker over its own party, because the
 * default party is empty.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tests/user/rules/battle/thinker/thinker_fixture.h"
#include "user/rules/battle/monster/monster_factory.h"
#include "user/rules/battle/special/many_legs.h"
#include "user/rules/battle/special/special_monsters.h"

namespace {

using btl::BaseBattleCharacter;
using btl::BattleMonster;
using monstertest::Monster;
using thinkertest::ThinkerTest;

// Monster 10 in slot 0 (M), monster 11 in slot 1 (the actor A of the running action) and a
// monster 174 in slot 2. Each row sets the battle up, then asks one condition kind.
class KindTest : public ThinkerTest {
public:
    void SetUp() override
    {
        ThinkerTest::SetUp();
        auto self = Monster(10, 1000);
        // The same bit as the attribute of spell 4002 in the fixture's magic table. Kind 51
        // therefore passes for that spell and fails for 4001, which has no attribute.
        self.absorbElements = 0x20;
        battle({self, Monster(11), Monster(174)}, {10, 11, 174});
    }
    // Every monster entered, unharmed and without conditions, flags, results or variables;
    // no action running.
    void fresh()
    {
        for (u8 i = 0; i < 3; ++i) {
            BattleMonster& f = at(i);
            f.conditions.clearAll();
            f.clearAllBattleFlags();
            f.active = 1;
            // The maximum is restored as well as the current HP, because some rows raise it to
            // 50,000 or 2000 and the percentage rows after them count on 1000.
            f.hp.current = f.hp.maximum = f.baseMaxHp = f.record->hp;
            f.reflectedTo = -1;
            // Both results are cleared: the rows for kind 36 write a hit into one and a recovery
            // into the other, and either could decide a later row.
            f.results[0].clear();
            f.results[1].clear();
            for (u32 v = 0; v < 5; ++v) f.setCharacterVariable(v, 0);
            f.actions[0].init();
        }
        running.actor = nullptr;
        running.command = 0;
    }
    BattleMonster& m() { return at(0); }
    BattleMonster& a() { return at(1); }
    // A acts on M with command c (and spell s in the spell field).
    void acts(u32 c, u32 spell = 0, bool onM = true)
    {
        running.actor = &a();
        running.command = c;
        // The actor's own action is filled in beside the running command, since it is the one that
        // holds the spell and the targets.
        a().actions[0].command = c;
        a().actions[0].ability = spell;
        a().actions[0].clearTargets();
        // Without onM the action has no target at all, rather than another monster as its target.
        if (onM) a().actions[0].setTarget(0, m().getId());
    }
    void hp(s32 current) { m().hp.current = current; }
};

// One row of the table. setup runs on a freshly reset battle, so it states only what differs from
// the neutral state; what is a label for the failure message and has no effect on the check.
struct KindCase {
    u32 kind;
    const char* what;
    std::function<void(KindTest&)> setup;
    bool passes;
};

TEST_F(KindTest, EveryConditionKind)
{
    // The helpers return lambdas that capture their numbers by copy. These are stored in the table
    // and run after the helper has returned, when a reference to its parameter would dangle.
    auto cond = [](s32 n) { return [n](KindTest& t) { t.m().conditions.set(n); }; };
    auto none = [](KindTest&) {};
    auto hpAt = [](s32 v) { return [v](KindTest& t) { t.hp(v); }; };
    // The fixed HP limits, against a maximum of 50,000.
    auto big = [](s32 v) { return [v](KindTest& t) { t.m().hp = {v, 50000}; t.m().baseMaxHp = 50000; }; };
    auto var = [](u32 n, s32 v) { return [n, v](KindTest& t) { t.m().setCharacterVariable(n, v); }; };
    // Rows often come in pairs on both sides of a limit: kind 13 passes at 300 of 1000 HP and
    // fails at 301. Kind 56 passes at 200 and 500 but fails at 201 and 499. The limits of 10,000
    // and more hold trivially at a maximum of 1000, so they are asked again with the maximum at
    // 50,000. The failing row of kind 54 raises the maximum to 2000, so that 1001 HP stays within
    // it.
    const KindCase cases[] = {
        {0, "death", cond(9), true},        {0, "", none, false},
        {1, "stone", cond(3), true},        {2, "frog", cond(4), true},
        {3, "silence", cond(5), true},      {3, "", none, false},
        {4, "always", none, true},          {16, "always", none, true},
        {17, "always", none, true},         {27, "always", none, true},
        {5, "blind", cond(7), true},        {6, "poison", cond(8), true},
        {7, "near death", cond(10), true},  {8, "condition 0", cond(0), true},
        {9, "sleep", cond(1), true},        {10, "confusion", cond(2), true},
        {11, "gradual stone", cond(11), true}, {11, "", none, false},
        {44, "condition 20", cond(20), true}, {52, "condition 20", cond(20), false},
        {52, "", none, true},
        // HP thresholds against a maximum of 1000, in single precision.
        {13, "30 %", hpAt(300), true},      {13, "", hpAt(301), false},
        {25, "60 %", hpAt(600), true},      {25, "", hpAt(601), false},
        {57, "40 %", hpAt(400), true},      {57, "", hpAt(401), false},
        {60, "80 %", hpAt(800), true},      {60, "", hpAt(801), false},
        {62, "20 %", hpAt(200), true},      {62, "", hpAt(201), false},
        {59, "above 20 %", hpAt(201), true}, {59, "", hpAt(200), false},
        {56, "20 %", hpAt(200), true},      {56, "50 %", hpAt(500), true},
        {56, "between", hpAt(499), false},  {56, "between", hpAt(201), false},
        {29, "20000", none, true},          {32, "10000", none, true},
        {40, "700", hpAt(700), true},       {40, "", hpAt(701), false},
        {42, "100", hpAt(100), true},       {42, "", hpAt(101), false},
        {45, "40000", none, true},          {46, "1", hpAt(1), true},
        {46, "", hpAt(2), false},           {54, "1000", hpAt(1000), true},
        {54, "", [](KindTest& t) { t.m().hp = {1001, 2000}; t.m().baseMaxHp = 2000; }, false},
        {29, "20000", big(20000), true},    {29, "", big(20001), false},
        {32, "10000", big(10000), true},    {32, "", big(10001), false},
        {45, "40000", big(40000), true},    {45, "", big(40001), false},
        // Character variables.
        {33, "var0 1", var(0, 1), true},    {33, "", none, false},
        {38, "var0 2", var(0, 2), true},    {55, "var0 2", var(0, 2), false},
        {55, "", none, true},               {47, "var0 0", none, true},
        {47, "", var(0, 3), false},         {39, "var1 1", var(1, 1), true},
        {58, "var1 0", none, true},         {58, "", var(1, 1), false},
        {31, "flag 30", [](KindTest& t) { t.m().setBattleFlag(30); }, true}, {31, "", none, false},
        // The monster party.
        {12, "last alive", [](KindTest& t) { t.a().conditions.set(9); t.at(2).conditions.set(9); }, true},
        {12, "three alive", none, false},
        {34, "all alike", [](KindTest& t) { t.a().hp.current = 0; t.at(2).active = 0; }, true},
        {34, "others", none, false},
        {37, "no 165", none, true},
        {49, "no other 10", none, true},
        {61, "stone monster", [](KindTest& t) { t.at(2).conditions.set(3); }, true},
        {61, "", none, false},
        {30, "a monster without legs", none, false},
        // The running action.
        {15, "attack on M", [](KindTest& t) { t.acts(1); }, true},
        {15, "attack elsewhere", [](KindTest& t) { t.acts(1, 0, false); }, false},
        {18, "command 13", [](KindTest& t) { t.acts(13); }, true},
        {18, "command 14", [](KindTest& t) { t.acts(14); }, false},
        {28, "command 31", [](KindTest& t) { t.acts(31); }, true},
        {48, "command 7", [](KindTest& t) { t.acts(7); }, true},
        {53, "command 3034", [](KindTest& t) { t.acts(3034); }, true},
        {53, "command 3033", [](KindTest& t) { t.acts(3033); }, false},
        {35, "a spell", [](KindTest& t) { t.acts(5, 4001); }, true},
        {35, "a blow", [](KindTest& t) { t.acts(1); }, false},
        {35, "redirected", [](KindTest& t) { t.acts(5, 4001); t.m().reflectedTo = 3; }, false},
        {35, "always targeted", [](KindTest& t) { t.acts(5, 4001, false); t.m().setBattleFlag(23); }, true},
        {26, "no attribute", [](KindTest& t) { t.acts(6, 4001); }, true},
        {19, "attribute 0x20", [](KindTest& t) { t.acts(6, 4002); }, true},
        {20, "attribute 0x10", [](KindTest& t) { t.acts(6, 4002); }, false},
        {36, "was hit", [](KindTest& t) { t.m().results[1].amount = 5; }, true},
        {36, "was healed", [](KindTest& t) { t.m().results[0].amount = 5; t.m().results[0].isRecovery = 1; }, false},
        {43, "no player down", none, false},
        {41, "physical ability", [](KindTest& t) { t.acts(2); }, true},
        {41, "other ability", [](KindTest& t) { t.acts(1); }, false},
        {41, "on another", [](KindTest& t) { t.acts(2, 0, false); }, false},
        {14, "spell flag 16", [](KindTest& t) { t.acts(13, 4003); }, true},
        {14, "without", [](KindTest& t) { t.acts(13, 4002); }, false},
        {51, "element guarded", [](KindTest& t) { t.acts(6, 4002); }, true},
        {51, "element not guarded", [](KindTest& t) { t.acts(6, 4001); }, false},
        {50, "no player", none, true},
    };
    for (const KindCase& c : cases) {
        // Setups leave their changes behind, so the reset comes before every row; this keeps the
        // rows independent of their order.
        fresh();
        c.setup(*this);
        EXPECT_EQ(thinker->checkKind(c.kind, m()), c.passes) << "kind " << c.kind << " " << c.what;
    }
    fresh();
    // 63 follows the highest kind in the table and ends the process with a message. The death test
    // runs the call in a child process, so this one goes on; the dots are escaped because the text
    // is matched as a regular expression.
    EXPECT_DEATH(thinker->checkKind(63, m()), "coming soon\\.\\.\\.");
}

// The many-legged boss (monster 158) beside another legged monster (159): the leg-erase
// condition holds while the boss has more legs than HP x 10 / maximum - 1 (at least 1).
TEST_F(ThinkerTest, LegEraseConditionComparesTheLegsLeftWithTheHp)
{
    // The maker is global and is consulted while battle() creates the monsters. It is swapped in
    // for that call only, and the previous one is put back at once so that other tests are not
    // affected.
    const btl::MonsterClassMaker before = btl::setMonsterClassMaker(btl::makeSpecialMonster);
    auto boss = Monster(158, 1000);
    // Both monsters get this class and differ by their id, which is what the last check of the
    // test rests on.
    boss.battleClass = btl::kClassManyLegs;
    auto other = Monster(159, 1000);
    other.battleClass = btl::kClassManyLegs;
    battle({boss, other}, {158, 159});
    btl::setMonsterClassMaker(before);
    // Casting to a reference throws std::bad_cast if the maker built another class, so a wrong
    // setup stops the test here.
    auto& legged = dynamic_cast<btl::BattleBrumhold&>(at(0));
    auto& imitation = dynamic_cast<btl::BattleBrumhold&>(at(1));
    // Gives the monster its first n legs: a leg that is there has a model id, a lost one has -1.
    // With n = 3 the array starts 40, 41, 42 and the rest is -1.
    auto legs = [](btl::BattleBrumhold& b, u32 n) {
        for (u32 i = 0; i < btl::BattleBrumhold::kLegCount; ++i) b.legModels[i] = i < n ? static_cast<s32>(40 + i) : -1;
    };
    // The comparison is strict. At 900 HP, 900 x 10 / 1000 - 1 = 8, and 8 legs are not more than
    // 8; at 899 the whole-number result is 7, and 8 legs are. The floor of 1 shows at HP 0, where
    // two legs pass and one does not.
    struct Case {
        u32 legs;
        s32 hp;
        bool passes;
    } const cases[] = {
        {8, 1000, false},  // 10 - 1 = 9 legs wanted
        {8, 900, false},   // 8 wanted: as many as it has
        {8, 899, true},    // 7 wanted
        {3, 400, false},   // 3 wanted
        {3, 399, true},    // 2 wanted
        {2, 0, true},      // -1 wanted, raised to 1
        {1, 0, false},     // the last leg is never erased
    };
    for (const Case& c : cases) {
        legs(legged, c.legs);
        legged.hp = {c.hp, 1000};
        legged.baseMaxHp = 1000;
        EXPECT_EQ(thinker->checkKind(30, legged), c.passes) << c.legs << " legs at HP " << c.hp;
    }
    // Only monster 158 erases legs.
    legs(imitation, 8);
    // By the numbers alone this would pass: 100 x 10 / 1000 - 1 = 0, raised to 1, against 8 legs.
    // The refusal can therefore only come from the monster's id.
    imitation.hp = {100, 1000};
    EXPECT_FALSE(thinker->checkKind(30, imitation));
}

// The party-wide kinds over two monsters 10 and a monster 165: only fighters that take part,
// stand and have HP left count as the others.
TEST_F(ThinkerTest, MonsterPartyKindsCountOnlyTheStandingAndThoseTakingPart)
{
    battle({Monster(10), Monster(165)}, {10, 10, 165});
    BattleMonster& m = at(0);
    BattleMonster& twin = at(1);
    BattleMonster& other = at(2);
    // 37: no monster 165 that takes part and stands.
    EXPECT_FALSE(thinker->checkKind(37, m));
    other.conditions.set(9);
    EXPECT_TRUE(thinker->checkKind(37, m));
    // Condition 9 is lifted before active is cleared, so that the next pass rests on active alone.
    other.conditions.clear(9);
    other.active = 0;
    EXPECT_TRUE(thinker->checkKind(37, m));
    other.active = 1;
    // 49: no other monster 10 with HP above 0.
    EXPECT_FALSE(thinker->checkKind(49, m));
    // 1 HP is the limit case: the twin still counts as another monster 10, and at 0 it no longer
    // does.
    twin.hp.current = 1;
    EXPECT_FALSE(thinker->checkKind(49, m));
    twin.hp.current = 0;
    EXPECT_TRUE(thinker->checkKind(49, m));
    // 61: a monster that takes part has condition 3.
    other.conditions.set(3);
    EXPECT_TRUE(thinker->checkKind(61, m));
    // Condition 3 stays set; leaving the battle is what turns the verdict.
    other.active = 0;
    EXPECT_FALSE(thinker->checkKind(61, m));
}

// Two test players in the party slots that can be laid low, for the kinds that look at the
// players.
class PlayerKindTest : public ThinkerTest {
protected:
    // A fighter whose canAct is a plain switch, so a test can lay it low without touching its HP
    // or conditions.
    class Player : public fightertest::TestFighter {
    public:
        using TestFighter::TestFighter;
        bool canAct() const override { return standing; }
        bool standing = true;
    };
    // The least a player side needs here: member() hands out the slots and gives null past the
    // fifth, and the other overrides are empty so that the class can be instantiated. It does not
    // own its members.
    class Party : public btl::PlayerPartySide {
    public:
        btl::BaseBattleCharacter* member(u32 slot) const override { return slot < 5 ? members[slot] : nullptr; }
        void resetMembers() override {}
        void fill(btl::BattleCharacterManager&) override {}
        void buildAllModelsNow() override {}
        void placeAll() override {}
        void update() override {}
        void releaseModels() override {}
        void reinitializeMembers() override {}
        bool canTakeExperience(const btl::BaseBattleCharacter&) const override { return true; }
        void removeStoneDisplay(btl::BaseBattleCharacter&) override {}
        btl::BaseBattleCharacter* members[5] = {};
    };
    void SetUp() override
    {
        ThinkerTest::SetUp();
        // The base SetUp has already built both over its empty player party. They are dropped,
        // thinker first because it is built on the manager, and made again once the slots are
        // filled.
        thinker.reset();
        manager.reset();
        for (s32 i = 0; i < 2; ++i) {
            // The vector owns the fighters and the party keeps bare pointers to them. These stay
            // valid when the vector grows, because only the unique_ptrs move.
            partyFighters.push_back(std::make_unique<Player>(i, 0));
            partyFighters.back()->hp = {50, 100};
            partyFighters.back()->baseMaxHp = 100;
            party.members[i] = partyFighters.back().get();
        }
        manager = std::make_unique<btl::BattleCharacterManager>(party, monsters);
        thinker = std::make_unique<btl::MonsterActionThinker>(*manager, targets, running);
        battle({Monster(10)}, {10});
    }
    void TearDown() override
    {
        // Everything built on the party goes while the party still exists. The base TearDown
        // resets the two pointers again, which does nothing on null.
        thinker.reset();
        monsters.clear();
        manager.reset();
        ThinkerTest::TearDown();
    }
    Party party;
    std::vector<std::unique_ptr<Player>> partyFighters;
};

// 43: some player taking part has HP below 1 (HP 1 is not down); 50: every standing player
// has condition 37, the fallen ones are not asked.
TEST_F(PlayerKindTest, PlayerKinds)
{
    Player& first = *partyFighters[0];
    Player& second = *partyFighters[1];
    BattleMonster& m = at(0);
    first.hp.current = 1;
    EXPECT_FALSE(thinker->checkKind(43, m));
    first.hp.current = 0;
    EXPECT_TRUE(thinker->checkKind(43, m));
    first.active = 0;
    EXPECT_FALSE(thinker->checkKind(43, m));
    first.active = 1;
    first.conditions.set(37);
    // The two kinds judge a player differently: 43 by HP, 50 by canAct. The first player is still
    // at HP 0 here but is asked and has condition 37; the second stands without it, so the kind
    // fails until the second falls or gets the condition too.
    EXPECT_FALSE(thinker->checkKind(50, m));
    second.standing = false;
    EXPECT_TRUE(thinker->checkKind(50, m));
    second.standing = true;
    second.conditions.set(37);
    EXPECT_TRUE(thinker->checkKind(50, m));
}

}  // namespace
