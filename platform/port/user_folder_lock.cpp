#include "platform/port/user_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The open lock file; the lock lasts as long as it stays open.
int g_lockFd = -1;

}  // namespace

FolderLock OS_LockUserFolder(const std::string& folder)
{
    OS_UnlockUserFolder();
    std::string path = folder.empty() ? std::string("./") : folder;
    if (path.back() != '/') path += '/';
    path += kUserFolderLockName;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // An existing lock file in a folder that cannot be written still locks.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return FolderLock::kUnavailable;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? FolderLock::kHeldElsewhere : FolderLock::kUnavailable;
    }
    g_lockFd = fd;
    return FolderLock::kLocked;
}

void OS_UnlockUserFolder()
{
    if (g_lockFd >= 0) ::close(g_lockFd);
    g_lockFd = -1;
}
