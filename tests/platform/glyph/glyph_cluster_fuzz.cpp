// Walks arbitrary bytes as UTF-8 glyph clusters; the walk must stop at the terminator.
#include <cstring>
#include <memory>

#include "platform/glyph/glyph_cluster.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    auto text = std::make_unique<char[]>(size + 1);
    if (size) std::memcpy(text.get(), data, size);
    text[size] = 0;
    std::size_t pos = 0;
    GlyphCluster c;
    while (GlyphNextCluster(text.get(), &pos, &c)) {
        if (c.length == 0 || c.length > kGlyphClusterMaxBytes || pos > size) __builtin_trap();
        GlyphMakeKey(c);
    }
    return 0;
}
