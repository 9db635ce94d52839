// Byte layout of map collision files ("MCL ", version 0x500). Every offset in the file
// counts from its first byte; all integers are little-endian and coordinates 20.12.
#pragma once

#include "platform/base/types.h"

namespace mcl {

inline constexpr u8 kMagic[4] = {'M', 'C', 'L', ' '};
inline constexpr u32 kVersion = 0x500;
// Set in the version word once the file has been loaded (the original relocation mark).
inline constexpr u32 kLoadedBit = 0x80000000u;

inline constexpr u32 kHeaderSize = 16;
inline constexpr u32 kHeaderVersion = 4;
inline constexpr u32 kHeaderSetTable = 8;
inline constexpr u32 kHeaderSetCount = 12;

inline constexpr u32 kSetSize = 128;
inline constexpr u32 kSetTriangleTable = 24;
inline constexpr u32 kSetTriangleCount = 28;
inline constexpr u32 kSetBlockTable = 32;
inline constexpr u32 kSetBlockSize = 36;   // x, y, z
inline constexpr u32 kSetBlockCount = 48;  // u16 x, y, z
inline constexpr u32 kSetBlockYZ = 54;     // u16, written by load
inline constexpr u32 kSetVertexTable = 56;
inline constexpr u32 kSetMaterialTable = 64;
inline constexpr u32 kSetMaterialCount = 68;
inline constexpr u32 kSetGridMin = 96;
inline constexpr u32 kSetGridMax = 112;

inline constexpr u32 kTriangleSize = 24;  // u16 a, b, c, material; normal x, y, z; 4 unused
inline constexpr u32 kVertexSize = 16;    // x, y, z; 4 unused
inline constexpr u32 kMaterialSize = 8;   // two u32 words of attribute flags
inline constexpr u32 kBlockSize = 8;      // u32 list offset; u16 count; 2 unused

}  // namespace mcl
