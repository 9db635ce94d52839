#include "platform/nitro/os/thread.h"

void OS_SetupThread(OSThread* thread, OSThreadEntry entry, void* argument)
{
    thread->entry = entry;
    thread->argument = argument;
}

std::intptr_t OS_RunThread(OSThread* thread)
{
    // The body runs to completion before the call returns; callers rely on that.
    return thread->entry ? thread->entry(thread->argument) : 0;
}
