// The custom creature's record inside the game block (180 bytes at block offset 6708).
#pragma once

#include <cstddef>

#include "platform/base/types.h"

#pragma pack(push, 1)
struct CustomCreatureRecord {
    static constexpr u32 kNameUnits = 13;     // no room for a terminator: read it bounded
    static constexpr u32 kCommentUnits = 17;  // zero-terminated

    char16_t name[kNameUnits];
    u32 value26;  // the pair the party's creature companion copies
    u8 value30;
    u8 unused31;
    u8 block32[8];
    u32 value40;
    u8 unused44[40];
    u32 value84;
    u8 unused88[56];
    u8 value144;
    u8 unused145;
    char16_t comment[kCommentUnits];
};
#pragma pack(pop)

static_assert(sizeof(CustomCreatureRecord) == 180);
static_assert(offsetof(CustomCreatureRecord, value26) == 26);
static_assert(offsetof(CustomCreatureRecord, value30) == 30);
static_assert(offsetof(CustomCreatureRecord, block32) == 32);
static_assert(offsetof(CustomCreatureRecord, value40) == 40);
static_assert(offsetof(CustomCreatureRecord, value84) == 84);
static_assert(offsetof(CustomCreatureRecord, value144) == 144);
static_assert(offsetof(CustomCreatureRecord, comment) == 146);
