// The scheduler of named world states: a registry of states under unique names and a queue
// of states to run next. wssUpdate, once a frame, starts, runs, stops and switches them.
// States are owned by the host part; the scheduler only points at them.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/fixed_vector.h"
#include "user/world/state/world_state.h"

namespace world {

class WorldStateScheduler {
public:
    static constexpr u32 kCapacity = 64;
    // wssUpdate's answer that ends the host part.
    static constexpr u32 kEndPart = 1;

    WorldStateScheduler() = default;
    virtual ~WorldStateScheduler() = default;

    // A name already registered, a name of 32 characters or more and a full registry are
    // fatal. Returns true.
    bool wssRegisterState(const char* name, WorldState* state);
    // Empties everything and registers the four common states; the context is null after.
    // The common states must have been handed over (wsSetCommonStates).
    void wssRegisterCommonStates();
    // Empties registry and schedule; current and context null. The states are not told.
    void wssClear();
    void wssSetContext(WorldStateContext* context) { m_context = context; }
    // Appends the registered state of that exact name and clears its finished flag; false
    // when the name is not registered. A null name is fatal.
    bool wssAddSchedule(const char* name);
    // Removes the first schedule entry with that name; false when none.
    bool wssRemoveSchedule(const char* name);
    WorldState* wssFindState(const char* name) const;
    WorldState* wssGetCurrentState() const { return m_current; }
    // One frame: 1 when the host part must end, else 0 or the running state's result.
    u32 wssUpdate();

    u32 registeredCount() const { return m_registry.size(); }
    u32 scheduledCount() const { return m_schedule.size(); }
    WorldState* scheduledAt(u32 i) const { return i < m_schedule.size() ? m_schedule[i] : nullptr; }

private:
    void startNext();

    FixedVector<WorldState*, kCapacity> m_registry;
    FixedVector<WorldState*, kCapacity> m_schedule;
    WorldState* m_current = nullptr;
    WorldStateContext* m_context = nullptr;
};

// The four common states every scheduler registers first: static objects shared by every
// scheduler, handed over once by the states' own library (the scheduler sits below it).
inline constexpr u32 kCommonStateCount = 4;
inline constexpr const char* kCommonStateNames[kCommonStateCount] = {
    "common fadein process", "common fadeout process", "common wait process", "common_terminate"};
void wsSetCommonStates(WorldState* const states[kCommonStateCount]);
// Registering them before they were handed over is fatal.
WorldState* wsCommonState(u32 index);

}  // namespace world
