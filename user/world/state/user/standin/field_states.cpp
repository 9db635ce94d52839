// STAND-INS: see field_states.h.
#include "user/world/state/user/standin/field_states.h"

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "user/common/standin/standin_trace.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/standin/field_states";
}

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
    if (context->scheduler) context->scheduler->wssAddSchedule("world move");
    wsSetFinished();
    return 0;
}

}  // namespace world
