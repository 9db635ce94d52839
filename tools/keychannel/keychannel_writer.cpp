/*
 * Writes animation key channels and the pack files that can hold them, as little-endian bytes. A
 * channel is a 4-byte header with key count and key type, followed by keys whose width depends on
 * the writer and type. WritePackFile puts ready-made byte blobs behind a table of offsets and
 * sizes.
 */
#include "tools/keychannel/keychannel_writer.h"

#include <cstring>

#include "tools/common/byte_writer.h"

namespace orvtool {

namespace {

std::vector<u8> Header(u32 count, u16 keyType)
{
    std::vector<u8> out;
    // The count is stored in 16 bits.
    le::AppendU16(out, count);
    le::AppendU16(out, keyType);
    return out;
}

}  // namespace

std::vector<u8> WriteDeltaChannel(u16 keyType, const std::vector<DeltaKeyDesc>& keys)
{
    std::vector<u8> out = Header(static_cast<u32>(keys.size()), keyType);
    for (const DeltaKeyDesc& k : keys) {
        // Type 0 keys take 2 bytes, type 1 keys 4 and other types 8. Narrow forms keep only the
        // low bits: 300 frames in type 0 is stored as 44.
        if (keyType == 0) {
            out.push_back(static_cast<u8>(k.frames));
            out.push_back(static_cast<u8>(k.delta));
        } else if (keyType == 1) {
            le::AppendU16(out, k.frames);
            le::AppendU16(out, static_cast<u16>(k.delta));
        } else {
            le::AppendU16(out, k.frames);
            le::AppendU16(out, 0);  // reserved
            le::AppendU32(out, static_cast<u32>(k.delta));
        }
    }
    return out;
}

std::vector<u8> WriteFloatChannel(const std::vector<float>& frames)
{
    std::vector<u8> out = Header(static_cast<u32>(frames.size()), 3);
    for (float f : frames) {
        u32 bits;
        // Copies the bit pattern without converting the value: 1.0f becomes 0x3F800000.
        std::memcpy(&bits, &f, 4);
        le::AppendU32(out, bits);
    }
    return out;
}

std::vector<u8> WriteConstantChannel(s32 value, u16 keyType)
{
    std::vector<u8> out = Header(1, keyType);
    le::AppendU32(out, static_cast<u32>(value));
    return out;
}

// count is written as given and not compared with keyBytes, so the two may disagree.
std::vector<u8> WriteRawChannel(u16 count, u16 keyType, const std::vector<u8>& keyBytes)
{
    std::vector<u8> out = Header(count, keyType);
    out.insert(out.end(), keyBytes.begin(), keyBytes.end());
    return out;
}

std::vector<u8> WritePackFile(const std::vector<std::optional<std::vector<u8>>>& entries)
{
    std::vector<u8> out(16 + 8 * entries.size(), 0);
    le::PutU32(out, 0, static_cast<u32>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // An absent entry keeps offset and size 0, while a present but empty one gets a real
        // offset with size 0.
        if (!entries[i]) continue;
        // Aligns the start of each entry; the padding is not counted in any size. With two entries
        // data starts at 32, and after a first entry of 5 bytes the second begins at 40.
        le::Align4(out);
        le::PutU32(out, 16 + 8 * i, static_cast<u32>(out.size()));
        le::PutU32(out, 20 + 8 * i, static_cast<u32>(entries[i]->size()));
        out.insert(out.end(), entries[i]->begin(), entries[i]->end());
    }
    return out;
}

}  // namespace orvtool
