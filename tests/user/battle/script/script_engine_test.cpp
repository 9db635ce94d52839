// The engine: loading and checking the file, running events across frames, operands and
// variables, labels, and the flow, variable and flag commands.
#include <cstdlib>
#include <cstring>

#include "tests/user/battle/script/script_fixture.h"
#include "tools/common/byte_writer.h"

namespace scripttest {
namespace {

using btl::BattleScriptFile;
namespace bsc = btl::bsc;

const char* const kTwoEvents = R"(
event 1
Start
SetVariable var0 7
End
event 2
Start
FlagOn 3
End
)";

// Goes through the data tree instead of the fixture's load, so reset() itself has to find and read
// the file. Running event 2 before event 1 shows that events are found by number, not in file
// order.
TEST_F(ScriptTest, FileFromTheDataTreeLoadsAndResetClearsVariablesAndFlags)
{
    orvtool::BattleAiFile file;
    std::string error;
    ASSERT_TRUE(orvtool::AssembleBattleAi(kTwoEvents, &file, &error)) << error;
    put(BattleScriptFile::kFileName, orvtool::WriteBattleAi(file));
    engine->reset();
    EXPECT_TRUE(engine->runEvent(2, nullptr));
    EXPECT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 7);
    EXPECT_TRUE(engine->isFlagOn(3));
    // The second reset has to undo what both events left behind, variable 0 at 7 and flag 3 on,
    // and still end with the two events loaded.
    engine->reset();
    EXPECT_EQ(var(0), 0);
    EXPECT_FALSE(engine->isFlagOn(3));
    EXPECT_EQ(engine->file().eventCount(), 2u);
}

// Start and its four siblings share one command object, so 111 opcodes give 111 - 4 = 107 distinct
// pointers. Adding an opcode with its own command moves both numbers.
TEST_F(ScriptTest, OpcodeTableHasEveryOpcodeAndStartServesFiveOfThem)
{
    std::set<btl::BattleScriptCommandBase*> distinct;
    for (u32 op = 0; op < bsc::kOpcodeCount; ++op) {
        ASSERT_NE(engine->command(op), nullptr) << op;
        distinct.insert(engine->command(op));
    }
    EXPECT_EQ(distinct.size(), 107u);
    for (u32 op : {bsc::kStart2, bsc::kStart3, bsc::kStart5, bsc::kStart8}) EXPECT_EQ(engine->command(op), engine->command(bsc::kStart));
    // The first number past the table gives null instead of reading beyond it.
    EXPECT_EQ(engine->command(bsc::kOpcodeCount), nullptr);
}

TEST_F(ScriptDeathTest, WrongMagicMissingFileMissingEventAndBadHeadAreFatal)
{
    // In this style each death statement runs in a fresh process that goes through the test again
    // up to that statement, so the setup above it must be repeatable. The parent's engine is not
    // touched by the stop.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    orvtool::BattleAiFile file;
    ASSERT_TRUE(orvtool::AssembleBattleAi(kTwoEvents, &file, nullptr));
    // Has to come before the first put: at this point the data tree holds no script file, which is
    // the case under test.
    EXPECT_DEATH(engine->reset(), "not load file!!!");
    // Only the four magic bytes differ from a good file, so the message can come from nothing but
    // the magic check.
    std::memcpy(file.magic, "HESX", 4);
    put(BattleScriptFile::kFileName, orvtool::WriteBattleAi(file));
    EXPECT_DEATH(engine->reset(), "this file is no event data\\. \\[ battle_ai\\.bbd \\]");

    load(kTwoEvents);
    EXPECT_DEATH(engine->runEvent(7, nullptr), "Do not find event\\[ 7 \\]\\. \\[ battle_ai\\.bbd has no such event; the "
                                                "monster party's record in monster_party_table\\.bbd\\.lz names it \\]");
    // Event 1 shows that the other start opcodes are accepted after the head. Event 2 opens with
    // Start3 and is refused although the same command object serves it, so the head check goes by
    // the opcode and not by the command.
    load("event 1\nStart\nStart2\nStart3\nStart5\nStart8\nEnd\nevent 2\nStart3\nEnd\n");
    EXPECT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_DEATH(engine->runEvent(2, nullptr), "event head is not CAST_COMMAND_START\\.");
}

