// Camera motion sets written with the set writer for the reader and player tests.
#pragma once

#include <vector>

#include "tools/camera/camera_motion_writer.h"
#include "tools/keychannel/keychannel_writer.h"

namespace motion_fixture {

// Identity rotation, a constant position and field-of-view angle.
inline orvtool::CameraMotionDesc StillMotion(s32 id, s32 x, s32 y, s32 z, u32 frames, s32 angle = 0x1000)
{
    orvtool::CameraMotionDesc m;
    m.id = id;
    m.frameCount = frames;
    m.channels[0] = orvtool::WriteConstantChannel(0);
    m.channels[1] = orvtool::WriteConstantChannel(0);
    m.channels[2] = orvtool::WriteConstantChannel(0);
    m.channels[3] = orvtool::WriteConstantChannel(4096);
    m.channels[4] = orvtool::WriteConstantChannel(x);
    m.channels[5] = orvtool::WriteConstantChannel(y);
    m.channels[6] = orvtool::WriteConstantChannel(z);
    m.channels[7] = orvtool::WriteConstantChannel(angle);
    return m;
}

// Identity rotation moving along x by `step` per frame from x = 0 (one delta key per frame
// count, so the value after f decodes is f x step).
inline orvtool::CameraMotionDesc SlideMotion(s32 id, u32 frames, s32 step)
{
    orvtool::CameraMotionDesc m = StillMotion(id, 0, 0, 0, frames);
    m.channels[4] = orvtool::WriteDeltaChannel(2, {{frames + 8, step}});
    return m;
}

}  // namespace motion_fixture
