#include "platform/port/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "platform/port/regular_file.h"

namespace {

AtomicWriteProbe g_probe = nullptr;
AtomicWriteFault g_fault = nullptr;

// Copies larger than this are not made by reading the file whole (a hard link is tried
// first and needs no reading at all).
constexpr std::size_t kMaxCopyBytes = 64u << 20;
constexpr int kMaxCopyNames = 100;

void probe(AtomicWriteStep step)
{
    if (AtomicWriteProbe p = g_probe) p(step);
}

// The injected failure of a step (tests), 0 when it goes on.
int injectedFault(AtomicWriteStep step)
{
    AtomicWriteFault f = g_fault;
    return f ? f(step) : 0;
}

bool writeAll(int fd, const unsigned char* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = size - done < kAtomicWriteChunk ? size - done : kAtomicWriteChunk;
        if (const int error = injectedFault(AtomicWriteStep::kChunkWritten)) {
            errno = error;
            return false;
        }
        const ssize_t n = ::write(fd, bytes + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
        probe(AtomicWriteStep::kChunkWritten);
    }
    return true;
}

bool syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// Removes the temporary file and returns false, keeping the errno of the failure.
bool abandon(int fd, const std::string& tmp)
{
    const int saved = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(tmp.c_str());
    errno = saved;
    return false;
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

std::string copyName(const char* path, int attempt)
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string(path) + ".bad-" + stamp;
    if (attempt > 1) name += "-" + std::to_string(attempt);
    return name;
}

// The whole file, when it is a regular file of at most kMaxCopyBytes.
bool readWhole(const char* path, std::vector<unsigned char>& out)
{
    const int fd = OS_OpenRegularFile(path);
    if (fd < 0) return false;
    bool ok = OS_ReadRegularFile(fd, kMaxCopyBytes + 1, out);
    if (ok && out.size() > kMaxCopyBytes) {
        errno = EFBIG;
        ok = false;
    }
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

}  // namespace

bool OS_ReadUserFile(const char* path, std::size_t maxBytes, std::vector<unsigned char>& out)
{
    out.clear();
    const int fd = OS_OpenRegularFile(path);
    if (fd < 0) return false;
    const bool ok = OS_ReadRegularFile(fd, maxBytes, out);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

std::string OS_FolderOf(const char* path)
{
    const std::string p(path ? path : "");
    const std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

bool OS_WriteUserFileAtomic(const char* linkOrPath, const void* bytes, std::size_t size)
{
    if (!linkOrPath || !*linkOrPath || (!bytes && size)) {
        errno = EINVAL;
        return false;
    }
    // A file the user replaced by a link (for example into a synchronised folder) is written
    // where the link points, and the link stays.
    std::string resolved = linkOrPath;
    struct stat link;
    if (::lstat(linkOrPath, &link) == 0 && S_ISLNK(link.st_mode)) {
        char* real = ::realpath(linkOrPath, nullptr);
        if (!real) return false;
        resolved = real;
        std::free(real);
    }
    const char* path = resolved.c_str();
    // A file the user made read-only stays as it is, as it did when it was written in place.
    if (::access(path, W_OK) != 0 && errno != ENOENT) return false;
    const std::string tmp = std::string(path) + ".tmp";
    // A temporary file left by an earlier kill is simply replaced; the folder's lock keeps a
    // second copy of the program from writing the same one.
    if (const int error = injectedFault(AtomicWriteStep::kTempOpened)) {
        errno = error;
        return false;
    }
    // Whatever holds the name is removed and the file made anew: an open of a FIFO left there
    // would wait for a reader for ever. A folder there stays, and the write fails.
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT && errno != EISDIR) return false;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    probe(AtomicWriteStep::kTempOpened);
    struct stat old;
    if (::stat(path, &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0) {
        return abandon(fd, tmp);
    }
    if (!writeAll(fd, static_cast<const unsigned char*>(bytes), size)) return abandon(fd, tmp);
    if (::fsync(fd) != 0) return abandon(fd, tmp);
    probe(AtomicWriteStep::kSynced);
    if (::close(fd) != 0) return abandon(-1, tmp);
    if (::rename(tmp.c_str(), path) != 0) return abandon(-1, tmp);
    probe(AtomicWriteStep::kRenamed);
    // The new file is in place; a folder that cannot be flushed still reports a failure, so
    // the caller never claims a save that a power cut could take back.
    if (!syncFolder(OS_FolderOf(path))) return false;
    probe(AtomicWriteStep::kFolderSynced);
    return true;
}

std::string OS_KeepUserFileCopy(const char* path)
{
    if (!path || !*path) {
        errno = EINVAL;
        return std::string();
    }
    std::vector<unsigned char> bytes;
    bool haveBytes = false;
    for (int attempt = 1; attempt <= kMaxCopyNames; ++attempt) {
        const std::string name = copyName(path, attempt);
        if (exists(name)) continue;
        // A second name for the same file costs nothing and cannot be half made; the later
        // replacement by rename leaves this name on the old contents.
        if (::linkat(AT_FDCWD, path, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
        if (errno == EEXIST) continue;
        if (errno == ENOENT) return std::string();
        if (!haveBytes) {
            if (!readWhole(path, bytes)) return std::string();
            haveBytes = true;
        }
        if (OS_WriteUserFileAtomic(name.c_str(), bytes.data(), bytes.size())) return name;
        return std::string();
    }
    errno = EEXIST;
    return std::string();
}

void OS_SetAtomicWriteProbe(AtomicWriteProbe probe) { g_probe = probe; }

void OS_SetAtomicWriteFault(AtomicWriteFault fault) { g_fault = fault; }
