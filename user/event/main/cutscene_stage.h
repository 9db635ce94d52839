// What the cut-scene's staging code and the cut-scene and battle-event commands ask of the
// character, effect and texture managers, behind one narrow interface. The stage in use
// forwards to the real managers; tests put a recording stage in its place (every operation
// of this base does nothing and answers "no").
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/vector.h"

namespace evt {

class CutsceneStage {
public:
    virtual ~CutsceneStage() = default;

    // Characters (character-manager indices): creation and removal; -1 when none was made.
    virtual s32 createCharacter(const char* /*model*/, const char* /*texture*/, const char* /*anim*/, u32 /*layer*/)
    {
        return -1;
    }
    virtual s32 createCharacterAsync(const char* /*model*/, const char* /*texture*/, const char* /*anim*/,
                                     u32 /*layer*/)
    {
        return -1;
    }
    virtual void deleteCharacter(s32 /*character*/) {}
    virtual bool anyCharacterLoading() { return false; }
    virtual bool anyMotionLoading() { return false; }
    // Bit 0 of the flag byte the character manager reads when an asynchronous load ends.
    virtual void markAsyncCharacter() {}

    // Faces (chain textures of the face archive, open while a scene runs) and the texture loader.
    virtual void openFaceArchive() {}
    virtual void closeFaceArchive() {}
    virtual bool textureLoaderBusy() { return false; }
    virtual void flushTextureLoader() {}
    virtual void setFace(s32 /*character*/, const char* /*face*/, bool /*async*/) {}
    virtual void releaseFace(s32 /*character*/) {}
    virtual void bindFaceFrame(s32 /*character*/, const char* /*texel*/, const char* /*palette*/, u32 /*frame*/) {}

    // Motions and animations.
    virtual void addMotion(s32 /*character*/, const char* /*motion*/, bool /*async*/) {}
    virtual void removeMotion(s32 /*character*/, const char* /*motion*/) {}
    virtual void startMotion(s32 /*character*/, u32 /*motion*/, bool /*loop*/, s32 /*blendFrames*/, s32 /*frame*/) {}
    virtual void pauseMotion(s32 /*character*/, bool /*pause*/) {}
    virtual bool isMotionEnded(s32 /*character*/) { return true; }
    virtual void changeAnimation(s32 /*character*/, u32 /*animation*/, u32 /*kind*/, bool /*loop*/) {}
    virtual void pauseAnimation(s32 /*character*/, u32 /*kind*/, bool /*pause*/) {}

    // Look.
    virtual bool isHidden(s32 /*character*/) { return false; }
    virtual void setHidden(s32 /*character*/, bool /*hide*/) {}
    virtual s32 getAlphaPercent(s32 /*character*/) { return 100; }
    virtual void setAlphaPercent(s32 /*character*/, s32 /*percent*/) {}
    virtual void setViewClip(s32 /*character*/, bool /*on*/) {}
    virtual void setLightMask(s32 /*character*/, u32 /*mask*/) {}
    // Polygon mode and the four material colours.
    virtual void setShading(s32 /*character*/, u32 /*polygonMode*/, u16 /*diffuse*/, u16 /*ambient*/, u16 /*specular*/,
                            u16 /*emission*/)
    {}
    virtual void setToonTable(const u16* /*colours*/) {}
    virtual void setGlobalLight(u32 /*light*/, const FixedVec3& /*direction*/, u16 /*colour*/) {}

    // Placement.
    virtual void setPosition(s32 /*character*/, const FixedVec3& /*p*/) {}
    virtual void setRotation(s32 /*character*/, u16 /*x*/, u16 /*y*/, u16 /*z*/) {}
    virtual void addRotation(s32 /*character*/, u16 /*x*/, u16 /*y*/, u16 /*z*/) {}
    virtual void setScale(s32 /*character*/, const FixedVec3& /*s*/) {}
    virtual void setMatrix(s32 /*character*/, const FixedMatrix43& /*m*/) {}
    virtual bool registerJoint(s32 /*character*/, const char* /*joint*/) { return false; }
    // The joint's matrix as captured at the last draw (no recomputation).
    virtual bool getJointMatrix(s32 /*character*/, const char* /*joint*/, FixedMatrix43* /*out*/) { return false; }

    // Shadows.
    virtual void setShadowType(s32 /*character*/, s32 /*type*/) {}
    virtual void setShadowEnable(s32 /*character*/, bool /*on*/) {}
    virtual void setShadowOffset(s32 /*character*/, const FixedVec3& /*offset*/) {}
    virtual void setShadowJoint(s32 /*character*/, s32 /*type*/, const char* /*joint*/, const FixedVec3& /*offset*/,
                                Fixed32 /*size*/)
    {}

    // The stage and every running effect let go (the flash scene shows pictures only).
    virtual void releaseStageAndEffects() {}

    // Effect instances of the effect manager.
    virtual bool isEffectRunning(u16 /*effect*/) { return false; }
    virtual void setEffectVisible(u16 /*effect*/, bool /*visible*/) {}
    virtual void setEffectPosition(u16 /*effect*/, const FixedVec3& /*p*/) {}
};

// The stage in use: the real managers unless a test installed another (null restores them).
CutsceneStage& cutsceneStage();
void setCutsceneStage(CutsceneStage* stage);

}  // namespace evt
