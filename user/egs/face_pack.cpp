/*
 * Reads the counts from the header, measures the two name tables with them and treats the rest as
 * a pack file. Each size is checked before the next step relies on it, and *out is written only
 * after every entry has passed.
 */
#include "user/egs/face_pack.h"

#include <cstring>

#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"
#include "system/ds/utility/ds_packfile.h"

namespace egs {

bool ParseFacePack(ByteSpan data, FacePackView* out)
{
    using L = FacePackLayout;
    u32 magic = 0, t = 0, p = 0;
    if (!data.readU32(0, magic) || magic != L::kMagic) return false;
    if (!data.readU32(8, t) || !data.readU32(12, p) || data.size < L::kHeaderSize) return false;
    if (t > L::kMaxNames || p > L::kMaxNames) return false;
    const u64 tables = static_cast<u64>(L::kNameSize) * (t + p);
    if (!data.contains(L::kHeaderSize, tables)) return false;
    FacePackView v;
    v.texelNames = t;
    v.paletteNames = p;
    v.texelTable = data.sub(L::kHeaderSize, static_cast<u64>(L::kNameSize) * t);
    v.paletteTable = data.sub(L::kHeaderSize + static_cast<u64>(L::kNameSize) * t, static_cast<u64>(L::kNameSize) * p);
    // With 3 texel and 2 palette names the tables take 16 x 5 = 80 bytes, so the pack starts at 32
    // + 80 = 112.
    const u64 packAt = L::kHeaderSize + tables;
    v.pack = data.sub(packAt, data.size - packAt);
    v.textureCount = ds::PackFile::getCount(v.pack.data, v.pack.size);
    if (v.pack.size < 4 || v.textureCount > L::kMaxTextures) return false;
    for (u32 i = 0; i < v.textureCount; ++i) {
        const void* entry = ds::PackFile::getEntry(v.pack.data, v.pack.size, i);
        const u32 size = ds::PackFile::getEntrySize(v.pack.data, v.pack.size, i);
        if (!entry || !ds::sys3d::CModelTexture::isTextureSet(entry, size)) return false;
    }
    *out = v;
    return true;
}

void FacePackName(ByteSpan table, u32 i, char out[FacePackLayout::kNameSize + 1])
{
    // The extra zero byte terminates a name that fills all 16 bytes.
    std::memset(out, 0, FacePackLayout::kNameSize + 1);
    table.read(static_cast<u64>(i) * FacePackLayout::kNameSize, out, FacePackLayout::kNameSize);
}

}  // namespace egs
