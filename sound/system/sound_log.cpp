/*
 * Formats each message into a stack buffer and sends the result through one exit, which picks the
 * installed sink or the debugger output. The sink pointer is the only shared state; it is atomic,
 * so it can be swapped while other threads log.
 */
#include "sound/system/sound_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/base/debug_output.h"

namespace KOVA {
namespace {

std::atomic<LogSink> g_sink{nullptr};

void Emit(const char* line)
{
    // Loaded once, so the test and the call see the same pointer even if SetLogSink runs in
    // between.
    LogSink sink = g_sink.load(std::memory_order_acquire);
    if (sink) {
        sink(line);
        return;
    }
    OS_OutputDebugString(line);
    // Only this path adds the line end; a sink receives the bare line.
    OS_OutputDebugString("\n");
}

}  // namespace

void Warn(const char* fmt, ...)
{
    // "[warn]" takes 6 of the 128 bytes; the message keeps the other 122 with its terminator.
    char line[128];
    std::memcpy(line, "[warn]", 6);
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line + 6, sizeof line - 6, fmt, ap);
    va_end(ap);
    Emit(line);
}

void Print(const char* fmt, ...)
{
    char line[128];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(line, sizeof line, fmt, ap);
    va_end(ap);
    Emit(line);
}

void SetLogSink(LogSink sink) { g_sink.store(sink, std::memory_order_release); }

}  // namespace KOVA
