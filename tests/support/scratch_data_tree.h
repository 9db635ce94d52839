// A scratch data tree: files written under files/ of a temporary folder that the file system
// serves, removed with the object; or one tree for a whole fuzz process. The test fixture on
// top of it is in scratch_data_tree_test.h.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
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
        std::filesystem::create_directories(root_ + "/files");
        OS_SetDataRoot(root_.c_str());
        FS_ReleaseFileCache();
    }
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
        FS_ReleaseFileCache();
        return written;
    }
    void drop(const std::string& name) const
    {
        std::filesystem::remove(files() / name);
        FS_ReleaseFileCache();
    }

    const std::string& root() const { return root_; }
    std::filesystem::path files() const { return std::filesystem::path(root_) / "files"; }

private:
    std::string root_;
};

// One tree for the whole process, for fuzz targets: made with an engine heap on first use;
// only its folder is removed at exit (the file system may still hold its root then).
inline const ScratchDataTree& ProcessDataTree()
{
    static const ScratchDataTree* tree = [] {
        ds::CHeap::initialize(0x10000);
        auto* made = new ScratchDataTree("orv-fuzz-tree");
        std::atexit([] { std::filesystem::remove_all(ProcessDataTree().root()); });
        return made;
    }();
    return *tree;
}

}  // namespace orvtest
