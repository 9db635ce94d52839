// The cut-scene message's background picture of the sample data tree: the screen "winsample"
// (winsample.NSCR, one quad) over a one-colour picture (winsample.NCGR, a PNG), a band across
// the bottom of the frame behind the message text. Tests build their expected pictures from
// the place and colour given here.
#pragma once

#include <array>
#include <vector>

#include "platform/base/types.h"
#include "tools/orv-mkdata/sample_tree.h"

namespace orvtool {

// The band in frame points (480 x 320, top left 0, 0) and its colour.
inline constexpr s32 kMessageBandX = 8, kMessageBandY = 256, kMessageBandWidth = 464, kMessageBandHeight = 56;
inline constexpr std::array<u8, 4> kMessageBandColour = {24, 48, 160, 255};

std::vector<u8> WriteMessageBandScreen();
std::vector<u8> WriteMessageBandPicture();

// The two files under files/.
void AddCutmsgSample(SampleTree& tree);

}  // namespace orvtool