TEST_F(ScriptDeathTest, BrokenFileIsFatalNamingTheFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    orvtool::BattleAiFile file;
    ASSERT_TRUE(orvtool::AssembleBattleAi(kTwoEvents, &file, nullptr));
    // The event really has three instructions, Start, SetVariable and End. Claiming 50 sends the
    // walk over them past the data.
    file.events[0].countOverride = 50;
    put(BattleScriptFile::kFileName, orvtool::WriteBattleAi(file));
    EXPECT_DEATH(engine->reset(), "broken file \\[ battle_ai\\.bbd \\]");
}

// Every way the file can point outside itself, or hold what the engine could not step over.
TEST(ScriptFileTest, RefusesFilesThatWouldBeReadOutOfBounds)
{
    // breakIt gets both the file model and the written bytes, and each case changes just one of
    // them. message is a part of the expected error text, so a file refused for a different reason
    // still fails the test.
    struct Case {
        const char* name;
        void (*breakIt)(orvtool::BattleAiFile&, std::vector<u8>&);
        const char* message;
    };
    // The base event is Start, Wait 1, End, so code[1] is the Wait and code[2] the End. In the
    // written bytes, rows of 16 bytes start at 36: the length of Wait, opcode 16, is at 36 + 16 *
    // 16 + 4 = 296, and the first event row follows the 111 opcode rows at 36 + 1776 = 1812, with
    // its offset at 1816.
    const Case cases[] = {
        {"opcode rows past the end", [](orvtool::BattleAiFile&, std::vector<u8>& b) { orvtool::le::PutU32(b, 20, 100000); },
         "opcode rows"},
        {"event rows past the end", [](orvtool::BattleAiFile&, std::vector<u8>& b) { orvtool::le::PutU32(b, 28, 1000); },
         "event rows"},
        {"event offset past the end",
         [](orvtool::BattleAiFile&, std::vector<u8>& b) { orvtool::le::PutU32(b, 36 + 111 * 16 + 4, 0xFFFFFFF0u); },
         "outside the file"},
        {"count past the end", [](orvtool::BattleAiFile& f, std::vector<u8>&) { f.events[0].countOverride = 9; },
         "outside the file"},
        {"count below two", [](orvtool::BattleAiFile& f, std::vector<u8>&) { f.events[0].countOverride = 1; },
         "has 1 instructions"},
        {"opcode without a row", [](orvtool::BattleAiFile& f, std::vector<u8>&) { f.rowCountOverride = 16; },
         "opcode 16 without a row"},
        {"opcode beyond the table",
         [](orvtool::BattleAiFile& f, std::vector<u8>&) { f.events[0].code[1] = orvtool::BattleAiOp(111); },
         "opcode 111 without a row"},
        {"zero instruction length",
         [](orvtool::BattleAiFile&, std::vector<u8>& b) { orvtool::le::PutU32(b, 36 + bsc::kWait * 16 + 4, 0); },
         "opcode 16 without a row"},
        {"length shorter than the operands",
         [](orvtool::BattleAiFile& f, std::vector<u8>&) {
             // An instruction without operands already takes 4 bytes, so a length of 4 leaves Wait
             // no room for its frame count.
             f.lengths.assign(bsc::kOpcodeCount, 0);
             f.lengths[bsc::kWait] = 4;
         },
         "too short"},
        {"text without terminator",
         [](orvtool::BattleAiFile& f, std::vector<u8>&) {
             // The 32 letters of the first text leave no zero byte to end it. The second text is
             // short and ordinary, so the first alone causes the refusal.
             orvtool::BattleAiInstruction in = orvtool::BattleAiOp(bsc::kCreateModel);
             orvtool::BattleAiText(in, std::string(32, 'm'));
             orvtool::BattleAiText(in, "t");
             in.operands.resize(in.operands.size() + 4, 0);
             f.events[0].code[1] = in;
         },
         "terminator"},
        {"negative variable index",
         [](orvtool::BattleAiFile& f, std::vector<u8>&) { f.events[0].code[1] = orvtool::BattleAiOp(bsc::kSetVariable, {-3, 1}); },
         "names variable -3"},
        {"variable code one past the last",
         [](orvtool::BattleAiFile& f, std::vector<u8>&) {
             // Codes -100000 to -100009 stand for variables 0 to 9. As a value to read, -100010
             // would be a plain number, but GetBattleTime needs a place to write to, so here it is
             // refused.
             f.events[0].code[1] = orvtool::BattleAiOp(bsc::kGetBattleTime, {-100010});
         },
         "names variable -100010"},
        {"last instruction is not End",
         [](orvtool::BattleAiFile& f, std::vector<u8>&) { f.events[0].code[2] = orvtool::BattleAiOp(bsc::kLabel, {1}); },
         "does not end with End"},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so damage from one case cannot carry over to the next.
        orvtool::BattleAiFile file;
        ASSERT_TRUE(orvtool::AssembleBattleAi("event 1\nStart\nWait 1\nEnd\n", &file, nullptr));
        std::vector<u8> none;
        // Called on both sides of the write: changes to the file model must come before
        // WriteBattleAi to reach the bytes, and patches to the bytes must come after it. What the
        // first call does to none is thrown away.
        c.breakIt(file, none);
        std::vector<u8> bytes = orvtool::WriteBattleAi(file);
        c.breakIt(file, bytes);
        BattleScriptFile parsed;
        std::string error;
        EXPECT_EQ(parsed.parse(bytes.data(), static_cast<u32>(bytes.size()), &error), BattleScriptFile::Status::kBroken) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        // A refused file must not count as loaded, or the engine could run events out of it.
        EXPECT_FALSE(parsed.loaded()) << c.name;
    }
    // The untouched file passes, and a variable code inside the range is accepted.
    orvtool::BattleAiFile good;
    ASSERT_TRUE(orvtool::AssembleBattleAi("event 1\nStart\nGetBattleTime var9\nEnd\n", &good, nullptr));
    const std::vector<u8> bytes = orvtool::WriteBattleAi(good);
    BattleScriptFile parsed;
    EXPECT_EQ(parsed.parse(bytes.data(), static_cast<u32>(bytes.size()), nullptr), BattleScriptFile::Status::kOk);
    // Three bytes cannot hold the four-byte magic, so the answer is kNoMagic and not kBroken. The
    // null error pointer shows that the caller may leave the text out.
    EXPECT_EQ(parsed.parse(bytes.data(), 3, nullptr), BattleScriptFile::Status::kNoMagic);
}

