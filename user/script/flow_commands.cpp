/*
 * Implements the script language's control flow, flag, counter and thread commands as handlers
 * that the machine calls through the command table. A handler reads its operands from the context
 * in file order, checks that no read or address failed, and then acts on the flag store, the
 * counter store or the thread. The register functions at the end put the handlers into their rows.
 * Handlers keep no state of their own: whatever lasts lives in the stores or the thread.
 */
#include "user/script/flow_commands.h"

#include <climits>

#include "platform/base/debug_output.h"
#include "user/state/flags/counter_manager.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/script_machine.h"

namespace evt {
namespace {

// A flag operand pair, checked: an address outside the banks stops the thread.
struct FlagRef {
    // Stays false after a failed read or a bad address, and then bank and index must not be used.
    bool ok = false;
    u32 bank = 0;
    s32 index = 0;
    // A bad reference reads as off. Callers therefore test ok as well, or the "if off" forms would
    // act on it.
    bool on() const { return ok && FlagManager::isOn(bank, index); }
};

FlagRef readFlag(VMContext& c)
{
    FlagRef f;
    f.bank = c.readU16();
    f.index = c.readU16();
    // After a failed read the operands are 0, which could pass for a real address, so the fault is
    // tested before the address.
    if (c.faulted()) return f;
    if (!FlagManager::isValid(f.bank, f.index)) {
        c.fault("flag outside the banks");
        return f;
    }
    f.ok = true;
    return f;
}

struct CounterRef {
    bool ok = false;
    u32 bank = 0;
    u32 index = 0;
};

CounterRef readCounter(VMContext& c)
{
    CounterRef r;
    r.bank = c.readU16();
    r.index = c.readU16();
    if (c.faulted()) return r;
    // As for flags, a bad address faults the thread here, and callers have just ok to look at.
    if (!CounterManager::isValid(r.bank, r.index)) {
        c.fault("counter outside the store");
        return r;
    }
    r.ok = true;
    return r;
}

// Maps 0x4000 and 0x4007 alike to entry 4, while 7 stays 7. Just the jump tests use it; starting
// and ending a thread take the id as written.
u32 threadTestId(u32 id) { return id >= kThreadTestAliasBase ? kThreadTestAliasEntry : id; }

void endSection(VMContext& c) { c.endSection(); }

// One body serves both forms of the command: kOn is the flag state that triggers the action.
template <bool kOn>
void endSectionIfFlag(VMContext& c)
{
    const FlagRef f = readFlag(c);
    if (f.ok && f.on() == kOn) c.endSection();
}

void waitFrame(VMContext& c)
{
    const u16 n = c.readU16();
    // The fault test keeps a truncated operand, read as 0, from being taken for a wait.
    if (!c.faulted()) c.waitFrames(n);
}

template <bool kOn>
void waitFlag(VMContext& c)
{
    const FlagRef f = readFlag(c);
    // Yielding without moving the command start makes the machine run this same command again next
    // frame, so the flag is polled once a frame. Once the flag has the wanted state, the script
    // goes on in the same frame.
    if (f.ok && f.on() != kOn) c.yield();
}

void jump(VMContext& c)
{
    const u32 target = c.readU32();
    if (!c.faulted()) c.jump(target);
}

template <bool kOn>
void jumpIfFlag(VMContext& c)
{
    const FlagRef f = readFlag(c);
    // The target is read even when the jump is not taken, so that the position ends up behind the
    // whole command.
    const u32 target = c.readU32();
    if (f.ok && !c.faulted() && f.on() == kOn) c.jump(target);
}

void call(VMContext& c)
{
    const u32 scope = c.readU32();
    const u32 label = c.readU32();
    // All operands must be read by now, because the position at this moment becomes the return
    // address.
    if (!c.faulted()) c.call(scope, label);
}

template <bool kOn>
void callIfFlag(VMContext& c)
{
    const FlagRef f = readFlag(c);
    const u32 scope = c.readU32();
    const u32 label = c.readU32();
    // When the flag does not match, both operands have still been consumed and the next command
    // follows.
    if (f.ok && !c.faulted() && f.on() == kOn) c.call(scope, label);
}

void ret(VMContext& c) { c.ret(); }

template <bool kOn>
void retIfFlag(VMContext& c)
{
    const FlagRef f = readFlag(c);
    // Without a match the routine simply continues; a return outside any call faults in ret().
    if (f.ok && f.on() == kOn) c.ret();
}

void setFlag(VMContext& c)
{
    const FlagRef f = readFlag(c);
    if (f.ok) FlagManager::set(f.bank, f.index);
}

void clearFlag(VMContext& c)
{
    const FlagRef f = readFlag(c);
    if (f.ok) FlagManager::clear(f.bank, f.index);
}

void toggleFlag(VMContext& c)
{
    const FlagRef f = readFlag(c);
    if (f.ok) FlagManager::toggle(f.bank, f.index);
}

void setCounter(VMContext& c)
{
    const CounterRef r = readCounter(c);
    // Reading on after a bad counter is harmless: once the thread has faulted, the readers return
    // 0 and do not move.
    const u32 value = c.readU32();
    if (r.ok && !c.faulted()) CounterManager::set(r.bank, r.index, static_cast<s32>(value));
}

void incCounter(VMContext& c)
{
    const CounterRef r = readCounter(c);
    if (r.ok) CounterManager::increment(r.bank, r.index);
}

void decCounter(VMContext& c)
{
    const CounterRef r = readCounter(c);
    if (r.ok) CounterManager::decrement(r.bank, r.index);
}

void addCounter(VMContext& c)
{
    const CounterRef r = readCounter(c);
    const u32 value = c.readU32();
    if (!r.ok || c.faulted()) return;
    // Unsigned arithmetic wraps where signed overflow would be undefined. An operand of 0xFFFFFFFF
    // acts as -1: 5 becomes 4.
    const u32 sum = static_cast<u32>(CounterManager::get(r.bank, r.index)) + value;
    CounterManager::set(r.bank, r.index, static_cast<s32>(sum));
}

void mulCounter(VMContext& c)
{
    const CounterRef r = readCounter(c);
    const u32 value = c.readU32();
    if (!r.ok || c.faulted()) return;
    // The low 32 bits are the same for signed and unsigned factors: -3 times 4 still gives -12.
    const u32 product = static_cast<u32>(CounterManager::get(r.bank, r.index)) * value;
    CounterManager::set(r.bank, r.index, static_cast<s32>(product));
}

void divCounter(VMContext& c)
{
    const CounterRef r = readCounter(c);
    const s32 divisor = c.readS32();
    if (!r.ok || c.faulted()) return;
    const s32 counter = CounterManager::get(r.bank, r.index);
    // Neither quotient exists in 32 bits: the counter keeps its value.
    if (divisor == 0 || (counter == INT_MIN && divisor == -1)) {
        OS_OutputDebugFormat("event script: counter (%u, %u) = %d not divided by %d\n", r.bank, r.index, counter,
                             divisor);
        return;
    }
    // Division drops the fraction towards zero: -7 / 2 gives -3.
    CounterManager::set(r.bank, r.index, counter / divisor);
}

void compareCounterJump(VMContext& c)
{
    const CounterRef r = readCounter(c);
    // The 0 is just a filler for a bad counter; the ok test below keeps it from being compared.
    const s32 counter = r.ok ? CounterManager::get(r.bank, r.index) : 0;
    const u32 relation = c.readU32();
    const s32 value = c.readS32();
    const u32 target = c.readU32();
    // An unknown relation counts as not holding, so the script falls through to the next command.
    if (r.ok && !c.faulted() && counterRelationHolds(relation, counter, value)) c.jump(target);
}

void startThread(VMContext& c)
{
    const u16 id = c.readU16();
    if (!c.faulted()) c.startThread(id);
}

void endThread(VMContext& c)
{
    const u16 id = c.readU16();
    // When the id is the thread's own, the context moves to its section C and the commands after
    // this one are not run.
    if (!c.faulted()) c.endThread(id);
}

template <bool kRunning>
void jumpIfThread(VMContext& c)
{
    const u16 id = c.readU16();
    const u32 target = c.readU32();
    // Looks for the entry in the calling thread's own script. A thread that died earlier in this
    // frame counts as stopped.
    if (!c.faulted() && c.isThreadRunning(threadTestId(id)) == kRunning) c.jump(target);
}

// A row with a handler that does nothing lets the script pass, whereas an empty row would stop the
// thread.
void emptyCommand(VMContext&) {}

}  // namespace

void registerEmptyCommands(CommandTable& t)
{
    // These rows do not overlap those of registerFlowCommands(), so the two can be called in
    // either order.
    for (u16 op = kOpEmptyFirst; op <= kOpEmptyLast; ++op) t.rows[op] = emptyCommand;
    t.rows[kOpEmpty350] = emptyCommand;
    t.rows[kOpEmpty462] = emptyCommand;
}

bool counterRelationHolds(u32 relation, s32 counter, s32 value)
{
    // Counter is the left operand: relation 2 with counter 3 and value 5 holds.
    switch (relation) {
    case kRelGreater: return counter > value;
    case kRelGreaterEqual: return counter >= value;
    case kRelLess: return counter < value;
    case kRelLessEqual: return counter <= value;
    case kRelEqual: return counter == value;
    case kRelNotEqual: return counter != value;
    default: return false;
    }
}

void registerFlowCommands(CommandTable& t)
{
    // Writes this family's rows and leaves the others as they were. Each pair of flag or thread
    // commands shares one template, with true for the on or running form.
    t.rows[kOpEndSection] = endSection;
    t.rows[kOpEndSectionIfFlagOn] = endSectionIfFlag<true>;
    t.rows[kOpEndSectionIfFlagOff] = endSectionIfFlag<false>;
    t.rows[kOpWaitFrame] = waitFrame;
    t.rows[kOpWaitFlagOn] = waitFlag<true>;
    t.rows[kOpWaitFlagOff] = waitFlag<false>;
    t.rows[kOpJump] = jump;
    t.rows[kOpJumpIfFlagOn] = jumpIfFlag<true>;
    t.rows[kOpJumpIfFlagOff] = jumpIfFlag<false>;
    t.rows[kOpCall] = call;
    t.rows[kOpCallIfFlagOn] = callIfFlag<true>;
    t.rows[kOpCallIfFlagOff] = callIfFlag<false>;
    t.rows[kOpReturn] = ret;
    t.rows[kOpReturnIfFlagOn] = retIfFlag<true>;
    t.rows[kOpReturnIfFlagOff] = retIfFlag<false>;
    t.rows[kOpSetFlag] = setFlag;
    t.rows[kOpClearFlag] = clearFlag;
    t.rows[kOpToggleFlag] = toggleFlag;
    t.rows[kOpSetCounter] = setCounter;
    t.rows[kOpIncCounter] = incCounter;
    t.rows[kOpDecCounter] = decCounter;
    t.rows[kOpAddCounter] = addCounter;
    t.rows[kOpMulCounter] = mulCounter;
    t.rows[kOpDivCounter] = divCounter;
    t.rows[kOpCompareCounterJump] = compareCounterJump;
    t.rows[kOpStartThread] = startThread;
    t.rows[kOpEndThread] = endThread;
    t.rows[kOpJumpIfThreadRunning] = jumpIfThread<true>;
    t.rows[kOpJumpIfThreadStopped] = jumpIfThread<false>;
}

}  // namespace evt
