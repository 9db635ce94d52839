// What a monster needs of the character manager to load, place and animate its model. The
// presentation (or a screen that shows monsters outside a battle) installs an implementation
// with `setMonsterModelOps`; without one the monster keeps its load state alone.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"

namespace btl {

class MonsterModelOps {
public:
    virtual ~MonsterModelOps() = default;
    // A new model loaded over several frames; a negative index when it cannot be made.
    virtual s32 createAsync(const char* model, const char* texture) = 0;
    // A new model with its motions, at once; a negative index when it cannot be made.
    virtual s32 createNow(const char* model, const char* texture, const char* motion) = 0;
    virtual void release(s32 model) = 0;
    // Some model, texture or motion file of any character is still loading.
    virtual bool isAnyLoading() const = 0;
    virtual bool isAnyMotionLoading() const = 0;
    virtual void addMotionAsync(s32 model, const char* motion) = 0;
    // Polygon mode 0, emission white, shadow type, height and alpha.
    virtual void finishSetup(s32 model, u16 emission, s32 shadowType, Fixed32 shadowHeight, s32 shadowAlpha) = 0;
    virtual void setHidden(s32 model, bool hidden) = 0;
    virtual void place(s32 model, const FixedVec3& position, u16 angleY, const FixedVec3& scale,
                       const FixedVec3& shadowScale) = 0;
    virtual bool isMotionRegistered(s32 model, u32 motion) const = 0;
    virtual s32 getMotionId(s32 model) const = 0;
    virtual bool isMotionEnd(s32 model) const = 0;
    virtual void startMotion(s32 model, u32 motion, bool loop, s32 blend) = 0;
    // The synchronous model's extras: a joint watched for positions, the motion frame, the
    // motion's last frame and its pause.
    virtual void registerJoint(s32 model, const char* joint) {}
    virtual s32 getMotionLastFrame(s32 model) const { return 0; }
    virtual void setMotionFrame(s32 model, s32 frame) {}
    virtual void setMotionPause(s32 model, bool pause) = 0;
};

// The installed operations, null when none.
MonsterModelOps* monsterModelOps();
// Installs `ops` (null removes them) and returns what was installed before.
MonsterModelOps* setMonsterModelOps(MonsterModelOps* ops);

}  // namespace btl