TEST_F(ScriptTest, StartEndFinishesInsideRunEventAndStepThenDoesNothing)
{
    load("event 1\nStart\nEnd\n");
    EXPECT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_TRUE(engine->finished());
    // Emptied so that anything step() still did to the models would show. A finished event answers
    // true again and leaves the log empty.
    models.log.clear();
    EXPECT_TRUE(engine->step());
    EXPECT_TRUE(models.log.empty());
}

TEST_F(ScriptTest, WaitEndsOnTheNthStep)
{
    struct Case {
        s32 frames;
        int stepsToEnd;
    };
    // runEvent does not finish a wait, not even Wait 0, so 0 and 1 both end on the first step. The
    // step that ends the wait also runs SetVariable and End, which is why no extra step is
    // counted.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{3, 3}, Case{5, 5}}) {
        load("event 1\nStart\nWait " + std::to_string(c.frames) + "\nSetVariable var2 4\nEnd\n");
        EXPECT_FALSE(engine->runEvent(1, nullptr)) << c.frames;
        int steps = 0;
        bool ended = false;
        // The limit of 10 steps turns a wait that does not end into a failed comparison instead of
        // a hanging test.
        while (!ended && steps < 10) {
            ended = engine->step();
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsToEnd) << c.frames;
        EXPECT_EQ(var(2), 4);
    }
}

