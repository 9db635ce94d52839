// STAND-IN: see dgs_standin.h.
#include "user/common/standin/dgs_standin.h"

#include "user/common/standin/standin_trace.h"

void DGSMessageInitialize() { standinTrace("DGSMessageInitialize"); }
void DGSColorPlaneUpdateAll() { standinTrace("DGSColorPlaneUpdateAll"); }
void DGSFadeUpdate() { standinTrace("DGSFadeUpdate"); }
void DSDebugExceptionSetup() { standinTrace("DSDebugExceptionSetup"); }
