// Key-frame decoders that step one animation channel a frame at a time.
//
// Channel data (little-endian, inside a loaded file): u16 key count at +0, u16 key type at
// +2, keys from +4 in the layout of the type:
//   0      2-byte keys {u8 frames; s8 delta}               running sum of deltas
//   1      4-byte keys {u16 frames; s16 delta}             running sum of deltas
//   2, 5   8-byte keys {u16 frames; u16 reserved; s32 delta} running sum of deltas
//   3      one 32-bit float per frame                      the float truncated toward zero
//   4, 6   one s32                                         constant
// Channels come from files: loaders check them with isKeyChannelValid before decoding.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace ds {

struct KeyState {
    s32 value = 0;
    u16 keyIndex = 0;    // type 3: the next frame's index
    u16 framesLeft = 0;  // frames left in the current key
};

template <int N>
struct Int2Type {
    static constexpr int value = N;
};

// Interface of every decoder; one shared, stateless instance per type.
class AbstractKeyDecoder {
public:
    virtual ~AbstractKeyDecoder() = default;
    // Advances one frame.
    virtual void decode(const void* keys, KeyState* state) const = 0;
    virtual void reset(const void* keys, KeyState* state) const = 0;
};

template <typename T>
struct DecodeTraits;
template <> struct DecodeTraits<Int2Type<0>> { static constexpr u32 keySize = 2; };
template <> struct DecodeTraits<Int2Type<1>> { static constexpr u32 keySize = 4; };
template <> struct DecodeTraits<Int2Type<2>> { static constexpr u32 keySize = 8; };
template <> struct DecodeTraits<Int2Type<3>> { static constexpr u32 keySize = 4; };
template <> struct DecodeTraits<Int2Type<4>> { static constexpr u32 keySize = 4; };

template <int N>
class KeyDecoder;

// Delta decoders (types 0, 1, 2): a key of f frames adds its delta f times.
template <> class KeyDecoder<0> final : public AbstractKeyDecoder, public DecodeTraits<Int2Type<0>> {
public:
    void decode(const void* keys, KeyState* state) const override;
    void reset(const void* keys, KeyState* state) const override;
};
template <> class KeyDecoder<1> final : public AbstractKeyDecoder, public DecodeTraits<Int2Type<1>> {
public:
    void decode(const void* keys, KeyState* state) const override;
    void reset(const void* keys, KeyState* state) const override;
};
template <> class KeyDecoder<2> final : public AbstractKeyDecoder, public DecodeTraits<Int2Type<2>> {
public:
    void decode(const void* keys, KeyState* state) const override;
    void reset(const void* keys, KeyState* state) const override;
};
// One float per frame; the first decode after a reset repeats the first value.
template <> class KeyDecoder<3> final : public AbstractKeyDecoder, public DecodeTraits<Int2Type<3>> {
public:
    void decode(const void* keys, KeyState* state) const override;
    void reset(const void* keys, KeyState* state) const override;
};
// A constant.
template <> class KeyDecoder<4> final : public AbstractKeyDecoder, public DecodeTraits<Int2Type<4>> {
public:
    void decode(const void* keys, KeyState* state) const override;
    void reset(const void* keys, KeyState* state) const override;
};

// The shared decoder of a key type (0-6); any other type is fatal ("Invalid motion key type!!").
const AbstractKeyDecoder* getKeyDecoder(u32 keyType);

// Bytes a channel of `count` keys of `keyType` occupies, header included; 0 for an unknown type.
std::size_t keyChannelSize(u32 keyType, u32 count);
// True when `size` bytes at `data` hold a whole channel of a known type.
bool isKeyChannelValid(const void* data, std::size_t size);

// Float key value truncated toward zero; NaN gives 0 and values beyond s32 saturate.
s32 truncateKeyFloat(float f);

}  // namespace ds
