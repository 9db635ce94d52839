// The records the bosses' party behaviours read: a summoner's record of the battle
// parameters and a monster placement (an entry of a formation row, or a place the chain of
// monsters gives).
//
// The summon record is 24 bytes, little-endian: i16 the summoner's monster id at 0; five i16
// candidate monster ids at 2 (negative for none); i16 effect package at 12 (negative for
// none); i16 effect number at 14; an i16 at 16 not read here; i16 sound group at 18; i16
// sound number at 20; u8 the placement index at 22 (an entry of the current formation row).
#pragma once

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace btl {

struct SummonRecord {
    static constexpr u32 kSize = 24;
    static constexpr u32 kCandidates = 5;

    s16 monsterId = -1;
    s16 candidates[kCandidates] = {-1, -1, -1, -1, -1};
    s16 package = -1;
    s16 number = 0;
    s16 soundGroup = -1;
    s16 soundNumber = 0;
    u8 placement = 0;

    // The candidates that name a monster (0 or more), in order; their count.
    u32 validCandidates(s16 (&out)[kCandidates]) const;
};

// Reads a summon record field by field; false when the bytes hold less than a record.
bool ReadSummonRecord(ByteSpan bytes, SummonRecord* out);

// Where and as what a monster joins the party.
struct MonsterPlacement {
    s16 monsterId = -1;
    s16 row = 0;
    FixedVec3 position{};
    Fixed32 facing = 0;  // degrees, 20.12
};

}  // namespace btl
