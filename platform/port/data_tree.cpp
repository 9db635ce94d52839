#include "platform/port/data_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/port/alloc.h"
#include "platform/port/data_folder.h"
#include "platform/port/data_folder_index.h"
#include "platform/port/language.h"
#include "platform/port/regular_file.h"

namespace {

// Longest full path built for a lookup (PATH_MAX); longer paths are not found.
constexpr std::size_t kMaxPath = 4096;
// Longest tree-relative name of a data file lookup (folder + name).
constexpr std::size_t kMaxDataName = 512;

std::string g_root;  // empty: not chosen yet

std::string defaultRoot()
{
    const char* setting = std::getenv("ORV_DATA_DIR");
    std::string root = (setting && *setting) ? std::string(setting)
                                             : OS_GetProgramDirectory() + "EXTRACTED_DATA";
    if (root.back() != '/') root += '/';
    return root;
}

bool exists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `component` ignoring case, if any (from the
// folder's index, not a scan per lookup).
bool findIgnoringCase(const std::string& folder, const std::string& component, std::string& found)
{
    return OS_FindInDataFolder(folder, component, found);
}

// True when `path`, with every link in it resolved, lies inside the data tree's root (also
// resolved): a link in the tree may lead elsewhere in the tree, never out of it.
bool insideRoot(const std::string& path)
{
    char root[PATH_MAX];
    char real[PATH_MAX];
    if (!::realpath(OS_GetDataRoot().c_str(), root) || !::realpath(path.c_str(), real)) return false;
    const std::size_t n = std::strlen(root);
    if (n == 1) return true;  // the tree is "/" itself
    return std::strncmp(real, root, n) == 0 && (real[n] == '/' || real[n] == '\0');
}

// True when the open descriptor `fd` names a file inside the data tree's root. The file the
// descriptor holds is checked, not the path again: a link changed between the lookup and the
// open cannot lead the read out of the tree.
bool descriptorInsideRoot(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char real[PATH_MAX];
    const ssize_t n = ::readlink(link, real, sizeof real - 1);
    if (n < 0) return errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0;  // no /proc: the lookup's check stands
    real[n] = '\0';
    char root[PATH_MAX];
    if (!::realpath(OS_GetDataRoot().c_str(), root)) return false;
    const std::size_t len = std::strlen(root);
    if (len == 1) return true;  // the tree is "/" itself
    return std::strncmp(real, root, len) == 0 && (real[len] == '/' || real[len] == '\0');
}

// Opens a file of the tree for reading, or gives -1. The open never blocks (a FIFO in the tree
// would wait for a writer for ever), only regular files are taken (FIFOs, devices, sockets and
// folders are not files of the tree), and the opened file must lie inside the tree.
int openRegular(const std::string& path)
{
    const int fd = OS_OpenRegularFile(path.c_str());
    if (fd < 0) return -1;
    if (!descriptorInsideRoot(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads a regular file whole into an OS_Alloc block; null when it does not open, is too
// large for `maxSize`, or cannot be read in full.
void* loadWhole(const std::string& path, u64 maxSize, u64& size)
{
    const int fd = openRegular(path);
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size < 0 || static_cast<u64>(st.st_size) > maxSize) {
        ::close(fd);
        return nullptr;
    }
    const u32 length = static_cast<u32>(st.st_size);
    void* block = OS_Alloc(length);
    if (!block) {
        ::close(fd);
        return nullptr;
    }
    // A file that shrinks while it is read ends the load as a failure, never a loop.
    u32 got = 0;
    while (got < length) {
        const ssize_t n = ::read(fd, static_cast<u8*>(block) + got, length - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<u32>(n);
    }
    ::close(fd);
    if (got != length) {
        OS_Free(block);
        return nullptr;
    }
    size = length;
    return block;
}

}  // namespace

std::string OS_GetDataRoot()
{
    if (g_root.empty()) g_root = defaultRoot();
    return g_root;
}

void OS_SetDataRoot(const char* path)
{
    g_root = (path && *path) ? std::string(path) : std::string();
    if (!g_root.empty() && g_root.back() != '/') g_root += '/';
}

bool OS_IsSafeDataName(const char* name)
{
    if (!name || !*name || name[0] == '/') return false;
    const char* p = name;
    while (*p) {
        const char* end = std::strchr(p, '/');
        const std::size_t len = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        if (len == 2 && p[0] == '.' && p[1] == '.') return false;
        if (!end) break;
        p = end + 1;
    }
    return true;
}

bool OS_ResolveDataPath(const char* name, std::string& out)
{
    if (!OS_IsSafeDataName(name)) return false;
    const std::string root = OS_GetDataRoot();
    if (root.size() + std::strlen(name) >= kMaxPath) return false;

    std::string path = root + name;
    if (exists(path)) {
        if (!insideRoot(path)) return false;
        out = std::move(path);
        return true;
    }
    // Walk the components, taking the exact name where it exists and any name that differs
    // only in case where it does not.
    std::string current = root;
    const char* p = name;
    while (*p) {
        const char* end = std::strchr(p, '/');
        const std::string component(p, end ? static_cast<std::size_t>(end - p) : std::strlen(p));
        if (!component.empty() && component != ".") {
            std::string next = current + component;
            if (!exists(next)) {
                std::string found;
                if (!findIgnoringCase(current, component, found)) return false;
                next = current + found;
            }
            current = std::move(next);
            if (end) current += '/';
        }
        if (!end) break;
        p = end + 1;
    }
    if (!insideRoot(current)) return false;
    out = std::move(current);
    return true;
}

void* OS_LoadFile(const char* name, u32* size)
{
    std::string path;
    if (!OS_ResolveDataPath(name, path)) return nullptr;
    u64 length = 0;
    void* block = loadWhole(path, std::numeric_limits<u32>::max(), length);
    if (block && size) *size = static_cast<u32>(length);
    return block;
}

void* OS_LoadDataFile(const char* name, s32* size)
{
    if (OS_IsSafeDataName(name)) {
        const std::string language = std::string(OS_GetLanguageFolderCode()) + ".lproj/";
        const std::string folders[] = {"files/", "sound/", language};
        for (const std::string& folder : folders) {
            const std::string relative = folder + name;
            if (relative.size() >= kMaxDataName) continue;
            std::string path;
            if (!OS_ResolveDataPath(relative.c_str(), path)) continue;
            u64 length = 0;
            void* block = loadWhole(path, std::numeric_limits<s32>::max(), length);
            if (!block) continue;
            if (size) *size = static_cast<s32>(length);
            return block;
        }
    }
    std::printf("\nWARNING FILE %s NOT FOUND", name ? name : "(null)");
    return nullptr;
}

int OS_OpenDataPath(const char* path) { return path ? openRegular(path) : -1; }

int OS_OpenDataFile(const char* name)
{
    std::string path;
    if (!OS_ResolveDataPath(name, path)) return -1;
    return openRegular(path);
}

bool OS_DataFileExists(const char* path)
{
    std::string full;
    if (!OS_ResolveDataPath(path, full)) return false;
    const int fd = openRegular(full);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}
