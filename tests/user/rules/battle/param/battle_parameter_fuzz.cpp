// Damaged battle parameter packs: the parser refuses them or every lookup reads within the
// bytes held.
#include <cstddef>
#include <cstdint>

#include "system/ds/heap/ds_heap.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/rules/battle/param/battle_parameter.h"

// Feeds arbitrary bytes to the battle parameter parser and, when it accepts them, runs the lookups
// with keys taken from the same bytes. The parameter object is a process-wide singleton, so it is
// cleared after each input, accepted or not, to keep one run from affecting the next.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        ds::CHeap::initialize(0x400000);
        return true;
    }();
    (void)started;
    btl::BattleParameter& p = btl::BattleParameter::instance();
    if (p.parse(ByteSpan(data, size))) {
        const s32 key = size > 0 ? data[size - 1] : 0;
        // The mask gives 0 to 3: a negative layout id would make getHome stop the process instead
        // of returning false.
        p.setPartyLayoutId(static_cast<s16>(key & 3));
        btl::HomeEntry home{};
        p.getHome(1, 4, &home);
        p.findAbilityStaging(key);
        p.getCharacterRow(key);
        MonsterPartyRecord encounter{};
        for (u32 i = 0; i < MonsterPartyRecord::kSlotCount; ++i) encounter.slots[i].monsterId = static_cast<s16>(key + i);
        btl::BossOpening opening{};
        p.findBossOpening(&encounter, &opening);
        btl::EffectPair pair{};
        p.getEffectPair(key & 7, 0x7FF, true, true, true, &pair);
        p.findSummonRecord(key);
        p.findEnemyPlayer(static_cast<u16>(key));
        for (s32 c = -1; c <= 15; ++c) p.getWeaponRowWord(c, static_cast<u32>(key % 25));
        if (const u8* kick = p.findKickRecord(key)) btl::BattleParameter::getKickEntry(kick, 2, 1);
        p.findSummon(key);
        p.contains(static_cast<u16>(key));
        p.findPair(static_cast<u8>(key), 3);
        p.findHudRecord(key);
        p.findHudValue(key);
        for (u32 t = 0; t < btl::BattleParameter::kTableCount; ++t) {
            const u16 n = p.count(t);
            if (n) {
                const u8* last = p.record(t, n - 1u);
                // The last byte of the last record is the furthest one a table's count promises;
                // volatile keeps the otherwise unused read from being optimised away.
                volatile u8 sink = last[btl::BattleParameter::kRecordSizes[t] - 1];
                (void)sink;
            }
        }
    }
    p.clear();
    return 0;
}
