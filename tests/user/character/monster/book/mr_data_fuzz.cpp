// Any expanded monster reference list loads and is read within its entries.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "system/ds/heap/ds_heap.h"
#include "tests/support/fuzz_folder.h"
#include "tests/user/support/data_tree.h"
#include "user/character/monster/data/monster_mania.h"
#include "user/character/monster/book/mr_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static std::unique_ptr<usertest::DataTree> tree;
    if (!tree) {
        tree = std::make_unique<usertest::DataTree>(orvtest::ScratchDataTree::Folder{orvtest::FuzzScratchFolder("orv-monster-book-fuzz")});
        ds::CHeap::initialize(0x10000);
    }
    // Monster ids are masked to the reference flags' range: other ids are a fatal check.
    usertest::Bytes bytes(data, data + size);
    for (size_t i = 1; i < bytes.size(); i += 32) bytes[i] = 0;
    tree->putCompressed("monster_refer.bbd.lz", bytes);
    MonsterReferenceList list = {};
    list.load();
    mrSetList(&list);
    for (u32 i = 0; i <= list.count; ++i) {
        if (const u8* e = MonsterReferenceList::getEntry(&list, i)) MonsterMania::getEntry(e[0]) ^= e[0];
    }
    mrCompletionPercent();
    mrSetList(nullptr);
    list.unload();
    return 0;
}
