#include "user/world/task/event_exec_task.h"

#include "platform/base/panic.h"
#include "user/script/event_manager.h"
#include "user/world/misc/event_windows.h"
#include "user/world/state/wsc_nodes.h"

namespace world {
namespace {
constexpr u16 kProfileLine = 4;
}

void WTEventExec::wtUpdateTask()
{
    evt::EventManager& manager = evt::EventManager::instance();
    if (m_started == 0) {
        m_started = 1;
        manager.startMapLogic();
    }
    wtProfileStart(kProfileLine);
    // The event's windows take their input before the scripts read their state.
    if (WorldStateContext* root = wscGetRoot()) {
        if (auto* event = static_cast<WSCEvent*>(root->wscFindNode("event")))
            wscUpdateEventWindows(*event, manager.eventRunning != 0);
    }
    manager.update();
    wtProfileStop(kProfileLine);
}

void wtCreateEventExecTask()
{
    if (WorldTask::wtFindTask(WTEventExec::kName) != nullptr) return;
    WorldTask* task = new WTEventExec;
    ORV_ASSERT_PTR("user/world/task/event_exec_task", task);
}

}  // namespace world
