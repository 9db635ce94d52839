#include "platform/port/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

int OS_OpenRegularFile(const char* path)
{
    if (!path || !*path) {
        errno = ENOENT;
        return -1;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    // Reads of a regular file never wait; the flag is cleared so that nothing downstream
    // (stdio, FFmpeg) sees EAGAIN.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

bool OS_ReadRegularFile(int fd, std::size_t maxBytes, std::vector<unsigned char>& out)
{
    out.clear();
    if (::lseek(fd, 0, SEEK_SET) < 0) return false;
    unsigned char chunk[65536];
    while (out.size() < maxBytes) {
        const std::size_t want = maxBytes - out.size() < sizeof chunk ? maxBytes - out.size() : sizeof chunk;
        const ssize_t n = ::read(fd, chunk, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            out.clear();
            return false;
        }
        if (n == 0) break;
        out.insert(out.end(), chunk, chunk + n);
    }
    return true;
}

const char* OS_OpenFailureText(int error)
{
    if (error == EISDIR || error == EINVAL) return "not a regular file";
    return std::strerror(error);
}
