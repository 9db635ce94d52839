// A world state: one named mode of the field (walking, a menu, an encounter's opening...).
// The scheduler starts it (wsInitialize), runs it once a frame (wsProcess) and stops it
// (wsFinalize) once it is finished; states are created by their host part.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace world {

class WorldStateContext;

class WorldState {
public:
    static constexpr u32 kNameBytes = 32;  // at most 31 characters and the terminator

    WorldState();
    virtual ~WorldState();
    WorldState(const WorldState&) = delete;
    WorldState& operator=(const WorldState&) = delete;

    virtual void wsInitialize(WorldStateContext* context) {}
    virtual void wsFinalize(WorldStateContext* context) {}
    // 1 asks the host part to end; anything else keeps the field running.
    virtual u32 wsProcess(WorldStateContext* context) { return 1; }

    // A name of 32 characters or more is fatal.
    void wsSetString(const char* name);
    const char* wsGetString() const { return m_name; }
    void wsSetFinished(u32 ignored = 0) { m_finished = 1; }
    void wsClearFlags() { m_finished = 0; }
    bool wsIsFinished() const { return m_finished != 0; }

    // States the host part creates come from the global allocation.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);

private:
    u8 m_finished = 0;
    char m_name[kNameBytes] = {};
};

}  // namespace world
