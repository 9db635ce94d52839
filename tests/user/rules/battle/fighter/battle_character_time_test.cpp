// Battle flags, condition timers, the gauge and the action wait of a fighter.
#include "tests/user/rules/battle/fighter/fighter_fixture.h"
#include "tests/user/rules/battle/fighter/random_seeds.h"

namespace fightertest {
namespace {

using btl::BattleAction;
using btl::FlagBits32;

TEST_F(FighterTest, FlagsMapToTwoWords)
{
    TestFighter f(0, 0);
    f.setBattleFlag(32);
    EXPECT_EQ(f.battleFlags[0], 0u);
    EXPECT_EQ(f.battleFlags[1], 1u);
    EXPECT_TRUE(f.isBattleFlag(32));
    f.setBattleFlag(31);
    EXPECT_EQ(f.battleFlags[0], 0x80000000u);
    f.setBattleFlag(64);
    f.setBattleFlag(-1);
    EXPECT_EQ(f.battleFlags[0], 0x80000000u);
    EXPECT_EQ(f.battleFlags[1], 1u);
    EXPECT_FALSE(f.isBattleFlag(64));
    f.clearBattleFlag(64);
    f.clearBattleFlag(32);
    EXPECT_EQ(f.battleFlags[1], 0u);
    f.setBattleFlag(63);
    f.clearAllBattleFlags();
    EXPECT_EQ(f.battleFlags[0] | f.battleFlags[1], 0u);
}

// Flags 0 to 63 land on their bit, the first and the last of each word included; -1 and 64
// touch nothing.
TEST_F(FighterTest, FlagNumbersAtTheEndsOfEachWord)
{
    const struct {
        s32 n;
        u32 low, high;
    } rows[] = {{-1, 0, 0}, {0, 1, 0}, {1, 2, 0}, {31, 0x80000000u, 0}, {32, 0, 1}, {63, 0, 0x80000000u}, {64, 0, 0}};
    for (const auto& r : rows) {
        TestFighter f(0, 0);
        f.setBattleFlag(r.n);
        EXPECT_EQ(f.battleFlags[0], r.low) << r.n;
        EXPECT_EQ(f.battleFlags[1], r.high) << r.n;
        EXPECT_EQ(f.isBattleFlag(r.n), (r.low | r.high) != 0) << r.n;
        f.battleFlags[0] = f.battleFlags[1] = 0xFFFFFFFFu;
        f.clearBattleFlag(r.n);
        EXPECT_EQ(f.battleFlags[0], ~r.low) << r.n;
        EXPECT_EQ(f.battleFlags[1], ~r.high) << r.n;
    }
}

TEST_F(FighterTest, ActionStartClearsOnlyThePerActionFlags)
{
    TestFighter f(0, 0);
    for (s32 n = 0; n < 64; ++n) f.setBattleFlag(n);
    f.actionConditions.set(4);
    f.resetActionFlags();
    const std::set<s32> perAction = {0,  1,  2,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 19, 23, 24,
                                     26, 27, 28, 31, 33, 35, 36, 37, 47, 52, 53, 56, 57, 58, 59, 60};
    for (s32 n = 0; n < 64; ++n) EXPECT_EQ(f.isBattleFlag(n), perAction.count(n) == 0) << "flag " << n;
    EXPECT_EQ(f.actionCounter, 0xFFFFFFFFu);
    EXPECT_FALSE(f.actionConditions.any());
    EXPECT_EQ(f.actionBlocked, 0);
}

TEST_F(FighterTest, GaugeStepOverAgilitySpeedAndConditions)
{
    struct Case {
        u8 agility;
        Fixed32 step;
        std::vector<s32> conditions;
        Fixed32 expected;
    };
    const Case cases[] = {
        {32, 4096, {}, 8192},          // fills 409,600 in 50 frames
        {32, 4096, {18}, 12288},       // haste
        {32, 4096, {17}, 4096},        // slow
        {0, 6144, {}, 6144},
        {10, 1024, {27}, 2624},        // rate 4096 + 1280 + 5 x 1024
        {10, 1024, {27, 17, 18}, 1968}, // 10496, halved to 5248, then x 1.5
        {99, 3072, {}, 12576},
        {1, 1000, {}, 1031},           // 1000 x 4224 / 4096 = 1031.25, toward zero
    };
    for (const Case& c : cases) {
        TestFighter f(5, 1);
        f.baseStats.agility = c.agility;
        for (s32 n : c.conditions) f.conditions.set(n);
        EXPECT_EQ(f.calcGaugeStep(c.step), c.expected) << int(c.agility) << " " << c.step;
    }
    TestFighter member(0, 0), monster(5, 1);
    FlagBits32::instance().set(FlagBits32::kQuickTurn);
    EXPECT_EQ(member.calcGaugeStep(1024), 409600);
    EXPECT_EQ(monster.calcGaugeStep(1024), 1024);
}

TEST_F(FighterTest, ActionWaitByCommand)
{
    struct Case {
        u32 command, item, ability, second;
        bool quickSet;  // set ability 53
        s32 side;
        Fixed32 expected;
    };
    const Case cases[] = {
        {0, 0, 0, 0, false, 0, 0},
        {4, kPotion, 0, 0, true, 0, 5 * 4096},     // the item's spell, never halved
        {4, kEther, 0, 0, false, 0, 7 * 4096},     // no spell: the item id's own wait
        {5, 0, 10, 0, false, 0, 3 * 4096},
        {5, 0, 10, 0, true, 0, 3 * 2048},          // halved for a party member
        {5, 0, 10, 0, true, 1, 3 * 4096},          // not for a monster
        {83, 0, 11, 0, true, 0, 4 * 2048},
        {17, 0, 10, 11, false, 0, 14336},          // (3 + 4) / 2
        {17, 0, 10, 11, true, 0, 7168},
        {65, 0, 1, 0, false, 0, 6 * 4096},
        {65, 0, 1, 0, true, 0, 3 * 4096},
        {42, 0, 10, 0, true, 0, 8 * 4096},         // any other command: its own wait, not halved
        {7, 0, 10, 0, false, 0, 0},                // no such ability
    };
    for (const Case& c : cases) {
        TestFighter f(c.side == 0 ? 0 : 5, c.side);
        if (c.quickSet) f.setAbilities.insert(53);
        f.actions[0].command = c.command;
        f.actions[0].item = c.item;
        f.actions[0].ability = c.ability;
        f.actions[1].ability = c.second;
        EXPECT_EQ(f.calcActionWait(), c.expected) << c.command << " " << c.ability << " " << c.quickSet;
    }
    TestFighter f(0, 0);
    f.actions[0].command = 5;
    f.actions[0].ability = 10;
    btl::BattleParameter::instance().setEventMode(1);
    EXPECT_EQ(f.calcActionWait(), 409600);
    FlagBits32::instance().set(FlagBits32::kQuickWait);
    EXPECT_EQ(f.calcActionWait(), 0);
}

TEST_F(FighterTest, CommitAndPairWait)
{
    TestFighter a(0, 0), b(1, 0);
    a.actions[0].command = 5;
    a.actions[0].ability = 10;
    a.waitProgress = 99;
    a.commitCommand();
    EXPECT_EQ(a.actionState, BaseBattleCharacter::kWaiting);
    EXPECT_EQ(a.waitProgress, 0);
    EXPECT_FALSE(a.isWaitOver());
    a.setWaitProgress(3 * 4096 - 1);
    EXPECT_FALSE(a.isWaitOver());
    a.setWaitProgress(3 * 4096);
    EXPECT_TRUE(a.isWaitOver());
    a.setWaitProgress(-5);
    EXPECT_EQ(a.waitProgress, 0);

    a.actions[0].command = 7;  // no wait: ready at once
    a.commitCommand();
    EXPECT_EQ(a.actionState, BaseBattleCharacter::kReady);

    a.actions[0].command = 65;
    a.actions[0].partner = &b;
    a.commitCommand();
    EXPECT_EQ(a.actionState, BaseBattleCharacter::kPairWait);
    EXPECT_EQ(a.pairWaitTime, 614400);
    EXPECT_EQ(a.actions[0].partner, nullptr);
    a.joinPairPartner(&b);
    EXPECT_EQ(a.actions[0].partner, &b);
    EXPECT_EQ(a.actionState, BaseBattleCharacter::kWaiting);
    EXPECT_EXIT(a.joinPairPartner(&b), testing::ExitedWithCode(1), "this character is not PAIR_MAGIC_WAIT\\.");
}

TEST_F(FighterTest, ResetActionAsksTheManagerOutsidePart14)
{
    TestFighter f(2, 0);
    f.gauge = 5000;
    f.waitProgress = 7;
    f.holding = 4804;
    f.actionState = BaseBattleCharacter::kActing;
    f.resetAction();
    EXPECT_EQ(f.gauge, 0);
    EXPECT_EQ(f.waitProgress, 0);
    EXPECT_EQ(f.holding, 0);
    EXPECT_EQ(f.actionState, 0);
    EXPECT_EQ(rules.removed, std::vector<s16>{2});
    rules.partId = 14;
    f.resetAction();
    EXPECT_EQ(rules.removed.size(), 1u);
}

TEST_F(FighterTest, GaugeSetters)
{
    TestFighter f(0, 0);
    f.setGauge(500000);
    EXPECT_EQ(f.gauge, 409600);
    EXPECT_TRUE(f.isGaugeFull());
    f.setGauge(-1);
    EXPECT_EQ(f.gauge, 0);
    f.setGaugeRaw(500000);
    EXPECT_EQ(f.gauge, 500000);
    EXPECT_FALSE(f.isGaugeFull());
    f.setGaugeRaw(1000000);
    EXPECT_EQ(f.gauge, 999999);
}

TEST_F(FighterTest, ScriptedGaugeFillRisesFromWhereItStood)
{
    TestFighter f(0, 0);
    f.gauge = 0;
    f.startGaugeFill(4);
    EXPECT_FALSE(f.stepGaugeFill());
    EXPECT_EQ(f.gauge, 102400);
    f.stepGaugeFill();
    f.stepGaugeFill();
    EXPECT_EQ(f.gauge, 307200);
    EXPECT_TRUE(f.stepGaugeFill());
    EXPECT_EQ(f.gauge, 409600);
    EXPECT_FALSE(f.stepGaugeFill());  // done: nothing more

    f.gauge = 300000;
    f.startGaugeFill(3);
    f.stepGaugeFill();
    EXPECT_EQ(f.gauge, 300000 + 36533);  // never below where it started
}

TEST_F(FighterTest, ConditionTimersRunOutAndClear)
{
    TestFighter f(0, 0);
    f.conditions.set(2);  // duration 10
    f.setConditionTimer(2, 0);
    EXPECT_EQ(f.conditionTimers[2], 10 * 4096);
    for (int frame = 0; frame < 9; ++frame) {
        f.updateTimers(4096);
        f.updateConditions();
    }
    EXPECT_TRUE(f.conditions.test(2));
    f.updateTimers(4096);
    f.updateConditions();
    EXPECT_FALSE(f.conditions.test(2));

    f.setConditionTimer(16, 5054);
    EXPECT_EQ(f.conditionTimers[16], 4 * 8192);
    f.setConditionTimer(16, 5055);
    EXPECT_EQ(f.conditionTimers[16], 4 * 12288);
    f.setConditionTimer(16, 1);
    EXPECT_EQ(f.conditionTimers[16], 4 * 4096);

    // A timer whose condition the fighter lacks is dropped; one without a duration stays.
    f.conditionTimers[5] = 999;
    f.conditionTimers[7] = 999;
    f.updateConditions();
    EXPECT_EQ(f.conditionTimers[5], 0);
    EXPECT_EQ(f.conditionTimers[7], 999);
}

TEST_F(FighterTest, TimersStopWhileFrozenAndSkipGradualStone)
{
    TestFighter f(0, 0);
    f.conditions.set(2);
    f.setConditionTimer(2, 0);
    f.conditionTimers[11] = 500;
    f.conditionTimers[26] = 600;
    f.holding = 4804;
    f.holdTimer = 4097;
    f.updateTimers(4096);
    EXPECT_EQ(f.conditionTimers[2], 9 * 4096);
    EXPECT_EQ(f.conditionTimers[11], 500);
    EXPECT_EQ(f.conditionTimers[26], 600);
    EXPECT_EQ(f.holdTimer, 1);
    f.updateTimers(4096);
    EXPECT_EQ(f.holdTimer, 0);
    f.conditions.set(25);  // stop
    f.updateTimers(4096);
    EXPECT_EQ(f.conditionTimers[2], 8 * 4096);
    f.conditions.clear(25);
    f.setBattleFlag(21);  // jumping
    f.updateTimers(4096);
    EXPECT_EQ(f.conditionTimers[2], 8 * 4096);
}

TEST_F(FighterTest, GradualStoneTurnsToStoneAtExactly300)
{
    TestFighter f(0, 0), partner(1, 0);
    f.conditions.set(11);
    f.conditions.set(8);
    f.actions[0].partner = &partner;
    f.tickPetrify(1228799);
    f.updateConditions();
    EXPECT_FALSE(f.conditions.test(3));
    f.tickPetrify(1);
    f.updateConditions();
    EXPECT_TRUE(f.conditions.test(3));
    EXPECT_FALSE(f.conditions.test(11));  // condition 3's removal mask
    EXPECT_FALSE(f.conditions.test(8));
    EXPECT_TRUE(f.isBattleFlag(34));
    EXPECT_TRUE(partner.isBattleFlag(34));
    EXPECT_EQ(f.actions[0].partner, nullptr);
}

TEST_F(FighterTest, DrainTakesOneHpEveryTwoFrames)
{
    TestFighter f(5, 1);
    f.setHpAll(10);
    f.conditions.set(32);
    f.conditions.set(1);
    f.tickDrain(4096);
    EXPECT_EQ(f.hp.current, 10);
    EXPECT_EQ(f.drainAccumulator, 2048);
    EXPECT_TRUE(f.conditions.test(1));
    f.tickDrain(4096);
    EXPECT_EQ(f.hp.current, 9);
    EXPECT_EQ(f.drainAccumulator, 0);
    EXPECT_FALSE(f.conditions.test(1));  // a drain tick wakes
    EXPECT_EQ(hud.refreshed, std::vector<s16>{5});
    for (int i = 0; i < 4; ++i) f.tickDrain(4096);
    EXPECT_EQ(f.hp.current, 7);
    f.tickDrain(6144);
    f.tickDrain(6144);
    EXPECT_EQ(f.hp.current, 6);
    EXPECT_EQ(f.drainAccumulator, 2048);  // 3072 + 3072: one unit, the remainder kept

    f.conditions.set(38);  // drain heals
    f.tickDrain(4096);
    EXPECT_EQ(f.hp.current, 7);

    f.conditions.clear(32);
    f.tickDrain(4096);
    EXPECT_EQ(f.drainAccumulator, 0);
}

TEST_F(FighterTest, DrainAtOneHpKillsUnlessFlag12)
{
    TestFighter victim(5, 1), keeper(6, 1);
    keeper.setBattleFlag(12);
    for (TestFighter* f : {&victim, &keeper}) {
        f->setHpAll(1);
        f->conditions.set(32);
        f->tickDrain(4096);
        f->tickDrain(4096);
    }
    EXPECT_EQ(victim.deaths, 1);
    EXPECT_TRUE(victim.conditions.test(9));
    EXPECT_EQ(keeper.hp.current, 1);
    EXPECT_EQ(keeper.deaths, 0);
}

TEST_F(FighterTest, DrainEndsAHold)
{
    TestFighter f(0, 0);
    f.setHpAll(50);
    f.conditions.set(32);
    f.holding = 4805;
    f.actionState = BaseBattleCharacter::kReady;
    f.tickDrain(8192);
    EXPECT_EQ(f.holding, 0);
    EXPECT_EQ(f.actionState, 0);
    EXPECT_EQ(f.standby, std::vector<s32>{3});
    f.holding = 4805;
    f.setBattleFlag(32);
    f.tickDrain(8192);
    EXPECT_EQ(f.standby.size(), 1u);  // the playback runs: no standby motion
}

TEST_F(FighterTest, CountdownFallsByStepOver15)
{
    struct Case {
        std::vector<s32> conditions;
        Fixed32 fall;
    };
    const Case cases[] = {{{}, 68}, {{27}, 68 + 341}, {{17}, 34}, {{18}, 102}, {{27, 17, 18}, 204 + 102}};
    for (const Case& c : cases) {
        TestFighter f(0, 0);
        f.setHpAll(100);
        f.conditions.set(37);
        for (s32 n : c.conditions) f.conditions.set(n);
        f.countdown = 10000;
        f.tickCountdown(1024);
        EXPECT_EQ(f.countdown, 10000 - c.fall);
    }
    TestFighter f(0, 0);
    f.setHpAll(100);
    f.conditions.set(37);
    f.countdown = 69;
    f.tickCountdown(1024);
    EXPECT_EQ(f.deaths, 0);
    f.tickCountdown(1024);
    EXPECT_EQ(f.deaths, 1);
    EXPECT_EQ(hud.refreshed, std::vector<s16>{0});
}

TEST_F(FighterTest, PoisonAndSpecialTicks)
{
    TestFighter f(0, 0);
    f.conditions.set(8);
    for (int i = 0; i < 59; ++i) EXPECT_FALSE(f.tickPoison(4096));
    EXPECT_FALSE(f.tickPoison(4095));  // 245,759: not yet past 60.0
    EXPECT_TRUE(f.tickPoison(1));
    EXPECT_EQ(f.poisonTimer, 0);

    f.holding = 4804;
    for (int i = 0; i < 14; ++i) EXPECT_FALSE(f.tickSpecialTimer(4096));
    EXPECT_FALSE(f.tickSpecialTimer(4095));
    EXPECT_TRUE(f.tickSpecialTimer(1));
    TestFighter monster(5, 1);
    monster.holding = 4804;
    EXPECT_FALSE(monster.tickSpecialTimer(100000));
}

TEST_F(FighterTest, TimeRunningAndStopMark)
{
    TestFighter f(0, 0);
    EXPECT_TRUE(f.isTimeRunning(0));
    f.conditions.set(25);
    EXPECT_FALSE(f.isTimeRunning(0));
    EXPECT_TRUE(f.isTimeRunning(0x200));
    f.setBattleFlag(54);
    EXPECT_FALSE(f.isTimeRunning(0x200));
    f.clearBattleFlag(54);
    f.setBattleFlag(21);
    EXPECT_FALSE(f.isTimeRunning(0x200));
    f.conditions.clear(25);
    f.setBattleFlag(51);
    f.rollStopMark();
    EXPECT_FALSE(f.isBattleFlag(51));  // not stopped: always cleared
}

// With every condition given a duration, a run-out timer clears the condition, except gradual
// stone, the held ability's timer, quick and stats-up, and berserk while it is fixed; those keep
// their condition and, when the fighter lacks it, their timer.
TEST_F(FighterTest, RunOutSparesTheTimelessConditions)
{
    std::vector<orvtool::ConditionDesc> table;
    for (s16 n = 0; n <= 38; ++n) {
        orvtool::ConditionDesc c;
        c.number = n;
        c.duration = 5;
        table.push_back(c);
    }
    put("condition_parameter.bbd", orvtool::WriteConditionTable(table));
    common::ConditionParameter::instance().unload();
    common::ConditionParameter::instance().load();
    struct Row {
        s32 condition;
        bool berserkFixed;
        bool spared;
    };
    const Row rows[] = {{2, false, false},  {11, false, true}, {14, true, true}, {14, false, false},
                        {26, false, true},  {27, false, true}, {28, false, true}, {29, false, false}};
    for (const Row& r : rows) {
        TestFighter holder(0, 0), lacking(1, 0);
        holder.berserkFixed = lacking.berserkFixed = r.berserkFixed;
        holder.conditions.set(r.condition);
        holder.conditionTimers[r.condition] = 0;
        lacking.conditionTimers[r.condition] = 777;
        holder.updateConditions();
        lacking.updateConditions();
        EXPECT_EQ(holder.conditions.test(r.condition), r.spared) << r.condition;
        EXPECT_EQ(lacking.conditionTimers[r.condition], r.spared ? 777 : 0) << r.condition;
    }
}

// The stop mark is set on a draw below 20, and only for a stopped fighter.
TEST_F(FighterTest, StopMarkBelowTwenty)
{
    struct Row {
        u32 draw;
        bool stopped;
        bool marked;
    };
    const Row rows[] = {{0, true, true}, {19, true, true}, {20, true, false}, {21, true, false}, {0, false, false}};
    for (const Row& r : rows) {
        TestFighter f(0, 0);
        if (r.stopped) f.conditions.set(25);
        if (!r.marked) f.setBattleFlag(51);
        RandomSeed(SeedFor([] { return static_cast<u32>(ds::rand16(100)); }, r.draw));
        f.rollStopMark();
        EXPECT_EQ(f.isBattleFlag(51), r.marked) << r.draw << " " << r.stopped;
    }
}

TEST_F(FighterTest, HoldEndsWhenItsTimerRunsOut)
{
    TestFighter f(0, 0), partner(1, 0);
    f.holding = 4804;
    f.holdTimer = 0;
    f.pairAbility = 1;
    f.actionState = BaseBattleCharacter::kActing;
    f.currentAction.command = 65;
    f.currentAction.partner = &partner;
    partner.actionState = BaseBattleCharacter::kReady;
    partner.gauge = 1234;
    f.updateConditions();
    EXPECT_EQ(f.holding, 0);
    EXPECT_EQ(f.pairAbility, 0u);
    EXPECT_EQ(f.actionState, 0);
    EXPECT_EQ(partner.actionState, 0);
    EXPECT_EQ(partner.gauge, 0);
    EXPECT_EQ(f.currentAction.partner, nullptr);
    EXPECT_EQ(f.standby, std::vector<s32>{3});
}

// A hold ends once its timer is below 1: a timer of exactly 1 keeps it.
TEST_F(FighterTest, HoldTimerOfOneKeepsTheHold)
{
    const std::pair<Fixed32, bool> rows[] = {{2, true}, {1, true}, {0, false}};  // {timer, still held}
    for (auto [timer, held] : rows) {
        TestFighter f(0, 0);
        f.holding = 4805;
        f.holdTimer = timer;
        f.pairAbility = 1;
        f.updateConditions();
        EXPECT_EQ(f.holding, held ? 4805 : 0) << timer;
        EXPECT_EQ(f.pairAbility, held ? 1u : 0u) << timer;
        EXPECT_EQ(f.standby, held ? std::vector<s32>{} : std::vector<s32>{3}) << timer;
    }
}

TEST_F(FighterTest, DebugModelChangeCycles)
{
    FlagBits32::instance().set(FlagBits32::kModelChangeCheck);
    FlagBits32::instance().set(FlagBits32::kModelChangeSound);
    TestFighter f(0, 0);
    f.gauge = 409600;
    f.updateConditions();
    EXPECT_TRUE(f.conditions.test(4));
    EXPECT_TRUE(f.isBattleFlag(34));
    EXPECT_EQ(f.gauge, 0);
    f.gauge = 409600;
    f.updateConditions();
    EXPECT_FALSE(f.conditions.test(4));
    EXPECT_TRUE(f.conditions.test(12));
    f.gauge = 409600;
    f.updateConditions();
    EXPECT_TRUE(f.actionConditions.test(12));
    EXPECT_EQ(sounds.played, (std::vector<s32>{101000, 101000, 101000}));
    TestFighter waiting(1, 0);
    waiting.updateConditions();  // the gauge is not full
    EXPECT_FALSE(waiting.conditions.test(4));
}

// Every condition timer from 0 to 38 runs down by the step, except gradual stone's, which
// counts up, and the held ability's.
TEST_F(FighterTest, EveryTimedConditionRunsDownButTwo)
{
    TestFighter f(0, 0);
    for (s32 c = 0; c <= 38; ++c) f.conditionTimers[c] = 10000 + c;
    f.updateTimers(4096);
    for (s32 c = 0; c <= 38; ++c) {
        const bool kept = c == 11 || c == 26;
        EXPECT_EQ(f.conditionTimers[c], (kept ? 10000 : 5904) + c) << c;
    }
}

// Turning to stone drops what the fighter was about to do: its pair ability goes, its gauge
// and wait start again from empty and the manager is asked to take it out of the queue.
TEST_F(FighterTest, TurningToStoneDropsTheAction)
{
    TestFighter f(3, 0);
    f.conditions.set(11);
    f.conditionTimers[11] = 300 * 4096;
    f.pairAbility = 7;
    f.gauge = 409600;
    f.waitProgress = 500;
    f.actionState = BaseBattleCharacter::kReady;
    f.updateConditions();
    EXPECT_TRUE(f.conditions.test(3));
    EXPECT_EQ(f.pairAbility, 0u);
    EXPECT_EQ(f.actionState, BaseBattleCharacter::kGaugeFilling);
    EXPECT_EQ(f.gauge, 0);
    EXPECT_EQ(f.waitProgress, 0);
    EXPECT_EQ(rules.removed, std::vector<s16>{3});
}

// The drain and the countdown run only for an active fighter; the countdown refreshes the
// HUD's numbers only for a party member, the drain for anyone.
TEST_F(FighterTest, DrainAndCountdownNeedAnActiveFighter)
{
    TestFighter f(5, 1);
    f.setHpAll(50);
    f.conditions.set(32);
    f.conditions.set(37);
    f.countdown = 100;
    f.active = 0;
    f.tickDrain(8192);
    f.tickCountdown(1500);
    EXPECT_EQ(f.hp.current, 50);
    EXPECT_EQ(f.drainAccumulator, 0);
    EXPECT_EQ(f.countdown, 100);
    EXPECT_EQ(f.deaths, 0);
    f.active = 1;
    f.tickDrain(8192);  // half of 8192: one whole unit
    EXPECT_EQ(f.hp.current, 49);
    f.tickCountdown(1500);  // 1500 / 15 = 100: the count reaches 0
    EXPECT_EQ(f.countdown, 0);
    EXPECT_EQ(f.deaths, 1);
    EXPECT_EQ(hud.refreshed, std::vector<s16>{5});  // the drain's; the countdown's is a party member's
}

// A jumping or stopped fighter's poison, gradual stone and held-ability timers stand still.
TEST_F(FighterTest, FrozenFightersTimersStandStill)
{
    enum Freeze { kNone, kJump, kStop };
    for (Freeze freeze : {kNone, kJump, kStop}) {
        SCOPED_TRACE(freeze);
        TestFighter f(0, 0);
        if (freeze == kJump) f.setBattleFlag(21);
        if (freeze == kStop) f.conditions.set(25);
        f.conditions.set(8);
        f.conditions.set(11);
        f.holding = 4804;
        f.poisonTimer = 245759;
        f.conditionTimers[26] = 61439;
        f.conditionTimers[11] = 1000;
        const bool runs = freeze == kNone;
        EXPECT_EQ(f.tickPoison(1), runs);
        EXPECT_EQ(f.tickSpecialTimer(1), runs);
        f.tickPetrify(1);
        EXPECT_EQ(f.poisonTimer, runs ? 0 : 245759);
        EXPECT_EQ(f.conditionTimers[26], runs ? 0 : 61439);
        EXPECT_EQ(f.conditionTimers[11], runs ? 1001 : 1000);
    }
}

// Commands 5, 6, 9, 13, 18 and 83 wait for the ability they name (ability 11: 4 units), halved
// for a party member with set ability 53.
TEST_F(FighterTest, AbilityCommandsWaitForTheAbilityTheyName)
{
    for (u32 c : {5u, 6u, 9u, 13u, 18u, 83u}) {
        TestFighter f(0, 0);
        f.actions[0].command = c;
        f.actions[0].ability = 11;
        EXPECT_EQ(f.calcActionWait(), 4 * 4096) << c;
        f.setAbilities.insert(53);
        EXPECT_EQ(f.calcActionWait(), 2 * 4096) << c;
    }
}

// Joining a pair spell starts the wait again from 0; without a wait the fighter goes straight
// to state 4 (queued), not to state 3.
TEST_F(FighterTest, JoiningAPairSpellRestartsTheWait)
{
    TestFighter a(0, 0), b(1, 0), c(2, 0);
    for (TestFighter* f : {&a, &c}) {
        f->actions[0].command = 65;
        f->commitCommand();
        f->waitProgress = 999;
    }
    a.joinPairPartner(&b);
    EXPECT_EQ(a.actionState, BaseBattleCharacter::kWaiting);
    EXPECT_EQ(a.waitProgress, 0);
    FlagBits32::instance().set(FlagBits32::kQuickWait);
    c.joinPairPartner(&b);
    EXPECT_EQ(c.actionState, BaseBattleCharacter::kActing);
    EXPECT_EQ(c.waitProgress, 0);
}

// The debug model change takes only a party member whose model is loaded; it drops the pair
// ability, and its sound needs its own switch.
TEST_F(FighterTest, DebugModelChangeTakesOnlyAPartyMemberWithAModel)
{
    FlagBits32::instance().set(FlagBits32::kModelChangeCheck);
    TestFighter member(0, 0), monster(5, 1), unloaded(1, 0);
    unloaded.modelIndex = -1;
    for (TestFighter* f : {&member, &monster, &unloaded}) {
        f->gauge = 409600;
        f->pairAbility = 4;
        f->updateConditions();
    }
    EXPECT_TRUE(member.conditions.test(4));
    EXPECT_EQ(member.pairAbility, 0u);
    for (TestFighter* f : {&monster, &unloaded}) {
        EXPECT_FALSE(f->conditions.test(4)) << f->getId();
        EXPECT_EQ(f->gauge, 409600) << f->getId();
        EXPECT_EQ(f->pairAbility, 4u) << f->getId();
    }
    EXPECT_TRUE(sounds.played.empty());
}


// At the fastest speed but one (step 5120) a countdown under conditions 27, 17 and 18 falls by
// 341 + 1706 = 2047, halved to 1023 by slow before haste adds half of that again: 1534. Taking
// haste first would give 1535.
TEST_F(FighterTest, CountdownSlowsBeforeHasteSpeedsUp)
{
    struct Case {
        std::vector<s32> conditions;
        Fixed32 fall;
    };
    const Case cases[] = {{{}, 341}, {{27}, 2047}, {{27, 17}, 1023}, {{27, 18}, 3070}, {{27, 17, 18}, 1534}};
    for (const Case& c : cases) {
        TestFighter f(0, 0);
        f.setHpAll(100);
        f.conditions.set(37);
        for (s32 n : c.conditions) f.conditions.set(n);
        f.countdown = 100000;
        f.tickCountdown(5120);
        EXPECT_EQ(f.countdown, 100000 - c.fall) << c.conditions.size();
    }
}

// A hold that runs out while the action's playback is on screen ends all the same, but the
// member is left in the motion it plays.
TEST_F(FighterTest, HoldRunningOutDuringThePlaybackLeavesTheMotion)
{
    TestFighter f(0, 0);
    f.holding = 4805;
    f.holdTimer = 0;
    f.pairAbility = 1;
    f.setBattleFlag(32);
    f.updateConditions();
    EXPECT_EQ(f.holding, 0);
    EXPECT_EQ(f.pairAbility, 0u);
    EXPECT_TRUE(f.standby.empty());
}

// An item whose ability link is 0 waits as long as the ability with the item's own id.
TEST_F(FighterTest, ItemWithAbilityLink0WaitsByItsOwnId)
{
    orvtool::AbilityDesc own;  // the bomb's own id
    own.id = kBomb;
    own.actionWait = 12;
    put("ability.bbd", orvtool::WriteAbilityTable({own}));
    common::AbilityData::instance().unload();
    common::AbilityData::instance().load();
    TestFighter f(0, 0);
    f.actions[0].command = 4;
    f.actions[0].item = kBomb;
    EXPECT_EQ(f.calcActionWait(), 12 * 4096);
}

// A scripted fill that starts from a full gauge does nothing: it never reports itself done.
TEST_F(FighterTest, ScriptedGaugeFillFromAFullGaugeDoesNothing)
{
    TestFighter f(0, 0);
    f.gauge = 409600;
    f.startGaugeFill(2);
    EXPECT_FALSE(f.stepGaugeFill());
    EXPECT_FALSE(f.stepGaugeFill());
    EXPECT_FALSE(f.stepGaugeFill());
    EXPECT_EQ(f.gauge, 409600);
}

// A scripted fill over 0 frames divides by 1: the first step fills the gauge the whole way.
TEST_F(FighterTest, ScriptedGaugeFillOverNoFramesFillsAtOnce)
{
    TestFighter f(0, 0);
    f.gauge = 0;
    f.startGaugeFill(0);
    EXPECT_FALSE(f.stepGaugeFill());
    EXPECT_EQ(f.gauge, 409600);
}

}  // namespace
}  // namespace fightertest
