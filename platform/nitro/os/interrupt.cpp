/*
 * Keeps a single vertical-blank handler in a file-local slot; setting null for that mask clears
 * it.
 */
#include "platform/nitro/os/interrupt.h"

namespace {
OSIrqHandler g_vblankHandler = nullptr;
}

void OS_SetInterruptHandler(u32 mask, OSIrqHandler handler)
{
    if (mask == kIrqMaskVBlank) g_vblankHandler = handler;
}

OSIrqHandler OS_GetInterruptHandler(u32 mask)
{
    return mask == kIrqMaskVBlank ? g_vblankHandler : nullptr;
}
