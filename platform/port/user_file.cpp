#include "platform/port/user_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

AtomicWriteProbe g_probe = nullptr;

// Copies larger than this are not made by reading the file whole (a hard link is tried
// first and needs no reading at all).
constexpr std::size_t kMaxCopyBytes = 64u << 20;
constexpr int kMaxCopyNames = 100;

void probe(AtomicWriteStep step)
{
    if (AtomicWriteProbe p = g_probe) p(step);
}

bool writeAll(int fd, const unsigned char* bytes, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const std::size_t chunk = size - done < kAtomicWriteChunk ? size - done : kAtomicWriteChunk;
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
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok && static_cast<unsigned long long>(st.st_size) > kMaxCopyBytes) {
        errno = EFBIG;
        ok = false;
    }
    out.clear();
    unsigned char chunk[65536];
    while (ok) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        if (out.size() + static_cast<std::size_t>(n) > kMaxCopyBytes) {
            errno = EFBIG;
            ok = false;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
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
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) return false;
    out.resize(maxBytes);
    out.resize(std::fread(out.data(), 1, out.size(), f));
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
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
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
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
