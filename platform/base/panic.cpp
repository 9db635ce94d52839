#include "platform/base/panic.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Defined only when the program is built for source-based coverage (clang's profile runtime).
extern "C" int __llvm_profile_write_file(void) __attribute__((weak));

namespace {
FatalDialogHook g_dialogHook = nullptr;

constexpr const char* kDialogTitle = "Assert Failed";
constexpr const char* kDialogText =
    "The program has encountered an undefined behavior, see the logs for more details";

// Prints the reason line on the console and shows it under the box's text, so a player
// without a console still learns what happened.
[[noreturn]] void finish(const char* reason)
{
    std::fprintf(stderr, "%s\n", reason);
    std::fflush(stdout);
    std::fflush(stderr);
    if (FatalDialogHook hook = g_dialogHook) {
        g_dialogHook = nullptr;  // a failure inside the dialog must not recurse
        char text[1400];
        std::snprintf(text, sizeof text, "%s\n\n%s", kDialogText, reason);
        hook(kDialogTitle, text);
    }
    // Leaving through _Exit skips the exit handlers, among them the one that writes a coverage
    // build's counters: write them here, so the code that led to a fatal stop counts as run.
    if (__llvm_profile_write_file) __llvm_profile_write_file();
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
    // The reason is one line: messages written with line breaks around their text (the
    // handheld's console style) would otherwise leave the line itself empty.
    std::size_t out = 0;
    for (std::size_t in = 0; message[in]; ++in) {
        const bool space = message[in] == '\n' || message[in] == '\r';
        if (space && (out == 0 || message[out - 1] == ' ')) continue;
        message[out++] = space ? ' ' : message[in];
    }
    while (out > 0 && message[out - 1] == ' ') --out;
    message[out] = '\0';
    char reason[1200];
    std::snprintf(reason, sizeof reason, "OS_PanicHalt: %s, line: %d: %s", file ? file : "?", line, message);
    finish(reason);
}

void OS_VeltraAssertFailed(const char* expr, const char* file, int line)
{
    char reason[1200];
    std::snprintf(reason, sizeof reason, "VELTRA_ASSERT(%s) failed at %s, line: %d", expr, file, line);
    finish(reason);
}
