// The sound library's diagnostics: one line each on the debugger output. Warnings carry the
// "[warn]" prefix directly before the message; progress lines are the message alone.
#pragma once

namespace KOVA {

// "[warn]" + message + line end. The line is built in a 128-byte buffer; longer messages are cut.
void Warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The message alone + line end (progress lines and the few unprefixed notices).
void Print(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Where the lines go. Null (the default) sends them to the debugger output. Tests install a
// sink to read the lines back; the sink may be called from any thread that logs.
using LogSink = void (*)(const char* line);
void SetLogSink(LogSink sink);

}  // namespace KOVA
