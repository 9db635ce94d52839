// A character's registered joint captured by a calculation of its model, with no picture
// drawn: the camera at the origin looking down -z and the whole picture unturned, so that the
// joint's matrix comes out in world space.
#pragma once

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "user/egs/character_mng.h"

namespace staging_fixture {

inline bool CaptureJoint(s32 character, const char* joint, FixedMatrix43* out)
{
    const FixedVec3 eye{0, 0, 0}, up{0, 4096, 0}, ahead{0, 0, -4096};
    Emu3dGlobalLookAt(&eye, &up, &ahead);
    Main2dResetBgAffine();
    const bool draw3d = Get3dDrawEnabled();
    Set3dDrawEnabled(true);
    const bool captured = CCharacterMng::instance().getJointMatrix(character, joint, out, true);
    Set3dDrawEnabled(draw3d);
    return captured;
}

}  // namespace staging_fixture
