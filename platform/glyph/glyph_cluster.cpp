/*
 * Cuts UTF-8 text into clusters by looking at lead bytes, and turns a cluster into a fixed-size
 * key. GlyphNextCluster is called again with the same position variable until it returns false;
 * GlyphMakeKey then works on the bytes it filled in. The mark tests compare raw UTF-8 bytes, so no
 * code point is ever decoded.
 */
#include "platform/glyph/glyph_cluster.h"

#include <cstring>

namespace {

std::size_t CharLength(u8 lead)
{
    if (lead < 0x80) return 1;
    if (lead >= 0xC0 && lead < 0xE0) return 2;
    if (lead >= 0xE0 && lead < 0xF0) return 3;
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    // Leads from 0xF8 up count as one byte, so the scan still moves forward.
    return 1;
}

bool IsThai(const u8* p, std::size_t n, u8 second, u8 lo, u8 hi)
{
    return n >= 3 && p[0] == 0xE0 && p[1] == second && p[2] >= lo && p[2] <= hi;
}

}  // namespace

bool GlyphIsThaiMark(const u8* p, std::size_t n)
{
    return IsThai(p, n, 0xB8, 0xB1, 0xB1) || IsThai(p, n, 0xB8, 0xB3, 0xBA) || IsThai(p, n, 0xB9, 0x87, 0x8E);
}

bool GlyphIsStackingMark(const u8* p, std::size_t n)
{
    return IsThai(p, n, 0xB8, 0xB1, 0xB1) || IsThai(p, n, 0xB8, 0xB4, 0xB7) || IsThai(p, n, 0xB9, 0x87, 0x8E);
}

bool GlyphIsBelowMark(const u8* p, std::size_t n) { return IsThai(p, n, 0xB8, 0xB8, 0xBA); }

bool GlyphNextCluster(const char* text, std::size_t* pos, GlyphCluster* out)
{
    const u8* s = reinterpret_cast<const u8*>(text);
    std::size_t i = *pos;
    // A stray continuation byte is dropped on its own, so the terminator is never passed.
    while (s[i] >= 0x80 && s[i] < 0xC0) ++i;
    // Bytes past the cluster stay zero, so equal clusters give equal keys.
    std::memset(out, 0, sizeof(*out));
    if (s[i] == 0) {
        *pos = i;
        return false;
    }
    const std::size_t want = CharLength(s[i]);
    std::size_t n = 0;
    while (n < want && s[i + n] != 0) {
        out->bytes[n] = s[i + n];
        ++n;
    }
    // E0 B8 81 followed by E0 B8 B4 becomes one cluster of 6 bytes. A character cut short by the
    // terminator takes no marks.
    if (want >= 3 && n == want) {
        // Combining Thai marks stay with the character they follow, up to 12 bytes.
        while (n + 3 <= kGlyphClusterMaxBytes && s[i + n] != 0 && s[i + n + 1] != 0 && s[i + n + 2] != 0 &&
               GlyphIsThaiMark(s + i + n, 3)) {
            std::memcpy(out->bytes + n, s + i + n, 3);
            n += 3;
        }
    }
    out->length = n;
    *pos = i + n;
    return true;
}

GlyphKey GlyphMakeKey(const GlyphCluster& c)
{
    GlyphKey k{};
    std::memcpy(k.words, c.bytes, kGlyphClusterMaxBytes);
    return k;
}
