/*
 * Builds and compares the 16-byte type keys that tell the effect kinds apart. Keys made from GUID
 * literals and keys read from record bytes both go through keyAt, so they can be compared word for
 * word.
 */
#include "efcfords/eld_types.h"

namespace eld {

bool keyEquals(const Key& a, const Key& b)
{
    return a.w[0] == b.w[0] && a.w[1] == b.w[1] && a.w[2] == b.w[2] && a.w[3] == b.w[3];
}

Key keyAt(const u8* p)
{
    return {{rd32(p), rd32(p + 4), rd32(p + 8), rd32(p + 12)}};
}

// In little-endian order modelKey gives w[0] = 0xA36D0390, w[1] = 0x417AF0AB and w[2] =
// 0xB9BC2FA1: b lands in the low half of w[1], c in the high half, and d keeps its byte order in
// memory.
Key keyFromGuid(u32 a, u16 b, u16 c, std::array<u8, 8> d)
{
    u8 bytes[16];
    std::memcpy(bytes, &a, 4);
    std::memcpy(bytes + 4, &b, 2);
    std::memcpy(bytes + 6, &c, 2);
    std::memcpy(bytes + 8, d.data(), 8);
    return keyAt(bytes);
}

Key modelKey() { return keyFromGuid(0xA36D0390, 0xF0AB, 0x417A, {0xA1, 0x2F, 0xBC, 0xB9, 0xED, 0xF5, 0x1F, 0x3E}); }
Key particleKey() { return keyFromGuid(0x91917E57, 0x9AF8, 0x4DA3, {0x89, 0x98, 0x83, 0xBD, 0xB6, 0x27, 0xFA, 0x28}); }
Key particleGatherKey()
{
    return keyFromGuid(0xCC29F917, 0x5900, 0x4E67, {0x96, 0x23, 0xD1, 0x0C, 0xBA, 0xD0, 0xCC, 0xB5});
}
Key particleLargeKey()
{
    return keyFromGuid(0x605FD8B8, 0x992E, 0x41FF, {0x95, 0x6B, 0xF5, 0x85, 0xB0, 0x18, 0x39, 0xB0});
}
Key sequenceKey() { return keyFromGuid(0x63511AB8, 0x3F85, 0x4156, {0xBC, 0xC4, 0x8A, 0x91, 0x8E, 0x5A, 0x9D, 0xF3}); }

}  // namespace eld
