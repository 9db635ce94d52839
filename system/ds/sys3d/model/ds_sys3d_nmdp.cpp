/*
 * Reads the NMDP header fields at fixed offsets straight from the file's bytes, and finds the
 * resource file behind them. MarkRelocated() is the one function here that writes.
 */
#include "system/ds/sys3d/model/ds_sys3d_nmdp.h"

#include <cstring>

namespace ds::sys3d::nmdp {

// The size test comes first, so a short or empty file never reaches memcmp.
bool HasSignature(ByteSpan file) { return file.size >= kHeaderBytes && std::memcmp(file.data, "NMDP", 4) == 0; }

u32 Version(ByteSpan file)
{
    u32 v = 0;
    file.readU32(4, v);
    return v;
}

u8 ModelCount(ByteSpan file)
{
    u8 v = 0;
    file.readU8(kModelCountAt, v);
    return v;
}

u32 Flags(ByteSpan file)
{
    u32 v = 0;
    file.readU32(kFlagsAt, v);
    return v;
}

void MarkRelocated(u8* file, std::size_t size)
{
    if (!file || size < kHeaderBytes) return;
    file[kFlagsAt] |= FLAG_RELOCATED;
}

// An offset of 32 in a 100-byte file gives 68 bytes; an offset equal to the file size passes and
// leaves 0 bytes.
ByteSpan Resource(ByteSpan file)
{
    u32 off = 0;
    if (!file.readU32(kResourceAt, off) || off > file.size) return {};
    return file.sub(off, file.size - off);
}

}  // namespace ds::sys3d::nmdp
