// The event script machine: up to 16 script threads, run once per frame, each executing
// bytecode of one loaded script (or of the global script after a call into it) until a
// command yields. Scripts are outside input: a thread whose script breaks the machine's
// limits (a read past the image, an opcode of 500 or more, a ninth call level, a return on
// an empty stack, a missing label) is stopped with a log line; it never touches memory
// outside the image and the machine's own storage.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"
#include "user/script/script_image.h"

namespace evt {

enum ThreadState : u32 {
    kThreadDead = 0,
    kThreadCreated = 1,
    kThreadSectionA = 2,
    kThreadSectionB = 3,
    kThreadSectionC = 4,
};

struct ScriptThread {
    static constexpr u32 kStackDepth = 8;
    static constexpr u32 kNoPc = 0xFFFFFFFF;

    u32 scriptId = 0;
    ScriptEntry entry;
    const ScriptImage* home = nullptr;  // the script the thread was started in
    const ScriptImage* base = nullptr;  // the script whose code runs now
    u32 pc = kNoPc;
    u32 state = kThreadDead;
    const ScriptImage* stackBase[kStackDepth] = {};
    u32 stackPc[kStackDepth] = {};
    u32 depth = 0;
    u32 wait = 0;
};

class ScriptThreadManager;

// What every command handler receives: the running thread, the script it runs and the
// operand readers.
class VMContext {
public:
    // Readers of the operands at pc, little-endian, any alignment. Reading past the end
    // of the image stops the thread and gives 0 (or an empty text).
    u8 readU8();
    u16 readU16();
    u32 readU32();
    s32 readS32() { return static_cast<s32>(readU32()); }
    // The zero-terminated text at pc, in place; a text without terminator in the image
    // stops the thread.
    const char* readString();

    // The thread stops for this frame; the command is run again from its opcode next frame.
    void yield() { m_yield = 1; }
    // The thread resumes behind this command n frames later (n = 1: the next frame).
    void waitFrames(u32 n);
    void jump(u32 offset) { m_pc = offset; }
    // Scope 2 calls into the global script, any other scope into the current one.
    void call(u32 scope, u32 label);
    void ret();
    // The thread moves on to its next section (A -> B -> C -> dead).
    void endSection();
    u32 startThread(u32 entryId);
    void endThread(u32 entryId);
    bool isThreadRunning(u32 entryId) const;

    // Stops the running thread for a fault in its script and logs why. Handlers return
    // at once after it.
    void fault(const char* what);
    bool faulted() const { return m_faulted; }

    const ScriptImage* base() const { return m_base; }
    u32 commandStart() const { return m_commandStart; }

private:
    friend class ScriptThreadManager;
    bool need(u32 bytes);

    ScriptThreadManager* m_manager = nullptr;
    ScriptThread* m_thread = nullptr;
    const ScriptImage* m_global = nullptr;
    const ScriptImage* m_base = nullptr;
    u32 m_pc = 0;
    u32 m_yield = 0;
    u32 m_commandStart = 0;
    bool m_faulted = false;
};

class ScriptThreadManager {
public:
    static constexpr u32 kThreadCapacity = 16;
    static constexpr u32 kScriptCapacity = 1;
    // Commands one thread may run in one frame before it is taken for a script that never
    // yields (an endless loop would otherwise hang the frame).
    static constexpr u32 kCommandBudget = 100000;

    static ScriptThreadManager& instance();

    // Binds the storage (thread pointer i = record i); script and live counts stay.
    void initialize(u32 scriptCapacity, u32 threadCapacity, const ScriptImage** scripts, ScriptThread** threads,
                    ScriptThread* records);
    void setCommandTable(const CommandTable* table) { m_table = table; }
    const CommandTable* commandTable() const { return m_table; }

    void setGlobalScript(const ScriptImage* image) { m_context.m_global = image; }
    // Appends unless a script with the same id is registered; a second script while one
    // is registered is refused with a log line (the list has room for one).
    void addScript(const ScriptImage* image);
    void removeScript(u32 scriptId);
    u32 scriptCount() const { return m_scriptCount; }

    void clearThreads() { m_liveCount = 0; }
    ScriptThread* findThread(u32 scriptId, u32 entryId) const;
    bool isThreadRunning(u32 scriptId, u32 entryId) const;
    // The new thread's state, or the running one's. 0 when no script is registered, the
    // entry is missing or all 16 threads are live (each logged).
    u32 startThread(u32 scriptId, u32 entryId);
    void endThread(u32 scriptId, u32 entryId);
    void runAll();

    u32 liveCount() const { return m_liveCount; }
    ScriptThread* liveThread(u32 i) const { return i < m_liveCount ? m_threads[i] : nullptr; }

private:
    friend class VMContext;
    void execute(ScriptThread* thread);
    // Moves the thread past its current section; true when it is still alive.
    static bool advanceSection(ScriptThread* thread);
    static void enterSectionC(ScriptThread* thread);

    const ScriptImage** m_scripts = nullptr;
    u32 m_scriptCount = 0;
    ScriptThread** m_threads = nullptr;
    ScriptThread* m_records = nullptr;
    u32 m_liveCount = 0;
    u32 m_scriptCapacity = 0;
    u32 m_threadCapacity = 0;
    const CommandTable* m_table = nullptr;
    VMContext m_context;
};

}  // namespace evt
