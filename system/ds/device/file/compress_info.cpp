#include "system/ds/device/file/compress_info.h"

namespace ds {

namespace {
constexpr u64 kLz77GroupBytes = 17;     // a flag byte and eight two-byte references
constexpr u64 kLz77GroupExpanded = 144; // eight references of the longest length
constexpr u64 kLz77LongestCopy = 18;
}  // namespace

u64 Lz77MostExpanded(u32 streamBytes)
{
    return static_cast<u64>(streamBytes) * kLz77GroupExpanded / kLz77GroupBytes + kLz77LongestCopy;
}

bool CompressInfoFromHeader(u32 header, CompressInfo* info)
{
    u32 type;
    switch (header & 0xF0) {
    case 0x10: type = COMPRESS_LZ77; break;
    case 0x20: type = COMPRESS_HUFFMAN; break;
    case 0x30: type = COMPRESS_RL; break;
    case 0x80: type = COMPRESS_DIFF; break;
    default: return false;
    }
    info->type = type;
    info->param = header & 0x0F;
    info->size = header >> 8;
    info->reserved = 0;
    return true;
}

}  // namespace ds
