#include "tools/orv-mkdata/sample_tree_cutmsg.h"

#include "platform/nitro/gfx2d/quad2d.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/orv-mkdata/sample_parts.h"

namespace orvtool {
namespace {
// A screen's quads are placed around the frame's centre in source pixels, drawn at half size;
// the picture maps texel for source pixel.
constexpr s32 kCentreX = 240, kCentreY = 160;
constexpr s32 kSourceScale = 2;
}  // namespace

std::vector<u8> WriteMessageBandScreen()
{
    const Quad2d band{static_cast<s16>((kMessageBandX - kCentreX) * kSourceScale),
                      static_cast<s16>((kMessageBandY - kCentreY) * kSourceScale),
                      static_cast<s16>(kMessageBandWidth * kSourceScale),
                      static_cast<s16>(kMessageBandHeight * kSourceScale), 0, 0, 0};
    return gfx2dtool::WriteBlockFile("RCSN", {{"CEBK", gfx2dtool::WriteCellBank({{band}})}});
}

std::vector<u8> WriteMessageBandPicture()
{
    const u32 w = kMessageBandWidth * kSourceScale, h = kMessageBandHeight * kSourceScale;
    std::vector<u8> rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        for (u32 c = 0; c < 4; ++c) rgba[i + c] = kMessageBandColour[c];
    return gfx2dtool::WritePng(w, h, rgba);
}

void AddCutmsgSample(SampleTree& tree)
{
    tree.putFile("winsample.NSCR", WriteMessageBandScreen());
    tree.putFile("winsample.NCGR", WriteMessageBandPicture());
}

}  // namespace orvtool
