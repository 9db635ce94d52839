// Writer of camera motion set files ("DOZ2"), for fixtures and data: the 44-byte header, the
// {id, offset} table, then each 52-byte "CM" record followed by its eight key channels.
#pragma once

#include <array>
#include <vector>

#include "platform/base/types.h"

namespace orvtool {

struct CameraMotionDesc {
    s32 id = 0;
    u32 loopCount = 0;
    u32 startDelay = 0;
    u32 loopDelay = 0;
    u32 frameCount = 0;
    // Key data of the channels: rotation x, y, z, w; translation x, y, z; field-of-view angle
    // (see tools/keychannel for the encodings).
    std::array<std::vector<u8>, 8> channels;
};

std::vector<u8> WriteCameraMotionSet(const std::vector<CameraMotionDesc>& motions);

// Byte offset of motion i's record in a set written from `motions`.
u32 CameraMotionRecordOffset(const std::vector<CameraMotionDesc>& motions, u32 i);

}  // namespace orvtool
