// STAND-IN: see ds_system.h.
#include "system/ds/device/standin/ds_system.h"

#include "platform/nitro/os/interrupt.h"

namespace ds {
namespace {
u32 g_vblankCount = 0;
}

CSystem& CSystem::instance()
{
    static CSystem system;
    return system;
}

void CSystem::initialize() { OS_SetInterruptHandler(kIrqMaskVBlank, onVBlankIrq); }

void onVBlankIrq() { ++g_vblankCount; }
u32 standinVBlankCount() { return g_vblankCount; }

CClock& CClock::instance()
{
    static CClock clock;
    return clock;
}

void standinResetDevice()
{
    // Assigning over the singletons keeps references from instance() valid while the frame rate
    // returns to 60 and the clock to state 2. The handler registration with the platform is not
    // undone.
    CSystem::instance() = CSystem();
    CClock::instance() = CClock();
    g_vblankCount = 0;
}

}  // namespace ds
