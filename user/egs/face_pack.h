// Face packs ("NRTP"): a header with the counts of texel and palette names, the two tables of
// 16-byte resource names, then a pack file whose entries are texture sets. ParseFacePack
// checks the counts, the tables and every pack entry against the bytes held.
#pragma once

#include <cstddef>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

namespace egs {

struct FacePackLayout {
    static constexpr u32 kHeaderSize = 32;
    static constexpr u32 kNameSize = 16;
    static constexpr u32 kMagic = 0x5054524E;  // "NRTP"
    // Far more than any face pack holds; refuses counts that only a broken file has.
    static constexpr u32 kMaxNames = 256;
    static constexpr u32 kMaxTextures = 64;
};

struct FacePackView {
    u32 texelNames = 0;
    u32 paletteNames = 0;
    ByteSpan texelTable;
    ByteSpan paletteTable;
    ByteSpan pack;  // the embedded pack file
    u32 textureCount = 0;
};

// False for a wrong magic, counts beyond the file or the limits, or a pack entry that is
// absent, reaches past the data or is not a texture set.
bool ParseFacePack(ByteSpan data, FacePackView* out);

// Name i of a table as a terminated string (16 bytes at most).
void FacePackName(ByteSpan table, u32 i, char out[FacePackLayout::kNameSize + 1]);

}  // namespace egs
