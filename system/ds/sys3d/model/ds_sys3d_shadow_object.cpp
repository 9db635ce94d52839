/*
 * Draws a flat or scaled shadow model at a place worked out from a target render object. In fixed
 * mode it needs no target and draws at the origin; in the other drawing modes it starts from the
 * target's position or attach joint, optionally adds a ground height, and sets the result as the
 * library's global base transform. That base is shared by later draws, so each drawing path ends
 * in restoreBase. The target should be drawn first, since its cull flag and captured joint
 * matrices are read here.
 */
#include "system/ds/sys3d/model/ds_sys3d_shadow_object.h"

#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_draw.h"

namespace ds::sys3d {

void CShadowObject::initialize()
{
    size = {8192, 8192, 8192};
    heightOffset = 0;
    jointOffset = {0, 0, 0};
    alpha = 10;
    mode = MODE_FOLLOW;
    enabled = 1;
    target = nullptr;
    shadowModel = {};
    ground = nullptr;
}

void CShadowObject::setShadowMaterial() const
{
    // Set again before each draw that uses it, because the follow path gives the same material
    // another polygon mode.
    Emu3dMdlSetMatLightEnableFlag(shadowModel, 0, 0);
    Emu3dMdlSetMatPolygonID(shadowModel, 0, 0);
    Emu3dMdlSetMatCullMode(shadowModel, 0, GEO3D_CULL_BACK);
    Emu3dMdlSetMatAlpha(shadowModel, 0, static_cast<u32>(alpha));
    Emu3dMdlSetMatPolygonMode(shadowModel, 0, 3);
}

void CShadowObject::restoreBase()
{
    const FixedVec3 zero{0, 0, 0}, one{4096, 4096, 4096};
    FixedMatrix33 id;
    Matrix33Identity(&id);
    Emu3dGlobalSetBaseTrans(&zero);
    Emu3dGlobalSetBaseScale(&one);
    Emu3dGlobalSetBaseRot(&id);
}

void CShadowObject::draw()
{
    if (alpha <= 0 || !enabled || !shadowModel) return;
    if (mode == MODE_FIXED) {
        const FixedVec3 zero{0, 0, 0};
        Emu3dGlobalSetBaseScale(&size);
        Emu3dGlobalSetBaseTrans(&zero);
        Emu3dGlobalFlush();
        setShadowMaterial();
        Emu3dDrawModelDepthOffset(shadowModel);
        restoreBase();
        return;
    }
    if (!target || mode == MODE_OFF || (mode != MODE_FOLLOW && mode != MODE_GROUND)) return;

    FixedVec3 pos = target->position;
    pos.y += heightOffset;
    // A culled target returned from draw before its joints were visited, so its position is used
    // instead of an old joint matrix.
    if (target->attach && !target->isCulled()) {
        FixedMatrix43 joint;
        // The joint must have been registered with captureJoint and visited by a draw; otherwise
        // no shadow is drawn.
        if (!target->getJointMatrix(target->attachJoint, &joint, false)) return;
        if (target->attachAdd) {
            pos.x += joint.m[3][0] + jointOffset.x;
            pos.y += joint.m[3][1] + jointOffset.y;
            pos.z += joint.m[3][2] + jointOffset.z;
        } else {
            pos.x = joint.m[3][0];
            pos.z = joint.m[3][2];
            // The target's own height is dropped here. 0x29 is 41 / 4096, about 0.01 above the
            // height offset.
            pos.y = heightOffset + 0x29;
        }
    }
    if (ground) {
        FixedMatrix43 t;
        Matrix43Identity(&t);
        t.m[3][0] = -pos.x;
        t.m[3][1] = -pos.y;
        t.m[3][2] = -pos.z;
        Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
        Geo3dLoadMatrix43(&t);
        s32 out = kGroundQueryStart;
        ground->getGroundHeight(&out);
        if (mode == MODE_FOLLOW)
            pos.y += out + 0x40;
        else
            pos.y += heightOffset + out;  // the offset counts twice here, as the game's shadows expect
    }
    if (mode == MODE_FOLLOW) {
        Emu3dGlobalSetBaseScale(&size);
        Emu3dGlobalSetBaseTrans(&pos);
        Emu3dGlobalFlush();
        Emu3dMdlSetMatAlpha(shadowModel, 0, static_cast<u32>(alpha));
        Emu3dMdlSetMatPolygonMode(shadowModel, 0, 0);
        Emu3dDrawModelDepthOffset(shadowModel);
        restoreBase();
        return;
    }
    // Zero height flattens the model, and the width and depth shrink to two thirds: 8192 becomes
    // 5461.
    const FixedVec3 flat{size.x * 2 / 3, 0, size.z * 2 / 3};
    FixedMatrix33 rot;
    Matrix33Identity(&rot);
    if (!target->isCulled())
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) rot.m[r][c] = target->modelMatrix.m[r][c];
    Emu3dGlobalSetBaseScale(&flat);
    Emu3dGlobalSetBaseRot(&rot);
    Emu3dGlobalSetBaseTrans(&pos);
    Emu3dGlobalFlush();
    setShadowMaterial();
    Emu3dDrawModelDepthOffset(shadowModel);
    restoreBase();
}

}  // namespace ds::sys3d
