// The command families on fighters and the battle: queries and tests, actions and targets,
// battle state and fighter changes, event mode, messages and sound.
#include <iterator>
#include <utility>

#include "tests/user/battle/script/script_fixture.h"
#include "user/rules/battle/fighter/battle_flags.h"

namespace scripttest {
namespace {

using btl::BattleParameter;

// A test instruction between the two labels: var0 = 10 for the then-label, 20 for the
// else-label; var1 = 99 when the test did not jump at all.
std::string branchEvent(const std::string& test)
{
    // The test line should name label 1 for its then-case and label 2 for its else-case. JumpLabel
    // 3 keeps the then-path from running on into the else-path and overwriting var0.
    return "event 1\nStart\n" + test + R"(
SetVariable var1 99
Label 1
SetVariable var0 10
JumpLabel 3
Label 2
SetVariable var0 20
Label 3
End
)";
}
enum class Took { kThen, kElse, kNone };
Took took(btl::BattleScriptEngine& e)
{
    // var1 has to be looked at first: a test that does not jump sets it to 99 and then runs on
    // into Label 1, so var0 is 10 in that case too.
    if (e.getVariable(1) == 99) return Took::kNone;
    return e.getVariable(0) == 10 ? Took::kThen : Took::kElse;
}

// ---- queries

TEST_F(ScriptTest, ActorQueriesBeforeTheFirstActionYieldMinusOne)
{
    // With no acting fighter set, GetAbility still has an answer: it takes the behaviour's own
    // command, which is why var3 is 77 below while the other actor queries give -1.
    behavior.command = 77;
    behavior.currentMode = 1;  // GetTiming answers only for an event actor, which nothing sets
    load("event 1\nStart\nGetAttacker var0\nGetAttackerBreed var1\nGetAttackerId var2\nGetAbility var3\n"
         "GetActor var4\nGetTiming var5\nGetMyCharacterId var6\nIsTargeted 1 -1\nSetVariable var7 5\nLabel 1\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), -1);
    EXPECT_EQ(var(1), -1);
    EXPECT_EQ(var(2), -1);
    EXPECT_EQ(var(3), 77);
    EXPECT_EQ(var(4), -1);
    EXPECT_EQ(var(5), -1);
    EXPECT_EQ(var(6), -1);
    EXPECT_EQ(var(7), 5);  // no subject: not targeted
}

TEST_F(ScriptTest, ActorQueriesForAPartyMemberAndAMonster)
{
    // The helper's arguments are the slot, the fighter id and the character id. All three differ
    // here, so a query that returned the wrong one of them would show: GetAttacker must give 2 and
    // GetAttackerId 7.
    Fighter& p = player(1, 2, 7);
    Fighter& m = monster(0, 6, 40);
    load("event 1\nStart\nGetAttacker var0\nGetAttackerBreed var1\nGetAttackerId var2\nEnd\n");
    behavior.actorFighter = &p;
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 2);
    EXPECT_EQ(var(1), 0);
    EXPECT_EQ(var(2), 7);
    // The loaded script stays in the engine and can be run again; just the acting fighter changes
    // between the two runs.
    behavior.actorFighter = &m;
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 6);
    EXPECT_EQ(var(1), 1);
    EXPECT_EQ(var(2), 40);
}

TEST_F(ScriptTest, GetAbilityByTheActorsCommand)
{
    Fighter& m = monster(0, 6, 40);
    behavior.actorFighter = &m;
    struct Case {
        u32 command, item, ability;
        s32 expected;
    };
    // Command 4 yields the item, commands 5, 6, 9, 13 and 18 yield the ability, and 83, 1 and 65
    // yield the command itself. Item and ability differ from row to row, so the field an answer
    // came from can be told: {5, 13, 34} must give 34.
    const Case cases[] = {{4, 12, 33, 12}, {5, 13, 34, 34}, {6, 14, 35, 35}, {9, 15, 36, 36},  {13, 16, 37, 37},
                          {18, 17, 38, 38}, {83, 18, 39, 83}, {1, 19, 40, 1},  {65, 20, 41, 65}};
    load("event 1\nStart\nGetAbility var0\nEnd\n");
    for (const Case& c : cases) {
        m.getAction(0)->command = c.command;
        m.getAction(0)->item = c.item;
        m.getAction(0)->ability = c.ability;
        ASSERT_TRUE(engine->runEvent(1, nullptr));
        EXPECT_EQ(var(0), c.expected) << c.command;
    }
}

TEST_F(ScriptTest, FighterQueries)
{
    Fighter& p = player(0, 0, 7);
    p.hp = {321, 400};
    Fighter& m = monster(1, 5, 40);
    m.hp = {1234, 2000};
    Fighter& fallen = monster(2, 6, 41);
    fallen.hp = {0, 500};
    load(R"(
event 1
Start
GetBreed 0 var0
GetBreed 5 var1
GetBreed 9 var2
GetPlayerId 0 var3
GetPlayerId 5 var4
GetMonsterId 5 var5
GetMonsterId 0 var6
GetBattleCharacterId 41 var7
GetBattleCharacterId 99 var8
End
event 2
Start
GetPlayerHP 7 var0
GetPlayerHP 8 var1
GetMonsterHP 40 var2
GetMonsterHP 41 var3
GetMonsterHP 99 var4
End
)");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    // In script order: breed is 0 for a party member, 1 for a monster and -1 for an id nobody has.
    // GetPlayerId and GetMonsterId give -1 when asked about a fighter of the other kind, and
    // GetBattleCharacterId turns monster id 41 back into fighter id 6.
    const s32 first[] = {0, 1, -1, 7, -1, 40, -1, 6, -1};
    for (s32 i = 0; i < 9; ++i) EXPECT_EQ(var(i), first[i]) << i;
    ASSERT_TRUE(engine->runEvent(2, nullptr));
    // The HP queries take character and monster ids, not fighter ids. An id that is not in the
    // battle yields 0, the same as the fallen monster 41, so a script cannot tell the two apart by
    // this value.
    const s32 second[] = {321, 0, 1234, 0, 0};
    for (s32 i = 0; i < 5; ++i) EXPECT_EQ(var(i), second[i]) << i;
}

TEST_F(ScriptTest, SufferDamageReadsTheFirstResultThatTookEffect)
{
    Fighter& p = player(0, 0, 7);
    Fighter& m = monster(0, 5, 40);
    Fighter& other = monster(1, 6, 41);
    behavior.actorFighter = &p;
    load("event 1\nStart\nSufferDamage 5 var0\nSufferDamage 6 var1\nEnd\n");
    struct Case {
        s32 amount0;
        u8 given0;
        s32 amount1;
        u8 given1;
        s32 expected;
    };
    // A result whose second field is nonzero is passed over: with 120 marked, the answer moves on
    // to 45, and with both marked it is -1.
    for (const Case c : {Case{120, 0, 45, 0, 120}, Case{120, 1, 45, 0, 45}, Case{120, 1, 45, 1, -1}}) {
        p.getAction(0)->clearTargets();
        p.getAction(0)->targets[0] = 5;
        m.results[0] = {c.amount0, c.given0, 0};
        m.results[1] = {c.amount1, c.given1, 0};
        ASSERT_TRUE(engine->runEvent(1, nullptr));
        EXPECT_EQ(var(0), c.expected);
        EXPECT_EQ(var(1), -1);  // not targeted
    }
    // A blow turned from fighter 5 onto fighter 6 hits 6.
    m.reflectedTo = 6;
    // The action still names fighter 5 as its target from the loop's last pass, so the 77 can be
    // reached through m.reflectedTo alone.
    other.results[0] = {77, 0, 0};
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(1), 77);
    // Only the first three target slots count, three fighters being present: the last of them
    // is looked at, the next one not.
    m.results[0] = {10, 0, 0};
    // m.reflectedTo is still 6 here, yet asking about fighter 5 finds its 10: being named in a
    // slot that counts is enough. Slot 2 is the third slot and is read, slot 3 is the fourth and
    // is not.
    for (const auto& [slot, expected] : {std::pair{2, 10}, std::pair{3, -1}}) {
        p.getAction(0)->clearTargets();
        p.getAction(0)->targets[slot] = 5;
        ASSERT_TRUE(engine->runEvent(1, nullptr));
        EXPECT_EQ(var(0), expected) << "slot " << slot;
    }
}

