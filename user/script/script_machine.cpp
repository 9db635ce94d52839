/*
 * Runs event scripts as cooperative threads. Each frame runAll() gives every live thread a turn:
 * execute() loads its script and position into the shared context, calls command handlers until
 * one yields, and stores the position back. A thread moves through sections A, B and C and is then
 * dead. The first m_liveCount thread pointers are the threads in use, and the records behind them
 * are free for startThread().
 */
#include "user/script/script_machine.h"

#include "platform/base/debug_output.h"

namespace evt {

// ---- operand readers and thread control for command handlers ----

bool VMContext::need(u32 bytes)
{
    // After a fault every reader returns a neutral value and stays put, so a handler can finish
    // its reads and test once.
    if (m_faulted) return false;
    // The 64-bit sum keeps a position near the top of the range from wrapping past the test.
    if (m_base == nullptr || u64{m_pc} + bytes > m_base->size()) {
        fault("read past the end of the script");
        return false;
    }
    return true;
}

u8 VMContext::readU8()
{
    if (!need(1)) return 0;
    return m_base->bytes()[m_pc++];
}

u16 VMContext::readU16()
{
    if (!need(2)) return 0;
    const u8* p = m_base->bytes() + m_pc;
    m_pc += 2;
    return static_cast<u16>(p[0] | p[1] << 8);
}

u32 VMContext::readU32()
{
    if (!need(4)) return 0;
    const u8* p = m_base->bytes() + m_pc;
    m_pc += 4;
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24;
}

const char* VMContext::readString()
{
    if (!need(1)) return "";
    const u8* bytes = m_base->bytes();
    for (u32 at = m_pc; at < m_base->size(); ++at) {
        if (bytes[at] == 0) {
            // The text is not copied: the pointer leads into the image and is good only while the
            // host keeps those bytes.
            const char* text = reinterpret_cast<const char*>(bytes + m_pc);
            m_pc = at + 1;
            return text;
        }
    }
    fault("text without terminator");
    return "";
}

void VMContext::waitFrames(u32 n)
{
    // A wait of 0 frames does not wait: the thread goes on behind the command.
    if (n == 0) return;
    // The frame that runs the command counts as the first. With n = 3 the wait is 2: two frames
    // count it down and the thread runs again in the third.
    m_thread->wait = n - 1;
    // execute() resumes at the command start, so it is moved behind this command; otherwise the
    // wait would begin again each time.
    m_commandStart = m_pc;
    yield();
}

void VMContext::call(u32 scope, u32 label)
{
    if (m_thread->depth >= ScriptThread::kStackDepth) return fault("calls nested deeper than 8");
    // Scope 2 means the global script and any other value the script now running, which inside a
    // global routine is the global one too.
    const ScriptImage* target = scope == 2 ? m_global : m_base;
    if (target == nullptr) return fault("call into a missing script");
    u32 offset = 0;
    // All tests come before the push, so a failed call leaves the stack as it was.
    if (!target->findLabel(label, &offset)) return fault("call to a missing label");
    // The script is saved along with the position because a call may cross from one script into
    // the other.
    m_thread->stackBase[m_thread->depth] = m_base;
    m_thread->stackPc[m_thread->depth] = m_pc;
    ++m_thread->depth;
    m_base = target;
    m_pc = offset;
}

void VMContext::ret()
{
    if (m_thread->depth == 0) return fault("return without a call");
    --m_thread->depth;
    m_base = m_thread->stackBase[m_thread->depth];
    m_pc = m_thread->stackPc[m_thread->depth];
}

void VMContext::endSection()
{
    // Section offsets belong to the thread's own script, also when it ends a section
    // inside a routine it called; the call stack stays as it is.
    m_base = m_thread->home;
    // False means that no section is left: the thread is dead and the yield ends its turn.
    if (ScriptThreadManager::advanceSection(m_thread)) m_pc = m_thread->pc;
    else yield();
}

// The new thread belongs to the same script as the caller, whichever script the current routine is
// in.
u32 VMContext::startThread(u32 entryId) { return m_manager->startThread(m_thread->scriptId, entryId); }

void VMContext::endThread(u32 entryId)
{
    ScriptThread* target = m_manager->findThread(m_thread->scriptId, entryId);
    m_manager->endThread(m_thread->scriptId, entryId);
    // Another thread's position is in its own record, so nothing in this context changes. For the
    // running thread the context holds the live copy and must be reloaded below.
    if (target != m_thread) return;
    // A thread that ends itself goes on in its section C in the same frame.
    m_base = m_thread->base;
    m_pc = m_thread->pc;
    if (m_thread->state == kThreadDead) yield();
}

bool VMContext::isThreadRunning(u32 entryId) const
{
    return m_manager->isThreadRunning(m_thread->scriptId, entryId);
}

void VMContext::fault(const char* what)
{
    // Only the first fault of a turn is reported; later ones would merely follow from it.
    if (m_faulted) return;
    m_faulted = true;
    OS_OutputDebugFormat("event script %u, entry %u: %s at %u; the thread is stopped\n", m_thread->scriptId,
                         m_thread->entry.id, what, m_commandStart);
    m_thread->state = kThreadDead;
    yield();
}

// ---- the thread manager ----

ScriptThreadManager& ScriptThreadManager::instance()
{
    static ScriptThreadManager manager;
    return manager;
}

void ScriptThreadManager::initialize(u32 scriptCapacity, u32 threadCapacity, const ScriptImage** scripts,
                                     ScriptThread** threads, ScriptThread* records)
{
    m_scriptCapacity = scriptCapacity;
    m_threadCapacity = threadCapacity;
    m_scripts = scripts;
    m_threads = threads;
    m_records = records;
    // The pointers are reordered as threads die, while the records themselves never move.
    for (u32 i = 0; i < threadCapacity; ++i) m_threads[i] = &m_records[i];
}

void ScriptThreadManager::addScript(const ScriptImage* image)
{
    if (image == nullptr) return;
    for (u32 i = 0; i < m_scriptCount; ++i) {
        // A script whose id is already listed is ignored, and the first one stays.
        if (m_scripts[i]->scriptId() == image->scriptId()) return;
    }
    if (m_scriptCount >= m_scriptCapacity) {
        OS_OutputDebugFormat("event script %u not registered: the script list is full\n", image->scriptId());
        return;
    }
    m_scripts[m_scriptCount++] = image;
}

void ScriptThreadManager::removeScript(u32 scriptId)
{
    for (u32 i = 0; i < m_scriptCount; ++i) {
        if (m_scripts[i]->scriptId() != scriptId) continue;
        // Closing the gap keeps the order, which matters because startThread() falls back on the
        // first script.
        for (u32 j = i + 1; j < m_scriptCount; ++j) m_scripts[j - 1] = m_scripts[j];
        --m_scriptCount;
        return;
    }
}

ScriptThread* ScriptThreadManager::findThread(u32 scriptId, u32 entryId) const
{
    for (u32 i = 0; i < m_liveCount; ++i) {
        ScriptThread* t = m_threads[i];
        // May return a thread that died in this frame, as such threads stay listed until the end
        // of runAll(). Callers that care must test the state.
        if (t->scriptId == scriptId && t->entry.id == entryId) return t;
    }
    return nullptr;
}

bool ScriptThreadManager::isThreadRunning(u32 scriptId, u32 entryId) const
{
    const ScriptThread* t = findThread(scriptId, entryId);
    return t != nullptr && t->state != kThreadDead;
}

u32 ScriptThreadManager::startThread(u32 scriptId, u32 entryId)
{
    // Starting a running entry does not restart it; the caller gets its present state.
    if (const ScriptThread* running = findThread(scriptId, entryId); running && running->state != kThreadDead) {
        return running->state;
    }
    if (m_scriptCount == 0) {
        OS_OutputDebugFormat("event script %u: no script to start entry %u in\n", scriptId, entryId);
        return kThreadDead;
    }
    // An unknown script id falls back on the first registered script, and the thread then carries
    // that script's id.
    const ScriptImage* script = m_scripts[0];
    for (u32 i = 0; i < m_scriptCount; ++i) {
        if (m_scripts[i]->scriptId() == scriptId) {
            script = m_scripts[i];
            break;
        }
    }
    ScriptEntry entry;
    if (!script->findEntry(entryId, &entry)) {
        OS_OutputDebugFormat("event script %u has no entry %u\n", script->scriptId(), entryId);
        return kThreadDead;
    }
    // Threads that died in this frame still take up room until runAll() removes them.
    if (m_liveCount >= m_threadCapacity) {
        OS_OutputDebugFormat("event script %u: entry %u not started, %u threads run\n", script->scriptId(), entryId,
                             m_liveCount);
        return kThreadDead;
    }
    // Takes the first free record. It is wiped next, so no wait or call stack is left from its
    // last user.
    ScriptThread* t = m_threads[m_liveCount++];
    *t = ScriptThread();
    t->scriptId = script->scriptId();
    t->entry = entry;
    t->home = script;
    t->base = script;
    t->state = kThreadCreated;
    // Section A is optional: without it the thread begins in section B.
    if (entry.section[0] != ScriptEntry::kNoSection) {
        t->pc = entry.section[0];
        t->state = kThreadSectionA;
    } else {
        t->pc = entry.section[1];
        t->state = kThreadSectionB;
    }
    return t->state;
}

void ScriptThreadManager::enterSectionC(ScriptThread* t)
{
    // Section C's offset is in the thread's own script, also when the thread is inside a
    // routine of the global script. The call stack and a frame wait stay: a waiting thread
    // counts its wait down before section C starts.
    t->base = t->home;
    t->pc = t->entry.section[2];
    // Without a section C the thread is dead at once.
    t->state = t->pc == ScriptEntry::kNoSection ? kThreadDead : kThreadSectionC;
}

bool ScriptThreadManager::advanceSection(ScriptThread* t)
{
    switch (t->state) {
    case kThreadSectionA:
        t->state = kThreadSectionB;
        t->pc = t->entry.section[1];
        break;
    case kThreadSectionB:
        // Shares the path of endThread(), so a normal end and a forced one both run section C.
        enterSectionC(t);
        break;
    default:
        t->state = kThreadDead;
        break;
    }
    return t->state != kThreadDead;
}

void ScriptThreadManager::endThread(u32 scriptId, u32 entryId)
{
    if (ScriptThread* t = findThread(scriptId, entryId)) enterSectionC(t);
}

void ScriptThreadManager::execute(ScriptThread* thread)
{
    // There is one context for all threads, so a handler must not run another thread inside its
    // own turn.
    VMContext& c = m_context;
    c.m_manager = this;
    c.m_thread = thread;
    c.m_faulted = false;
    // A waiting thread just counts down; its saved script and position stay untouched.
    if (thread->wait != 0) {
        --thread->wait;
        return;
    }
    c.m_base = thread->base;
    c.m_pc = thread->pc;
    c.m_yield = 0;
    u32 budget = kCommandBudget;
    do {
        c.m_commandStart = c.m_pc;
        // Stops a script that loops without waiting, which would otherwise hang the frame. With a
        // budget of 2, two commands run and the third test faults.
        if (budget-- == 0) {
            c.fault("runs without yielding");
            break;
        }
        const u16 opcode = c.readU16();
        // A failed read returns 0, which is itself an opcode, so the fault has to be tested before
        // the dispatch.
        if (c.m_faulted) break;
        if (opcode >= CommandTable::kRowCount) {
            c.fault("opcode of 500 or more");
            break;
        }
        const CommandHandler handler = m_table ? m_table->rows[opcode] : nullptr;
        if (handler == nullptr) {
            c.fault("opcode without a command");
            break;
        }
        handler(c);
    } while (c.m_yield == 0);
    thread->base = c.m_base;
    // Saves the start of the last command, not its end. A flag wait at 100 has read up to 106 but
    // resumes at 100 and tests again; a frame wait has moved the start on.
    thread->pc = c.m_commandStart;
}

void ScriptThreadManager::runAll()
{
    // The count is read anew each round, so a thread started by a handler gets its first turn in
    // the same frame.
    for (u32 i = 0; i < m_liveCount; ++i) {
        if (m_threads[i]->state != kThreadDead) execute(m_threads[i]);
    }
    // Removal waits until all turns are over, so that indexes hold during the loop above.
    // Survivors keep their order and the dead record goes behind them for reuse: A, B, C with B
    // dead becomes A, C, B with two live. Going backwards, a shift moves only threads already
    // looked at.
    for (u32 i = m_liveCount; i-- > 0;) {
        ScriptThread* dead = m_threads[i];
        if (dead->state != kThreadDead) continue;
        for (u32 j = i + 1; j < m_liveCount; ++j) m_threads[j - 1] = m_threads[j];
        --m_liveCount;
        m_threads[m_liveCount] = dead;
    }
}

}  // namespace evt