TEST_F(ScriptTest, QuickEventSwitchShortensEveryWaitToTwoFrames)
{
    // With the switch on, Wait 300 answers false on the first step and true on the second, the
    // step that also reaches End.
    btl::FlagBits32::instance().set(btl::FlagBits32::kQuickEvent);
    load("event 1\nStart\nWait 300\nEnd\n");
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    EXPECT_FALSE(engine->step());
    EXPECT_TRUE(engine->step());
}

TEST_F(ScriptTest, OperandsInTheVariableRangeReadVariablesOthersAreLiterals)
{
    std::string text = "event 1\nStart\n";
    // Each variable k starts at 100 + k, so a result names the variable it was read from: 109 can
    // only have come from variable 9.
    for (int k = 0; k < 10; ++k) text += "SetVariable var" + std::to_string(k) + " " + std::to_string(100 + k) + "\n";
    text += "SetVariable var0 -100003\n"    // variable 3
            "SetVariable var1 -100009\n"    // variable 9
            "SetVariable var2 -100000\n"    // variable 0, already 103
            "SetVariable var4 -99999\n"     // a number
            "SetVariable var5 -100010\n"    // a number
            "End\n";
    load(text);
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 103);
    EXPECT_EQ(var(1), 109);
    EXPECT_EQ(var(2), 103);
    EXPECT_EQ(var(3), 103);
    EXPECT_EQ(var(4), -99999);
    EXPECT_EQ(var(5), -100010);
    // resolveOperand works in place: a code in the range is replaced by the variable's value,
    // another number is left as it is. The values rely on the run above, which leaves variable 3
    // at 103.
    for (const auto& [operand, resolved] : {std::pair{-100003, 103}, std::pair{-100010, -100010}}) {
        s32 value = operand;
        engine->resolveOperand(value);
        EXPECT_EQ(value, resolved) << operand;
    }
}

TEST_F(ScriptTest, AVariableSlotGivenAsACodeNamesTheVariableHeldThere)
{
    // Variable 6 receives 8. The slot -100006 then reads variable 6, finds 8, and the 55 goes to
    // variable 8, while variable 6 keeps its value. getVariable follows the same step.
    load("event 1\nStart\nSetVariable var6 8\nSetVariable -100006 55\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(6), 8);
    EXPECT_EQ(var(8), 55);
    EXPECT_EQ(engine->getVariable(-100006), 55);
}

TEST_F(ScriptTest, LabelsJumpForwardOnlyAndNeverLeaveTheEvent)
{
    // The loop would count to 3 if jumps could go back; the label is not found and the event ends.
    load(R"(
event 1
Start
Label 4
Calculation var0 var0 6 1
Comparison var0 5 3 4 -1
SetVariable var1 9
End
event 2
Start
SetVariable var0 1
JumpLabel 8
SetVariable var0 2
End
event 3
Start
Label 8
SetVariable var0 3
End
)");
    // Calculation raises var0 from 0 to 1, and the comparison with 3 holds, so label 4 is looked
    // for. It lies behind, the search runs on past SetVariable to the end, and the event finishes
    // with var1 still 0.
    EXPECT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 1);
    EXPECT_EQ(var(1), 0);
    // Label 8 exists only in event 3. The search stops at the end of event 2, so var0 is neither 2
    // nor 3, and a label that is not found ends the event without a fatal stop.
    EXPECT_TRUE(engine->runEvent(2, nullptr));
    EXPECT_EQ(var(0), 1);
}

