// Any non-empty music player table loads, and the hook stays inside the table and the flags.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "system/ds/heap/ds_heap.h"
#include "tests/support/fuzz_folder.h"
#include "tests/user/support/data_tree.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/flags/music_player_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<usertest::DataTree> tree;
    if (!tree) {
        tree = std::make_unique<usertest::DataTree>(orvtest::ScratchDataTree::Folder{orvtest::FuzzScratchFolder("orv-music-fuzz")});
        ds::CHeap::initialize(0x10000);
        std::freopen("/dev/null", "w", stdout);
    }
    if (size == 0) return 0;  // an empty table is the loader's fatal check
    tree->put("music_player.bbd", usertest::Bytes(data, data + size));
    sfLoadMusicPlayerTable();
    for (s32 id : {0, 1, static_cast<s32>(data[0]), 0xFFFF}) sfOnMusicLoad(id);
    sfUnloadMusicPlayerTable();
    evt::FlagManager::clearAll();
    return 0;
}
