// Splitting UTF-8 text into the glyph clusters the atlas caches: one character, and after a
// character of three or four bytes every Thai combining mark that follows it directly.
#pragma once

#include <cstddef>

#include "platform/base/types.h"

inline constexpr std::size_t kGlyphClusterMaxBytes = 12;

struct GlyphCluster {
    u8 bytes[kGlyphClusterMaxBytes + 4];
    std::size_t length;  // 0 at the end of the text
};

// Reads the next cluster from text at *pos (the text ends at its terminator). Stray
// continuation bytes where a cluster should start are skipped one at a time; a character cut
// by the terminator is taken as far as it goes. Advances *pos past the cluster.
bool GlyphNextCluster(const char* text, std::size_t* pos, GlyphCluster* out);

// True for the Thai marks that join the preceding character (U+0E31, U+0E33-0E3A, U+0E47-0E4E).
bool GlyphIsThaiMark(const u8* p, std::size_t n);
// Thai marks that, starting a cluster, are stacked above the previous glyph
// (U+0E31, U+0E34-0E37, U+0E47-0E4E), and those that keep its top (U+0E38-0E3A).
bool GlyphIsStackingMark(const u8* p, std::size_t n);
bool GlyphIsBelowMark(const u8* p, std::size_t n);

// The cache key of a cluster: all its bytes (up to 12), zero-padded.
struct GlyphKey {
    u32 words[3];
    bool operator==(const GlyphKey&) const = default;
};
GlyphKey GlyphMakeKey(const GlyphCluster& c);