// Each relation both ways; var0 tells which label was taken, var1 that the jump skipped the
// instruction after the test.
TEST_F(ScriptTest, ComparisonRelations)
{
    struct Case {
        s32 left, relation, right;
        bool holds;
    };
    // The rows fit 0 as equal, 2 as at least, 3 as at most and 4 as greater. Relations 1 and 5 are
    // each shown true for a smaller left side and false for equal sides.
    const Case cases[] = {
        {4, 0, 4, true},   {4, 0, 5, false}, {4, 1, 5, true},  {4, 1, 4, false}, {5, 2, 5, true},
        {4, 2, 5, false},  {5, 3, 5, true},  {6, 3, 5, false}, {6, 4, 5, true},  {5, 4, 5, false},
        {-6, 5, 5, true},  {5, 5, 5, false},
    };
    for (const Case& c : cases) {
        // Label 1 is taken when the relation holds, label 2 when it does not. JumpLabel 3 keeps
        // the first branch from running on into the second, which would turn its 10 into 20.
        load("event 1\nStart\nComparison " + std::to_string(c.left) + " " + std::to_string(c.relation) + " " +
             std::to_string(c.right) + R"( 1 2
SetVariable var1 99
Label 1
SetVariable var0 10
JumpLabel 3
Label 2
SetVariable var0 20
Label 3
End
)");
        // Cleared before the run, so a 0 afterwards proves that the line setting 99 was jumped
        // over.
        engine->setVariable(1, 0);
        ASSERT_TRUE(engine->runEvent(1, nullptr));
        EXPECT_EQ(var(0), c.holds ? 10 : 20) << c.left << " " << c.relation << " " << c.right;
        EXPECT_EQ(var(1), 0);
    }
    // Both labels -1: nothing jumps, the next instruction runs.
    load("event 1\nStart\nComparison 1 0 1 -1 -1\nSetVariable var1 99\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(1), 99);
}

TEST_F(ScriptTest, CalculationOperators)
{
    struct Case {
        s32 a, op, b, result;
    };
    // Operators 6 to 10 add, subtract, multiply, divide and take the remainder. Division cuts
    // toward zero and the remainder keeps the left sign: -7 / 2 is -3 with -1 left over. A zero
    // divisor gives 0, and so does INT32_MIN / -1, whose true result does not fit in 32 bits.
    const Case cases[] = {
        {5, 6, 7, 12}, {5, 7, 7, -2}, {-3, 8, 4, -12}, {-7, 9, 2, -3}, {-7, 10, 2, -1},
        {9, 9, 0, 0},  {9, 10, 0, 0}, {INT32_MIN, 9, -1, 0},
    };
    for (const Case& c : cases) {
        // The right side goes through var5, so each row also checks that the operand is read from
        // a variable; the left side is written as a plain number.
        load("event 1\nStart\nSetVariable var5 " + std::to_string(c.b) + "\nCalculation var3 " + std::to_string(c.a) + " " +
             std::to_string(c.op) + " var5\nEnd\n");
        ASSERT_TRUE(engine->runEvent(1, nullptr));
        EXPECT_EQ(var(3), c.result) << c.a << " " << c.op << " " << c.b;
    }
}

TEST_F(ScriptDeathTest, FlowFatalStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Limits are tried one step outside: relations end at 5, operators run from 6 to 10, variables
    // end at 9 and flags at 31. In the last two rows var2 holds a valid relation or operator, so
    // the stop shows that its value was not looked up.
    const std::pair<const char*, const char*> cases[] = {
        {"Comparison 1 6 1 -1 -1", "error\\."},
        {"Calculation var0 1 11 1", "error\\."},
        {"SetVariable 10 1", "index over\\."},
        {"FlagOn 32", "flag index over\\."},
        {"GetCharacterVariable 3 0 var0", "invalid characterId\\."},
        {"SetCharacterVariable 3 0 1", "invalid characterId\\."},
        {"AddCharacterVariable 3 0 1", "invalid characterId\\."},
        {"JumpLabel var0", "index is illegal value"},
        // The relation and the operator are read as written: a variable code is out of range.
        {"SetVariable var2 0\nComparison 1 var2 1 -1 -1", "error\\."},
        {"SetVariable var2 6\nCalculation var3 1 var2 1", "error\\."},
    };
    for (const auto& [line, message] : cases) {
        // var0 is set to -1 ahead of every line because JumpLabel var0 needs it: the label is read
        // from the variable, and a negative one is illegal.
        load(std::string("event 1\nStart\nSetVariable var0 -1\n") + line + "\nEnd\n");
        EXPECT_DEATH(engine->runEvent(1, nullptr), message) << line;
    }
    EXPECT_DEATH(engine->getVariable(10), "index over\\.");
    // A command that never waits has no update: reaching it is a fatal stop.
    const u8 end[4] = {bsc::kEnd, 0, 0, 0};
    s32 wait = 0;
    // Calls update directly, with a four-byte End built by hand, since a normal run finishes at
    // End without asking it to wait.
    EXPECT_DEATH(engine->command(bsc::kEnd)->update(*engine, wait, btl::ScriptInstruction{end, 4}),
                 "command\\[ 1 \\] never waits\\.");
}

TEST_F(ScriptTest, RandomNumbersRunFromZeroToTheMaximumWhateverTheMinimum)
{
    load("event 1\nStart\nGetRandomNumbers var0 5 10\nEnd\n");
    // A fixed seed makes the run repeatable. With 400 draws over 11 possible values, missing one
    // of them is very unlikely.
    std::srand(11);
    std::set<s32> seen;
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(engine->runEvent(1, nullptr));
        seen.insert(var(0));
    }
    // The script asks for 5 to 10, yet 0 turns up and the maximum is included: 0 to 10 makes 11
    // values. Scripts therefore cannot count on their minimum.
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 10);
    EXPECT_EQ(seen.size(), 11u);
}

