// A shadow model drawn under a target render object: fixed, following the target, or
// projected on the ground that a ground object answers.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"
#include "system/ds/sys3d/model/ds_sys3d_scene_render_object.h"

namespace ds::sys3d {

// Answers the ground height under the origin of the current matrix (the shadow loads a
// translation by minus its position first); height is in and out.
class ShadowGround {
public:
    ShadowGround() = default;
    ShadowGround(const ShadowGround&) = default;
    ShadowGround& operator=(const ShadowGround&) = default;
    virtual ~ShadowGround() = default;
    virtual void getGroundHeight(s32* height) = 0;
};

class CShadowObject : public SceneRenderObject {
public:
    enum : s32 { MODE_OFF = -1, MODE_GROUND = 0, MODE_FOLLOW = 1, MODE_FIXED = 2 };
    static constexpr s32 kGroundQueryStart = -0xFFFFFFF;

    CShadowObject() { initialize(); }

    // Size (2.0, 2.0, 2.0), height offset 0, alpha 10, follow mode, enabled, no joint offset;
    // no target, model or ground.
    void initialize();
    void setTarget(CRenderObject* t, const G3dModel& shadow)
    {
        target = t;
        shadowModel = shadow;
    }
    void setAlphaPercent(u8 p) { alpha = static_cast<s8>(p * 31 / 100); }
    u32 getAlphaPercent() const { return static_cast<u32>(alpha * 100 / 31); }

    void draw() override;

    CRenderObject* target = nullptr;
    G3dModel shadowModel;
    ShadowGround* ground = nullptr;
    FixedVec3 size{8192, 8192, 8192};
    Fixed32 heightOffset = 0;
    // Added with the followed joint's translation when the target adds its attach joint
    // (`attachAdd`): where the shadow stands apart from that joint.
    FixedVec3 jointOffset{0, 0, 0};
    s8 alpha = 10;
    s32 mode = MODE_FOLLOW;
    u8 enabled = 1;

private:
    void setShadowMaterial() const;
    static void restoreBase();
};

}  // namespace ds::sys3d
