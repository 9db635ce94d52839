// The fighters' models over the scene's character manager: what the battle rules ask of a
// fighter's model, by the manager's record index.
#pragma once

#include "user/rules/battle/fighter/fighter_services.h"

namespace btl {

// Has no data members: every method works on the one character manager, so two objects of this
// class act alike. The model argument is handed on without a range check.
class CharacterMngFighterModels : public FighterModels {
public:
    bool isLoading(s32 model) const override;
    void setPosition(s32 model, const FixedVec3& position) override;
    void setRotation(s32 model, s32 x, s32 y, s32 z) override;
    void getRotation(s32 model, s32* x, s32* y, s32* z) const override;
    // False for a negative motion number, so callers can pass "no motion" values without testing
    // them.
    bool hasMotion(s32 model, s32 motion) const override;
    void startMotion(s32 model, s32 motion, bool loop, s32 blend) override;
    bool isMotionEnd(s32 model) const override;
    s32 getMotionId(s32 model) const override;
    // In 20.12 and always a whole frame, with the low 12 bits zero.
    Fixed32 getMotionFrame(s32 model) const override;
    void setMotionSpeed(s32 model, Fixed32 speed) override;
    void setAlpha(s32 model, s32 percent) override;
    // On the 0 to 31 scale, where setAlpha() takes a percentage.
    void setAlphaRaw(s32 model, s32 raw) override;
    s32 getAlphaPercent(s32 model) const override;
    void setShadowAlpha(s32 model, s32 percent) override;
    s32 getShadowAlpha(s32 model) const override;
    void setShadowScale(s32 model, const FixedVec3& scale) override;
    void setPolygonMode(s32 model, u32 mode) override;
    void setLightMask(s32 model, u32 mask) override;
    void setMaterial(s32 model, u16 ambient, u16 diffuse) override;
    void setEmission(s32 model, u16 colour) override;
    // Hands out the manager's own pointer; ownership does not pass to the caller.
    ds::sys3d::CModel* getModel(s32 model) override;
    void getMatrix(s32 model, FixedMatrix43* out) const override;
    bool getJointMatrix(s32 model, const char* joint, FixedMatrix43* out, bool recompute) override;
};

}  // namespace btl
