// The party members' field poses, kept while a page hides the field and put back after it.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace world {

struct MenuPoseRecord {
    s32 characterId = -1;
    FixedVec3 position{};
    u16 rotation[3] = {};
    Fixed32 motionSpeed = 0;
    u32 hidden = 1;
};

void mssSavePartyPoses();
void mssRestorePartyPoses();
// One member's pose from a record: weapons shown, position and turn, the standing motion,
// speed and hidden state, view clipping on.
void mssRestoreMemberPose(u32 order, const MenuPoseRecord& record);

}  // namespace world
