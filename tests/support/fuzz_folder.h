// The scratch folder of a fuzz program, removed when the program ends.
//
// Its name is the same for every run of one program file (made from the tag and the program's
// path), so that no random folder name reaches the code under test, whose coverage and whose
// compared strings (which the fuzzer learns from) are then the same in every run. Programs of
// different files get different folders, so targets run side by side never share one.
//
// A lock file next to the folder keeps two processes of one program apart: the second, and
// any process that cannot take the lock, gets a folder of a random name instead. At exit the
// holder removes the folder and then the lock file while it still holds the lock; a process
// that opened the old lock file meanwhile sees that the name now leads elsewhere (or nowhere)
// and tries again, so two processes never believe they both hold the folder.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace orvtest {

namespace fuzzfolder {

struct Held {
    std::string folder;
    std::string lock;  // empty for a folder of a random name
    int fd = -1;
};

// The folders this process made; never freed, as the exit handler reads them.
inline std::vector<Held>& AllHeld()
{
    static auto* held = new std::vector<Held>;
    return *held;
}

inline void RemoveAllAtExit()
{
    for (const Held& h : AllHeld()) {
        std::error_code ignored;
        std::filesystem::remove_all(h.folder, ignored);
        if (!h.lock.empty()) ::unlink(h.lock.c_str());
        if (h.fd >= 0) ::close(h.fd);
    }
}

inline void Remember(Held held)
{
    if (AllHeld().empty()) std::atexit(RemoveAllAtExit);
    AllHeld().push_back(std::move(held));
}

// Takes the lock file at `path`: the descriptor, or -1 when another process holds it.
inline int TakeLock(const std::string& path)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0) return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        // The lock counts only while the name still leads to the file that was locked: an
        // earlier holder may have removed it between the open and the lock.
        struct stat locked = {}, named = {};
        if (::fstat(fd, &locked) == 0 && ::stat(path.c_str(), &named) == 0 && locked.st_dev == named.st_dev &&
            locked.st_ino == named.st_ino) {
            return fd;
        }
        ::close(fd);
    }
    return -1;
}

inline std::string RandomFolder(const std::string& tag)
{
    std::string pattern = "/tmp/" + tag + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    Remember({pattern, {}, -1});
    return pattern;
}

}  // namespace fuzzfolder

// An empty folder /tmp/<tag>-<hash of the program's path> (or, when another process of the
// same program holds that one, /tmp/<tag>-XXXXXX), removed with its lock file at exit. A folder
// left by an earlier run that ended without cleaning up (a crash) is emptied and used again.
// Empty on failure.
inline std::string FuzzScratchFolder(const std::string& tag)
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return fuzzfolder::RandomFolder(tag);
    std::uint32_t hash = 2166136261u;  // FNV-1a of the program's path
    for (ssize_t i = 0; i < n; ++i) hash = (hash ^ static_cast<unsigned char>(self[i])) * 16777619u;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%08x", hash);
    const std::string folder = "/tmp/" + tag + suffix;
    const std::string lock = folder + ".lock";
    const int fd = fuzzfolder::TakeLock(lock);
    if (fd < 0) return fuzzfolder::RandomFolder(tag);
    // Remembered first, so that even a folder that cannot be made takes its lock file along.
    fuzzfolder::Remember({folder, lock, fd});
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return std::filesystem::create_directory(folder, ignored) ? folder : fuzzfolder::RandomFolder(tag);
}

}  // namespace orvtest
