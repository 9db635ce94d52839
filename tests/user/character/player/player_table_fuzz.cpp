// Damaged player packs: the tables refuse them or read within the bytes held, and the
// lookups stay inside the padded copies.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "system/ds/heap/ds_heap.h"
#include "user/character/player/player_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        ds::CHeap::initialize(0x400000);
        return true;
    }();
    (void)started;
    pl::PlayerTables tables;
    if (tables.parse(ByteSpan(data, size)) != pl::PlayerTablesError::None) return 0;
    s64 sum = 0;
    for (u32 l = 0; l < pl::kMaxLevel; ++l) sum += tables.expTable()[l];
    for (u32 c = 0; c < pl::kCharacterCount; ++c) {
        sum += tables.levelTable(c)[pl::kMaxLevel - 1].hpGrowthMax;
        for (s32 i = 0; i < tables.learnCount(c); ++i) sum += tables.learnTable(c)[i].id;
    }
    for (u32 i = 0; i < tables.presentationCount(); ++i) sum += tables.presentation()[i * 20 + 19];
    // Lookups of the hit-timing records by ids the data holds and ids it does not.
    for (s32 motion : {0, 1, -1, static_cast<s32>(size & 0x7FFF)}) {
        if (const pl::HitTimingRecord* r = tables.findHitTiming(motion)) sum += r->soundFrame[1] + r->unused14[2];
    }
    for (s32 i = 0; i < tables.defaultsCount(); ++i) sum += tables.defaults()[i * 32 + 31];
    for (u32 i = 0; i < tables.placementCount(); ++i) sum += tables.placements()[i].members[4].direction;
    for (u32 i = 0; i < tables.weaponAttachCount(); ++i) sum += tables.weaponAttach()[i].leftRotation[2];
    for (u32 i = 0; i < tables.abilityBonusCount(); ++i) sum += tables.abilityBonus()[i].mnd;
    return sum == 0x7FFFFFFFFFFF ? 1 : 0;
}
