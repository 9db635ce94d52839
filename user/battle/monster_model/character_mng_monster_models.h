// The monster model operations over the scene's character manager: what a monster needs to
// load, place, show and animate its model, in the battle and on screens that show monsters.
#pragma once

#include "user/rules/battle/monster/monster_model_ops.h"

namespace btl {

class CharacterMngMonsterModels : public MonsterModelOps {
public:
    static constexpr u32 kSceneLayer = 0;
    static constexpr u32 kPolygonMode = 0;

    s32 createAsync(const char* model, const char* texture) override;
    s32 createNow(const char* model, const char* texture, const char* motion) override;
    void release(s32 model) override;
    bool isAnyLoading() const override;
    bool isAnyMotionLoading() const override;
    void addMotionAsync(s32 model, const char* motion) override;
    void finishSetup(s32 model, u16 emission, s32 shadowType, Fixed32 shadowHeight, s32 shadowAlpha) override;
    void setHidden(s32 model, bool hidden) override;
    void place(s32 model, const FixedVec3& position, u16 angleY, const FixedVec3& scale,
               const FixedVec3& shadowScale) override;
    bool isMotionRegistered(s32 model, u32 motion) const override;
    s32 getMotionId(s32 model) const override;
    bool isMotionEnd(s32 model) const override;
    void startMotion(s32 model, u32 motion, bool loop, s32 blend) override;
    void registerJoint(s32 model, const char* joint) override;
    s32 getMotionLastFrame(s32 model) const override;
    void setMotionFrame(s32 model, s32 frame) override;
    void setMotionPause(s32 model, bool pause) override;
};

// Installs the operations for as long as the object lives, and puts back what was there.
class ScopedMonsterModels {
public:
    ScopedMonsterModels() : m_before(setMonsterModelOps(&m_models)) {}
    ~ScopedMonsterModels() { setMonsterModelOps(m_before); }
    ScopedMonsterModels(const ScopedMonsterModels&) = delete;
    ScopedMonsterModels& operator=(const ScopedMonsterModels&) = delete;

private:
    CharacterMngMonsterModels m_models;
    MonsterModelOps* m_before;
};

}  // namespace btl
