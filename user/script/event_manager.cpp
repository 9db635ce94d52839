/*
 * Connects a host to the script machine: it lends the machine its script list and thread storage,
 * checks the two script images and starts threads for the cast. A host fills the cast list, calls
 * setupScripts() and startMapLogic(), then update() each frame and endLocalScript() on leaving.
 * The image bytes must outlive their use, because the views only point at them.
 */
#include "user/script/event_manager.h"

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"
#include "user/state/flags/counter_manager.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/cast_list.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/main/event_manager";
}

EventManager::EventManager()
    : m_threads(&ScriptThreadManager::instance()), m_flags(&FlagManager::instance()),
      m_counters(&CounterManager::instance())
{
    for (s32& slot : m_effectSlots) slot = -1;
    // The machine keeps pointers into this object's arrays, which works because both are single
    // static objects.
    m_threads->initialize(ScriptThreadManager::kScriptCapacity, kThreadCount, m_scriptList, m_threadPointers,
                          m_threadRecords);
}

EventManager& EventManager::instance()
{
    static EventManager manager;
    return manager;
}

void EventManager::installCommandTable(const CommandTable* table) { instance().m_threads->setCommandTable(table); }

void EventManager::reset()
{
    EventManager& m = instance();
    m.m_global = nullptr;
    m.m_local = nullptr;
    m.m_threads->initialize(ScriptThreadManager::kScriptCapacity, kThreadCount, m.m_scriptList, m.m_threadPointers,
                            m.m_threadRecords);
    FlagManager::clearAll();
    for (u32 i = 0; i < CounterManager::kCounterCount; ++i) CounterManager::set(0u, i, 0);
}

void EventManager::setupScripts(const u8* global, u32 globalSize, const u8* local, u32 localSize)
{
    // The bound views are reused in place while the machine holds their addresses, so threads of
    // an earlier local script must have been ended with endLocalScript() before this call.
    paused = 0;
    messageWait = 0;
    eventRunning = 0;
    for (s32& slot : m_effectSlots) slot = -1;
    for (s32 i = 0; i < FlagManager::kFlagsPerBank; ++i) FlagManager::clear(kEventBank, i);
    m_global = global ? validateScriptImage(&m_globalView, global, globalSize) : nullptr;
    if (global && !m_global) OS_OutputDebugString("the global event script is not valid\n");
    m_threads->setGlobalScript(m_global);
    m_local = local ? validateScriptImage(&m_localView, local, localSize) : nullptr;
    if (local && !m_local) OS_OutputDebugString("the local event script is not valid\n");
    m_threads->addScript(m_local);
}

void EventManager::startMapLogic()
{
    const CastList& cast = CastList::instance();
    // Goes over the whole table, not count(): unused records have another kind and drop out at the
    // test below.
    for (u32 i = 0; i < CastList::kCapacity; ++i) {
        const CastRecord& r = cast.record(i);
        if (r.kind != CastRecord::kKindMapLogic) continue;
        // The cast id doubles as the entry id in the local script. Threads already running are
        // left alone, so a repeated call starts just the missing ones.
        if (m_local && m_threads->isThreadRunning(m_local->scriptId(), r.castId)) continue;
        OS_OutputDebugFormat("startMapLogic : %d \n", static_cast<s32>(r.castId));
        if (m_local) m_threads->startThread(m_local->scriptId(), r.castId);
    }
}

void EventManager::update()
{
    // While paused, frame waits do not count down either, since runAll() is what counts them.
    if (paused == 0) m_threads->runAll();
}

void EventManager::endLocalScript()
{
    if (m_local) {
        // The script must leave the machine's list before unbind(), which wipes the id it is
        // looked up by.
        m_threads->removeScript(m_local->scriptId());
        m_local = nullptr;
        m_localView.unbind();
    }
    m_threads->clearThreads();
}

s32 EventManager::getEffectSlot(s32 slot) const
{
    if (slot < 0 || slot >= static_cast<s32>(kEffectSlotCount)) ORV_PANIC(kSrc, "index over. (effect slot %d)", slot);
    return m_effectSlots[slot];
}

void EventManager::setEffectSlot(s32 slot, s32 handle)
{
    // Negative handles are refused because -1 marks a free slot.
    if (slot < 0 || slot >= static_cast<s32>(kEffectSlotCount) || handle < 0) {
        ORV_PANIC(kSrc, "index over. (effect slot %d, handle %d)", slot, handle);
    }
    m_effectSlots[slot] = handle;
}

void EventManager::freeEffectSlot(u32 slot)
{
    if (slot >= kEffectSlotCount) ORV_PANIC(kSrc, "index over. (effect slot %u)", slot);
    m_effectSlots[slot] = -1;
}

}  // namespace evt