TEST_F(ScriptTest, FlagsAndFlagCheak)
{
    load(R"(
event 1
Start
FlagOn 31
FlagOn 4
FlagOff 4
FlagCheak 31 1 -1
SetVariable var0 1
Label 1
FlagCheak 4 2 -1
SetVariable var1 1
Label 2
FlagCheak 4 -1 3
SetVariable var2 1
Label 3
End
)");
    // Flag 31 stays on and flag 4 is switched on and off again. The first label of FlagCheak
    // belongs to a set flag and the second to an unset one; -1 means going on with the next
    // instruction.
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_TRUE(engine->isFlagOn(31));
    EXPECT_FALSE(engine->isFlagOn(4));
    EXPECT_EQ(var(0), 0);  // set flag: jumped over
    EXPECT_EQ(var(1), 1);  // unset flag, else -1: no jump
    EXPECT_EQ(var(2), 0);  // unset flag: else-label taken
}

// Label 0 is a label like any other, on the then side and the else side; FlagCheak compares
// its labels as written, so one held in a variable reads as negative and does not jump.
TEST_F(ScriptTest, LabelZeroJumpsAndARawLabelHeldInAVariableDoesNot)
{
    // Label 0 appears twice. The second comparison fails and takes its else-label, and since the
    // search goes forward from there it finds the later one. Label 5 does exist, so if FlagCheak
    // looked up var3 it would jump and var2 would stay 0.
    load(R"(
event 1
Start
SetVariable var3 5
Comparison 1 0 1 0 -1
SetVariable var0 1
Label 0
Comparison 1 0 2 -1 0
SetVariable var1 1
Label 0
FlagOn 6
FlagCheak 6 var3 -1
SetVariable var2 1
Label 5
End
)");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 0);
    EXPECT_EQ(var(1), 0);
    EXPECT_EQ(var(2), 1);
}

TEST_F(ScriptTest, CharacterVariablesAndMonsterWideSetting)
{
    Fighter& m0 = monster(0, 5, 40);
    Fighter& m1 = monster(2, 6, 41);
    // An inactive monster stays in its slot but is passed over by the monster-wide command, which
    // would otherwise give it -8 as well.
    m1.active = 0;
    Fighter& p = player(0, 0, 3);
    load(R"(
event 1
Start
SetCharacterVariable 0 2 30
AddCharacterVariable 0 2 -4
GetCharacterVariable 0 2 var6
SetCharacterVariableForMonsterAll 1 -8
End
)");
    // Fighter 0 is the player: 30 - 4 = 26 is stored in its variable 2 and copied to var6. The
    // last command changes variable 1 of monsters alone, so the player's stays 0.
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(p.getCharacterVariable(2), 26);
    EXPECT_EQ(var(6), 26);
    EXPECT_EQ(m0.getCharacterVariable(1), -8);
    EXPECT_EQ(m1.getCharacterVariable(1), 0);  // not taking part
    EXPECT_EQ(p.getCharacterVariable(1), 0);
}

