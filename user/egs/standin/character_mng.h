// STAND-IN for the staging layer's character manager until it is built
// (orv_standin_character_mng). It keeps a record per character (names, transform, motion
// slots, flags) so that callers run, loads nothing and draws nothing; creations and
// deletions are logged.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "platform/nitro/math/vector.h"

class CCharacterMng {
public:
    static constexpr s32 kRecordCount = 38;
    static constexpr u32 kMotionSlots = 8;
    static constexpr u32 kJointSlots = 12;
    static constexpr u32 kNameCapacity = 32;

    static CCharacterMng& instance();

    // A record index, or -1 when no record is free.
    s32 setCharacterSameName(const char* name, int sceneLayer);
    s32 setCharacterWithTexture(const char* modelName, const char* textureName, int sceneLayer);
    s32 setCharacterAsyncSameName(const char* name, int sceneLayer);
    void deleteCharacter(s32 index);
    // The creation name, or null for a free record.
    const char* getName(s32 index) const;

    void addMotion(s32 index, const char* motionName);
    void addMotionAsync(s32 index, const char* motionName);
    void removeAllMotions(s32 index);
    // Motion ids are the motion slots in the stand-in.
    void startMotion(s32 index, u32 motionId, bool loop, int blendFrames);
    bool isMotionRegistered(s32 index, u32 motionId) const;
    s32 getMotionId(s32 index) const;
    // The stand-in never plays: a motion has ended when a test says so.
    bool isMotionEnd(s32 index) const;
    void setMotionEndForTest(s32 index, bool ended);
    // The last id asked to start (registered or not) and its loop flag and blend (tests).
    s32 getLastStartedMotion(s32 index) const;
    int getLastBlendFrames(s32 index) const;
    void setMotionPause(s32 index, bool pause);

    bool isAnyLoading() const { return false; }
    bool isPaletteTextureReady(s32 index) const { return true; }
    bool isMotionReady(s32 index) const { return true; }
    void setPaletteTexture(s32 index, const char* textureName) {}
    void setPaletteTextureAsync(s32 index, const char* textureName) {}
    void savePalette(s32 index, const char* textureName) {}

    bool registerJoint(s32 index, const char* jointName);
    // Never drawn here, so no matrix is ever captured: false.
    bool getJointMatrix(s32 index, const char* jointName, FixedMatrix43* out, bool recalc) const;

    bool isViewClipped(s32 index) const { return false; }
    void setViewClip(s32 index, bool on);
    void setHidden(s32 index, bool hide);
    bool isHidden(s32 index) const;

    void setMatrix(s32 index, const FixedMatrix43* m);
    void setPosition(s32 index, const FixedVec3* p);
    void setRotation(s32 index, u16 x, u16 y, u16 z);
    void setScale(s32 index, const FixedVec3* s);
    void setOffsetPosition(s32 index, const FixedVec3* p);
    const FixedVec3& getPosition(s32 index) const;

    void setAlpha(s32 index, u32 percent);
    u32 getAlphaPercent(s32 index) const;
    void setShadowAlpha(s32 index, u32 percent);
    u32 getShadowAlpha(s32 index) const;
    void setShadowHeight(s32 index, Fixed32 height);
    Fixed32 getShadowHeight(s32 index) const;
    void setShadowEnable(s32 index, bool on);
    bool isShadowEnabled(s32 index) const;
    const FixedVec3& getShadowScale(s32 index) const;
    void getRotation(s32 index, u16 out[3]) const;
    const FixedVec3& getScale(s32 index) const;
    int getShadowType(s32 index) const;
    const FixedVec3& getOffsetPosition(s32 index) const;
    // 0, 1 and 3 select a shadow model, 2 means none.
    void setShadowType(s32 index, int type);
    void setShadowScale(s32 index, const FixedVec3* s);
    void setModelFlagNoOp(s32 index, int) {}

    // All records free (tests).
    void reset();

private:
    struct Record {
        bool used;
        char name[kNameCapacity];
        int layer;
        u32 motionCount;
        s32 motionId;
        bool paused;
        u32 jointCount;
        char joints[kJointSlots][kNameCapacity];
        bool hidden;
        bool viewClip;
        FixedMatrix43 matrix;
        FixedVec3 position;
        FixedVec3 scale;
        FixedVec3 offset;
        u16 rotation[3];
        u32 alpha;
        int shadowType;
        FixedVec3 shadowScale;
        bool motionEnd;
        s32 lastStarted;
        int lastBlend;
        u32 shadowAlpha;
        Fixed32 shadowHeight;
        bool shadowOn;
    };
    s32 create(const char* name, int layer);
    Record& at(s32 index);
    const Record& at(s32 index) const;

    Record m_records[kRecordCount] = {};
};
