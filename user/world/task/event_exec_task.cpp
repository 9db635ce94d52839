#include "user/world/task/event_exec_task.h"

#include "platform/base/panic.h"
#include "user/event/main/event_manager.h"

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
