// A scratch data tree shared by the fuzz targets of this folder: made once per process and
// removed at exit.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/nitro/fs/emu_file.h"
#include "platform/port/data_tree.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/lz/lz_writer.h"

namespace filefuzz {

inline std::string& Root()
{
    static std::string root;
    return root;
}

inline void RemoveTree() { std::filesystem::remove_all(Root()); }

inline void SetUpTree()
{
    if (!Root().empty()) return;
    char tmpl[] = "/tmp/orv-file-fuzz-XXXXXX";
    Root() = mkdtemp(tmpl);
    std::filesystem::create_directories(Root() + "/files");
    OS_SetDataRoot(Root().c_str());
    ds::CHeap::initialize(0x10000);
    std::atexit(RemoveTree);
}

inline void Put(const std::string& name, const u8* data, std::size_t size)
{
    FS_ReleaseFileCache();
    orvtool::WriteBytes(Root() + "/files/" + name, std::vector<u8>(data, data + size));
}

}  // namespace filefuzz
