// The character manager as the field's characters and vehicles use it: a narrow interface
// whose one implementation forwards to CCharacterMng. Tests put a recording double in its
// place to see what the characters ask of their models without loading any.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/vector.h"

namespace object {

class CharacterModels {
public:
    virtual ~CharacterModels() = default;

    virtual s32 setCharacterSameName(const char* name, u32 sceneIndex) = 0;
    virtual s32 setCharacterByPath(const char* name, u32 sceneIndex) = 0;
    virtual void deleteCharacter(s32 index) = 0;
    virtual void addMotion(s32 index, const char* name) = 0;
    virtual void startMotion(s32 index, u32 id, bool loop, s32 blendFrames) = 0;
    virtual bool isMotionRegistered(s32 index, u32 id) const = 0;
    virtual s32 getMotionCount(s32 index) const = 0;
    virtual bool isMotionEnd(s32 index) const = 0;
    virtual void setPosition(s32 index, const FixedVec3* p) = 0;
    virtual void setRotation(s32 index, u16 x, u16 y, u16 z) = 0;
    virtual u16 getRotationY(s32 index) const = 0;
    virtual void setScale(s32 index, const FixedVec3* s) = 0;
    virtual void setMatrix(s32 index, const FixedMatrix43* m) = 0;
    virtual void setOffsetPosition(s32 index, const FixedVec3* p) = 0;
    virtual bool registerJoint(s32 index, const char* joint) = 0;
    virtual bool getJointMatrix(s32 index, const char* joint, FixedMatrix43* out) = 0;
    virtual void setHidden(s32 index, bool hide) = 0;
    virtual bool isHidden(s32 index) const = 0;
    virtual void setAlpha(s32 index, u32 percent) = 0;
    virtual s32 getAlphaPercent(s32 index) const = 0;
    virtual void setShadowEnable(s32 index, bool on) = 0;
    virtual void setShadowType(s32 index, s32 type) = 0;
    virtual void setShadowAlpha(s32 index, s32 percent) = 0;
    virtual s32 getShadowAlpha(s32 index) const = 0;
    virtual void setShadowScale(s32 index, const FixedVec3* s) = 0;
    virtual void setShadowHeight(s32 index, Fixed32 height) = 0;

    // What the event commands ask of the models besides.
    virtual s32 setCharacterAsyncSameName(const char* name, u32 sceneIndex) = 0;
    virtual bool isAnyLoading() const = 0;
    virtual bool isAnyMotionLoading() const = 0;
    virtual void addMotionAsync(s32 index, const char* name) = 0;
    virtual void removeMotion(s32 index, const char* name) = 0;
    virtual void removeAllMotions(s32 index) = 0;
    virtual void setMotionFrame(s32 index, s32 frame) = 0;
    virtual void setMotionSpeed(s32 index, Fixed32 speed) = 0;
    virtual void setMotionPause(s32 index, bool pause) = 0;
    virtual void getPosition(s32 index, FixedVec3* out) const = 0;
    virtual void setShadowJointOffset(s32 index, const FixedVec3& offset, bool enable) = 0;
    virtual void reloadTextureVram() = 0;
};

// The one in use: the character manager unless a test has put its own.
CharacterModels& characterModels();
// Null restores the character manager.
void setCharacterModels(CharacterModels* models);

}  // namespace object
