// Damaged thinker records and party rows: each reader refuses a short record and reads only
// the bytes held; a monster pack that parses is searched through its AI and party readers.
#include <cstddef>
#include <cstdint>

#include "system/ds/heap/ds_heap.h"
#include "user/character/monster/data/monster_ai_records.h"
#include "user/character/monster/data/monster_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        ds::CHeap::initialize(0x100000);
        return true;
    }();
    (void)started;
    const ByteSpan all(data, size);
    for (std::size_t at = 0; at < size; at += 2) {
        const ByteSpan rest = all.sub(at, size - at);
        MonsterAiRecord ai;
        if (ReadMonsterAiRecord(rest, &ai) && ai.turnConditions[3] == 0x7FFF) return 0;
        MonsterPartyRow row;
        if (ReadMonsterPartyRow(rest, &row) && row.slots[5].monsterId == 0x7FFF) return 0;
        MonsterConditionRecord condition;
        ReadMonsterConditionRecord(rest, &condition);
        MonsterActionList list;
        if (ReadMonsterActionList(rest, &list)) list.count();
        MonsterCounterList counter;
        ReadMonsterCounterList(rest, &counter);
    }
    MonsterManager& m = MonsterManager::instance();
    if (m.parse(all)) {
        for (s32 id = -1; id < 4; ++id) {
            MonsterAiRecord ai;
            MonsterConditionRecord condition;
            MonsterActionList list;
            MonsterCounterList counter;
            FindMonsterAiRecord(id, &ai);
            FindMonsterConditionRecord(id, &condition);
            if (FindMonsterActionList(id, &list)) list.count();
            FindMonsterCounterList(id, &counter);
        }
    }
    m.unload();
    return 0;
}
