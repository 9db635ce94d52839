// The sample tree's cut-scene pictures: the two picture packs the picture modes read, and the
// picture layer the sample cut-scene "e10_00" shows (its four files, where it is placed and
// how it looks).
#pragma once

#include <array>

#include "platform/base/types.h"

namespace orvtool {

// The names the cut-scene's script gives for the layer's character, palette, cells and
// animation files (the localizer turns them into the loose files' names).
inline constexpr const char* kSamplePictureFiles[4] = {"/event2d/e10pic.ncbr", "/event2d/e10pic.nclr",
                                                       "/event2d/e10pic.ncer", "/event2d/e10pic.nanr"};
// The layer's place (its centre, frame points), size and colour.
inline constexpr s32 kSamplePictureX = 88, kSamplePictureY = 64;
inline constexpr u32 kSamplePictureW = 64, kSamplePictureH = 40;
inline constexpr std::array<u8, 4> kSamplePictureColour = {250, 120, 30, 255};

}  // namespace orvtool
