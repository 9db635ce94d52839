// Damaged monster packs and party tables: the parsers refuse or read within the bytes held.
#include <cstddef>
#include <cstdint>

#include "system/ds/heap/ds_heap.h"
#include "user/character/monster/data/monster_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fuzzer calls this function many times in one process; the static initializer sets up the
    // heap on the first call only.
    static bool started = [] {
        ds::CHeap::initialize(0x100000);
        return true;
    }();
    (void)started;
    MonsterManager& m = MonsterManager::instance();
    if (m.parse(ByteSpan(data, size))) {
        // Only findMonster is tried with -1. The other loop starts at 0 because findBlock7 and
        // findBlock8 end the process on that id, which would count as a crash.
        for (s32 id = -1; id < 8; ++id) m.findMonster(id);
        for (u32 i = 0; i < 4; ++i) {
            m.getTable2(static_cast<s32>(i));
            m.findBlock4(i);
            m.findBlock6(static_cast<u8>(i), 0);
            m.findBlock7(static_cast<s32>(i));
            if (const TurnActionList* t = m.findBlock8(static_cast<s32>(i))) TurnActionList::countActions(t);
            m.findBlock9(static_cast<s32>(i));
            m.findBlock10(static_cast<s32>(i));
            m.findBlock11(static_cast<s32>(i), static_cast<u16>(i));
        }
    }
    m.unload();
    MonsterPartyTable& parties = MonsterPartyTable::instance();
    if (size < 0x10000 && parties.parse(ByteSpan(data, size))) {
        // The id comes from the input's length, so it varies without using up any data.
        const MonsterPartyRecord* r = parties.find(static_cast<s32>(size & 0xFF));
        if (r) {
            MonsterPartyTable::getAverageLevel(r);
            MonsterPartyTable::getMoneyTotal(r);
        }
    }
    // Unloads after a refused parse too, so no input sees tables from the one before.
    parties.unload();
    return 0;
}
