/*
 * Runs one world state at a time from a queue of registered states. States are registered under a
 * name, queued by that name and advanced by wssUpdate, which calls wsInitialize, then wsProcess on
 * later frames, then wsFinalize once the state has finished. The successor is initialized in the
 * same frame but first processed in the next. Since wssRegisterCommonStates begins by clearing
 * everything, the context and the host's own states must be set after it.
 */
#include "user/world/state/world_state_scheduler.h"

#include <cstring>

#include "platform/base/panic.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/world_state_scheduler";

WorldState* g_common[kCommonStateCount] = {};
}  // namespace

void wsSetCommonStates(WorldState* const states[kCommonStateCount])
{
    for (u32 i = 0; i < kCommonStateCount; ++i) g_common[i] = states[i];
}

WorldState* wsCommonState(u32 index) { return index < kCommonStateCount ? g_common[index] : nullptr; }

bool WorldStateScheduler::wssRegisterState(const char* name, WorldState* state)
{
    ORV_ASSERT_PTR(kSrc, name);
    ORV_ASSERT_PTR(kSrc, state);
    if (wssFindState(name)) ORV_PANIC(kSrc, "WorldStateScheduler::wssRegisterState() : String already used.\n");
    // The name lives in the state itself, so registering one object under a second name would
    // replace the first.
    state->wsSetString(name);
    m_registry.push_back(state);
    return true;
}

void WorldStateScheduler::wssRegisterCommonStates()
{
    wssClear();
    for (u32 i = 0; i < kCommonStateCount; ++i) {
        if (!g_common[i]) ORV_PANIC(kSrc, "Pointer must not be NULL (common state)");
        wssRegisterState(kCommonStateNames[i], g_common[i]);
    }
}

void WorldStateScheduler::wssClear()
{
    m_registry.clear();
    m_schedule.clear();
    m_current = nullptr;
    m_context = nullptr;
}

bool WorldStateScheduler::wssAddSchedule(const char* name)
{
    if (!name) ORV_PANIC(kSrc, "String is NULL!!");
    WorldState* state = wssFindState(name);
    if (!state) return false;  // "[ %s ] not found!!" goes to the silent debug print
    m_schedule.push_back(state);
    // A running state that queues itself again must do so before wsSetFinished, because this
    // clears the same flag and would cancel the finish.
    state->wsClearFlags();
    return true;
}

bool WorldStateScheduler::wssRemoveSchedule(const char* name)
{
    if (!name) ORV_PANIC(kSrc, "String is NULL!!");
    for (u32 i = 0; i < m_schedule.size(); ++i) {
        if (std::strcmp(m_schedule[i]->wsGetString(), name) == 0) {
            m_schedule.erase(i);
            return true;
        }
    }
    return false;
}

WorldState* WorldStateScheduler::wssFindState(const char* name) const
{
    if (!name) return nullptr;
    for (WorldState* state : m_registry)
        if (std::strcmp(state->wsGetString(), name) == 0) return state;
    return nullptr;
}

// Entry 0 leaves the schedule only after its wsInitialize, so states it schedules from
// there queue up behind it.
void WorldStateScheduler::startNext()
{
    m_current = m_schedule[0];
    m_current->wsInitialize(m_context);
}

u32 WorldStateScheduler::wssUpdate()
{
    if (!m_context) ORV_PANIC(kSrc, "WorldStateScheduler::wssUpdate() : invalid context.\n");
    if (m_registry.empty()) ORV_PANIC(kSrc, "WorldStateScheduler::wssUpdate() : state registry is empty.\n");
    u32 result = 0;
    if (!m_current) {
        if (m_schedule.empty()) return kEndPart;
        startNext();
        m_schedule.erase(0);
        return 0;
    }
    if (!m_current->wsIsFinished()) {
        result = m_current->wsProcess(m_context);
        // Ending the part returns before the finish check, so the current state's wsFinalize is
        // not called from here.
        if (result == kEndPart) return result;
    }
    if (m_current->wsIsFinished()) {
        // Runs before the empty check, so a state may still queue its successor from wsFinalize;
        // with none queued the switch is fatal.
        m_current->wsFinalize(m_context);
        if (m_schedule.empty()) ORV_PANIC(kSrc, "schedule empty.");
        startNext();
        m_current->wsClearFlags();  // a finish asked for inside wsInitialize is dropped
        m_schedule.erase(0);
    }
    return result;
}

}  // namespace world
