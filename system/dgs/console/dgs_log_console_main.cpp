// The console's endless view loop on the frame's pad word.
#include "platform/nitro/os/pad.h"
#include "platform/os/clock.h"
#include "system/dgs/console/dgs_log_console.h"

void DGSLogConsoleMain()
{
    dgs::LogConsole& console = dgs::LogConsoleInstance();
    console.show();
    for (;;) {
        os::SleepMs(16);  // about one frame
        console.frame(ReadPadKeys());
    }
}
