/*
 * Name helpers: a case-sensitive ".lz" suffix test and a bounded copy.
 */
#include "user/egs/egs_log.h"

#include <cstring>

namespace egs {

bool IsCompressedName(const char* name)
{
    const std::size_t n = std::strlen(name);
    return n >= 3 && std::strcmp(name + n - 3, ".lz") == 0;
}

bool CopyName(char* dst, std::size_t cap, const char* src)
{
    const std::size_t n = src ? std::strlen(src) : 0;
    if (cap == 0) return false;
    // The terminator needs a byte too: cap 4 takes three characters at most.
    if (!src || n >= cap) {
        dst[0] = '\0';
        return false;
    }
    std::memcpy(dst, src, n + 1);
    return true;
}

}  // namespace egs
