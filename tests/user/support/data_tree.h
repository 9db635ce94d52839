// The scratch data tree of the game's tests and fuzz targets.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/lz/lz_writer.h"

namespace usertest {

using Bytes = std::vector<u8>;

// The shared scratch tree with the game tests' habits: a failed write ends the test process
// (the scratch folder is ours), and compressed files are written through the LZ77 writer.
class DataTree : public orvtest::ScratchDataTree {
public:
    DataTree() : ScratchDataTree("orv-user-test") {}
    // In a folder the caller made (a fuzz program's folder, see fuzz_folder.h).
    explicit DataTree(const Folder& folder) : ScratchDataTree(folder) {}

    void put(const std::string& name, const Bytes& bytes)
    {
        if (!ScratchDataTree::put(name, bytes)) std::abort();
    }
    void putCompressed(const std::string& name, const Bytes& bytes) { put(name, orvtool::LzCompress(bytes)); }
};

inline void putU16(Bytes& b, u16 v)
{
    b.push_back(static_cast<u8>(v));
    b.push_back(static_cast<u8>(v >> 8));
}

}  // namespace usertest
