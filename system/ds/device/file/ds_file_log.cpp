/*
 * Formats a printf-style message and hands it to one process-wide sink, cut to 511 characters;
 * without a sink nothing is formatted.
 */
#include "system/ds/device/file/ds_file_log.h"

#include <cstdarg>
#include <cstdio>

namespace ds {

namespace {
FileLogSink g_sink = nullptr;
}

void SetFileLogSink(FileLogSink sink) { g_sink = sink; }

void FileLog(const char* fmt, ...)
{
    if (!g_sink) return;
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    g_sink(text);
}

}  // namespace ds
