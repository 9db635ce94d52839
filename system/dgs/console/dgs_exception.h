// The handheld's exception screen set-up. The PC reports a call-trace buffer of 0 bytes and
// has no CPU exception hook, so the screen is registered but never shown.
#pragma once

#include "platform/base/types.h"

inline constexpr u32 TRACEBUFFER_SIZE = 4096;

// Start-up: checks the call-trace buffer size (fatal above 4,096) and registers
// DGSExceptionScreen as the CPU exception handler.
void DSDebugExceptionSetup();
// Would show "EXCEPTION" and the CPU's registers on two text grids.
void DGSExceptionScreen(void* context);

// The registered handler (null before the set-up), for tests.
using DGSExceptionHandler = void (*)(void* context);
DGSExceptionHandler DGSGetExceptionHandler();
