/*
 * Bounds-checks effect packages and id tables so that later reads through their offsets stay
 * inside the bytes. checkHead walks a package's offset table; record then builds a view with no
 * check of its own, so it needs a package that passed checkHead and an index below recordCount.
 * check does the same for an id table, and lookup relies on it when it turns an effect id and
 * variant into a record id.
 */
#include "efcfords/eld_package.h"

#include <cstdint>

namespace eld::efp {

bool checkHead(const u8* package, u32 size)
{
    if (!package || (reinterpret_cast<std::uintptr_t>(package) & 3) != 0) return false;
    if (size < kTable) return false;
    const u32 count = rd16(package + kCount);
    // With count 3 the table ends at 16 + 12 = 28, so no record or nested block may start below
    // 28.
    const u64 tableEnd = kTable + 4ull * count;
    if (tableEnd > size) return false;
    for (u32 i = 0; i < count; ++i) {
        const u32 off = rd32(package + kTable + 4 * i);
        if (off < tableEnd || (off & 3) != 0 || u64{off} + rec::kHeadSize > size) return false;
        for (u32 at : {rec::kLinkA, rec::kLinkB}) {
            const u32 nested = rd32(package + off + at);
            if (nested != 0 && (nested < tableEnd || nested >= size || (nested & 3) != 0)) return false;
        }
    }
    return true;
}

u16 recordCount(const u8* package) { return rd16(package + kCount); }
u16 flags(const u8* package) { return rd16(package + kFlags); }
void setFlags(u8* package, u16 f) { std::memcpy(package + kFlags, &f, 2); }

Record record(u8* package, u32 size, u32 index)
{
    return Record{package, size, rd32(package + kTable + 4 * index)};
}

}  // namespace eld::efp

namespace eld::idtable {

bool check(const u8* table, u32 size)
{
    if (!table || size < kHeader) return false;
    const u32 count = rd32(table);
    return kHeader + u64{kEntrySize} * count <= size;
}

bool lookup(const u8* table, u32 size, u32 effectId, s32 variant, u32* recordId)
{
    const u32 count = rd32(table);
    if (effectId >= count) {
        *recordId = 0;
        return true;
    }
    const u32 listOffset = rd32(table + kHeader + kEntrySize * effectId);
    // The variant is signed in the callers' hands; a negative one names nothing.
    if (variant < 0) return false;
    // The end of the table is the limit for the variant; the 64-bit sum cannot wrap past the test
    // below.
    const u64 at = u64{listOffset} + 4ull * static_cast<u32>(variant);
    if (at + 4 > size) return false;
    *recordId = rd32(table + at);
    return true;
}

}  // namespace eld::idtable
