/*
 * Switches the force-save flag, steps the monitors' colour and starts or ends three monitor tasks.
 * The page keeps a pointer to each task, but the tasks can end elsewhere, so monitor() checks a
 * pointer against the live task list before it is used. Toggling, drawing and stopping all go
 * through that check.
 */
#include <cstring>

#include "platform/base/panic.h"
#include "system/debug/dg_menu_system.h"
#include "system/dgs/console/dgs_print.h"
#include "user/world/debug/field/field_pages.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/monitor_tasks.h"

namespace world {
namespace {

constexpr const char* kSrc = "user/world/debug/field/misc_page";
constexpr s32 kLineForceSave = 0, kLineColour = 1, kFirstMonitorLine = 2;

// The caller passes its own __LINE__, so a halt reports the calling place.
WSCDebug* debugNode(s32 line)
{
    WorldStateContext* context = wdmContext();
    WSCDebug* node = context ? static_cast<WSCDebug*>(context->wscFindNode("debug")) : nullptr;
    if (!node) OS_PanicHalt(kSrc, line, "Pointer must not be NULL (wsc_debug)");
    return node;
}

// A monitor in the world-task pool; null when the pool has no free unit (the monitor stays
// off instead of stopping the game).
template <typename Monitor, typename... Args>
WorldTask* makeMonitor(Args... args)
{
    static_assert(sizeof(Monitor) <= kWorldTaskUnitSize, "a monitor must fit one world-task unit");
    if (wtPool().freeCount() == 0) return nullptr;
    return new Monitor(args...);
}

}  // namespace

constexpr const char* kMonitorNames[WDMMisc::kMonitorCount] = {"mo_pos_mon", "heap_mon", "vattr_mon"};

WDMMisc::~WDMMisc() { stopMonitors(); }

WorldTask* WDMMisc::monitor(u32 which)
{
    if (which >= kMonitorCount || !monitors_[which]) return nullptr;
    for (WorldTask* t = WorldTask::dgsllHead(); t; t = t->dgsllGetNext()) {
        // The stored pointer is only compared, never followed, because its task may be gone. The
        // name test catches a freed unit that now holds a different task at the same address.
        if (t == monitors_[which] && std::strcmp(t->wtGetName(), kMonitorNames[which]) == 0) return t;
    }
    monitors_[which] = nullptr;
    return nullptr;
}

void WDMMisc::stopMonitors()
{
    for (u32 i = 0; i < kMonitorCount; ++i) {
        // monitor() returns null for a task that has already ended, so nothing is deleted twice.
        if (WorldTask* task = monitor(i)) WorldTask::wtDeleteTask(task);
        monitors_[i] = nullptr;
    }
}

void WDMMisc::toggle(u32 which)
{
    WorldTask*& task = monitors_[which];
    // The check also empties a stale slot, so a monitor the field has ended is started anew by one
    // press. The reference writes the new task, or null when the pool is full, into the slot.
    if (monitor(which)) {
        WorldTask::wtDeleteTask(task);
        task = nullptr;
        return;
    }
    WorldStateContext* context = wdmContext();
    switch (which) {
    case kPosition: task = makeMonitor<WTMapObjectPositionMonitor2>(context); break;
    case kHeap: task = makeMonitor<WTHeapMonitor>(); break;
    default:
        // Without a context the monitor is still created, with a null vehicle node.
        task = makeMonitor<WTVehicleAttrMonitor>(
            context ? static_cast<WSCVehicle*>(context->wscFindNode("vehicle")) : nullptr);
        break;
    }
}

void WDMMisc::input(s32 line, debug::IDGPad* pad)
{
    using debug::IDGPad;
    WSCDebug* node = debugNode(__LINE__);
    if (line == kLineForceSave) {
        if (pad->isRight(IDGPad::kRepeat) || pad->isLeft(IDGPad::kRepeat)) node->forceEnableSave ^= 1;
        return;
    }
    if (!pad->isDecide(IDGPad::kTrigger)) return;
    if (line == kLineColour) wtmNextColor();
    else if (line >= kFirstMonitorLine && line < kFirstMonitorLine + static_cast<s32>(kMonitorCount)) {
        toggle(static_cast<u32>(line - kFirstMonitorLine));
    }
}

void WDMMisc::draw(debug::DGMenuSystem& menu)
{
    (void)menu;
    const WSCDebug* node = debugNode(__LINE__);
    debug::DGMenuSystem::printLine(0, 0, "FORCE ENABLE SAVE [ %s ]", node->forceEnableSave ? "ENABLE" : "DISABLE");
    debug::DGMenuSystem::printLine(1, 0, "DISPLAY COLOR     [ %s ]", DGSColorName(wtmGetColor()));
    // Drawing also runs the check, so the mark disappears once a monitor's task has ended.
    debug::DGMenuSystem::printLine(2, 0, "DISPLAY POS PL    [ %c ]", monitor(kPosition) ? '*' : ' ');
    debug::DGMenuSystem::printLine(3, 0, "DISPLAY MEM APP   [ %c ]", monitor(kHeap) ? '*' : ' ');
    debug::DGMenuSystem::printLine(4, 0, "DISPLAY VATTR     [ %c ]", monitor(kVehicleAttr) ? '*' : ' ');
}

}  // namespace world
