// Interrupt handlers: only the vertical blank (mask 1) exists on this platform; the frame
// calls its handler after each game step.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 kIrqMaskVBlank = 1;

using OSIrqHandler = void (*)();

// Keeps the handler for mask 1; other masks are ignored.
void OS_SetInterruptHandler(u32 mask, OSIrqHandler handler);
// The vertical-blank handler for mask 1, null for any other mask.
OSIrqHandler OS_GetInterruptHandler(u32 mask);