TEST_F(ScriptTest, GetLegNumberOfTheManyLeggedBoss)
{
    Fighter& boss = monster(0, 5, 158);
    behavior.actorFighter = &boss;
    // The leg count comes from the party service, not from the monster; the monster's id 158
    // decides whether the question is allowed at all.
    party.legs = 6;
    load("event 1\nStart\nGetLegNumber var2\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(2), 6);
}

TEST_F(ScriptDeathTest, GetLegNumberOfAnotherMonsterIsFatal)
{
    // The threadsafe style starts the test program afresh for the child process instead of
    // carrying on from a bare fork, so the whole test body runs again up to the fatal call.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Fighter& m = monster(0, 5, 157);
    behavior.actorFighter = &m;
    load("event 1\nStart\nGetLegNumber var2\nEnd\n");
    EXPECT_DEATH(engine->runEvent(1, nullptr), "this monster is not brumhold\\.");
}

TEST_F(ScriptTest, BranchTestsOnFighters)
{
    // The lambdas capture nothing, so they fit a plain function pointer; whatever they need from
    // the fixture comes in through the first argument.
    struct Case {
        const char* test;
        void (*arrange)(ScriptTest&, Fighter& p, Fighter& m, Fighter& actor);
        Took expected;
    };
    using T = ScriptTest;
    // In these cases p is fighter 0 with character id 7, m is fighter 5 with monster id 40, and
    // the actor is fighter 1 with character id 8. GetPlayerFlag, CheckCondition and SufferPhysical
    // name a fighter id, while the ATP, ATW, confusion and IsMonsterTargeted tests name a
    // character or monster id. An id that fits nobody, such as 9 or 41, takes the else-label.
    const Case cases[] = {
        {"GetPlayerFlag 0 30 1 2", [](T&, Fighter& p, Fighter&, Fighter&) { p.setBattleFlag(30); }, Took::kThen},
        {"GetPlayerFlag 0 30 1 2", [](T&, Fighter&, Fighter&, Fighter&) {}, Took::kElse},
        {"GetPlayerFlag 9 30 1 2", [](T&, Fighter&, Fighter&, Fighter&) {}, Took::kElse},
        {"CheckCondition 5 7 1 2", [](T&, Fighter&, Fighter& m, Fighter&) { m.conditions.set(7); }, Took::kThen},
        {"CheckCondition 5 7 1 -1", [](T&, Fighter&, Fighter&, Fighter&) {}, Took::kNone},
        {"IsConfusionForMonster 40 1 2", [](T&, Fighter&, Fighter& m, Fighter&) { m.conditions.set(2); }, Took::kThen},
        {"IsConfusionForMonster 40 1 2",
         [](T&, Fighter&, Fighter& m, Fighter&) {
             m.conditions.set(2);
             // The condition is still set, but a monster that is not taking part is not found, so
             // the test goes to the else-label.
             m.active = 0;
         },
         Took::kElse},
        {"CheakPlayerATP 7 1 2", [](T&, Fighter& p, Fighter&, Fighter&) { p.setGauge(409600); }, Took::kThen},
        {"CheakPlayerATP 7 1 2", [](T&, Fighter& p, Fighter&, Fighter&) { p.setGauge(409599); }, Took::kElse},
        {"CheakPlayerATW 9 1 2", [](T&, Fighter&, Fighter&, Fighter&) {}, Took::kElse},
        {"CheakPlayerATW 7 1 2", [](T&, Fighter& p, Fighter&, Fighter&) { p.waitProgress = 999 << 12; }, Took::kThen},
        // In event mode every action waits 100.0: the wait is over once the progress reaches it.
        {"CheakPlayerATW 7 1 2",
         [](T&, Fighter& p, Fighter&, Fighter&) {
             btl::BattleParameter::instance().setEventMode(1);
             // 409600 is 100 x 4096, that is 100.0 with 12 fraction bits. Reaching it exactly is
             // enough; the next case stops one unit short at 409599 and must fail.
             p.waitProgress = 409600;
         },
         Took::kThen},
        {"CheakPlayerATW 7 1 2",
         [](T&, Fighter& p, Fighter&, Fighter&) {
             btl::BattleParameter::instance().setEventMode(1);
             p.waitProgress = 409599;
         },
         Took::kElse},
        {"CheakMonsterATP 40 1 2", [](T&, Fighter&, Fighter& m, Fighter&) { m.setGauge(409600); }, Took::kThen},
        {"CheakMonsterATP 41 1 2", [](T&, Fighter&, Fighter&, Fighter&) {}, Took::kElse},
        {"IsMonsterTargeted 40 1 2", [](T&, Fighter&, Fighter&, Fighter& a) { a.getAction(0)->targets[2] = 5; }, Took::kThen},
        {"IsMonsterTargeted 40 1 2",
         [](T&, Fighter&, Fighter& m, Fighter& a) {
             a.getAction(0)->targets[2] = 5;
             // The blow aimed at fighter 5 is turned onto fighter 0, so monster 40 no longer
             // counts as targeted although its id is still in the action.
             m.reflectedTo = 0;
         },
         Took::kElse},
        {"IsMonsterTargeted 40 1 2", [](T&, Fighter&, Fighter& m, Fighter&) { m.setBattleFlag(23); }, Took::kThen},
        {"SufferPhysical 5 1 2",
         [](T& t, Fighter&, Fighter&, Fighter& a) {
             // The test needs two things at once: the actor's command must be marked physical in
             // the master data, and the fighter must be among the targets. The two cases after
             // this one take away one of them each.
             t.data.physical.insert(1);
             a.getAction(0)->command = 1;
             a.getAction(0)->targets[0] = 5;
         },
         Took::kThen},
        {"SufferPhysical 5 1 2",
         [](T&, Fighter&, Fighter&, Fighter& a) {
             a.getAction(0)->command = 1;
             a.getAction(0)->targets[0] = 5;
         },
         Took::kElse},
        {"SufferPhysical 5 1 2",
         [](T& t, Fighter&, Fighter&, Fighter& a) {
             t.data.physical.insert(1);
             a.getAction(0)->command = 1;
             a.getAction(0)->targets[0] = 0;
         },
         Took::kElse},
        {"IsMonsterTargeted 40 1 2",
         [](T& t, Fighter&, Fighter& m, Fighter&) {
             // Flag 23 marks the monster as targeted without an entry in the action, as an earlier
             // case shows, but without an acting fighter the answer is still no.
             m.setBattleFlag(23);
             t.behavior.actorFighter = nullptr;
         },
         Took::kElse},
        {"AllPlayerCatch 2 1", [](T&, Fighter& p, Fighter&, Fighter&) { p.setBattleFlag(21); }, Took::kThen},
        {"AllPlayerCatch 2 1", [](T&, Fighter& p, Fighter&, Fighter&) { p.conditions.set(25); }, Took::kThen},
        {"AllPlayerCatch 2 1", [](T&, Fighter&, Fighter&, Fighter&) {}, Took::kElse},
        {"AllPlayerCatch 2 1",
         [](T&, Fighter& p, Fighter&, Fighter&) {
             // The labels of AllPlayerCatch are written 2 1 because its first label is for nobody
             // being caught and its second for somebody being caught. One caught player is enough:
             // the actor, player 1, is free in all four cases.
             p.setBattleFlag(21);
             p.active = 0;  // not taking part
         },
         Took::kElse},
        {"IsCounter 1", [](T& t, Fighter&, Fighter&, Fighter&) { t.behavior.currentMode = 1; }, Took::kThen},
        {"IsCounter 1", [](T& t, Fighter&, Fighter&, Fighter&) { t.behavior.currentMode = 0; }, Took::kNone},
        {"IsCounter 1", [](T& t, Fighter&, Fighter&, Fighter&) { t.behavior.currentMode = 2; }, Took::kNone},
    };
    for (const Case& c : cases) {
        // The slots are emptied together with the fighters, so that no slot is left with a fighter
        // of the case before.
        fighters.clear();
        sides = PlayerSlots();
        monsters = MonsterSlots();
        Fighter& p = player(0, 0, 7);
        Fighter& m = monster(0, 5, 40);
        Fighter& actor = player(1, 1, 8);
        behavior.actorFighter = &actor;
        // -1 is none of the modes 0, 1 and 2 that the IsCounter cases set, so a mode from one case
        // cannot carry over into another.
        behavior.currentMode = -1;
        data.physical.clear();
        // BattleParameter is a shared instance and two of the cases turn event mode on; without
        // this reset the later cases would run in event mode as well.
        btl::BattleParameter::instance().setEventMode(0);
        c.arrange(*this, p, m, actor);
        load(branchEvent(c.test));
        // A 99 left in var1 by an earlier case would make took report kNone whatever the test did,
        // so both result variables are cleared before the run.
        engine->setVariable(1, 0);
        engine->setVariable(0, 0);
        ASSERT_TRUE(engine->runEvent(1, nullptr));
        EXPECT_EQ(took(*engine), c.expected) << c.test;
    }
}

TEST_F(ScriptTest, IsTargetedLooksForTheSubject)
{
    // IsTargeted has no fighter operand: it looks for the id of the subject passed to runEvent,
    // here 5, among the targets of the acting fighter. Slot 4 is used to show that later slots
    // count too.
    Fighter& subject = monster(0, 5, 40);
    Fighter& actor = player(0, 0, 7);
    behavior.actorFighter = &actor;
    actor.getAction(0)->targets[4] = 5;
    load(branchEvent("IsTargeted 1 2"));
    ASSERT_TRUE(engine->runEvent(1, &subject));
    EXPECT_EQ(took(*engine), Took::kThen);
    actor.getAction(0)->clearTargets();
    ASSERT_TRUE(engine->runEvent(1, &subject));
    EXPECT_EQ(took(*engine), Took::kElse);
}

// ---- actions and targets

TEST_F(ScriptTest, SetEventActorChoosesAPlayerOrTheFirstLivingMonster)
{
    player(0, 0, 7);
    Fighter& fallen = monster(0, 5, 40);
    fallen.hp = {0, 100};
    fallen.conditions.set(btl::cond::kDeath);
    // Fighter 6 sits behind a fallen monster of the same kind and in front of another living one.
    // Fighter 4 has the lower id but the later slot, so the choice of 6 shows that slot order
    // decides.
    Fighter& standing = monster(1, 6, 40);
    standing.hp = {50, 100};
    Fighter& alone = monster(2, 8, 41);
    alone.hp = {0, 100};
    alone.conditions.set(btl::cond::kDeath);
    Fighter& later = monster(3, 4, 40);  // a second living one of the same kind, in a later slot
    later.hp = {80, 100};
    Fighter& away = monster(4, 9, 42);  // alive, not taking part
    away.active = 0;
    monster(5, 10, 42);
    struct Case {
        const char* line;
        s16 before, after;
    };
    // The middle number is the acting fighter before the command. When nobody fits, it must stay
    // as it was: monster 41 has fallen, side 2 is not a side, and there is no player 9. For
    // monster 42 the first slot holds one not taking part, so fighter 10 from the next slot is
    // taken.
    const Case cases[] = {{"SetEventActor 0 7", -1, 0}, {"SetEventActor 1 40", -1, 6}, {"SetEventActor 1 41", 3, 3},
                          {"SetEventActor 2 7", 4, 4}, {"SetEventActor 0 9", 2, 2}, {"SetEventActor 1 42", 1, 10}};
    for (const Case& c : cases) {
        load(std::string("event 1\nStart\n") + c.line + "\nEnd\n");
        // The old value is put in right before the run, so a command that finds nobody can be told
        // from one that writes -1.
        engine->setSelfId(c.before);
        ASSERT_TRUE(engine->runEvent(1, nullptr));
        EXPECT_EQ(engine->selfId(), c.after) << c.line;
    }
}

TEST_F(ScriptTest, SetActionAndSetTarget)
{
    player(0, 0, 7);
    monster(3, 9, 40);
    struct Case {
        const char* line;
        s16 target;
        s32 side;
    };
    const Case cases[] = {{"SetTarget 0 7", 0, 0}, {"SetTarget 1 40", 9, 1}, {"SetTarget 2 7", -1, -1}, {"SetTarget 1 77", -1, -1}};
    for (const Case& c : cases) {
        // A good target, fighter 9, is set before the line under test. A lookup that fails must
        // therefore wipe it, leaving target and side at -1, and one that succeeds must replace it,
        // leaving one target and not two.
        load(std::string("event 1\nStart\nSetAction 251\nSetTarget 1 40\n") + c.line + "\nEnd\n");
        ASSERT_TRUE(engine->runEvent(1, nullptr));
        EXPECT_EQ(engine->scriptAction().command, 251u);
        EXPECT_EQ(engine->scriptAction().targets[0], c.target) << c.line;
        EXPECT_EQ(engine->scriptAction().targetSide, c.side) << c.line;
        EXPECT_EQ(engine->scriptAction().countTargets(), c.target < 0 ? 0 : 1);
    }
}

TEST_F(ScriptTest, AllTargetCommandsMeasureSidesByTheActingMonster)
{
    player(0, 0, 7);
    Fighter& away = player(1, 1, 8);
    away.active = 0;
    player(2, 2, 9);
    monster(0, 5, 40);
    monster(1, 6, 41);
    // Just event 1 chooses the acting monster. The choice outlasts the event, and events 2 and 3
    // rely on it, so they have to run after event 1.
    load("event 1\nStart\nSetEventActor 1 41\nEnemyAllTarget\nEnd\nevent 2\nStart\nFriendAllTarget\nEnd\n"
         "event 3\nStart\nAllTarget\nEnd\n");
    // Unused target slots hold a negative id, so the list is what remains after leaving those out,
    // in slot order.
    auto targets = [this] {
        std::vector<s16> ids;
        for (s16 t : engine->scriptAction().targets) {
            if (t >= 0) ids.push_back(t);
        }
        return ids;
    };
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    // For an acting monster the enemies are the party, side 0. Player 1 is not taking part and
    // leaves no gap: the ids are 0 and 2.
    EXPECT_EQ(targets(), (std::vector<s16>{0, 2}));
    EXPECT_EQ(engine->scriptAction().targetSide, 0);
    ASSERT_TRUE(engine->runEvent(2, nullptr));
    EXPECT_EQ(targets(), (std::vector<s16>{5, 6}));
    EXPECT_EQ(engine->scriptAction().targetSide, 1);
    ASSERT_TRUE(engine->runEvent(3, nullptr));
    // Both sides are listed, the party first and the monsters after it, while the side reads 1.
    EXPECT_EQ(targets(), (std::vector<s16>{0, 2, 5, 6}));
    EXPECT_EQ(engine->scriptAction().targetSide, 1);
}

TEST_F(ScriptTest, TargetCommandsWithoutAReferenceFighterDoNothing)
{
    monster(0, 5, 40);
    engine->scriptAction().targets[0] = 5;
    load("event 1\nStart\nEnemyAllTarget\nFriendAllTarget\nAllTarget\nSetTargetRandomEnemy\nDecideTurnAction\n"
         "DecideCounterAction\nEnd\n");
    // No subject is passed and no SetEventActor runs, so there is no fighter from whose side
    // friends and enemies could be told.
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_TRUE(targets.log.empty());
    EXPECT_EQ(engine->scriptAction().countTargets(), 0);  // SetTargetRandomEnemy cleared them
}

TEST_F(ScriptTest, SetTargetRandomEnemyPicksOnTheOtherSide)
{
    player(0, 2, 7);
    monster(0, 5, 40);
    load("event 1\nStart\nSetEventActor 1 40\nSetAction 31\nSetTargetRandomEnemy\nEnd\n");
    targets.pick = 2;
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(targets.log, (Log{"pick party side 5 31"}));
    EXPECT_EQ(engine->scriptAction().targets[0], 2);
    EXPECT_EQ(engine->scriptAction().targetSide, 0);
    targets.pick = -1;
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    // The run before left fighter 2 as the target. When the picker finds nobody, that old target
    // must not survive.
    EXPECT_EQ(engine->scriptAction().countTargets(), 0);
}

TEST_F(ScriptTest, EventActionTargetCheck)
{
    player(0, 0, 7);
    monster(0, 5, 40);
    load("event 1\nStart\nSetEventActor 1 40\nSetAction 31\nSetTarget 0 7\nEventActionTargetCheck var4\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(4), 1);
    targets.refusedUsers.insert(5);  // the acting monster may not use the command on it
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(4), 0);
    targets.refusedUsers.clear();
    // This time the target, fighter 0, is refused and not the user. Either refusal alone turns the
    // answer to 0.
    targets.refused.insert(0);
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(4), 0);
}

