// The staging managers' console lines: debug-log lines and printed notices both go to
// standard output, so tests can read what a manager reported.
#pragma once

#include <cstdio>

namespace egs {

template <typename... Args>
inline void Log(const char* fmt, Args... args)
{
    if constexpr (sizeof...(Args) == 0) {
        std::fputs(fmt, stdout);
    } else {
        std::printf(fmt, args...);
    }
}

// The compressed form of a data file is marked by its ".lz" ending.
bool IsCompressedName(const char* name);

// Copies src into dst[cap] when it fits; false (dst left empty) when it does not.
bool CopyName(char* dst, std::size_t cap, const char* src);

}  // namespace egs
