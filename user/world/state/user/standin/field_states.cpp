// STAND-INS: see field_states.h.
#include "user/world/state/user/standin/field_states.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "platform/port/alloc.h"
#include "user/common/standin/standin_trace.h"
#include "user/event/main/cast_list.h"
#include "user/event/main/event_manager.h"
#include "user/event/main/script_files.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/event_exec_task.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/standin/field_states";

void replaceBlock(void*& block, u32& size, const char* archive, const char* name)
{
    OS_Free(block);
    block = evt::evtLoadArchiveEntry(archive, name, &size);
}

// The map's event scripts and cast list, handed to the event manager; the event-execution
// task starts the map logic in its first frame.
void loadMapEvents(WorldStateContext* context)
{
    auto* event = static_cast<WSCEvent*>(context->wscFindNode("event"));
    if (event == nullptr) return;
    evt::EventManager& manager = evt::EventManager::instance();
    manager.endLocalScript();
    char name[WorldStateContext::kMapNameBytes + 16];
    replaceBlock(event->globalScript, event->globalScriptSize, evt::kScriptArchive, evt::kGlobalScriptName);
    std::snprintf(name, sizeof name, "%s.script.lz", context->mapName);
    replaceBlock(event->mapScript, event->mapScriptSize, evt::kScriptArchive, name);
    std::snprintf(name, sizeof name, "%s.hich.lz", context->mapName);
    replaceBlock(event->castList, event->castListSize, evt::kCastArchive, name);
    evt::CastList& cast = evt::CastList::instance();
    cast.reset();
    if (!cast.load(static_cast<const u8*>(event->castList), event->castListSize)) cast.reset();
    manager.setupScripts(static_cast<const u8*>(event->globalScript), event->globalScriptSize,
                         static_cast<const u8*>(event->mapScript), event->mapScriptSize);
    manager.eventRunning = 0;
    wtCreateEventExecTask();
}
}  // namespace

// The map's parameters are the one part of the map set-up done here.
u32 WSPrepare::wsProcess(WorldStateContext* context)
{
    standinTrace("world prepare %s", context->mapName);
    MapParameter& parameters = MapParameter::instance();
    parameters.mpRelease();
    ds::fs::CMassFile mass;
    mass.open(kMapParameterArchive);
    if (!mass.isOpen()) ORV_PANIC(kSrc, "Failed assertion mass.isOpen()");
    parameters.mpLoad(context->mapName, &mass);
    mass.close();
    loadMapEvents(context);
    if (context->scheduler) context->scheduler->wssAddSchedule("world move");
    wsSetFinished();
    return 0;
}

}  // namespace world
