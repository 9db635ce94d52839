// A drawable viewer character built from the four resource slots: the model set, its texture,
// the joint motions and the material animations, shown in layer 3 of a scene.
#pragma once

#include "system/ds/sys3d/anim/ds_sys3d_anim_set.h"
#include "system/ds/sys3d/anim/ds_sys3d_mot_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_texture.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/viewer/def/chara_resource.h"

namespace kgs::vs {

class ViewerModel {
public:
    static constexpr u8 kSceneLayer = 3;

    ViewerModel() = default;
    ~ViewerModel() { release(); }
    ViewerModel(const ViewerModel&) = delete;
    ViewerModel& operator=(const ViewerModel&) = delete;

    bool bind(CharaResource* resources, ds::sys3d::Scene* scene);
    void release();

    bool hasModel() const { return m_hasModel; }
    bool hasMaterialAnimation() const { return m_hasAnim; }
    ds::sys3d::CRenderObject& renderObject() { return m_render; }
    ds::sys3d::CMotionSet& motionSet() { return m_motions; }
    ds::sys3d::CAnimSet& animSet() { return m_anims; }
    ds::sys3d::CModelSet& modelSet() { return m_modelSet; }

private:
    CharaResource* m_resources = nullptr;
    ds::sys3d::Scene* m_scene = nullptr;
    ds::sys3d::CModelSet m_modelSet;
    ds::sys3d::CModelTexture m_texture;
    ds::sys3d::CMotionSet m_motions;
    ds::sys3d::CRenderObject m_render;
    ds::sys3d::CAnimSet m_anims;
    bool m_hasModel = false;
    bool m_hasTexture = false;
    bool m_hasAnim = false;
};

}  // namespace kgs::vs
