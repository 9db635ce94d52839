// Effect packages: a header, a table of record offsets and the records. The bytes are never
// rewritten with addresses; only the two flag bits are kept in the header in memory.
#pragma once

#include "efcfords/eld_types.h"

namespace eld::efp {

inline constexpr u32 kCount = 4;
inline constexpr u32 kFlags = 6;
inline constexpr u32 kTable = 16;
enum : u16 {
    FLAG_RELOCATED = 1u << 0,
    FLAG_REGISTERED = 1u << 1,
};

// Header, offset table, record heads and their two nested offsets fit the bytes.
bool checkHead(const u8* package, u32 size);
u16 recordCount(const u8* package);
u16 flags(const u8* package);
void setFlags(u8* package, u16 flags);
// Record i of a package that passed checkHead.
Record record(u8* package, u32 size, u32 index);

}  // namespace eld::efp

namespace eld::idtable {

inline constexpr u32 kHeader = 16;
inline constexpr u32 kEntrySize = 8;

// Header and entries fit.
bool check(const u8* table, u32 size);
// The record id of (effectId, variant): 0 for an effect id beyond the table; false when the
// entry's key list does not hold the variant.
bool lookup(const u8* table, u32 size, u32 effectId, s32 variant, u32* recordId);

}  // namespace eld::idtable
