// The field's event-execution task: starts the map logic of the map's cast when it begins
// and runs the event scripts once a frame (profiler line 4).
#pragma once

#include "user/world/task/world_task.h"

namespace world {

class WTEventExec : public WorldTask {
public:
    static constexpr const char* kName = "event exec";
    WTEventExec() : WorldTask(kName) {}
    void wtUpdateTask() override;

private:
    u8 m_started = 0;
};

static_assert(sizeof(WTEventExec) <= kWorldTaskUnitSize);

// Creates the task unless it runs already.
void wtCreateEventExecTask();

}  // namespace world
