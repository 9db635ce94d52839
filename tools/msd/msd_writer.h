// Writer of message files ("MSDA"): header, 12-byte element table, then each message's lines
// as UTF-16 units, each line ended by a zero unit. Tags are plain text ("%SCC0%").
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"

namespace msdtool {

struct Message {
    u32 number;
    std::vector<std::u16string> lines;
};

// The whole file, little-endian.
std::vector<u8> WriteMsd(const std::vector<Message>& messages);

// Offset of element i's record and of its text field in a written file.
inline constexpr u32 ElementOffset(u32 i) { return 16 + 12 * i; }

// Overwrites a u32 at offset (for damaged-file fixtures).
void PatchU32(std::vector<u8>& file, u32 offset, u32 value);

}  // namespace msdtool
