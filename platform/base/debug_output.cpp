#include "platform/base/debug_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>

namespace {

constexpr mode_t kLogMode = 0644;

// The routed channel; nullptr means standard error.
std::atomic<std::FILE*> g_out{nullptr};

std::FILE* Out()
{
    std::FILE* out = g_out.load(std::memory_order_acquire);
    return out ? out : stderr;
}

}  // namespace

void OS_OutputDebugString(const char* text)
{
    if (text) std::fputs(text, Out());
}

void OS_OutputDebugFormat(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::vfprintf(Out(), fmt, args);
    va_end(args);
}

void OS_SetDebugOutput(std::FILE* out) { g_out.store(out, std::memory_order_release); }

bool OS_RouteTracesToLog(const std::string& path, std::string* why)
{
    // A FIFO or a link in the log's place is refused, never waited on or followed.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, kLogMode);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0 ||
        ::fcntl(fd, F_SETFL, O_WRONLY) != 0) {
        if (why) *why = S_ISREG(st.st_mode) ? std::strerror(errno) : "not a regular file";
        ::close(fd);
        return false;
    }
    std::fflush(stdout);
    const bool moved = ::dup2(fd, STDOUT_FILENO) >= 0;
    const int error = errno;
    ::close(fd);
    if (!moved) {
        if (why) *why = std::strerror(error);
        return false;
    }
    // Line by line, so that a crash keeps every finished line.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    OS_SetDebugOutput(stdout);
    return true;
}
