/*
 * Formats the free sizes of two heaps as debug output lines. PrintHeapSizes prints only what it is
 * given, while PrintHeapChange also compares each heap's two sizes and returns the outcome as a
 * mask.
 */
#include "user/framework/front/heap_report.h"

#include "platform/base/debug_output.h"

namespace part {

void PrintHeapSizes(u32 entries, u32 appFree, u32 sysFree)
{
    OS_OutputDebugFormat("-   Free App  SIZE : %u\n", appFree);
    OS_OutputDebugFormat("-   Free Sys  SIZE : %u\n", sysFree);
    OS_OutputDebugFormat("-   %u 回目 : %u\n", entries, appFree);
}

u32 PrintHeapChange(u32 appBefore, u32 appAfter, u32 sysBefore, u32 sysAfter)
{
    // A heap that grew counts as changed too. Application sizes 1000 and 900 with equal system
    // sizes give 1; both pairs differing give 3.
    u32 changed = 0;
    if (appBefore != appAfter) {
        OS_OutputDebugFormat(" App Free Size is Different!! \n");
        changed |= 1;
    }
    OS_OutputDebugFormat("-   App Aftr Free SIZE : %u\n", appAfter);
    OS_OutputDebugFormat("-   App Prev Free SIZE : %u\n", appBefore);
    if (sysBefore != sysAfter) {
        OS_OutputDebugFormat(" Sys Free Size is Different!! \n");
        changed |= 2;
    }
    OS_OutputDebugFormat("-   Sys Aftr Free SIZE : %u\n", sysAfter);
    OS_OutputDebugFormat("-   Sys Prev Free SIZE : %u\n", sysBefore);
    return changed;
}

}  // namespace part
