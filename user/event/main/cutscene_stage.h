// What the cut-scene's staging code and the cut-scene and battle-event commands ask of the
// character, effect and texture managers, behind one narrow interface. The stage in use
// forwards to the real managers; tests put a recording stage in its place.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/vector.h"

namespace evt {

class CutsceneStage {
public:
    virtual ~CutsceneStage() = default;

    // Characters (character-manager indices): creation and removal; -1 when none was made.
    virtual s32 createCharacter(const char* model, const char* texture, const char* anim, u32 layer) = 0;
    virtual s32 createCharacterAsync(const char* model, const char* texture, const char* anim,
                                     u32 layer) = 0;
    virtual void deleteCharacter(s32 character) = 0;
    virtual bool anyCharacterLoading() = 0;
    virtual bool anyMotionLoading() = 0;
    // Bit 0 of the flag byte the character manager reads when an asynchronous load ends.
    virtual void markAsyncCharacter() = 0;

    // Faces (chain textures of the face archive, open while a scene runs) and the texture loader.
    virtual void openFaceArchive() = 0;
    virtual void closeFaceArchive() = 0;
    virtual bool textureLoaderBusy() = 0;
    virtual void flushTextureLoader() = 0;
    virtual void setFace(s32 character, const char* face, bool async) = 0;
    virtual void releaseFace(s32 character) = 0;
    virtual void bindFaceFrame(s32 character, const char* texel, const char* palette, u32 frame) = 0;

    // Motions and animations.
    virtual void addMotion(s32 character, const char* motion, bool async) = 0;
    virtual void removeMotion(s32 character, const char* motion) = 0;
    virtual void startMotion(s32 character, u32 motion, bool loop, s32 blendFrames, s32 frame) = 0;
    virtual void pauseMotion(s32 character, bool pause) = 0;
    virtual bool isMotionEnded(s32 character) = 0;
    virtual void changeAnimation(s32 character, u32 animation, u32 kind, bool loop) = 0;
    virtual void pauseAnimation(s32 character, u32 kind, bool pause) = 0;

    // Look.
    virtual bool isHidden(s32 character) = 0;
    virtual void setHidden(s32 character, bool hide) = 0;
    virtual s32 getAlphaPercent(s32 character) = 0;
    virtual void setAlphaPercent(s32 character, s32 percent) = 0;
    virtual void setViewClip(s32 character, bool on) = 0;
    virtual void setLightMask(s32 character, u32 mask) = 0;
    // Polygon mode and the four material colours.
    virtual void setShading(s32 character, u32 polygonMode, u16 diffuse, u16 ambient, u16 specular,
                            u16 emission) = 0;
    virtual void setToonTable(const u16* colours) = 0;
    virtual void setGlobalLight(u32 light, const FixedVec3& direction, u16 colour) = 0;

    // Placement.
    virtual void setPosition(s32 character, const FixedVec3& p) = 0;
    virtual void setRotation(s32 character, u16 x, u16 y, u16 z) = 0;
    virtual void addRotation(s32 character, u16 x, u16 y, u16 z) = 0;
    virtual void setScale(s32 character, const FixedVec3& s) = 0;
    virtual void setMatrix(s32 character, const FixedMatrix43& m) = 0;
    virtual bool registerJoint(s32 character, const char* joint) = 0;
    // The joint's matrix as captured at the last draw (no recomputation).
    virtual bool getJointMatrix(s32 character, const char* joint, FixedMatrix43* out) = 0;

    // Shadows.
    virtual void setShadowType(s32 character, s32 type) = 0;
    virtual void setShadowEnable(s32 character, bool on) = 0;
    virtual void setShadowOffset(s32 character, const FixedVec3& offset) = 0;
    virtual void setShadowJoint(s32 character, s32 type, const char* joint, const FixedVec3& offset,
                                Fixed32 size) = 0;

    // The stage and every running effect let go (the flash scene shows pictures only).
    virtual void releaseStageAndEffects() = 0;

    // Effect instances of the effect manager.
    virtual bool isEffectRunning(u16 effect) = 0;
    virtual void setEffectVisible(u16 effect, bool visible) = 0;
    virtual void setEffectPosition(u16 effect, const FixedVec3& p) = 0;
};

// The stage in use: the real managers unless a test installed another (null restores them).
CutsceneStage& cutsceneStage();
void setCutsceneStage(CutsceneStage* stage);

}  // namespace evt
