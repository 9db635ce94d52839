#pragma once

#include "user/rules/battle/fighter/fighter_services.h"

namespace orvtest {

// Fighters' models that hold nothing: no load under way, every motion known and never ending,
// full alpha, the usual shadow alpha of 31, no joints. A test's double derives from it and
// overrides only the calls it records or scripts.
class QuietFighterModels : public btl::FighterModels {
public:
    bool isLoading(s32) const override { return false; }
    void setPosition(s32, const FixedVec3&) override {}
    void setRotation(s32, s32, s32, s32) override {}
    void getRotation(s32, s32* x, s32* y, s32* z) const override { *x = *y = *z = 0; }
    bool hasMotion(s32, s32) const override { return true; }
    void startMotion(s32, s32, bool, s32) override {}
    bool isMotionEnd(s32) const override { return false; }
    s32 getMotionId(s32) const override { return -1; }
    Fixed32 getMotionFrame(s32) const override { return 0; }
    void setMotionSpeed(s32, Fixed32) override {}
    void setAlpha(s32, s32) override {}
    void setAlphaRaw(s32, s32) override {}
    s32 getAlphaPercent(s32) const override { return 100; }
    void setShadowAlpha(s32, s32) override {}
    s32 getShadowAlpha(s32) const override { return 31; }
    void setShadowScale(s32, const FixedVec3&) override {}
    void setPolygonMode(s32, u32) override {}
    void setLightMask(s32, u32) override {}
    void setMaterial(s32, u16, u16) override {}
    void setEmission(s32, u16) override {}
    ds::sys3d::CModel* getModel(s32) override { return nullptr; }
    void getMatrix(s32, FixedMatrix43*) const override {}
    bool getJointMatrix(s32, const char*, FixedMatrix43*, bool) override { return false; }
};

} // namespace orvtest