TEST_F(ScriptTest, StartEventActionTurnsTheAbilityIntoACommandAndWaits)
{
    player(0, 0, 7);
    monster(0, 5, 40);
    // The pairs are spell id and kind. Kind picks the command: 0 gives 6, 1 gives 5, 2 gives 13, 3
    // gives 18, 5 gives 9, 6 gives 83 and 7 gives 4. Kind 4 has no command of its own, so spell 37
    // is played as command 37.
    data.spells = {{30, 7}, {31, 0}, {32, 1}, {33, 2}, {34, 3}, {35, 5}, {36, 6}, {37, 4}};
    data.items = {12, 31};  // 31 is a spell and an item: the spell wins
    struct Case {
        s32 ability;
        u32 command, item, spell;
    };
    // Each row is the ability, then the command, item and spell expected from it. 12 is no spell
    // but an item, so it becomes command 4 with item 12; 1 is neither and is passed on as the
    // command with both others 0.
    const Case cases[] = {{30, 4, 0, 30},  {31, 6, 0, 31},  {32, 5, 0, 32}, {33, 13, 0, 33}, {34, 18, 0, 34},
                          {35, 9, 0, 35},  {36, 83, 0, 36}, {37, 37, 0, 37}, {12, 4, 12, 0},  {1, 1, 0, 0}};
    for (const Case& c : cases) {
        load("event 1\nStart\nSetEventActor 1 40\nSetTarget 0 7\nSetAction " + std::to_string(c.ability) +
             "\nStartEventAction\nSetVariable var0 1\nEnd\n");
        // The script's action outlives a run, so the item or spell of the previous case has to be
        // wiped: ability 12 comes right after spell 37 and expects spell 0.
        engine->scriptAction().init();
        engine->setVariable(0, 0);
        behavior.log.clear();
        // Two frames left means two steps that answer "not yet" and a third that ends the wait, so
        // an event takes three steps after the frame that starts it.
        behavior.framesLeft = 2;
        EXPECT_FALSE(engine->runEvent(1, nullptr));
        EXPECT_EQ(behavior.log, (Log{Line("event action", {5, c.command, c.item, c.spell, 0, -1})})) << c.ability;
        EXPECT_FALSE(engine->step());
        EXPECT_FALSE(engine->step());
        EXPECT_TRUE(engine->step());
        // SetVariable stands behind the wait, so var0 shows that the rest of the event ran once
        // the action was over.
        EXPECT_EQ(var(0), 1);
    }
    // Three questions for each case, one per step, with none asked in the frame that starts the
    // action.
    EXPECT_EQ(behavior.polls, Log(3 * std::size(cases), "event action finished?"));
}

