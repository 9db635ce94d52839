// Control flow and memory of battle scripts: event markers, labels and jumps, frame waits,
// comparisons and arithmetic on the script variables, the script flags, the fighters'
// character variables and the two time counters.
#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/rules/battle/character/party_sides.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/state/battle/battle_debug_switches.h"

namespace btl {

namespace {

// Handlers read the instruction's operand words, compute on them and write results into engine
// variables, which comparisons later turn into jumps. Only WaitCommand holds an event over frames.
// Unknown relation or operator codes and unknown fighter ids stop the program through
// OS_PanicHalt, so bad script data shows at once. Jumps and branches go through the engine, which
// owns the position in the event.
constexpr const char* kSrc = kScriptCommandSource;
constexpr s32 kQuickEventWait = 2;

// These numbers are compared with words of the script data, so they cannot be renumbered without
// changing the scripts. Relations and operators share one range without overlap: 0 to 5 and 6 to
// 10.
enum Relation : s32 { kEqual = 0, kNotEqual = 1, kGreaterEqual = 2, kLessEqual = 3, kGreater = 4, kLess = 5 };
enum Operator : s32 { kAdd = 6, kSubtract = 7, kMultiply = 8, kDivide = 9, kRemainder = 10 };

// For opcodes that act only as markers: they do nothing when executed.
void nothing(BattleScriptEngine&, const ScriptInstruction&) {}

void jumpLabel(BattleScriptEngine& e, const ScriptInstruction& in) { e.jumpToLabel(in.word(0)); }

class WaitCommand : public BattleScriptCommandBase {
public:
    bool execute(BattleScriptEngine& e, s32& wait, const ScriptInstruction& in) override
    {
        // The quick-event switch replaces the script's count altogether, even when that count is
        // shorter than 2.
        wait = FlagBits32::instance().isOn(FlagBits32::kQuickEvent) ? kQuickEventWait : e.resolve(in.word(0));
        return false;
    }
    bool update(BattleScriptEngine&, s32& wait, const ScriptInstruction&) override
    {
        // Counts down before testing: a wait of 3 goes 2, 1, 0 and ends on the third update. A
        // count of 0 or less still costs one update, because execute never finishes the command
        // itself.
        --wait;
        return wait < 1;
    }
};

bool holds(s32 left, s32 relation, s32 right)
{
    switch (relation) {
    case kEqual: return left == right;
    case kNotEqual: return left != right;
    case kGreaterEqual: return left >= right;
    case kLessEqual: return left <= right;
    case kGreater: return left > right;
    case kLess: return left < right;
    default: OS_PanicHalt(kSrc, __LINE__, "error.");
    }
}

// Words are left, relation, right, then-label, else-label; the relation alone is not resolved. A
// negative label makes no jump, so the script falls through to the next instruction.
void comparison(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const s32 left = e.resolve(in.word(0));
    const s32 right = e.resolve(in.word(2));
    const s32 thenLabel = e.resolve(in.word(3));
    const s32 elseLabel = e.resolve(in.word(4));
    e.branch(holds(left, in.word(1), right), thenLabel, elseLabel);
}

// Division and remainder by 0, and the smallest value divided by -1, give 0: the data never
// ask for them, and the machine's division would trap.
s32 calculate(s32 a, s32 op, s32 b)
{
    switch (op) {
    // Sums, differences and products are done unsigned so that overflow wraps instead of being
    // undefined: 2147483647 + 1 gives -2147483648.
    case kAdd: return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b));
    case kSubtract: return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b));
    case kMultiply: return static_cast<s32>(static_cast<u32>(a) * static_cast<u32>(b));
    case kDivide: return b == 0 || (b == -1 && a == INT32_MIN) ? 0 : a / b;
    // A remainder by -1 is 0 for any value, so skipping the division changes no result. Otherwise
    // signs follow C++: -7 / 2 is -3 and -7 % 2 is -1.
    case kRemainder: return b == 0 || b == -1 ? 0 : a % b;
    default: OS_PanicHalt(kSrc, __LINE__, "error.");
    }
}

// Words are destination, first value, operator, second value. Both values are read before the
// store, so the destination may also be one of the operands.
void calculation(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const s32 dest = e.resolve(in.word(0));
    const s32 a = e.resolve(in.word(1));
    const s32 b = e.resolve(in.word(3));
    e.setVariable(dest, calculate(a, in.word(2), b));
}

void setVariable(BattleScriptEngine& e, const ScriptInstruction& in) { e.setVariable(e.resolve(in.word(0)), e.resolve(in.word(1))); }

void getRandomNumbers(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const s32 minimum = e.resolve(in.word(1));
    const s32 maximum = e.resolve(in.word(2));
    const s32 value = ds::rand16(static_cast<u16>(maximum + 1));
    ScriptTrace("乱数[%d-%d] = %d\n", minimum, maximum, value);
    // The destination index is taken straight from the word here, while setVariable and
    // calculation resolve theirs.
    e.setVariable(in.word(0), value);
}

