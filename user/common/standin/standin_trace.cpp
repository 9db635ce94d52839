// STAND-IN support: see standin_trace.h.
#include "user/common/standin/standin_trace.h"

#include <cstdarg>
#include <cstdio>

namespace {
std::vector<std::string>& log()
{
    // Built on the first call, so a trace made during another file's static initialisation still
    // finds the log ready.
    static std::vector<std::string> entries;
    return entries;
}
}  // namespace

void standinTrace(const char* fmt, ...)
{
    char line[256];
    va_list args;
    va_start(args, fmt);
    // Entries are cut to 255 characters.
    std::vsnprintf(line, sizeof(line), fmt, args);
    va_end(args);
    // The running program logs every frame: keep the newest entries only.
    constexpr std::size_t kMaxEntries = 8192;
    // At 8192 entries the oldest 4096 go at once, which moves indexes found earlier down by 4096.
    if (log().size() >= kMaxEntries) log().erase(log().begin(), log().begin() + kMaxEntries / 2);
    log().emplace_back(line);
}

const std::vector<std::string>& standinTraceLog() { return log(); }
void standinTraceClear() { log().clear(); }

int standinTraceFind(const std::string& text, int from)
{
    // A negative from starts at 0.
    for (std::size_t i = from < 0 ? 0 : static_cast<std::size_t>(from); i < log().size(); ++i) {
        if (log()[i] == text) return static_cast<int>(i);
    }
    return -1;
}