TEST_F(ScriptTest, PairMagicPlaysTheTwoPlayersSpellAndWaitsForTheBehaviour)
{
    player(0, 0, 7);
    player(1, 1, 8);
    load("event 1\nStart\nSetAction 9\nPairMagic 7 8\nEnd\n");
    behavior.framesLeft = 1;
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    EXPECT_EQ(targets.log, (Log{"default target 0 0"}));
    // Characters 7 and 8 turn into fighters 0 and 1: the first number is the caster and the last
    // the partner. The 9 given by SetAction is replaced by command 65.
    EXPECT_EQ(behavior.log, (Log{Line("event action", {0, 65, 0, 0, 6, 1})}));
    EXPECT_FALSE(engine->step());
    EXPECT_TRUE(engine->step());
    // PairMagic waits on the whole behaviour being done, while StartEventAction asks whether its
    // event action is finished; with one frame left that makes two questions.
    EXPECT_EQ(behavior.polls, (Log{"behaviour done?", "behaviour done?"}));
}

// A pair spell leaves its partner in the script's action; the next event action drops it.
TEST_F(ScriptTest, StartEventActionAfterAPairSpellPlaysWithoutThePartner)
{
    player(0, 0, 7);
    player(1, 1, 8);
    monster(0, 5, 40);
    load("event 1\nStart\nPairMagic 7 8\nSetEventActor 1 40\nSetAction 1\nStartEventAction\nEnd\n");
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    // This step ends the pair spell's wait and runs on into StartEventAction in the same frame,
    // which begins a wait of its own; hence false once more.
    EXPECT_FALSE(engine->step());
    EXPECT_TRUE(engine->step());
    // The last number is the partner, fighter 1 for the pair spell and -1 for the action after it.
    // The 6 before it is left from the pair spell, so the script's action is not wiped as a whole.
    EXPECT_EQ(behavior.log,
              (Log{Line("event action", {0, 65, 0, 0, 6, 1}), Line("event action", {5, 1, 0, 0, 6, -1})}));
}

TEST_F(ScriptTest, DecideTurnAndCounterActionCopyCommandAndTargetsToTheSubject)
{
    Fighter& subject = monster(0, 5, 40);
    player(0, 0, 7);
    player(1, 1, 8);
    subject.getAction(0)->item = 3;
    // This old target in the last used slot shows that the list is replaced as a whole: the script
    // chose a single target, so slot 4 must end up at -1 and not keep 9.
    subject.getAction(0)->targets[4] = 9;
    load("event 1\nStart\nFriendAllTarget\nSetTarget 0 8\nSetAction 44\nDecideTurnAction\nSetAction 45\nDecideCounterAction\nEnd\n");
    // A value in the script's own action that must not go over; the subject still has item 3
    // afterwards.
    engine->scriptAction().item = 99;
    ASSERT_TRUE(engine->runEvent(1, &subject));
    EXPECT_EQ(subject.getAction(0)->command, 44u);
    EXPECT_EQ(subject.getAction(0)->item, 3u);
    EXPECT_EQ(subject.getAction(0)->targets[0], 1);
    EXPECT_EQ(subject.getAction(0)->targets[4], -1);
    // The turn action is written to the subject's current action and the counter action to its
    // first reserve action, so 44 and 45 end up side by side without one replacing the other.
    EXPECT_EQ(subject.reserveActions[0].command, 45u);
    EXPECT_EQ(subject.reserveActions[0].targets[0], 1);
}

// Only the command word goes over: the subject keeps its own spell id; every target the script
// chose goes over, fighter id 0 included.
TEST_F(ScriptTest, DecideTurnAndCounterActionKeepTheSubjectsSpellAndTakeTargetZero)
{
    Fighter& subject = monster(0, 5, 40);
    player(0, 0, 7);
    subject.getAction(0)->ability = 4;
    subject.reserveActions[0].ability = 6;
    load("event 1\nStart\nSetTarget 0 7\nSetAction 44\nDecideTurnAction\nDecideCounterAction\nEnd\n");
    // The subject's two actions hold spells 4 and 6, so a 98 in either one would mean that the
    // spell had been copied along with the command.
    engine->scriptAction().ability = 98;
    ASSERT_TRUE(engine->runEvent(1, &subject));
    EXPECT_EQ(subject.getAction(0)->command, 44u);
    EXPECT_EQ(subject.getAction(0)->ability, 4u);
    // 0 is a real fighter id and unused slots hold -1, so a check for ids above zero would lose
    // this target.
    EXPECT_EQ(subject.getAction(0)->targets[0], 0);
    EXPECT_EQ(subject.reserveActions[0].command, 44u);
    EXPECT_EQ(subject.reserveActions[0].ability, 6u);
    EXPECT_EQ(subject.reserveActions[0].targets[0], 0);
}

TEST_F(ScriptTest, BrumholdLegTest)
{
    Fighter& actor = player(0, 0, 7);
    Fighter& boss = monster(0, 5, 158);
    behavior.actorFighter = &actor;
    actor.getAction(0)->targets[0] = 5;
    struct Case {
        s32 hp, legs;
        Took expected;
    };
    // n = hp x 10 / max - 1, at least 1; then when n < legs.
    for (const Case c : {Case{50, 5, Took::kThen}, Case{50, 4, Took::kElse}, Case{5, 2, Took::kThen}, Case{5, 1, Took::kElse},
                         Case{100, 9, Took::kElse}, Case{100, 10, Took::kThen}}) {
        // Worked through for 100 max HP: 50 HP gives 5 - 1 = 4, which is below 5 legs but not
        // below 4. 5 HP gives 0 - 1, raised to 1, which is below 2 legs but not below 1. Full HP
        // gives 10 - 1 = 9, which is below 10 legs but not below 9.
        boss.hp = {c.hp, 100};
        party.legs = c.legs;
        load(branchEvent("CheakBrumholdEraseLeg 1 2"));
        // var0 needs no reset here, since whichever label is reached writes it; a 99 left in var1
        // would hide the result.
        engine->setVariable(1, 0);
        ASSERT_TRUE(engine->runEvent(1, nullptr));
        EXPECT_EQ(took(*engine), c.expected) << c.hp << " " << c.legs;
    }
    // Another monster in the target slot, with the same HP and legs as a then case: else.
    boss.lookupId = 157;
    boss.hp = {50, 100};
    party.legs = 5;
    load(branchEvent("CheakBrumholdEraseLeg 1 2"));
    engine->setVariable(1, 0);
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(took(*engine), Took::kElse);
    boss.lookupId = 158;
    // 50 of 100 HP gives 4, and 4 is not below 4 legs, so the else-label is chosen. It is -1 here,
    // which means no jump: the event goes on with the next line.
    party.legs = 4;
    load(branchEvent("CheakBrumholdEraseLeg 1 -1"));
    engine->setVariable(1, 0);
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(took(*engine), Took::kNone);
}

TEST_F(ScriptDeathTest, BrumholdLegTestWithLabelMinusTwoIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // -1 is the one negative label this command takes as "do not jump"; -2 stops the program, even
    // before any fighter has been set up.
    load(branchEvent("CheakBrumholdEraseLeg 1 -2"));
    EXPECT_DEATH(engine->runEvent(1, nullptr), "index is illegal value");
}

// ---- battle state and fighter changes

