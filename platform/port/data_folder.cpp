/*
 * Works out the folders for per-user files and holds the save path. OS_GetDataDirectory picks a
 * base from the environment, or falls back to the executable's folder, and the user and
 * achievement folders are built on its result. The save path is separate state in one static
 * buffer: OS_SetSaveFilePath overwrites it, and pointers from OS_GetSaveFilePath see the change.
 */
#include "platform/port/data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/port/alloc.h"

namespace {

constexpr const char* kProgramFolderName = "orvane";

char g_savePath[kSavePathCapacity];

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

bool isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string OS_GetProgramDirectory()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and shortens a long path without an error, so a result that
    // fills the buffer counts as cut.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof path) return "./";  // unreadable or cut
    std::string exe(path, static_cast<std::size_t>(n));
    const std::size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return "./";
    return exe.substr(0, slash + 1);
}

bool OS_CreateFolder(const char* path)
{
    if (!path || !*path) return false;
    std::string p(path);
    // Each prefix that ends before a '/' is a parent to create first.
    for (std::size_t i = 1; i <= p.size(); ++i) {
        // Starting at 1 skips the root slash: "/a/b/" gives "/a", "/a/b" and finally "/a/b/".
        if (i < p.size() && p[i] != '/') continue;
        const std::string prefix = p.substr(0, i);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    // EEXIST is also reported for a plain file of that name, so the last word is whether a folder
    // is there.
    return isFolder(p);
}

std::string OS_GetDataDirectory()
{
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // A relative value counts as unset, so the result never depends on the current folder here;
    // HOME=/h gives "/h/.local/share/orvane/".
    if (isAbsolute(xdg)) {
        base = xdg;
    } else if (isAbsolute(home)) {
        base = home;
        if (base.back() != '/') base += '/';
        base += ".local/share";
    } else {
        return OS_GetProgramDirectory();
    }
    if (base.back() != '/') base += '/';
    base += kProgramFolderName;
    base += '/';
    OS_CreateFolder(base.c_str());  // an existing folder or a failure still gives the path
    return base;
}

bool OS_SetSaveFilePath(const char* path)
{
    const std::size_t len = path ? std::strlen(path) : 0;
    // The terminator needs a byte, so the longest accepted path has 4095 characters.
    if (len >= sizeof g_savePath) {
        g_savePath[0] = '\0';
        return false;
    }
    if (len) std::memcpy(g_savePath, path, len);
    g_savePath[len] = '\0';
    return true;
}

const char* OS_GetSaveFilePath() { return g_savePath; }

std::string OS_GetUserFolder(u64 userId)
{
    const std::string folder = OS_GetDataDirectory() + std::to_string(userId);
    return OS_CreateFolder(folder.c_str()) ? folder + "/" : std::string();
}

char* OS_GetAchievementFolder()
{
    const std::string folder = OS_GetDataDirectory();
    char* copy = static_cast<char*>(OS_Alloc(static_cast<u32>(folder.size() + 1)));
    if (copy) std::memcpy(copy, folder.c_str(), folder.size() + 1);
    return copy;
}
