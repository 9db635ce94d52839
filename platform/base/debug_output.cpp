#include "platform/base/debug_output.h"

#include <cstdarg>
#include <cstdio>

void OS_OutputDebugString(const char* text)
{
    if (text) std::fputs(text, stderr);
}

void OS_OutputDebugFormat(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vfprintf(stderr, fmt, args);
    va_end(args);
}
