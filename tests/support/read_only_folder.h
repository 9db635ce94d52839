// Makes a folder read-only for the calling process, for tests of what happens when the
// per-user folder cannot be written. Root writes to any folder whatever its mode, so a
// process running as root also gives up its user and group ids (to "nobody", 65534): call
// this only in a child process (a death test's statement or a forked child) that ends with
// _exit, and give the folder its mode back in the parent afterwards (RestoreFolderMode), so
// that it can be removed by a user other than root.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace orvtest {

inline constexpr uid_t kNobody = 65534;

// True when the folder is read-only for this process afterwards.
inline bool MakeFolderReadOnlyForThisProcess(const std::string& folder)
{
    if (::chmod(folder.c_str(), 0555) != 0) return false;
    if (::geteuid() == 0) {
        // "nobody" must still reach the folder through its parents (temporary folders are
        // private to root).
        for (std::size_t slash = folder.rfind('/'); slash != std::string::npos && slash > 0;
             slash = folder.rfind('/', slash - 1)) {
            const std::string parent = folder.substr(0, slash);
            struct stat st {};
            if (::stat(parent.c_str(), &st) != 0) return false;
            if ((st.st_mode & 0011) != 0011 && ::chmod(parent.c_str(), (st.st_mode & 07777) | 0011) != 0) return false;
        }
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return false;
    }
    return ::access(folder.c_str(), W_OK) != 0;
}

inline void RestoreFolderMode(const std::string& folder) { ::chmod(folder.c_str(), 0700); }

}  // namespace orvtest
