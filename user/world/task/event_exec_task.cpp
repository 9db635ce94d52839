#include "user/world/task/event_exec_task.h"

#include "platform/base/panic.h"
#include "user/script/event_manager.h"
#include "user/world/object/character_object.h"
#include "user/world/object/vehicle_object.h"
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
    WSCEvent* event = nullptr;
    if (WorldStateContext* root = wscGetRoot()) event = static_cast<WSCEvent*>(root->wscFindNode("event"));
    if (event) wscUpdateFieldWindows(*event);
    if (manager.eventRunning != 0) {
        // Walking's map-object task is gone while an event runs: the people, the player, the
        // structures, the bound objects and the vehicles move, turn and fade here instead.
        object::updateMapObjectsOfType(object::NPCObject::classTypeId(), false);
        object::updateMapObjectsOfType(object::PCObject::classTypeId(), false);
        object::updateMapObjectsOfType(object::StructureObject::classTypeId(), false);
        object::updateMapObjectsOfType(object::BindObject::classTypeId(), false);
        object::updateMapObjectsOfType(object::VehicleObject::classTypeId(), true);
        // The event's windows take their input before the scripts read their state.
        if (event) wscUpdateTalkWindows(*event);
    } else if (event) {
        wscFinishClosingTalkWindows(*event);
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
