// The eighteen checks over the game state, one table of cases; the per-pass totals.
#include "user/rules/achievement/manager/achievement_checker.h"

#include <gtest/gtest.h>

#include "tests/user/rules/achievement/achievement_world.h"
#include "user/rules/achievement/store/achievement_api.h"

namespace {

using achtest::AchievementParamDesc;
using namespace achtest;

// One row of a table: setUp puts flags, items, levels or a battle result into a freshly reset
// world, a new AchievementChecker runs record against that state, and passes is the answer
// expected. runTable does this row by row, so no row builds on the one before it. The tests after
// the tables call the checker directly, for what a single yes or no can't show: printed text,
// totals kept between calls, the state of other achievements, and a process exit.
struct CheckCase {
    const char* name;
    AchievementParamDesc record;
    std::function<void()> setUp;
    bool passes;
};

// The timing is left at its default because runCheck is called directly here, so no pass picks
// records by timing. The id is the same in each row; a test that loads several records overwrites
// it.
AchievementParamDesc Rec(u32 type, std::vector<s32> values)
{
    AchievementParamDesc d;
    d.id = "ACH_CASE";
    d.type = type;
    d.values = std::move(values);
    return d;
}

// Nineteen triples that pass (flag 0 of bank 0 off), then one that fails.
std::vector<s32> Twentieth()
{
    // 19 triples of 3 values make 57 zeros, and each {0, 0, 0} asks for flag 0 of bank 0 to be
    // off, which holds in a reset world. The deciding triple sits at values 57 to 59, so a reader
    // that stopped after 19 triples would wrongly pass.
    std::vector<s32> v(57, 0);
    v.insert(v.end(), {0, 5, 1});
    return v;
}

void Flag(u32 bank, s32 index) { evt::FlagManager::set(bank, index); }
void Nothing() {}

class AchievementCheckTest : public AchievementWorld {
protected:
    void runTable(const std::vector<CheckCase>& cases)
    {
        for (const CheckCase& c : cases) {
            // The expectation below is one line shared by all rows, so a failure needs the row's
            // name to be traceable.
            SCOPED_TRACE(c.name);
            // Needed before each row: "flag off, expected on" comes right after a row that sets
            // the same flag 5 of bank 0 and would pass on the leftover.
            resetWorld();
            c.setUp();
            // A checker keeps its totals once computed, so one shared by the rows would answer the
            // kill and decant rows with an earlier row's sum.
            AchievementChecker checker;
            EXPECT_EQ(checker.runCheck(param(c.record)), c.passes);
        }
    }
};

TEST_F(AchievementCheckTest, FlagChecks)
{
    // Flag checks take triples of bank, index and expected state; range checks take quads of bank,
    // first, last and expected state, with last included. A negative index ends a triple list, so
    // flag 6 in that row is not looked at, but a negative first makes a range fail. A flag that
    // can't be read is not the same as one that is off: bank 7 and index 1000 fail although 0 is
    // expected. The map check needs flags 701 to 849 of bank 1, and its failing row leaves out
    // only 849.
    runTable({
        {"flag on as expected", Rec(kAchCheckFlag, {0, 5, 1}), [] { Flag(0, 5); }, true},
        {"flag off, expected on", Rec(kAchCheckFlag, {0, 5, 1}), Nothing, false},
        {"flag off as expected", Rec(kAchCheckFlag, {1, 7, 0}), Nothing, true},
        {"flag on, expected off", Rec(kAchCheckFlag, {1, 7, 0}), [] { Flag(1, 7); }, false},
        {"second triple decides", Rec(kAchCheckFlag, {0, 1, 1, 2, 999, 1}), [] { Flag(0, 1); }, false},
        {"bank 10 is bank 2", Rec(kAchCheckFlag, {10, 3, 1}), [] { Flag(2, 3); }, true},
        {"first bank -1 passes at once", Rec(kAchCheckFlag, {-1, 5, 1}), Nothing, true},
        {"negative index ends the list", Rec(kAchCheckFlag, {0, 5, 1, 0, -1, 1, 0, 6, 1}), [] { Flag(0, 5); }, true},
        {"twentieth triple is read", Rec(kAchCheckFlag, Twentieth()), Nothing, false},
        {"bank naming no flag fails", Rec(kAchCheckFlag, {7, 5, 0}), Nothing, false},
        {"index past the bank fails", Rec(kAchCheckFlag, {0, 1000, 0}), Nothing, false},
        {"range all on", Rec(kAchCheckFlagRange, {0, 10, 12, 1}),
         [] { Flag(0, 10), Flag(0, 11), Flag(0, 12); }, true},
        {"range with one off", Rec(kAchCheckFlagRange, {0, 10, 12, 1}), [] { Flag(0, 10), Flag(0, 12); }, false},
        {"range expected off", Rec(kAchCheckFlagRange, {1, 0, 999, 0}), Nothing, true},
        {"first above last checks nothing", Rec(kAchCheckFlagRange, {0, 12, 10, 1}), Nothing, true},
        {"range past the bank fails", Rec(kAchCheckFlagRange, {0, 990, 1200, 0}), Nothing, false},
        {"range negative first fails", Rec(kAchCheckFlagRange, {0, -3, 2, 0}), Nothing, false},
        {"second quad decides", Rec(kAchCheckFlagRange, {0, 1, 1, 1, 0, 2, 2, 1}), [] { Flag(0, 1); }, false},
        {"map all on", Rec(kAchCheckCompletedMap, {}), [] { for (s32 i = 701; i <= 849; ++i) Flag(1, i); }, true},
        {"map one missing", Rec(kAchCheckCompletedMap, {}),
         [] { for (s32 i = 701; i < 849; ++i) Flag(1, i); }, false},
    });
}

TEST_F(AchievementCheckTest, BattleChecks)
{
    // Returns a setup step and doesn't run it: won(42) can stand in a row as it is, while a lambda
    // that combines it with other steps must call won(42)(). The encounter is captured by value,
    // so the step outlives this call.
    auto won = [](s16 encounter) {
        return [encounter] {
            BattleEncounterId = encounter;
            LastBattleResult = kBattleResultWon;
        };
    };
    // Sets bit 0x10 of setting 1 and keeps the other bits, which is what the rows below treat as
    // hard mode.
    auto hard = [] { gpGetGameParameter()->setSetting(1, gpGetGameParameter()->getSetting(1) | 0x10); };
    // The battle checks need both the encounter and a won result, so an escape from the right
    // party fails. In the party list -1 is the end: {5, -1, 42} doesn't match encounter 42. The
    // lambdas may capture won and hard by reference because runTable calls them before this
    // statement ends.
    runTable({
        {"hard mode won", Rec(kAchCheckHardModeBeat, {42}), [&] { won(42)(), hard(); }, true},
        {"hard mode lost", Rec(kAchCheckHardModeBeat, {42}), [&] { hard(), BattleEncounterId = 42; }, false},
        {"normal mode won", Rec(kAchCheckHardModeBeat, {42}), won(42), false},
        {"hard mode other battle", Rec(kAchCheckHardModeBeat, {42}), [&] { won(41)(), hard(); }, false},
        {"beat with the counter", Rec(kAchCheckBeatCount, {42, 3}),
         [&] { won(42)(), gpGetGameParameter()->setSaveCounter(3); }, true},
        {"beat with another counter", Rec(kAchCheckBeatCount, {42, 3}),
         [&] { won(42)(), gpGetGameParameter()->setSaveCounter(2); }, false},
        {"party in the list", Rec(kAchCheckMonsterPartyKill, {5, 9, 42}), won(42), true},
        {"party after the list end", Rec(kAchCheckMonsterPartyKill, {5, -1, 42}), won(42), false},
        {"party escaped", Rec(kAchCheckMonsterPartyKill, {42}),
         [] { BattleEncounterId = 42, LastBattleResult = kBattleResultEscaped; }, false},
    });
}

TEST_F(AchievementCheckTest, PartyAndItemChecks)
{
    // The first argument is the index of the character record, the same number that leads each
    // pair of the level check.
    auto level = [](s32 record, u8 value) { gpGetGameParameter()->getCharacterRecord(record)->level = value; };
    // Each listed item must be in the bag or worn. 0x10000 + kPotion would equal kPotion if cut to
    // 16 bits, so that row fails only when the whole id is compared. For the summon count, values
    // 0 to 8 hold flag triples, of which two at most are read, value 9 is the character and value
    // 10 the number needed: with {5, 2}, abilities 1500 and 1517 give 2 and pass, while 1500 and
    // 1518 give 1. Money of 0x80000000 would be negative as a signed number and fall short of
    // 1000.
    runTable({
        {"item in the bag", Rec(kAchCheckGetItem, {kPotion}), [] { bag()->add(kPotion, 1); }, true},
        {"item worn", Rec(kAchCheckGetItem, {kWeapon}),
         [] { pl::PlayerParty::instance().getPlayer(3)->getEquipment().put(0, kWeapon); }, true},
        {"one item missing", Rec(kAchCheckGetItem, {kPotion, kWeapon}), [] { bag()->add(kPotion, 1); }, false},
        {"empty item list", Rec(kAchCheckGetItem, {}), Nothing, true},
        {"item id past 16 bits", Rec(kAchCheckGetItem, {0x10000 + kPotion}), [] { bag()->add(kPotion, 1); }, false},
        {"summons learned", Rec(kAchCheckLearnSummon, {2, 1501, 3, 1502}),
         [] { learn(2, 1501), learn(3, 1502); }, true},
        {"one summon missing", Rec(kAchCheckLearnSummon, {2, 1501, 3, 1502}), [] { learn(2, 1501); }, false},
        {"summon by another character", Rec(kAchCheckLearnSummon, {2, 1501}), [] { learn(4, 1501); }, false},
        {"ability outside every range", Rec(kAchCheckLearnSummon, {2, 3000}), Nothing, false},
        {"character past the party", Rec(kAchCheckLearnSummon, {40, 1501}), Nothing, false},
        {"summon count reached", Rec(kAchCheckLearnSummonCount, {0, 4, 1, -1, 0, 0, 0, 0, 0, 5, 2}),
         [] { Flag(0, 4), learn(5, 1500), learn(5, 1517), learn(5, 1518); }, true},
        {"summon count short (1518 is not counted)",
         Rec(kAchCheckLearnSummonCount, {0, 4, 1, -1, 0, 0, 0, 0, 0, 5, 2}),
         [] { Flag(0, 4), learn(5, 1500), learn(5, 1518); }, false},
        {"summon count, second triple decides", Rec(kAchCheckLearnSummonCount, {0, 4, 1, 0, 6, 1, 0, 0, 0, 5, 0}),
         [] { Flag(0, 4); }, false},
        {"summon count, third triple not read", Rec(kAchCheckLearnSummonCount, {0, 4, 1, 0, 6, 1, 0, 7, 1, 5, 1}),
         [] { Flag(0, 4), Flag(0, 6), learn(5, 1509); }, true},
        {"summon count, flag off", Rec(kAchCheckLearnSummonCount, {0, 4, 1, -1, 0, 0, 0, 0, 0, 5, 0}), Nothing,
         false},
        {"levels reached", Rec(kAchCheckOverPlayerLevel, {0, 5, 1, 7}), [&] { level(0, 5), level(1, 9); }, true},
        {"one level short", Rec(kAchCheckOverPlayerLevel, {0, 5, 1, 7}), [&] { level(0, 5), level(1, 6); }, false},
        {"missing record passes", Rec(kAchCheckOverPlayerLevel, {20, 99}), Nothing, true},
        {"money reached", Rec(kAchCheckMurnel, {1000}), [] { gpGetGameParameter()->setMurnel(1000); }, true},
        {"money short", Rec(kAchCheckMurnel, {1000}), [] { gpGetGameParameter()->setMurnel(999); }, false},
        {"money above 2^31", Rec(kAchCheckMurnel, {1000}), [] { gpGetGameParameter()->setMurnel(0x80000000u); }, true},
    });
}

TEST_F(AchievementCheckTest, DecantChecks)
{
    // A listed decant counts when it is held or when its ability was learned through it. Character
    // 2 knowing kAbilityB therefore stands in for kDecantB, while character 1, who gets that
    // ability from the learn table, does not.
    runTable({
        {"both held", Rec(kAchCheckGetDecant, {kDecantA, kDecantB}),
         [] { bag()->addImportant(kDecantA, 1), bag()->addImportant(kDecantB, 1); }, true},
        {"one held, none learned", Rec(kAchCheckGetDecant, {kDecantA, kDecantB}),
         [] { bag()->addImportant(kDecantA, 1); }, false},
        {"one held, other learned through it", Rec(kAchCheckGetDecant, {kDecantA, kDecantB}),
         [] { bag()->addImportant(kDecantA, 1), learn(2, kAbilityB); }, true},
        {"learned from the learn table does not count", Rec(kAchCheckGetDecant, {kDecantA, kDecantB}),
         [] { bag()->addImportant(kDecantA, 1), learn(1, kAbilityB); }, false},
        {"no record for the id", Rec(kAchCheckGetDecant, {9107}), [] { learn(2, kAbilityA); }, false},
        {"empty list", Rec(kAchCheckGetDecant, {}), Nothing, true},
        {"decant total reached", Rec(kAchCheckGetDecantCount, {4}),
         [] {
             // Three held copies and character 2's ability make the 4 asked for. The two rows
             // after this one ask for 5 and stay short with character 4 or 0 added, which shows
             // that neither raises the total.
             bag()->addImportant(kDecantA, 3);
             learn(2, kAbilityA);  // counts
             learn(0, kAbilityA);  // characters 0 and 4 are not counted
             learn(4, kAbilityA);
             learn(1, kAbilityB);  // in the learn table
         },
         true},
        {"character 4 is left out of the total", Rec(kAchCheckGetDecantCount, {5}),
         [] { bag()->addImportant(kDecantA, 3), learn(2, kAbilityA), learn(4, kAbilityA); }, false},
        {"decant total short", Rec(kAchCheckGetDecantCount, {5}),
         [] { bag()->addImportant(kDecantA, 3), learn(2, kAbilityA), learn(0, kAbilityA); }, false},
    });
}

TEST_F(AchievementCheckTest, MapMonsterAndOtherChecks)
{
    auto map = [](const char* name) { return [name] { wdSetCurrentMapName(name); }; };
    // The kill count lies above the low four bits of the entry and bit 0 is set as well: 3 kills
    // give 3 << 4 | 1 = 49. The u16 leaves 12 bits for the count, so 4095 is the most it can hold.
    auto killed = [](s32 monster, u16 kills) { MonsterMania::getEntry(monster) = static_cast<u16>(kills << 4 | 1); };
    // Map records start with the same two flag triples as the summon count; value 9 is then the
    // kind (0 for f, 1 for t, 2 for d) and the map's numbers follow, so "t02_05" matches {1, 2,
    // 5}. Kills of monsters 1 and 3 add up to 3 + 4 = 7, and the 50 of monster 9 are ignored. Two
    // of three listed monsters are 66.7 percent, cut down to 66, so 67 is not reached.
    runTable({
        {"field number", Rec(kAchCheckFiled, {-1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 3}), map("f03"), true},
        {"field other number", Rec(kAchCheckFiled, {-1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 4}), map("f03"), false},
        {"town both numbers", Rec(kAchCheckFiled, {-1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 2, 5}), map("t02_05"), true},
        {"town second number differs", Rec(kAchCheckFiled, {-1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 2, 6}), map("t02_05"),
         false},
        {"dungeon", Rec(kAchCheckFiled, {-1, 0, 0, -1, 0, 0, 0, 0, 0, 2, 11, 1}), map("d11_01"), true},
        {"kind differs", Rec(kAchCheckFiled, {-1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 2}), map("t02_05"), false},
        {"unknown kind", Rec(kAchCheckFiled, {-1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0}), map("x00"), false},
        {"map flag off", Rec(kAchCheckFiled, {0, 9, 1, -1, 0, 0, 0, 0, 0, 0, 3}), map("f03"), false},
        {"kills reached", Rec(kAchCheckMonsterKillCount, {7}), [&] { killed(1, 3), killed(3, 4), killed(9, 50); },
         true},
        {"kills short (unlisted monsters do not count)", Rec(kAchCheckMonsterKillCount, {8}),
         [&] { killed(1, 3), killed(3, 4), killed(9, 50); }, false},
        {"reference percent", Rec(kAchCheckMonsterDictionary, {66}), [&] { killed(1, 1), killed(2, 1); }, true},
        {"reference percent short", Rec(kAchCheckMonsterDictionary, {67}), [&] { killed(1, 1), killed(2, 1); },
         false},
        {"no check", Rec(kAchCheckNoCheck, {}), Nothing, true},
    });
}

TEST_F(AchievementCheckTest, UnknownTypeIsReportedAndFails)
{
    AchievementChecker checker;
    // Takes the text printed so far and drops it, so that the comparison below sees only what the
    // two calls print.
    console();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(checker.runCheck(param(Rec(18, {}))));
    // The type is printed as a signed number, so 0xFFFFFFFF appears as -1.
    EXPECT_FALSE(checker.runCheck(param(Rec(0xFFFFFFFFu, {}))));
    // The message ends without a line break, which is why the two reports run together.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Not Set Function enAchievementCheckFuncTypes =[18]Not Set Function enAchievementCheckFuncTypes =[-1]");
}

TEST_F(AchievementCheckTest, TotalsAreComputedOncePerPass)
{
    AchievementManager* m = startManager({});
    AchievementChecker& checker = m->checker();
    MonsterMania::getEntry(1) = 5 << 4 | 1;
    EXPECT_EQ(checker.monsterKillTotal(), 5);
    MonsterMania::getEntry(2) = 5 << 4 | 1;
    EXPECT_EQ(checker.monsterKillTotal(), 5);  // cached
    bag()->addImportant(kDecantC, 2);
    EXPECT_EQ(checker.decantTotal(), 2);
    bag()->addImportant(kDecantC, 2);
    EXPECT_EQ(checker.decantTotal(), 2);
    // Asked for here for the first time, so it already sees entry 2: two of three monsters give
    // 66. Each total is fixed at its own first use, not when the pass starts.
    EXPECT_EQ(checker.monsterReferencePercent(), 66);
    // The manager holds no records, so this pass runs no check; what the test needs from it is
    // that the kept totals are dropped.
    checker.checkAll(0);  // a new pass computes again
    EXPECT_EQ(checker.monsterKillTotal(), 10);
    EXPECT_EQ(checker.decantTotal(), 4);
}

TEST_F(AchievementCheckTest, AchievementCompNeedsEveryOtherAchievementUnlocked)
{
    AchievementParamDesc a = Rec(kAchCheckNoCheck, {});
    a.id = "ACH_A";
    a.timing = kAchTimingBattleEnd;
    AchievementParamDesc b = a;
    b.id = "ACH_B";
    AchievementParamDesc all = Rec(kAchCheckAchievementComp, {});
    all.id = "ACH_ALL";
    AchievementManager* m = startManager({a, b, all});
    // The index is the record's position in the list given to startManager, so 2 is ACH_ALL.
    const AchievementParam* comp = m->resource().get(2);
    EXPECT_FALSE(m->checker().runCheck(*comp));
    achAddPercent(m->resource().get(0)->id, 100.0f);
    EXPECT_FALSE(m->checker().runCheck(*comp));
    achAddPercent(m->resource().get(1)->id, 100.0f);
    // ACH_ALL itself is still locked at this point, so the check must leave out its own record or
    // it could never pass.
    EXPECT_TRUE(m->checker().runCheck(*comp));
}

TEST_F(AchievementCheckTest, MoreThanThirtyNineDecantsStopTheProgram)
{
    // One id repeated 40 times: the limit is on the length of the list, not on the number of
    // different decants.
    std::vector<s32> ids(40, kDecantA);
    const AchievementParam record = param(Rec(kAchCheckGetDecant, ids));
    // The statement runs in a child process, so the exit doesn't end the test run; the pattern is
    // matched against what the child writes to standard error.
    EXPECT_EXIT(AchievementChecker().runCheck(record), testing::ExitedWithCode(1), "vector size over\\.");
}

TEST(AchievementDecant, NamesByItemId)
{
    struct Case {
        u32 id;
        const char* name;
    };
    // 9103, one below the first id here, and 0 get the fallback text, whose trailing space is part
    // of the expected string.
    const Case cases[] = {{9104, "Song"}, {9142, "Penetration Ref"}, {9166, "FeelingsFor"},
                          {9103, "Invalid Item ID "}, {0, "Invalid Item ID "}};
    for (const Case& c : cases) {
        char out[kDecantNameCapacity];
        // Filled with non-zero bytes so that the name compares equal only if the call writes the
        // terminator itself.
        std::memset(out, 'x', sizeof out);
        achGetDecantName(c.id, out);
        EXPECT_STREQ(out, c.name);
    }
    // Index 38 is the 39th id, in line with the limit of 39 decants in one record.
    EXPECT_EQ(kDecantItemIds[38], 9166);
}

}  // namespace
