// Any theatre list loads and is read within its records.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "system/ds/heap/ds_heap.h"
#include "tests/support/fuzz_folder.h"
#include "tests/user/support/data_tree.h"
#include "user/state/flags/flag_manager.h"
#include "user/part/main/wayfowlmenu/theater/theater_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<usertest::DataTree> tree;
    if (!tree) {
        tree = std::make_unique<usertest::DataTree>(orvtest::ScratchDataTree::Folder{orvtest::FuzzScratchFolder("orv-theater-fuzz")});
        ds::CHeap::initialize(0x10000);
    }
    // Flags 0-255 are on and the first 40 records point there; later records point past the
    // bank (locked), as more unlocked records would be the list's fatal check.
    usertest::Bytes bytes(data, data + size);
    for (size_t i = 2, n = 0; i + 1 < bytes.size(); i += 8, ++n) bytes[i + 1] = n < 40 ? 0 : 0x80;
    evt::FlagManager::clearAll();
    for (s32 f = 0; f < 256; ++f) evt::FlagManager::set(0, f);
    tree->put("theater_data.bbd", bytes);
    et::TheaterList list;
    et::theaterDataLoad(&list);
    et::TheaterRecord r;
    for (u32 i = 0; i <= list.unlockedCount; ++i) et::theaterDataGet(&list, i, &r);
    et::theaterDataRelease(&list);
    return 0;
}
