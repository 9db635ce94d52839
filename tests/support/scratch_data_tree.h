// A scratch data tree: files written under files/ of a temporary folder that the file system
// serves, removed with the object; or one tree for a whole fuzz process. The test fixture on
// top of it is in scratch_data_tree_test.h.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/nitro/fs/emu_file.h"
#include "platform/port/data_tree.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/lz/lz_writer.h"

namespace orvtest {

class ScratchDataTree {
public:
    // `tag` names the folder under /tmp, so a leftover one shows whose it is.
    explicit ScratchDataTree(const std::string& tag)
    {
        std::string pattern = "/tmp/" + tag + "-XXXXXX";
        if (const char* made = mkdtemp(pattern.data())) root_ = made;
        start();
    }
    // An empty folder the caller made, to be used as the tree (and removed with it).
    struct Folder {
        std::string path;
    };
    explicit ScratchDataTree(const Folder& folder) : root_(folder.path) { start(); }
    ~ScratchDataTree()
    {
        FS_ReleaseFileCache();
        OS_SetDataRoot(nullptr);
        std::filesystem::remove_all(root_);
    }
    ScratchDataTree(const ScratchDataTree&) = delete;
    ScratchDataTree& operator=(const ScratchDataTree&) = delete;

    // The cache lets go of the file before it is rewritten and forgets it afterwards.
    bool put(const std::string& name, const std::vector<u8>& bytes) const
    {
        FS_ReleaseFileCache();
        const std::filesystem::path path = files() / name;
        std::filesystem::create_directories(path.parent_path());
        const bool written = orvtool::WriteBytes(path.string(), bytes);
        markChanged(path.parent_path());
        FS_ReleaseFileCache();
        return written;
    }
    void drop(const std::string& name) const
    {
        const std::filesystem::path path = files() / name;
        std::filesystem::remove(path);
        markChanged(path.parent_path());
        FS_ReleaseFileCache();
    }

    const std::string& root() const { return root_; }
    std::filesystem::path files() const { return std::filesystem::path(root_) / "files"; }

private:
    void start()
    {
        std::filesystem::create_directories(root_ + "/files");
        markChanged(files());
        OS_SetDataRoot(root_.c_str());
        FS_ReleaseFileCache();
    }

    // Gives `folder` and every folder above it up to the root a modification time of its own,
    // long past: the data tree's folder indexes then see each change at once, whatever the
    // clock, and never wait for a folder written moments ago to settle. A run that writes the
    // same files in the same order thus takes the same paths through the lookups every time
    // (fuzz targets rely on that to replay the same inputs).
    void markChanged(const std::filesystem::path& folder) const
    {
        static long long changes = 0;
        const std::filesystem::path top(root_);
        for (std::filesystem::path dir = folder;; dir = dir.parent_path()) {
            timespec times[2] = {{0, UTIME_OMIT}, {1'000'000'000LL + ++changes, 0}};
            ::utimensat(AT_FDCWD, dir.c_str(), times, 0);
            if (dir == top || !dir.has_relative_path() || dir == dir.parent_path()) break;
        }
    }

    std::string root_;
};

// The folder of the fuzz target's tree: the same for every run of one program file (a name
// made from the program's path), so that no random folder name reaches the code under test,
// whose coverage and whose compared strings (which the fuzzer learns from) are then the same
// in every run. A lock file keeps two processes of one program apart: the second, and any
// process that cannot take the lock, gets a folder of a random name instead.
inline std::string FixedFuzzTreeFolder()
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return {};
    u32 hash = 2166136261u;  // FNV-1a of the program's path
    for (ssize_t i = 0; i < n; ++i) hash = (hash ^ static_cast<u8>(self[i])) * 16777619u;
    char folder[64];
    std::snprintf(folder, sizeof folder, "/tmp/orv-fuzz-tree-%08x", hash);
    const int lock = ::open((std::string(folder) + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (lock < 0) return {};
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return {};
    }
    // The lock is held until the process ends (its descriptor is never closed): a folder left
    // by an earlier run that ended without cleaning up is emptied and used again.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return std::filesystem::create_directory(folder, ignored) ? std::string(folder) : std::string();
}

// One tree for the whole process, for fuzz targets: made with an engine heap on first use;
// only its folder is removed at exit (the file system may still hold its root then).
inline const ScratchDataTree& ProcessDataTree()
{
    static const ScratchDataTree* tree = [] {
        ds::CHeap::initialize(0x10000);
        const std::string fixed = FixedFuzzTreeFolder();
        auto* made = fixed.empty() ? new ScratchDataTree("orv-fuzz-tree") : new ScratchDataTree(ScratchDataTree::Folder{fixed});
        std::atexit([] { std::filesystem::remove_all(ProcessDataTree().root()); });
        return made;
    }();
    return *tree;
}

}  // namespace orvtest
