/*
 * Plays animation channels one frame per decode call, with all progress held in the caller's
 * KeyState, so one decoder can serve many channels. A caller picks the decoder by key type, resets
 * the state over the keys, then decodes once per frame with the same keys. The three delta types
 * share one stepping routine and differ only in how a key is read.
 */
#include "system/ds/utility/ds_keyframe.h"

#include <cmath>
#include <cstring>

#include "platform/base/panic.h"

namespace ds {

namespace {

// Channel data sits at any offset inside a loaded file: read it unaligned.
template <typename T>
T ReadAt(const void* base, std::size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<const u8*>(base) + offset, sizeof(T));
    return v;
}

u16 KeyCount(const void* keys) { return ReadAt<u16>(keys, 0); }

// The frame count and delta of key i of the delta types.
struct DeltaKey {
    u16 frames;
    s32 delta;
};

template <int N>
DeltaKey ReadDeltaKey(const void* keys, u32 i);

template <>
DeltaKey ReadDeltaKey<0>(const void* keys, u32 i)
{
    return {ReadAt<u8>(keys, 4 + 2 * i), ReadAt<s8>(keys, 4 + 2 * i + 1)};
}
template <>
DeltaKey ReadDeltaKey<1>(const void* keys, u32 i)
{
    return {ReadAt<u16>(keys, 4 + 4 * i), ReadAt<s16>(keys, 4 + 4 * i + 2)};
}
template <>
DeltaKey ReadDeltaKey<2>(const void* keys, u32 i)
{
    // Bytes 2 and 3 of a key are skipped: key 1 has its frames at 12 and its delta at 16.
    return {ReadAt<u16>(keys, 4 + 8 * i), ReadAt<s32>(keys, 4 + 8 * i + 4)};
}

template <int N>
void DeltaReset(const void* keys, KeyState* state)
{
    state->value = 0;
    state->keyIndex = 0;
    // The first delta is not applied until the first decode. An empty channel gets 0 frames, which
    // turns each decode into a no-op.
    state->framesLeft = KeyCount(keys) > 0 ? ReadDeltaKey<N>(keys, 0).frames : 0;
}

template <int N>
void DeltaDecode(const void* keys, KeyState* state)
{
    // Zero marks the end of the channel, after which the value holds. A key with a frame count of
    // 0 also ends it, since keyIndex only advances below.
    if (state->framesLeft == 0) return;
    const u16 count = KeyCount(keys);
    if (state->keyIndex >= count) return;  // a state not made by reset over these keys
    const DeltaKey key = ReadDeltaKey<N>(keys, state->keyIndex);
    // The unsigned sum wraps on overflow, which would be undefined in signed arithmetic. Keys {2
    // frames, 5} and {1 frame, -3} give 5, 10, 7 and then stay at 7.
    state->value = static_cast<s32>(static_cast<u32>(state->value) + static_cast<u32>(key.delta));
    if (--state->framesLeft == 0) {
        ++state->keyIndex;
        if (state->keyIndex < count) state->framesLeft = ReadDeltaKey<N>(keys, state->keyIndex).frames;
    }
}

float FloatKey(const void* keys, u32 i) { return ReadAt<float>(keys, 4 + 4 * i); }

}  // namespace

s32 truncateKeyFloat(float f)
{
    // Out-of-range and NaN conversions are undefined in C++: saturate, NaN reads 0.
    if (std::isnan(f)) return 0;
    // This float is exactly 2^31; INT32_MAX has no exact float form, so the limit is tested from
    // one above it.
    if (f >= 2147483648.0f) return INT32_MAX;
    if (f <= -2147483648.0f) return INT32_MIN;
    return static_cast<s32>(f);
}

void KeyDecoder<0>::decode(const void* keys, KeyState* state) const { DeltaDecode<0>(keys, state); }
void KeyDecoder<0>::reset(const void* keys, KeyState* state) const { DeltaReset<0>(keys, state); }
void KeyDecoder<1>::decode(const void* keys, KeyState* state) const { DeltaDecode<1>(keys, state); }
void KeyDecoder<1>::reset(const void* keys, KeyState* state) const { DeltaReset<1>(keys, state); }
void KeyDecoder<2>::decode(const void* keys, KeyState* state) const { DeltaDecode<2>(keys, state); }
void KeyDecoder<2>::reset(const void* keys, KeyState* state) const { DeltaReset<2>(keys, state); }

void KeyDecoder<3>::decode(const void* keys, KeyState* state) const
{
    // Past the last key the value holds. Keys 1.9 and -2.7 read 1 at reset, then 1, -2, -2 on
    // successive decodes.
    if (state->keyIndex < KeyCount(keys)) {
        state->value = truncateKeyFloat(FloatKey(keys, state->keyIndex));
        ++state->keyIndex;
    }
}

void KeyDecoder<3>::reset(const void* keys, KeyState* state) const
{
    state->keyIndex = 0;
    state->framesLeft = 0;
    state->value = KeyCount(keys) > 0 ? truncateKeyFloat(FloatKey(keys, 0)) : 0;
}

void KeyDecoder<4>::decode(const void*, KeyState*) const {}

void KeyDecoder<4>::reset(const void* keys, KeyState* state) const
{
    // The key count is not consulted, so the four bytes at +4 must exist even when it is 0.
    state->value = ReadAt<s32>(keys, 4);
    state->keyIndex = 0;
    state->framesLeft = 0;
}

const AbstractKeyDecoder* getKeyDecoder(u32 keyType)
{
    static const KeyDecoder<0> decoder0;
    static const KeyDecoder<1> decoder1;
    static const KeyDecoder<2> decoder2;
    static const KeyDecoder<3> decoder3;
    static const KeyDecoder<4> decoder4;
    switch (keyType) {
        case 0: return &decoder0;
        case 1: return &decoder1;
        case 2:
        case 5: return &decoder2;
        case 3: return &decoder3;
        case 4:
        case 6: return &decoder4;
        default: break;
    }
    OS_PanicHalt("system/ds/utility/ds_keyframe", 170, "Invalid motion key type!!");
}

std::size_t keyChannelSize(u32 keyType, u32 count)
{
    switch (keyType) {
        case 0: return 4 + 2 * static_cast<std::size_t>(count);
        case 1:
        case 3: return 4 + 4 * static_cast<std::size_t>(count);
        case 2:
        case 5: return 4 + 8 * static_cast<std::size_t>(count);
        case 4:
        case 6: return 8;  // the constant is read whatever the count
        default: return 0;
    }
}

bool isKeyChannelValid(const void* data, std::size_t size)
{
    if (data == nullptr || size < 4) return false;
    // Three keys of type 1 need 4 + 4 * 3 = 16 bytes; a larger size passes too, as trailing bytes
    // are allowed. A need of 0 can only mean an unknown type, because an empty channel still needs
    // its header.
    const std::size_t need = keyChannelSize(ReadAt<u16>(data, 2), ReadAt<u16>(data, 0));
    return need != 0 && need <= size;
}

}  // namespace ds
