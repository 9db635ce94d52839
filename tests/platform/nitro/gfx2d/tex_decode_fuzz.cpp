// Decodes arbitrary texture data: the first four bytes give the parameter word (sizes kept to
// 256 at most), the next two the split of the rest into texels, 4x4 palette words and palette.
#include <cstring>
#include <memory>
#include <vector>

#include "platform/nitro/gfx2d/tex_decode.h"

namespace {
// An exactly sized heap copy, so that any read past it is caught.
std::unique_ptr<u8[]> Copy(const u8* p, std::size_t n)
{
    auto out = std::make_unique<u8[]>(n ? n : 1);
    if (n) std::memcpy(out.get(), p, n);
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    if (size < 6) return 0;
    u32 param = static_cast<u32>(data[0]) | (data[1] << 8) | (data[2] << 16) | (static_cast<u32>(data[3]) << 24);
    if (TexParamWidthCode(param) > 5) param &= ~(7u << 20);
    if (TexParamHeightCode(param) > 5) param &= ~(7u << 23);
    const std::size_t rest = size - 6;
    const std::size_t a = rest * data[4] / 255, b = (rest - a) * data[5] / 255;
    auto texels = Copy(data + 6, a);
    auto blocks = Copy(data + 6 + a, b);
    auto palette = Copy(data + 6 + a + b, rest - a - b);
    const TexSources src{ByteSpan(texels.get(), a), ByteSpan(blocks.get(), b), ByteSpan(palette.get(), rest - a - b)};
    std::vector<u8> out(TexDecodedBytes(param));
    TexDecodeRgba(param, src, out.data(), out.size());
    return 0;
}
