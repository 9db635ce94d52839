#include "system/dgs/console/dgs_exception.h"

#include "platform/base/panic.h"
#include "system/dgs/console/dgs_print.h"

namespace {

constexpr const char* kSrc = "dgs_utility";
DGSExceptionHandler g_handler = nullptr;

// The handheld's call-trace buffer size: no call trace on the PC.
u32 CallTraceBufferSize() { return 0; }

}  // namespace

void DSDebugExceptionSetup()
{
    const u32 calltrace_buffer_size = CallTraceBufferSize();
    if (!(TRACEBUFFER_SIZE >= calltrace_buffer_size))
        OS_PanicHalt(kSrc, __LINE__, "Failed break %s, %s, %d\n", "TRACEBUFFER_SIZE >= calltrace_buffer_size", kSrc,
                     __LINE__);
    g_handler = DGSExceptionScreen;  // the platform has no CPU exception hook to hand it to
}

void DGSExceptionScreen(void* /*context*/)
{
    // Never called on the PC: no CPU exception reaches the game.
    DGSPrintGrid top, bottom;
    DGSPrintInitialize(&top, 0, 0);
    DGSPrintInitialize(&bottom, 1, 0);
    DGSPrintf(&top, 0, 0, 1, "EXCEPTION");
    DGSPrintFlush(&top);
    DGSPrintFlush(&bottom);
}

DGSExceptionHandler DGSGetExceptionHandler() { return g_handler; }
