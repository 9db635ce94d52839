// Fatal checks. Every violated assumption of the engine and the game ends here: a console
// line with the source, line and message, an optional message box, and exit code 1.
#pragma once

// Stops the program in an orderly way; never returns. The message is a printf format.
[[noreturn]] void OS_PanicHalt(const char* file, int line, const char* fmt, ...)
    __attribute__((format(printf, 3, 4)));

// The platform frame's own assertion: prints "VELTRA_ASSERT(expr) failed at file, line: n".
[[noreturn]] void OS_VeltraAssertFailed(const char* expr, const char* file, int line);

// Hook that shows the "Assert Failed" message box; its text is the fixed sentence, a blank
// line and the console's reason line. The window layer installs one once a display exists;
// without a hook only the console line is written. Passing null removes it.
using FatalDialogHook = void (*)(const char* title, const char* text);
void OS_SetFatalDialogHook(FatalDialogHook hook);

#define VELTRA_ASSERT(expr) \
    ((expr) ? (void)0 : OS_VeltraAssertFailed(#expr, "ORV_Win32", __LINE__))

// Checks with the standard messages. `src` is the module's source name as reported.
#define ORV_PANIC(src, ...) OS_PanicHalt((src), __LINE__, __VA_ARGS__)
#define ORV_ASSERT(src, expr) \
    ((expr) ? (void)0 : OS_PanicHalt((src), __LINE__, "Failed assertion %s", #expr))
#define ORV_ASSERT_PTR(src, ptr) \
    ((ptr) != nullptr ? (void)0 : OS_PanicHalt((src), __LINE__, "Pointer must not be NULL(%s)", #ptr))
#define ORV_ASSERT_INDEX(src, expr) \
    ((expr) ? (void)0 : OS_PanicHalt((src), __LINE__, "index over."))
#define ORV_ASSERT_VECTOR(src, expr) \
    ((expr) ? (void)0 : OS_PanicHalt((src), __LINE__, "vector size over."))
