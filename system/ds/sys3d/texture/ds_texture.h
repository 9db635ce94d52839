// Single-texture "NTPK" records, used in place in memory by effects and particles. A record
// is set up once (its texture decoded into the texture cache under a texture key), may be
// uploaded, and is bound for drawing.
//
// The record keeps its offsets: what the handheld wrote into it as addresses (the data
// pointers, the texel and palette addresses, the key) lives beside it, keyed by the record's
// address, so every handle on the same record sees the same state. The flag word at +80 is
// kept in the record as before. Every offset is checked against the record's size.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"
#include "platform/nitro/gfx3d/model_res.h"

namespace ds {

// NTPK record layout.
namespace ntpk {
inline constexpr u32 kSignature = 0;
inline constexpr u32 kName = 12;
inline constexpr u32 kNameBytes = 32;
inline constexpr u32 kTexelSize = 44;
inline constexpr u32 kPlttSize = 48;
inline constexpr u32 kTexelOffset = 56;
inline constexpr u32 kPlttOffset = 60;
inline constexpr u32 kThirdOffset = 64;
inline constexpr u32 kTexelAddr = 68;
inline constexpr u32 kPlttAddr = 72;
inline constexpr u32 kFlags = 80;
inline constexpr u32 kTexKey = 84;
inline constexpr u32 kPlttKey = 88;
inline constexpr u32 kFormat = 92;
inline constexpr u32 kTexGen = 93;
inline constexpr u32 kSizeS = 94;
inline constexpr u32 kSizeT = 95;
inline constexpr u32 kRepeat = 96;
inline constexpr u32 kFlip = 97;
inline constexpr u32 kColor0 = 98;
inline constexpr u32 kMinSize = 100;

enum : u32 {
    FLAG_SET_UP = 1u << 0,
    FLAG_TEXEL_ABSOLUTE = 1u << 1,
    FLAG_PLTT_ABSOLUTE = 1u << 2,
    FLAG_THIRD_ABSOLUTE = 1u << 3,
    FLAG_UPLOADED = 1u << 4,
};
}  // namespace ntpk

class Texture {
public:
    Texture() = default;
    // A handle on the record of `size` bytes at data (null data: no texture).
    Texture(void* data, std::size_t size) : m_data(static_cast<u8*>(data)), m_size(data ? size : 0) {}

    u8* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }

    // A record without a key of its own (every record straight from a file) allocates one at
    // set-up and draws from it; with a key (given by InitializeStation) the texel address is
    // texAddr. The palette address has no meaning on this platform and is only kept.
    void setup(TexVramKey* texAddr, u32 plttAddr);
    void InitializeStation(TexVramKey* texAddr, u32 plttAddr);
    void check() const;
    bool isSetUp() const;
    static bool isTexture(const void* data, std::size_t size);
    void bind() const;
    static void unbind();
    void setKeys(TexVramKey* texAddr, u32 plttAddr);
    // The texel and palette sizes (words +44 and +48).
    void getAddresses(u32* texelSize, u32* plttSize) const;

    // The forms that first require a 4-byte aligned record.
    static void setupAt(const Texture& record, TexVramKey* texAddr, u32 plttAddr);
    static void loadAt(const Texture& record, TexVramKey* texAddr, u32 plttAddr);
    static void sizeAt(const Texture& record, u32* texelSize, u32* plttSize);

    // For the owner of the record before its bytes are freed: frees the key the record
    // allocated (with its texture), forgets the side state and clears the set-up bits.
    void release() const;

    // Side state (tests and the debug pages).
    TexVramKey* key() const;
    std::uintptr_t texelAddress() const;
    u32 paletteAddress() const;
    // The texel or palette data the record names, running to the record's end; empty when
    // the offset lies outside or was marked absolute (no address can be kept in the record).
    ByteSpan texelData() const;
    ByteSpan paletteData() const;

private:
    u32 readU32(u32 at) const;
    void writeU32(u32 at, u32 v) const;
    u8 readU8(u32 at) const;
    ByteSpan dataAt(u32 offsetField, u32 absoluteFlag) const;
    void setupWithKey(TexVramKey* recordKey, TexVramKey* texAddr, u32 plttAddr);

    u8* m_data = nullptr;
    std::size_t m_size = 0;
};

}  // namespace ds