TEST_F(ScriptTest, BattleStateFlagCommands)
{
    struct Case {
        const char* line;
        u32 bit;
        bool before, after;
    };
    // Each row has the bit and its value before and after. Bit 4 works the other way round from
    // the other On and Off pairs: OnInvokeProdaction clears it and OffInvokeProdaction sets it.
    // SetBattleFlag sets the bit for a value of 2, so the value is not limited to 1.
    const Case cases[] = {
        {"SetBattleFlag 20 2", 20, false, true},  {"SetBattleFlag 20 0", 20, true, false},
        {"OnForceMaxDamage", 2, false, true},     {"OffForceMaxDamage", 2, true, false},
        {"OnInvokeProdaction", 4, true, false},   {"OffInvokeProdaction", 4, false, true},
        {"OnSurelyCondition", 5, false, true},    {"OffSurelyCondition", 5, true, false},
        {"OnReflecThrough", 14, false, true},     {"OffReflecThrough", 14, true, false},
        {"HideGameoverMessage", 11, false, true},
    };
    for (const Case& c : cases) {
        BattleParameter::instance().clear();
        if (c.before) BattleParameter::instance().setStateFlag(c.bit);
        load(std::string("event 1\nStart\n") + c.line + "\nEnd\n");
        ASSERT_TRUE(engine->runEvent(1, nullptr));
        EXPECT_EQ(BattleParameter::instance().isStateFlag(c.bit), c.after) << c.line;
        // With the tested bit masked out, the rest of the word must be 0: a command may touch no
        // other flag.
        EXPECT_EQ(BattleParameter::instance().stateFlags() & ~(1u << c.bit), 0u) << c.line;
    }
}

