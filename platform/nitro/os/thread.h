// The handheld's threads, emulated: a thread's body runs at once on the calling thread.
#pragma once

#include <cstdint>

#include "platform/base/types.h"

using OSThreadEntry = std::intptr_t (*)(void* argument);

// Only the entry and its argument are used on this platform.
struct OSThread {
    OSThreadEntry entry = nullptr;
    void* argument = nullptr;
};

// Stores entry and argument; no thread is created.
void OS_SetupThread(OSThread* thread, OSThreadEntry entry, void* argument);
// Runs entry(argument) on the calling thread and returns its result; 0 without an entry.
std::intptr_t OS_RunThread(OSThread* thread);
