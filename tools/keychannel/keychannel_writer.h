// Writers of the engine's key-frame channels and pack-file tables, for fixtures and data.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

struct DeltaKeyDesc {
    u32 frames;
    s32 delta;
};

// A delta channel of key type 0 (u8 frames, s8 delta), 1 (u16, s16) or 2 / 5 (u16, s32).
// Values are stored as given, truncated to the field widths.
std::vector<u8> WriteDeltaChannel(u16 keyType, const std::vector<DeltaKeyDesc>& keys);
// A channel of key type 3: one float per frame.
std::vector<u8> WriteFloatChannel(const std::vector<float>& frames);
// A constant channel of key type 4 or 6.
std::vector<u8> WriteConstantChannel(s32 value, u16 keyType = 4);
// A channel header with an arbitrary count and type and the given key bytes (bad data).
std::vector<u8> WriteRawChannel(u16 count, u16 keyType, const std::vector<u8>& keyBytes);

// A mode-0 pack file: count at +0, mode word 0 at +8, the {offset, size} table at +16,
// then each present entry's bytes at a 4-byte aligned offset. An absent entry has
// offset 0 and size 0.
std::vector<u8> WritePackFile(const std::vector<std::optional<std::vector<u8>>>& entries);

}  // namespace orvtool