TEST_F(ScriptTest, FighterChangesByIdPlayerAndMonster)
{
    Fighter& p = player(0, 0, 7);
    Fighter& m = monster(0, 5, 40);
    // The gauge starts at a value the script does not use, so the checks below cannot pass by
    // accident.
    p.gauge = 4096;
    m.actionState = btl::BaseBattleCharacter::kReady;
    m.gauge = 8192;
    load(R"(
event 1
Start
NotDeathFlagOn 5
SetATP 0 700000
ChargePlayerATP 7 30
ChargePlayerATW
ResetMonsterATG 40
DeathMonster 41
NotDeathFlagOn 9
End
)");
    // DeathMonster 41 and NotDeathFlagOn 9 name nobody in this battle: they change nothing and the
    // event still runs to its end.
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_TRUE(m.isBattleFlag(btl::flag::kCannotDie));
    // 700000 is cut to the full gauge, 409600 or 100.0.
    EXPECT_EQ(p.gauge, 409600);
    EXPECT_EQ(p.gaugeFillFrames, 30);
    // SetATP comes before ChargePlayerATP in the script, so the fill starts from the gauge already
    // cut to 409600 and not from the 4096 set above.
    EXPECT_EQ(p.gaugeFillStart, 409600);
    EXPECT_EQ(m.actionState, btl::BaseBattleCharacter::kGaugeFilling);
    EXPECT_EQ(m.gauge, 0);
    EXPECT_EQ(m.deaths, 0);
    load("event 1\nStart\nNotDeathFlagOff 5\nSetATP 0 -5\nResetATG 7\nDeathMonster 40\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_FALSE(m.isBattleFlag(btl::flag::kCannotDie));
    // SetATP 0 -5 and ResetATG 7 both act on this fighter, the first by fighter id and the second
    // by character id; 0 is the gauge after the two of them.
    EXPECT_EQ(p.gauge, 0);
    EXPECT_EQ(m.deaths, 1);
    EXPECT_TRUE(m.hasCondition(btl::cond::kDeath));
}

TEST_F(ScriptTest, DeathCharacterWaitsForTheBehaviour)
{
    load("event 1\nStart\nDeathCharacter\nEnd\n");
    // One frame left means the first step still waits and the second ends the event, so the
    // behaviour is stepped twice.
    behavior.framesLeft = 1;
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    EXPECT_EQ(behavior.log, (Log{"behaviour state 0"}));
    EXPECT_FALSE(engine->step());
    EXPECT_TRUE(engine->step());
    EXPECT_EQ(behavior.polls, (Log{"behaviour step", "behaviour step"}));
}

TEST_F(ScriptTest, AllPlayerReverseTogglesConditionOnEveryPresentFighter)
{
    Fighter& p = player(0, 0, 7);
    Fighter& m = monster(0, 5, 40);
    Fighter& away = monster(1, 6, 41);
    away.active = 0;
    // The monster has the condition beforehand and the player does not, so one run shows both
    // directions: the player gains it and the monster loses it.
    m.conditions.set(38);
    load("event 1\nStart\nAllPlayerReverse\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_TRUE(p.hasCondition(38));
    EXPECT_FALSE(m.hasCondition(38));
    EXPECT_FALSE(away.hasCondition(38));
}

TEST_F(ScriptTest, RevivalPartyAndPlayerHpMax)
{
    Fighter& fallen = player(0, 0, 7);
    // The revived fighter gets a tenth of the maximum with the fraction dropped: 99 / 10 = 9.
    fallen.hp = {0, 99};
    fallen.conditions.set(btl::cond::kDeath);
    fallen.setBattleFlag(48);
    Fighter& downOnly = player(1, 1, 8);
    // HP is 0 but the death condition is missing. Revival asks for both, so this fighter is passed
    // over and gets no standby call.
    downOnly.hp = {0, 200};
    Fighter& hurt = player(2, 2, 9);
    hurt.hp = {5, 300};
    hurt.conditions.set(btl::cond::kNearDeath);
    // RevivalParty goes over the party by itself, while PlayerHpMax takes a character id: 9 is the
    // fighter in slot 2.
    load("event 1\nStart\nRevivalParty\nPlayerHpMax 9\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(fallen.hp.current, 9);
    EXPECT_FALSE(fallen.hasCondition(btl::cond::kDeath));
    EXPECT_TRUE(fallen.hasCondition(btl::cond::kNearDeath));
    EXPECT_FALSE(fallen.isBattleFlag(48));
    EXPECT_EQ(fallen.standby, (std::vector<s32>{2}));
    EXPECT_EQ(downOnly.hp.current, 0);
    EXPECT_TRUE(downOnly.standby.empty());
    EXPECT_EQ(hurt.hp.current, 300);
    EXPECT_FALSE(hurt.hasCondition(btl::cond::kNearDeath));
    // The numbers are the two fighters that changed, 0 by the revival and 2 by the healing.
    // Fighter 1 is untouched, so no status update is asked for it.
    EXPECT_EQ(party.log, (Log{"status 0", "status 2"}));
}

TEST_F(ScriptTest, RevivalPartyAndPlayerHpMaxPassOverTheStandingAndTheAbsent)
{
    Fighter& standing = player(0, 0, 7);  // fallen but left at 1 HP: only HP below 1 counts
    standing.hp = {1, 99};
    standing.conditions.set(btl::cond::kDeath);
    Fighter& away = player(1, 1, 8);  // fallen, not taking part
    away.hp = {0, 200};
    away.conditions.set(btl::cond::kDeath);
    away.active = 0;
    // PlayerHpMax names the absent fighter directly, so that neither the sweep nor the lookup by
    // character id may reach someone who is not taking part.
    load("event 1\nStart\nRevivalParty\nPlayerHpMax 8\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(standing.hp.current, 1);
    EXPECT_TRUE(standing.hasCondition(btl::cond::kDeath));
    EXPECT_FALSE(standing.hasCondition(btl::cond::kNearDeath));
    EXPECT_EQ(away.hp.current, 0);
    EXPECT_TRUE(away.hasCondition(btl::cond::kDeath));
    EXPECT_TRUE(away.standby.empty());
    EXPECT_TRUE(party.log.empty());
}

TEST_F(ScriptTest, SetConditionAllMonsterWithoutEffectCarriesOnAtOnce)
{
    Fighter& a = monster(0, 5, 40);
    Fighter& resistant = monster(1, 6, 41);
    Fighter& fallen = monster(2, 7, 42);
    fallen.conditions.set(btl::cond::kDeath);
    // The resistant set is made of fighter ids, so 6 is the second monster and not a condition.
    data.resistant = {6};
    data.times = {{3, 12}};
    data.stopsAction = {3};
    a.actionState = btl::BaseBattleCharacter::kReady;
    load("event 1\nStart\nSetConditionAllMonster 3\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_TRUE(a.hasCondition(3));
    // Timers have 12 fraction bits: the 12 from the master data is stored as 12 x 4096 = 49152.
    EXPECT_EQ(a.conditionTimers[3], 12 << 12);
    // Condition 3 is listed as one that stops action. That brings the block, the flag to drop the
    // command, and the fall from ready back to a filling gauge.
    EXPECT_EQ(a.actionBlocked, 1);
    EXPECT_TRUE(a.isBattleFlag(btl::flag::kDropCommand));
    EXPECT_EQ(a.actionState, btl::BaseBattleCharacter::kGaugeFilling);
    EXPECT_FALSE(resistant.hasCondition(3));
    EXPECT_FALSE(fallen.hasCondition(3));
    // This condition has no effect to show, so nothing was started and there was nothing to wait
    // for.
    EXPECT_TRUE(effects.log.empty());
}

TEST_F(ScriptTest, SetConditionAllMonsterTakesTheLastTimedConditionAndBlocksOn16)
{
    struct Case {
        s32 condition;
        bool taken;
        u8 blocked;
    };
    // 38 is the last condition with a timer; 39 has none and changes nothing.
    for (const Case c : {Case{38, true, 0}, Case{16, true, 1}, Case{39, false, 0}}) {
        // A new monster for each case, so a condition or block from the case before cannot be
        // taken for this one's.
        fighters.clear();
        monsters = MonsterSlots();
        Fighter& m = monster(0, 5, 40);
        Fighter& away = monster(1, 6, 41);
        away.active = 0;
        data.times = {{c.condition, 21}};
        load("event 1\nStart\nSetConditionAllMonster " + std::to_string(c.condition) + "\nEnd\n");
        ASSERT_TRUE(engine->runEvent(1, nullptr)) << c.condition;
        EXPECT_EQ(m.hasCondition(c.condition), c.taken) << c.condition;
        // The timer is read just for the conditions that are taken, because 39 lies past the last
        // one with a timer.
        if (c.taken) {
            EXPECT_EQ(m.conditionTimers[c.condition], 21 << 12);
        }
        EXPECT_EQ(m.actionBlocked, c.blocked) << c.condition;
        EXPECT_FALSE(away.hasCondition(c.condition)) << c.condition;
    }
}

TEST_F(ScriptTest, SetConditionAllMonsterWaitsForItsEffects)
{
    Fighter& a = monster(0, 5, 40);
    Fighter& b = monster(3, 8, 41);
    Fighter& away = monster(4, 9, 42);  // not taking part: an effect of its own does not hold the wait
    away.active = 0;
    // This effect stays alive through the whole test, so the event can finish just because the
    // wait leaves out fighters that are not taking part.
    away.reservations[0] = 490;
    load("event 1\nStart\nSetConditionAllMonster 0\nEnd\n");
    effects.alive = {500, 501, 490};
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    // The log gives the package 680, effect 7 for condition 0, and the fighter id. The two
    // monsters in slots 0 and 3 each get an effect, and the absent one gets none.
    EXPECT_EQ(effects.log, (Log{"effect 680 7 5", "effect 680 7 8"}));
    // The handle of a started effect is kept in the monster's own reservation; that is where the
    // wait looks to see whether the effect is still alive.
    EXPECT_EQ(a.reservations[0], 500);
    EXPECT_EQ(b.reservations[0], 501);
    EXPECT_EQ(a.actionBlocked, 0);
    EXPECT_FALSE(engine->step());
    // The first effect is over and the second is not. One live effect is enough to hold the event.
    effects.alive = {501, 490};
    EXPECT_FALSE(engine->step());
    effects.alive = {490};
    EXPECT_TRUE(engine->step());
}

TEST_F(ScriptTest, AddPlayerWaitsForTheLoad)
{
    Fighter& joining = player(3, 3, 12);
    // Two loading frames hold the event for two steps; it goes on at the third.
    joining.loadingFrames = 2;
    party.joining = &joining;
    load("event 1\nStart\nAddPlayer 12\nEnd\n");
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    EXPECT_EQ(party.log, (Log{"add player 12"}));
    EXPECT_FALSE(engine->step());
    EXPECT_FALSE(engine->step());
    EXPECT_TRUE(engine->step());
}

TEST_F(ScriptDeathTest, AddPlayerThatCannotJoinIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // No joining fighter is set on the party here, so the command has nobody to add and stops the
    // program.
    load("event 1\nStart\nAddPlayer 12\nEnd\n");
    EXPECT_DEATH(engine->runEvent(1, nullptr), "Can't add player\\.");
}

TEST_F(ScriptTest, CheckGameoverWritesTheLossAndAsksForTheEnding)
{
    load(branchEvent("CheckGameover 1 2"));
    party.alive = false;
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(took(*engine), Took::kThen);
    // The result and the phase are written by the test command itself, in the same frame as its
    // jump.
    EXPECT_EQ(flow.log, (Log{"result 1", "phase 2"}));
    flow.log.clear();
    party.alive = true;
    load(branchEvent("CheckGameover 1 -1"));
    // took looks at var1 first, so it has to start at 0 for the 99 of this run to mean anything.
    engine->setVariable(1, 0);
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    // With the party alive the else-label is chosen, and -1 there lets the event go on. Neither a
    // result nor a phase may be written in that case.
    EXPECT_EQ(took(*engine), Took::kNone);
    EXPECT_TRUE(flow.log.empty());
}

TEST_F(ScriptTest, EndBattleHaltsWithoutFadeAfterTheTransition)
{
    load("event 1\nStart\nEndBattle\nEnd\n");
    for (bool stopBgm : {true, false}) {
        flow.log.clear();
        sound.log.clear();
        // BattleParameter is a shared instance: without this the second pass would find
        // kEndedByScript already set by the first.
        BattleParameter::instance().clear();
        // The flag decides just whether the music is stopped; the transition is the same in both
        // passes.
        btl::BattleOutsideData::instance().flags = stopBgm ? 1u << btl::BattleOutsideData::kFlagStopBgm : 0;
        // Two frames of transition make two steps that wait. The third step finds it over, ends it
        // and halts, which is why "transition step" is logged three times.
        flow.transitionFrames = 2;
        EXPECT_FALSE(engine->runEvent(1, nullptr));
        EXPECT_TRUE(BattleParameter::instance().isStateFlag(BattleParameter::kEndedByScript));
        EXPECT_EQ(flow.log, (Log{"transition start"}));
        EXPECT_EQ(sound.log, stopBgm ? Log{"bgm stop 15"} : Log{});
        EXPECT_FALSE(engine->step());
        EXPECT_FALSE(engine->step());
        ASSERT_FALSE(flow.log.empty());
        EXPECT_EQ(flow.log.back(), "transition step");
        EXPECT_TRUE(engine->step());
        EXPECT_EQ(flow.log, (Log{"transition start", "transition step", "transition step", "transition step",
                                 "transition end", "halt without fade"}));
    }
}

// ---- event mode, messages and sound

TEST_F(ScriptTest, EventModeAndMessages)
{
    load("event 1\nStart\nStartEventMode\nShowMessage 12\nShowMessage 13\nHideMessage\nEnd\n"
         "event 2\nStart\nEndEventMode\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    // Event mode outlasts the event that started it; it takes EndEventMode, run here from a second
    // event, to turn it off.
    EXPECT_EQ(BattleParameter::instance().eventMode(), 1u);
    EXPECT_EQ(behavior.log, (Log{"queues cleared"}));
    EXPECT_EQ(flow.log, (Log{"command selection reset"}));
    // The messages do not hold the event: two shows and a hide all go through in the frame of
    // runEvent, the second show without a hide in between.
    EXPECT_EQ(messages.log, (Log{"show 12 0", "show 13 0", "hide"}));
    ASSERT_TRUE(engine->runEvent(2, nullptr));
    EXPECT_EQ(BattleParameter::instance().eventMode(), 0u);
}

TEST_F(ScriptTest, ChangeBgmWithoutFadeNeverWaits)
{
    load("event 1\nStart\nChangeBGM 21 0\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    // With a fade of 0 the old music is stopped and freed and the new one played directly, with no
    // separate load and start as in the fading case.
    EXPECT_EQ(sound.log, (Log{"bgm stop 0", "bgm free", "bgm play 21"}));
}

TEST_F(ScriptTest, ChangeBgmWithFadeWaitsForTheFadeAndTheLoad)
{
    load("event 1\nStart\nChangeBGM 22 15\nEnd\n");
    // One frame of fading and one of loading come to four steps: still fading, freed and load
    // begun, load pending, started.
    sound.stopFrames = 1;
    sound.loadFrames = 1;
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    EXPECT_EQ(sound.log, (Log{"bgm stop 15"}));
    EXPECT_FALSE(engine->step());  // still fading
    EXPECT_FALSE(engine->step());  // stopped: freed, loading
    EXPECT_EQ(sound.log, (Log{"bgm stop 15", "bgm free", "bgm load 22"}));
    EXPECT_FALSE(engine->step());  // load pending
    // The flag is raised when the loaded music starts and not when the change is asked for, so it
    // must still be off while the load is pending.
    EXPECT_FALSE(BattleParameter::instance().isStateFlag(BattleParameter::kOwnMusic));
    EXPECT_TRUE(engine->step());
    EXPECT_EQ(sound.log, (Log{"bgm stop 15", "bgm free", "bgm load 22", "bgm start loaded 22"}));
    EXPECT_TRUE(BattleParameter::instance().isStateFlag(BattleParameter::kOwnMusic));
}

TEST_F(ScriptTest, ChangeBgmWithTheShortestFadeStillWaits)
{
    load("event 1\nStart\nChangeBGM 23 1\nEnd\n");
    // Even with nothing to wait for, the fading path takes two steps: the first sees the stop,
    // frees the music and begins the load, the second starts it.
    sound.stopFrames = 0;
    sound.loadFrames = 0;
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    EXPECT_EQ(sound.log, (Log{"bgm stop 1"}));
    EXPECT_FALSE(engine->step());
    EXPECT_TRUE(engine->step());
    EXPECT_EQ(sound.log, (Log{"bgm stop 1", "bgm free", "bgm load 23", "bgm start loaded 23"}));
}

TEST_F(ScriptTest, SoundEffectGroups)
{
    load("event 1\nStart\nLoadAsyncSE 3\nLoadingWaitSE\nPlaySE 3 17\nAllReleaseSE\nEnd\n");
    sound.seLoadFrames = 0;
    ASSERT_TRUE(engine->runEvent(1, nullptr));  // nothing loading: goes on at once
    EXPECT_EQ(sound.log, (Log{"se load 3", "se play 3 17 1 127 0", "se release"}));
    sound.log.clear();
    // LoadingWaitSE already asks in the frame it runs. With 2 frames the run and the first step
    // are both told to wait and the second step goes through, one step fewer than commands that
    // first ask a frame later.
    sound.seLoadFrames = 2;
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    EXPECT_FALSE(engine->step());
    EXPECT_TRUE(engine->step());
    // The load comes before the wait, the play and the release after it, so the order of the log
    // shows that neither ran early.
    EXPECT_EQ(sound.log, (Log{"se load 3", "se play 3 17 1 127 0", "se release"}));
}

// ---- operands across the families

// Each test with its condition holding and a label given as a variable code (variable 5 holds
// label 1): the tests that resolve their labels jump there; those that read them as written
// see a negative label and go on with the next instruction.
TEST_F(ScriptTest, BranchLabelsHeldInVariables)
{
    struct Case {
        const char* test;
        void (*arrange)(ScriptTest&, Fighter& p, Fighter& m, Fighter& actor);
        Took expected;
    };
    using T = ScriptTest;
    // The condition is arranged to choose the label given as var5, and the other label is -1 in
    // the tests that have two. kThen then means var5 was turned into label 1, and kNone that its
    // negative code was taken as "do not jump". The last five rows are the ones that read their
    // labels as written.
    const Case cases[] = {
        {"Comparison 1 0 1 var5 -1", [](T&, Fighter&, Fighter&, Fighter&) {}, Took::kThen},
        {"Comparison 1 0 2 -1 var5", [](T&, Fighter&, Fighter&, Fighter&) {}, Took::kThen},
        {"GetPlayerFlag 0 30 var5 -1", [](T&, Fighter& p, Fighter&, Fighter&) { p.setBattleFlag(30); }, Took::kThen},
        {"GetPlayerFlag 0 30 -1 var5", [](T&, Fighter&, Fighter&, Fighter&) {}, Took::kThen},
        {"IsConfusionForMonster 40 var5 -1", [](T&, Fighter&, Fighter& m, Fighter&) { m.conditions.set(2); },
         Took::kThen},
        {"IsTargeted var5 -1", [](T&, Fighter&, Fighter&, Fighter& a) { a.getAction(0)->targets[0] = 5; }, Took::kThen},
        {"IsMonsterTargeted 40 var5 -1", [](T&, Fighter&, Fighter& m, Fighter&) { m.setBattleFlag(23); }, Took::kThen},
        {"SufferPhysical 5 var5 -1",
         [](T& t, Fighter&, Fighter&, Fighter& a) {
             t.data.physical.insert(1);
             a.getAction(0)->command = 1;
             a.getAction(0)->targets[0] = 5;
         },
         Took::kThen},
        {"AllPlayerCatch var5 -1", [](T&, Fighter&, Fighter&, Fighter&) {}, Took::kThen},
        {"AllPlayerCatch -1 var5", [](T&, Fighter& p, Fighter&, Fighter&) { p.setBattleFlag(21); }, Took::kThen},
        {"IsCounter var5", [](T& t, Fighter&, Fighter&, Fighter&) { t.behavior.currentMode = 1; }, Took::kThen},
        {"CheckGameover var5 -1", [](T& t, Fighter&, Fighter&, Fighter&) { t.party.alive = false; }, Took::kThen},
        {"CheckGameover -1 var5", [](T&, Fighter&, Fighter&, Fighter&) {}, Took::kThen},
        {"CheakBrumholdEraseLeg var5 -1",
         [](T& t, Fighter&, Fighter& m, Fighter& a) {
             // 158 is the id this test asks for, and 50 of 100 HP gives 4, below the 5 legs, so
             // the condition holds.
             m.lookupId = 158;
             m.hp = {50, 100};
             t.party.legs = 5;
             a.getAction(0)->targets[0] = 5;
         },
         Took::kThen},
        {"FlagCheak 6 var5 -1", [](T& t, Fighter&, Fighter&, Fighter&) { t.engine->flagOn(6); }, Took::kNone},
        {"CheckCondition 5 7 var5 -1", [](T&, Fighter&, Fighter& m, Fighter&) { m.conditions.set(7); }, Took::kNone},
        {"CheakPlayerATP 7 var5 -1", [](T&, Fighter& p, Fighter&, Fighter&) { p.setGauge(409600); }, Took::kNone},
        {"CheakPlayerATW 7 var5 -1", [](T&, Fighter& p, Fighter&, Fighter&) { p.waitProgress = 999 << 12; },
         Took::kNone},
        {"CheakMonsterATP 40 var5 -1", [](T&, Fighter&, Fighter& m, Fighter&) { m.setGauge(409600); }, Took::kNone},
    };
    for (const Case& c : cases) {
        fighters.clear();
        sides = PlayerSlots();
        monsters = MonsterSlots();
        Fighter& p = player(0, 0, 7);
        Fighter& m = monster(0, 5, 40);
        Fighter& actor = player(1, 1, 8);
        behavior.actorFighter = &actor;
        behavior.currentMode = -1;
        // The defaults make both CheckGameover and the leg test fail, so a row that needs them to
        // hold has to say so itself.
        party.alive = true;
        party.legs = 0;
        data.physical.clear();
        c.arrange(*this, p, m, actor);
        load(branchEvent(c.test));
        engine->setVariable(0, 0);
        engine->setVariable(1, 0);
        // The label number goes into var5 before the run, since the branch resolves it while the
        // event is running.
        engine->setVariable(5, 1);
        // The monster is passed as the subject because IsTargeted asks about the subject; the
        // other tests name their fighter or read the actor.
        ASSERT_TRUE(engine->runEvent(1, &m));
        EXPECT_EQ(took(*engine), c.expected) << c.test;
    }
}

// Operands the commands resolve take a variable's content; those read as written (the
// message id, the ability id) keep the variable code as a number.
TEST_F(ScriptTest, OperandsTheCommandsResolveAndThoseTheyReadAsWritten)
{
    struct Case {
        const char* lines;
        // The count is the number of step calls after runEvent, so 0 means the event ended in its
        // first frame.
        int steps;  // frames the event waits
        void (*check)(ScriptTest&);
    };
    using T = ScriptTest;
    const Case cases[] = {
        {"Wait var2", 3, [](T&) {}},
        {"GetRandomNumbers var0 5 var9", 0, [](T& t) { EXPECT_EQ(t.var(0), 0); }},
        {"FlagOn var2", 0, [](T& t) { EXPECT_TRUE(t.engine->isFlagOn(3)); }},
        {"FlagOn 3\nFlagOff var2", 0, [](T& t) { EXPECT_FALSE(t.engine->isFlagOn(3)); }},
        {"FlagOn 3\nFlagCheak var2 1 -1\nSetVariable var0 9\nLabel 1", 0, [](T& t) { EXPECT_EQ(t.var(0), 0); }},
        {"GetBreed var7 var0", 0, [](T& t) { EXPECT_EQ(t.var(0), 1); }},
        {"GetPlayerHP var6 var0", 0, [](T& t) { EXPECT_EQ(t.var(0), 64); }},
        {"SetTarget 1 var4", 0, [](T& t) { EXPECT_EQ(t.engine->scriptAction().targets[0], 5); }},
        {"SetEventActor 0 var6", 0, [](T& t) { EXPECT_EQ(t.engine->selfId(), 0); }},
        {"PairMagic var6 var8", 1,
         [](T& t) { EXPECT_EQ(t.behavior.log, (Log{Line("event action", {0, 65, 0, 0, 6, 1})})); }},
        {"NotDeathFlagOn var7", 0, [](T& t) { EXPECT_TRUE(t.fighters[1]->isBattleFlag(btl::flag::kCannotDie)); }},
        {"SetATP var7 var3", 0, [](T& t) { EXPECT_EQ(t.fighters[1]->gauge, 17); }},
        {"SetBattleFlag var3 var8", 0, [](T&) { EXPECT_TRUE(BattleParameter::instance().isStateFlag(17)); }},
        {"AddPlayer var3", 1, [](T& t) { EXPECT_EQ(t.party.log, (Log{"add player 17"})); }},
        {"LoadAsyncSE var3\nPlaySE var2 var3", 0,
         [](T& t) { EXPECT_EQ(t.sound.log, (Log{"se load 17", "se play 3 17 1 127 0"})); }},
        {"ChangeBGM var3 var9", 0,
         [](T& t) { EXPECT_EQ(t.sound.log, (Log{"bgm stop 0", "bgm free", "bgm play 17"})); }},
        {"ShowMessage var3", 0,
         [](T& t) { EXPECT_EQ(t.messages.log, (Log{Line("show", {static_cast<u32>(-100003), 0})})); }},
        {"SetAction var3", 0, [](T& t) { EXPECT_EQ(t.engine->scriptAction().command, static_cast<u32>(-100003)); }},
    };
    // Chosen to fit the fighters below: var6 = 7 and var8 = 2 are the character ids of players 0
    // and 1, var7 = 5 is the monster's fighter id, var4 = 40 its monster id, and var3 = 17 the
    // character who joins. An operand read as written would be the code, such as -100003 for var3,
    // and would fit nobody.
    const s32 values[10] = {0, 0, 3, 17, 40, 1, 7, 5, 2, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        fighters.clear();
        sides = PlayerSlots();
        monsters = MonsterSlots();
        player(0, 0, 7).hp = {64, 100};
        monster(0, 5, 40);
        player(1, 1, 2);
        // AddPlayer var3 has to find this fighter as character 17; the other cases do not use it.
        Fighter& joining = player(2, 3, 17);
        party.joining = &joining;
        party.log.clear();
        behavior.log.clear();
        sound.log.clear();
        messages.log.clear();
        BattleParameter::instance().clear();
        // Several cases turn flag 3 on and the engine is shared by all of them, so the flag must
        // be off before the FlagOn case can show anything.
        engine->flagOff(3);
        engine->setSelfId(-1);
        engine->scriptAction().init();
        load(std::string("event 1\nStart\n") + c.lines + "\nEnd\n");
        // Each variable gets its value before every run, since some cases write their result to
        // var0.
        for (s32 k = 0; k < 10; ++k) engine->setVariable(k, values[k]);
        int steps = 0;
        bool ended = engine->runEvent(1, nullptr);
        // The limit of 10 turns a command that does not finish into a failed count instead of an
        // endless loop.
        while (!ended && steps < 10) {
            ended = engine->step();
            ++steps;
        }
        EXPECT_EQ(steps, c.steps);
        c.check(*this);
    }
}

// Monster-id lookups take the first slot holding that monster id, whatever the fighter ids.
TEST_F(ScriptTest, MonsterIdLookupsTakeTheFirstSlotWithThatId)
{
    monster(1, 8, 40).hp = {300, 900};
    // This one has the lower fighter id but the later slot, and is both confused and full. If it
    // were picked, the HP would be 700 and both branches would be taken.
    Fighter& second = monster(3, 2, 40);
    second.hp = {700, 900};
    second.conditions.set(2);
    second.setGauge(409600);
    // The two tests jump over a SetVariable when they hold, so the 5 and 6 below stand for "did
    // not jump".
    load("event 1\nStart\nGetBattleCharacterId 40 var0\nGetMonsterHP 40 var1\nIsConfusionForMonster 40 1 -1\n"
         "SetVariable var2 5\nLabel 1\nCheakMonsterATP 40 2 -1\nSetVariable var3 6\nLabel 2\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 8);
    EXPECT_EQ(var(1), 300);
    EXPECT_EQ(var(2), 5);  // the first one is not confused
    EXPECT_EQ(var(3), 6);  // nor is its gauge full
}

// Player slot 4, monster slot 5 and fighter id 10 are the last each sweep reaches.
TEST_F(ScriptTest, SweepsReachTheLastSlotsAndFighterIdTen)
{
    // Fallen with 0 HP, caught through flag 21, and in the last party slot, so that three
    // different sweeps have something to find in the same place.
    Fighter& last = player(4, 4, 11);
    last.hp = {0, 90};
    last.conditions.set(btl::cond::kDeath);
    last.setBattleFlag(21);
    Fighter& m = monster(5, 10, 45);
    // The order matters in two places: the catch test comes before the revival changes the
    // fighter, and AllTarget comes after SetEventActor because it needs an acting fighter.
    load(R"(
event 1
Start
AllPlayerCatch -1 1
SetVariable var0 1
Label 1
RevivalParty
SetCharacterVariableForMonsterAll 2 33
SetConditionAllMonster 4
AllPlayerReverse
SetEventActor 1 45
AllTarget
End
)");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 0);  // slot 4 holds one who is caught
    // 90 / 10 = 9, so the revival reached the last slot.
    EXPECT_EQ(last.hp.current, 9);
    EXPECT_EQ(m.getCharacterVariable(2), 33);
    EXPECT_TRUE(m.hasCondition(4));
    EXPECT_TRUE(m.hasCondition(38));
    EXPECT_TRUE(last.hasCondition(38));
    EXPECT_EQ(engine->selfId(), 10);
    // The targets are packed from the front: the fighters stand in the last slots of their sides,
    // yet their ids 4 and 10 fill target slots 0 and 1.
    EXPECT_EQ(engine->scriptAction().targets[0], 4);
    EXPECT_EQ(engine->scriptAction().targets[1], 10);
    EXPECT_EQ(engine->scriptAction().countTargets(), 2);
}

// With both a subject and an acting fighter: the random pick measures sides by the subject,
// the all-target commands by the acting fighter.
TEST_F(ScriptTest, ReferenceFighterOfTheTargetCommandsWhenBothAreThere)
{
    Fighter& subject = monster(0, 5, 40);
    player(0, 2, 7);
    // The two reference fighters are on opposite sides, the subject among the monsters and the
    // acting fighter in the party, so each result tells which of them was used.
    load("event 1\nStart\nSetEventActor 0 7\nSetAction 31\nSetTargetRandomEnemy\nEnd\n"
         "event 2\nStart\nSetEventActor 0 7\nFriendAllTarget\nEnd\n");
    targets.pick = 2;
    ASSERT_TRUE(engine->runEvent(1, &subject));
    // Fighter 5, the subject, is handed over as the user and the party is its enemy side. Measured
    // from the acting player, the monsters would have been asked for.
    EXPECT_EQ(targets.log, (Log{"pick party side 5 31"}));
    ASSERT_TRUE(engine->runEvent(2, &subject));
    // The friends are those of the acting player: fighter 2 on side 0. Measured from the subject
    // it would be fighter 5 on side 1.
    EXPECT_EQ(engine->scriptAction().targets[0], 2);
    EXPECT_EQ(engine->scriptAction().countTargets(), 1);
    EXPECT_EQ(engine->scriptAction().targetSide, 0);
}

// Each condition's effect in the condition package; conditions without one carry on at once.
TEST_F(ScriptTest, SetConditionAllMonsterEffectByCondition)
{
    // The pairs are the condition and its effect number, with -1 for none.
    const std::pair<s32, s32> cases[] = {{0, 7}, {1, 6}, {2, 5}, {5, 3}, {7, 2}, {8, 1}, {11, 4},
                                         {3, -1}, {4, -1}, {6, -1}, {10, -1}, {12, -1}};
    for (const auto& [condition, effect] : cases) {
        fighters.clear();
        monsters = MonsterSlots();
        effects.log.clear();
        monster(2, 7, 40);
        load("event 1\nStart\nSetConditionAllMonster " + std::to_string(condition) + "\nEnd\n");
        // The event ends in its first frame exactly when the condition has no effect.
        EXPECT_EQ(engine->runEvent(1, nullptr), effect < 0) << condition;
        EXPECT_EQ(effects.log, effect < 0 ? Log{} : Log{Line("effect 680", {effect, 7})}) << condition;
        // No effect is marked alive, so a started one counts as over at the first step; for an
        // event that has already ended, step returns true as well.
        EXPECT_TRUE(engine->step()) << condition;
    }
}

TEST_F(ScriptTest, GaugeCommandsPassOverFightersNotTakingPartAndResetThePlayer)
{
    Fighter& p = player(0, 0, 7);
    p.actionState = btl::BaseBattleCharacter::kReady;
    p.gauge = 8192;
    Fighter& away = monster(1, 6, 41);
    away.active = 0;
    away.gauge = 4096;
    // SetATP names its fighter by fighter id, here the absent monster 6, and ResetATG by character
    // id, so 7 is the player with fighter id 0.
    load("event 1\nStart\nSetATP 6 300000\nResetATG 7\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    // The absent monster keeps its gauge, neither set to 300000 nor emptied.
    EXPECT_EQ(away.gauge, 4096);
    EXPECT_EQ(p.actionState, btl::BaseBattleCharacter::kGaugeFilling);
    EXPECT_EQ(p.gauge, 0);
}

TEST_F(ScriptDeathTest, ReleasingWhileAGroupLoadsIsFatal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    load("event 1\nStart\nAllReleaseSE\nEnd\n");
    sound.seLoadFrames = 5;
    EXPECT_DEATH(engine->runEvent(1, nullptr), "se is loading\\.");
}

}  // namespace
}  // namespace scripttest
