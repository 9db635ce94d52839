/*
 * Joins a character's resource slots into one render object and puts it in a scene. bind() builds
 * in order of dependence, the model first, then its texture and animations. release() uses the
 * m_has flags to take apart only what was built, so it can run on an unbound object, as it does at
 * the start of bind().
 */
#include "user/viewer/chara_viewer/viewer_model.h"

#include <cstdio>

namespace kgs::vs {

// Only a null scene or null resources fail, and both are checked before release(), so the old
// binding survives a failure. Empty slots are skipped and still give true.
bool ViewerModel::bind(CharaResource* resources, ds::sys3d::Scene* scene)
{
    if (!scene) {
        std::printf("Scene is NULL.\n");
        return false;
    }
    if (!resources) {
        std::printf("Resource is NULL.\n");
        return false;
    }
    release();
    if (void* model = resources->model()) {
        m_modelSet.load(model, resources->slotSize(kSectionModel), "viewer model");
        m_render.setModel(m_modelSet.getModelResource());
        m_hasModel = true;
    }
    if (void* texture = resources->texture()) {
        m_texture.setup(texture, resources->slotSize(kSectionTexture), false, "viewer texture");
        m_hasTexture = true;
        if (m_hasModel) m_modelSet.bindMdlSet(&m_texture);
    }
    // Motions and material animations move a model: without one they have nothing to drive.
    if (void* joints = resources->jointAnimation(); joints && m_hasModel) {
        m_motions.initialize(m_modelSet.getModelResource());
        m_motions.setRenderObject(&m_render);
        m_motions.add(joints, resources->slotSize(kSectionJointAnimation), "viewer motion");
    }
    if (void* anim = resources->materialAnimation(); anim && m_hasModel) {
        m_anims.load(anim, resources->slotSize(kSectionMaterialAnimation), m_modelSet.getModelResource(),
                     m_modelSet.getModel().texture);
        m_anims.addTo(&m_render);
        // Material animations play once from frame 0, until they are rewound from outside.
        m_anims.setLoop(false, ds::sys3d::CAnimSet::kAllKinds);
        m_anims.setFrameAll(0, ds::sys3d::CAnimSet::kAllKinds);
        m_hasAnim = true;
    }
    m_scene = scene;
    m_scene->addRenderObject(&m_render, kSceneLayer);
    m_resources = resources;
    return true;
}

void ViewerModel::release()
{
    // Leaves the scene first, so that the scene never holds a render object whose model is gone.
    if (m_scene) m_scene->removeRenderObject(&m_render);
    m_scene = nullptr;
    m_motions.clear();
    if (m_hasAnim) m_anims.cleanup();
    m_hasAnim = false;
    if (m_hasModel) {
        // The model lets go of its textures while m_texture still exists; that is released further
        // down.
        if (m_hasTexture) m_modelSet.releaseMdlSetTextures();
        m_modelSet.release();
        m_render.releaseModel();
    }
    m_hasModel = false;
    if (m_hasTexture) m_texture.release();
    m_hasTexture = false;
    m_resources = nullptr;
}

}  // namespace kgs::vs
