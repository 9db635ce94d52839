#include "platform/text/utf.h"

#include <cstring>

u32 Utf16ToUtf8(u8* dst, u32 capacity, const char16_t* src, u32 units)
{
    if (src == nullptr || units == 0 || (dst == nullptr && capacity != 0)) return 0;
    const bool countOnly = capacity == 0;
    u32 written = 0;
    for (u32 i = 0; i < units; ++i) {
        const u32 c = src[i];
        u8 seq[3];
        u32 len;
        if (c < 0x80) {
            seq[0] = static_cast<u8>(c);
            len = 1;
        } else if (c < 0x800) {
            seq[0] = static_cast<u8>(0xC0 | (c >> 6));
            seq[1] = static_cast<u8>(0x80 | (c & 63));
            len = 2;
        } else {
            // Surrogates are encoded one by one like any other unit.
            seq[0] = static_cast<u8>(0xE0 | (c >> 12));
            seq[1] = static_cast<u8>(0x80 | ((c >> 6) & 63));
            seq[2] = static_cast<u8>(0x80 | (c & 63));
            len = 3;
        }
        if (!countOnly) {
            if (len > capacity - written) break;
            std::memcpy(dst + written, seq, len);
        }
        written += len;
    }
    return written;
}

namespace {

// Sequence length from the lead byte by its leading one bits; 0 for a byte that cannot
// start a sequence (a continuation byte, 0xFE, 0xFF).
u32 SequenceLength(u8 b)
{
    if (b < 0x80) return 1;
    if (b < 0xC0 || b >= 0xFE) return 0;
    if (b < 0xE0) return 2;
    if (b < 0xF0) return 3;
    if (b < 0xF8) return 4;
    if (b < 0xFC) return 5;
    return 6;
}

}  // namespace

u32 Utf8ToUtf16(char16_t* dst, u32 capacity, const u8* src, u32 bytes)
{
    if (src == nullptr || bytes == 0 || (dst == nullptr && capacity != 0)) return 0;
    u32 pos = 0;
    if (bytes >= 3 && src[0] == 0xEF && src[1] == 0xBB && src[2] == 0xBF) pos = 3;
    const bool countOnly = capacity == 0;
    u32 units = 0;
    while (pos < bytes) {
        const u8 b = src[pos];
        const u32 len = SequenceLength(b);
        if (len == 0) return 0;
        // A sequence cut off by the end of the input ends the conversion; its continuation
        // bytes would lie past what the caller gave.
        if (len > bytes - pos) break;
        if (!countOnly && units >= capacity) break;
        char16_t unit;
        if (len == 1) {
            unit = b;
        } else if (len == 2) {
            unit = static_cast<char16_t>(((b & 31) << 6) | (src[pos + 1] & 63));
        } else if (len == 3) {
            unit = static_cast<char16_t>(((b & 15) << 12) | ((src[pos + 1] & 63) << 6) | (src[pos + 2] & 63));
        } else {
            unit = u'\uFF1F';  // outside the basic plane: full-width question mark
        }
        if (!countOnly) dst[units] = unit;
        ++units;
        pos += len;
    }
    return units;
}

namespace {

constexpr u32 kTempUnits = 512;
char16_t g_temp[kTempUnits];
u32 g_tempPos = 0;

}  // namespace

char16_t* Str16FromUtf8Temp(const char* utf8)
{
    std::memset(g_temp, 0, sizeof(g_temp));
    const u8* src = reinterpret_cast<const u8*>(utf8 ? utf8 : "");
    const u32 bytes = static_cast<u32>(std::strlen(reinterpret_cast<const char*>(src)));
    u32 length = Utf8ToUtf16(nullptr, 0, src, bytes);
    if (length > kTempUnits - 1) length = kTempUnits - 1;  // longer texts are cut to fit
    if (!(g_tempPos + 1 + length < kTempUnits)) g_tempPos = 0;
    char16_t* out = g_temp + g_tempPos;
    if (length) Utf8ToUtf16(out, length, src, bytes);
    out[length] = 0;
    g_tempPos += length + 1;
    return out;
}
