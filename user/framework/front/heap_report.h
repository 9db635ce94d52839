// The console report the front-end parts print around their lifetime: the free heap sizes
// at the start and a note when a part leaves a heap with a different free size.
#pragma once

#include "platform/base/types.h"

namespace part {

// "-   Free App  SIZE", "-   Free Sys  SIZE" and the entry counter line (the counter and
// the application heap's free size).
void PrintHeapSizes(u32 entries, u32 appFree, u32 sysFree);
// The size lines of both heaps, each with its "is Different!!" note when before and after
// differ. Answers a mask: bit 0 the application heap changed, bit 1 the system heap.
u32 PrintHeapChange(u32 appBefore, u32 appAfter, u32 sysBefore, u32 sysAfter);

}  // namespace part
