// Shared vocabulary of the effect library: type keys, views of package records, and the
// little-endian reads every kind uses on package bytes.
#pragma once

#include <array>
#include <cstring>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

namespace eld {

// A record's 16-byte type key (GUID layout), compared as four 32-bit words.
struct Key {
    u32 w[4];
};
bool keyEquals(const Key& a, const Key& b);
// The key in the first 16 bytes at p.
Key keyAt(const u8* p);
// The GUID {a-b-c-d0d1-d2..d7} in the file's byte layout.
Key keyFromGuid(u32 a, u16 b, u16 c, std::array<u8, 8> d);

// The five kinds' keys.
Key modelKey();
Key particleKey();
Key particleGatherKey();
Key particleLargeKey();
Key sequenceKey();

inline u16 rd16(const u8* p)
{
    u16 v;
    std::memcpy(&v, p, 2);
    return v;
}
inline u32 rd32(const u8* p)
{
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}
inline s16 rds16(const u8* p) { return static_cast<s16>(rd16(p)); }
inline s32 rds32(const u8* p) { return static_cast<s32>(rd32(p)); }
inline float rdf32(const u8* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// Fixed-point sums wrap as the handheld's registers do.
inline s32 addw(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b)); }
inline s32 subw(s32 a, s32 b) { return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b)); }

// Offsets of the common record head.
namespace rec {
inline constexpr u32 kKey = 0;
inline constexpr u32 kId = 16;
inline constexpr u32 kLinkA = 24;  // package offset, 0 = none
inline constexpr u32 kLinkB = 28;  // package offset, 0 = none
inline constexpr u32 kBody = 32;
inline constexpr u32 kHeadSize = 32;
}  // namespace rec

// A record of a registered package. Offsets stay offsets in the package bytes; an address is
// made from the package start on each use and only after the package has been checked.
struct Record {
    u8* package = nullptr;
    u32 packageSize = 0;
    u32 offset = 0;

    explicit operator bool() const { return package != nullptr; }
    u8* data() const { return package + offset; }
    // Bytes from the record to the end of the package.
    u32 size() const { return packageSize - offset; }
    u32 id() const { return rd32(data() + rec::kId); }
    Key key() const { return keyAt(data()); }
    u32 word(u32 at) const { return rd32(data() + at); }
    // The package address of the head word at (24 or 28); null for 0.
    u8* link(u32 at) const
    {
        const u32 o = word(at);
        return o ? package + o : nullptr;
    }
};

}  // namespace eld
