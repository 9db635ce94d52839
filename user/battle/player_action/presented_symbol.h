// A model on the battle stage that is not a fighter, as the action presentations move it: the
// visiting character an action brings in. The battle's script models carry it; tests put
// recording doubles in.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace btl {

class PresentedSymbol {
public:
    virtual ~PresentedSymbol() = default;
    // Releases a model it has and starts loading this one (fatal "model create failed[ %s ]."
    // when the character manager cannot take it).
    virtual void create(const char* modelName) = 0;
    virtual void release() = 0;
    // The model or its textures are not ready yet.
    virtual bool isModelLoading() const = 0;
    // Starts loading a motion set for the model.
    virtual void addMotion(const char* name) = 0;
    virtual bool isMotionLoading() const = 0;
    // Whether the battle shows the symbol at all.
    virtual void setActive(u8 active) = 0;
    // The model stands at the point, its shadow scaled by the height.
    virtual void placeAt(const FixedVec3& position) = 0;
    virtual FixedVec3 modelPosition() const = 0;
    virtual void setModelRotation(u16 x, u16 y, u16 z) = 0;
    virtual u16 modelYaw() const = 0;
    virtual void startMotion(s32 motion, bool loop, s32 blend) = 0;
    // The model's alpha (0..31) over some frames, at once for 0.
    virtual void fadeAlpha(s32 alpha, s32 frames) = 0;
    // One frame: its loading steps and the alpha fade.
    virtual void update() = 0;
};

}  // namespace btl
