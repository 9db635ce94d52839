// The payload scramble of AKB files: a scrambled payload stores each byte XOR-ed with the
// table entry chosen by the low 8 bits of the byte's offset within the payload. The table is
// the library's own; the AKB writer and every reader use this one definition.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

namespace KOVA {

extern const u8 kAkbScrambleTable[256];

// XORs `size` bytes in place, the first byte lying at `payloadOffset` in the payload. The
// operation is its own inverse (scrambles and unscrambles).
void AkbScrambleBytes(u8* data, std::size_t size, u64 payloadOffset);

// Copies `size` bytes from src to dst, unscrambling on the way.
void AkbUnscrambleCopy(u8* dst, const u8* src, std::size_t size, u64 payloadOffset);

}  // namespace KOVA
