// One command of the battle script engine and the instruction it reads. A command executes
// once when the engine reaches its instruction; a command that waits (execute returns
// false) gets its update called once per frame until it reports the wait over. Commands
// that never wait keep the base update, which is a fatal stop.
#pragma once

#include <cstring>

#include "platform/base/types.h"

namespace btl {

class BattleScriptEngine;

// The commands' debug traces: kept as the commands' own words, printed nowhere.
__attribute__((format(printf, 1, 2))) inline void ScriptTrace(const char*, ...) {}

// An instruction inside the loaded file: the opcode word, then the operand words.
struct ScriptInstruction {
    const u8* at = nullptr;
    u32 length = 0;

    u32 opcode() const { return readWord(0); }
    // Operand word n (0 is the first after the opcode), as written.
    s32 word(u32 n) const { return static_cast<s32>(readWord(4 + 4 * n)); }
    // The 32-byte text field that starts at operand word n (the loader checked its end).
    const char* text(u32 n) const { return reinterpret_cast<const char*>(at + 4 + 4 * n); }

private:
    u32 readWord(u32 offset) const
    {
        return static_cast<u32>(at[offset]) | static_cast<u32>(at[offset + 1]) << 8 |
               static_cast<u32>(at[offset + 2]) << 16 | static_cast<u32>(at[offset + 3]) << 24;
    }
};

class BattleScriptCommandBase {
public:
    virtual ~BattleScriptCommandBase() = default;
    // True: carry on with the next instruction; false: wait.
    virtual bool execute(BattleScriptEngine& engine, s32& wait, const ScriptInstruction& in) = 0;
    // True when the wait is over.
    virtual bool update(BattleScriptEngine& engine, s32& wait, const ScriptInstruction& in);
};

// A command that never waits, as one function.
class FunctionCommand : public BattleScriptCommandBase {
public:
    using Function = void (*)(BattleScriptEngine& engine, const ScriptInstruction& in);
    explicit FunctionCommand(Function function) : m_function(function) {}
    bool execute(BattleScriptEngine& engine, s32&, const ScriptInstruction& in) override
    {
        m_function(engine, in);
        return true;
    }

private:
    Function m_function;
};

}  // namespace btl
