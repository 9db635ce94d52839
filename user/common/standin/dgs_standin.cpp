// STAND-IN: see dgs_standin.h.
#include "user/common/standin/dgs_standin.h"

#include "user/common/standin/standin_trace.h"

void DGSMessageInitialize() { standinTrace("DGSMessageInitialize"); }
void DGSColorPlaneUpdateAll() { standinTrace("DGSColorPlaneUpdateAll"); }
void DGSFadeUpdate() { standinTrace("DGSFadeUpdate"); }
void DGSFadeOut(bool main, bool sub, bool white)
{
    // Flags are logged as 0 or 1, so a fade with main alone set reads "DGSFadeOut 1 0 0"; a search
    // of the log needs that exact text.
    standinTrace("DGSFadeOut %d %d %d", main ? 1 : 0, sub ? 1 : 0, white ? 1 : 0);
}
void DSDebugExceptionSetup() { standinTrace("DSDebugExceptionSetup"); }