void flagOn(BattleScriptEngine& e, const ScriptInstruction& in) { e.flagOn(e.resolve(in.word(0))); }
void flagOff(BattleScriptEngine& e, const ScriptInstruction& in) { e.flagOff(e.resolve(in.word(0))); }
void flagCheak(BattleScriptEngine& e, const ScriptInstruction& in)
{
    // Both labels are used unresolved, unlike those of comparison.
    e.branch(e.isFlagOn(e.resolve(in.word(0))), in.word(1), in.word(2));
}

// Returns a reference, so callers need no null test: an id without a fighter halts here.
BaseBattleCharacter& fighterOrStop(BattleScriptEngine& e, s32 id)
{
    BaseBattleCharacter* f = e.findFighter(id);
    if (!f) OS_PanicHalt(kSrc, __LINE__, "invalid characterId.");
    return *f;
}

void getCharacterVariable(BattleScriptEngine& e, const ScriptInstruction& in)
{
    BaseBattleCharacter& f = fighterOrStop(e, e.resolve(in.word(0)));
    const s32 value = f.getCharacterVariable(static_cast<u32>(e.resolve(in.word(1))));
    e.setVariable(e.resolve(in.word(2)), value);
}

void setCharacterVariable(BattleScriptEngine& e, const ScriptInstruction& in)
{
    BaseBattleCharacter& f = fighterOrStop(e, e.resolve(in.word(0)));
    f.setCharacterVariable(static_cast<u32>(e.resolve(in.word(1))), e.resolve(in.word(2)));
}

void addCharacterVariable(BattleScriptEngine& e, const ScriptInstruction& in)
{
    BaseBattleCharacter& f = fighterOrStop(e, e.resolve(in.word(0)));
    const u32 index = static_cast<u32>(e.resolve(in.word(1)));
    // Added as unsigned values, so the sum wraps on overflow just as in calculate.
    const s32 sum = static_cast<s32>(static_cast<u32>(f.getCharacterVariable(index)) + static_cast<u32>(e.resolve(in.word(2))));
    f.setCharacterVariable(index, sum);
}

void setCharacterVariableForMonsterAll(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const u32 index = static_cast<u32>(e.resolve(in.word(0)));
    const s32 value = e.resolve(in.word(1));
    for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
        BaseBattleCharacter* m = e.monsterSlot(s);
        // Only empty and inactive slots are skipped. HP is not looked at, so a monster at 0 HP
        // that is still active gets the value too.
        if (m && m->active) m->setCharacterVariable(index, value);
    }
}

void getBattleTime(BattleScriptEngine& e, const ScriptInstruction& in)
{
    e.setVariable(e.resolve(in.word(0)), static_cast<s32>(e.battleTime()));
}

void resetFrameCounter(BattleScriptEngine& e, const ScriptInstruction&) { e.resetFrameCounter(); }

void getFrameCounter(BattleScriptEngine& e, const ScriptInstruction& in)
{
    // Drops the low 12 bits, so 4096 counts make one unit for the script: a counter of 10000 reads
    // as 2.
    e.setVariable(e.resolve(in.word(0)), static_cast<s32>(e.frameCounter() >> 12));
}

}  // namespace

void AddFlowCommands(CommandSink& owned, BattleScriptCommandBase** table)
{
    // One object without state of its own serves all five start opcodes; `owned` holds it once
    // while five table entries point to it.
    PlaceCommand(owned, table, std::make_unique<FunctionCommand>(nothing),
                 {bsc::kStart, bsc::kStart2, bsc::kStart3, bsc::kStart5, bsc::kStart8});
    PlaceFunction(owned, table, bsc::kEnd, nothing);
    // Label does nothing when reached; it matters only as the place jumpToLabel looks for.
    PlaceFunction(owned, table, bsc::kLabel, nothing);
    PlaceFunction(owned, table, bsc::kJumpLabel, jumpLabel);
    PlaceCommand(owned, table, std::make_unique<WaitCommand>(), {bsc::kWait});
    PlaceFunction(owned, table, bsc::kComparison, comparison);
    PlaceFunction(owned, table, bsc::kCalculation, calculation);
    PlaceFunction(owned, table, bsc::kSetVariable, setVariable);
    PlaceFunction(owned, table, bsc::kGetRandomNumbers, getRandomNumbers);
    PlaceFunction(owned, table, bsc::kFlagOn, flagOn);
    PlaceFunction(owned, table, bsc::kFlagOff, flagOff);
    PlaceFunction(owned, table, bsc::kFlagCheak, flagCheak);
    PlaceFunction(owned, table, bsc::kGetCharacterVariable, getCharacterVariable);
    PlaceFunction(owned, table, bsc::kSetCharacterVariable, setCharacterVariable);
    PlaceFunction(owned, table, bsc::kAddCharacterVariable, addCharacterVariable);
    PlaceFunction(owned, table, bsc::kSetCharacterVariableForMonsterAll, setCharacterVariableForMonsterAll);
    PlaceFunction(owned, table, bsc::kGetBattleTime, getBattleTime);
    PlaceFunction(owned, table, bsc::kResetFrameCounter, resetFrameCounter);
    PlaceFunction(owned, table, bsc::kGetFrameCounter, getFrameCounter);
}

}  // namespace btl
