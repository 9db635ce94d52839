// A scratch data tree: files written under files/ of a temporary folder that the file system
// serves, removed with the object; or one tree for a whole fuzz process. The test fixture on
// top of it is in scratch_data_tree_test.h.
#pragma once

#include <fcntl.h>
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
#include "tests/support/fuzz_folder.h"
#include "tools/lz/lz_writer.h"

namespace orvtest {

class ScratchDataTree {
public:
    // `tag` names the folder under /tmp, so a leftover one shows whose it is.
    //
    // A death test's child process runs the test again up to the statement that ends it, so it
    // makes a tree of its own and never gets to remove it. Its folder's name carries the test
    // process's id ("<tag>-child<id>-"), and that process removes such folders with its own
    // tree, after the child has ended.
    explicit ScratchDataTree(const std::string& tag) : tag_(tag)
    {
        std::string pattern = "/tmp/" + tag;
        if (InDeathTestChild()) pattern += "-child" + std::to_string(::getppid());
        pattern += "-XXXXXX";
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
        if (!tag_.empty()) RemoveChildTrees();
    }
    ScratchDataTree(const ScratchDataTree&) = delete;
    ScratchDataTree& operator=(const ScratchDataTree&) = delete;

    // The cache lets go of the file before it is rewritten and forgets it afterwards. The old
    // file is removed first, not written over: it may be a link to the shared sample tree
    // (sample_tree_use.h), which must stay as it was.
    bool put(const std::string& name, const std::vector<u8>& bytes) const
    {
        FS_ReleaseFileCache();
        const std::filesystem::path path = files() / name;
        std::filesystem::create_directories(path.parent_path());
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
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
    // Whether this process is a death test's child: the test framework starts it with a flag
    // of its own on the command line.
    static bool InDeathTestChild()
    {
        static const bool child = [] {
            std::FILE* f = std::fopen("/proc/self/cmdline", "rb");
            if (!f) return false;
            std::string line;
            char chunk[4096];
            for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) line.append(chunk, n);
            std::fclose(f);
            return line.find("--gtest_internal_run_death_test") != std::string::npos;
        }();
        return child;
    }

    void RemoveChildTrees() const
    {
        const std::string prefix = tag_ + "-child" + std::to_string(::getpid()) + "-";
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator("/tmp", error)) {
            if (entry.path().filename().string().rfind(prefix, 0) == 0) {
                std::error_code ignored;
                std::filesystem::remove_all(entry.path(), ignored);
            }
        }
    }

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

    std::string tag_;  // empty for a folder the caller made
    std::string root_;
};

// One tree for the whole process, for fuzz targets: made with an engine heap on first use, in
// the program's fuzz folder; only that folder is removed at exit (the file system may still
// hold its root then).
inline const ScratchDataTree& ProcessDataTree()
{
    static const ScratchDataTree* tree = [] {
        ds::CHeap::initialize(0x10000);
        const std::string folder = FuzzScratchFolder("orv-fuzz-tree");
        if (folder.empty()) std::abort();
        return new ScratchDataTree(ScratchDataTree::Folder{folder});
    }();
    return *tree;
}

}  // namespace orvtest
