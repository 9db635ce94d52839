// Messages of the file, archive and loader modules. They belong to the handheld's debug print
// channel, which prints nothing on this platform; a sink can be installed to see them
// (diagnostics, tests).
#pragma once

namespace ds {

using FileLogSink = void (*)(const char* text);

// Installs the sink (null: silent, the default).
void SetFileLogSink(FileLogSink sink);

void FileLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ds
