// A scratch data tree for the game's tests and fuzz targets: files written under files/ of
// a temporary folder that the file system serves.
#pragma once

#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/nitro/fs/emu_file.h"
#include "platform/port/data_tree.h"
#include "tools/lz/lz_writer.h"

namespace usertest {

using Bytes = std::vector<u8>;

class DataTree {
public:
    DataTree()
    {
        char pattern[] = "/tmp/orv-user-test-XXXXXX";
        root_ = mkdtemp(pattern);
        std::filesystem::create_directories(root_ + "/files");
        OS_SetDataRoot(root_.c_str());
        FS_ReleaseFileCache();
    }
    ~DataTree()
    {
        FS_ReleaseFileCache();
        OS_SetDataRoot(nullptr);
        std::filesystem::remove_all(root_);
    }
    DataTree(const DataTree&) = delete;
    DataTree& operator=(const DataTree&) = delete;

    void put(const std::string& name, const Bytes& bytes)
    {
        const std::string path = root_ + "/files/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        if (!orvtool::WriteBytes(path, bytes)) std::abort();  // the scratch folder is ours
        FS_ReleaseFileCache();
    }
    void putCompressed(const std::string& name, const Bytes& bytes) { put(name, orvtool::LzCompress(bytes)); }
    void drop(const std::string& name)
    {
        std::filesystem::remove(root_ + "/files/" + name);
        FS_ReleaseFileCache();
    }
    const std::string& root() const { return root_; }

private:
    std::string root_;
};

inline void putU16(Bytes& b, u16 v)
{
    b.push_back(static_cast<u8>(v));
    b.push_back(static_cast<u8>(v >> 8));
}

}  // namespace usertest
