// Event files out of their archives: expanded, or refused when missing or damaged.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/port/alloc.h"
#include "tests/user/support/data_tree.h"
#include "tools/mass/mass_writer.h"
#include "user/script/script_files.h"

namespace {

// Packs plain, compressed and damaged entries into one archive and loads each by name, expecting
// either the original bytes or null with size 0.
TEST(ScriptFilesTest, LoadsPlainAndCompressedEntriesAndRefusesTheRest)
{
    usertest::DataTree tree;
    const usertest::Bytes script = {'M', 'H', 'C', 'S', 1, 0, 1, 0, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    usertest::Bytes damaged = orvtool::LzCompress(script);
    // The compressed data loses its last three bytes, so it cannot expand to the full script.
    damaged.resize(damaged.size() - 3);
    orvtool::MassWriter mass;
    mass.add("a.script.lz", orvtool::LzCompress(script));
    mass.add("b.hich", script);
    mass.add("c.script.lz", damaged);
    mass.add("d.script.lz", {1, 2});
    tree.put("CAST_SCRIPT.dat", mass.build());

    // Starts at a wrong value, so a load that fails to write the size is noticed.
    u32 size = 99;
    for (const char* name : {"a.script.lz", "b.hich"}) {
        void* block = evt::evtLoadArchiveEntry("CAST_SCRIPT.dat", name, &size);
        ASSERT_NE(block, nullptr) << name;
        EXPECT_EQ(size, script.size()) << name;
        EXPECT_EQ(std::memcmp(block, script.data(), script.size()), 0) << name;
        // The caller owns the returned block and has to free it.
        OS_Free(block);
    }
    for (const char* name : {"c.script.lz", "d.script.lz", "missing.script.lz"}) {
        EXPECT_EQ(evt::evtLoadArchiveEntry("CAST_SCRIPT.dat", name, &size), nullptr) << name;
        EXPECT_EQ(size, 0u) << name;
    }
    // This archive was never put in the tree, so the archive itself is missing, not just an entry.
    EXPECT_EQ(evt::evtLoadArchiveEntry("CAST_HICH.dat", "a.script.lz", &size), nullptr);
}

}  // namespace
