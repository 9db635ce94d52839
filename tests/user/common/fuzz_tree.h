// A scratch data tree shared by the master-table fuzz targets: made once per process and
// removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/nitro/fs/emu_file.h"
#include "platform/port/data_tree.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/lz/lz_writer.h"

namespace tablefuzz {

inline std::string& Root()
{
    static std::string root;
    return root;
}

inline void RemoveTree() { std::filesystem::remove_all(Root()); }

inline void SetUpTree()
{
    if (!Root().empty()) return;
    char tmpl[] = "/tmp/orv-table-fuzz-XXXXXX";
    Root() = mkdtemp(tmpl);
    std::filesystem::create_directories(Root() + "/files");
    OS_SetDataRoot(Root().c_str());
    ds::CHeap::initialize(0x10000);
    std::atexit(RemoveTree);
}

inline void Put(const std::string& name, const std::vector<u8>& bytes)
{
    FS_ReleaseFileCache();
    orvtool::WriteBytes(Root() + "/files/" + name, bytes);
    FS_ReleaseFileCache();
}

}  // namespace tablefuzz
