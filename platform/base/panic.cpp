#include "platform/base/panic.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
FatalDialogHook g_dialogHook = nullptr;

constexpr const char* kDialogTitle = "Assert Failed";
constexpr const char* kDialogText =
    "The program has encountered an undefined behavior, see the logs for more details";

[[noreturn]] void finish()
{
    std::fflush(stdout);
    std::fflush(stderr);
    if (FatalDialogHook hook = g_dialogHook) {
        g_dialogHook = nullptr;  // a failure inside the dialog must not recurse
        hook(kDialogTitle, kDialogText);
    }
    std::_Exit(1);
}
}  // namespace

void OS_SetFatalDialogHook(FatalDialogHook hook) { g_dialogHook = hook; }

void OS_PanicHalt(const char* file, int line, const char* fmt, ...)
{
    char message[1024];
    va_list args;
    va_start(args, fmt);
    if (fmt)
        std::vsnprintf(message, sizeof message, fmt, args);
    else
        message[0] = 0;
    va_end(args);
    std::fprintf(stderr, "OS_PanicHalt: %s, line: %d: %s\n", file ? file : "?", line, message);
    finish();
}

void OS_VeltraAssertFailed(const char* expr, const char* file, int line)
{
    std::fprintf(stderr, "VELTRA_ASSERT(%s) failed at %s, line: %d\n", expr, file, line);
    finish();
}
