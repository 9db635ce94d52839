// STAND-IN: see msg_setup.h.
#include "user/egs/standin/msg_setup.h"

#include "user/common/standin/standin_trace.h"

// Leaves the name of each set-up step in the trace, so the order in which a caller runs them can
// be read back; the two per-frame calls stay silent, and the localizer is a single function-local
// static.
void msgSetupClear() { standinTrace("msgSetupClear"); }
void msgLoadFonts() { standinTrace("msgLoadFonts"); }
void msgLoadCommonMessages() { standinTrace("msgLoadCommonMessages"); }
void msgRegisterTagHandlers() { standinTrace("msgRegisterTagHandlers"); }
void msgCreateCanvases() { standinTrace("msgCreateCanvases"); }
void msgReleaseCanvases() { standinTrace("msgReleaseCanvases"); }
void msgTickAllWindows() {}
void msgUpdateAllWindows() {}

namespace egs {
EGSLocalizerImplJP& EGSLocalizerImplJP::instance()
{
    static EGSLocalizerImplJP localizer;
    return localizer;
}
void EGSLocalizerImplJP::printInfo() { standinTrace("EGSLocalizerImplJP::printInfo"); }
}  // namespace egs