TEST_F(ScriptTest, BattleTimeAndFrameCounter)
{
    load("event 1\nStart\nGetBattleTime var0\nResetFrameCounter\nGetFrameCounter var1\nEnd\n");
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 0);
    // Battle time moves by calls to countBattleTime, one each. Running an event does not advance
    // it, so the first run reads 0 and the second 5.
    for (int i = 0; i < 5; ++i) engine->countBattleTime();
    // Set to 9 beforehand so that the 0 found later must have been written by GetFrameCounter.
    engine->setVariable(1, 9);
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 5);
    EXPECT_EQ(var(1), 0);
}

// A reset at the next battle start leaves the battle time counting on: it starts at 0 only
// with the engine.
TEST_F(ScriptTest, ResetKeepsTheBattleTime)
{
    orvtool::BattleAiFile file;
    std::string error;
    ASSERT_TRUE(orvtool::AssembleBattleAi("event 1\nStart\nGetBattleTime var0\nEnd\n", &file, &error)) << error;
    put(BattleScriptFile::kFileName, orvtool::WriteBattleAi(file));
    // Counted before the reset, so the 3 read by the event has come through it, unlike variables
    // and flags, which a reset clears.
    for (int i = 0; i < 3; ++i) engine->countBattleTime();
    engine->reset();
    ASSERT_TRUE(engine->runEvent(1, nullptr));
    EXPECT_EQ(var(0), 3);
}

// The subject of a run stays through a wait and is dropped when the event ends.
TEST_F(ScriptTest, SubjectLastsThroughAWaitAndIsDroppedAtTheEnd)
{
    Fighter& subject = monster(0, 5, 40);
    load("event 1\nStart\nGetMyCharacterId var0\nWait 1\nGetMyCharacterId var1\nEnd\n");
    // The run stops at Wait with the subject still held. The second GetMyCharacterId runs in a
    // later step that is given no fighter, so it can only use the one kept from here.
    EXPECT_FALSE(engine->runEvent(1, &subject));
    EXPECT_EQ(engine->subject(), &subject);
    EXPECT_TRUE(engine->step());
    EXPECT_EQ(var(0), 5);
    EXPECT_EQ(var(1), 5);
    EXPECT_EQ(engine->subject(), nullptr);
}

// Commands reach the engine as the current one while it runs them, in the first frame and in
// the frames that follow a wait; between calls there is none.
TEST_F(ScriptTest, TheEngineIsCurrentOnlyWhileItRunsCommands)
{
    load("event 1\nStart\nShowMessage 1\nWait 1\nShowMessage 2\nEnd\n");
    EXPECT_EQ(btl::BattleScriptEngine::current(), nullptr);
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    EXPECT_EQ(btl::BattleScriptEngine::current(), nullptr);
    EXPECT_TRUE(engine->step());
    EXPECT_EQ(btl::BattleScriptEngine::current(), nullptr);
    // Two entries, one per message: the first shown inside runEvent, the second inside step after
    // the wait. Both must be this engine and not null.
    EXPECT_EQ(messages.enginesSeen, (std::vector<const btl::BattleScriptEngine*>{engine.get(), engine.get()}));
}

TEST_F(ScriptTest, RunEventReplacesAWaitingEvent)
{
    load("event 1\nStart\nWait 5\nSetVariable var0 1\nEnd\nevent 2\nStart\nSetVariable var1 2\nEnd\n");
    EXPECT_FALSE(engine->runEvent(1, nullptr));
    // Event 1 is dropped, not put on hold: the step that follows has nothing left to do, var0
    // never gets its 1, and a depth of 1 shows that no second level was stacked up.
    EXPECT_TRUE(engine->runEvent(2, nullptr));
    EXPECT_TRUE(engine->step());
    EXPECT_EQ(var(0), 0);
    EXPECT_EQ(var(1), 2);
    EXPECT_EQ(engine->depth(), 1u);
}

}  // namespace
}  // namespace scripttest
