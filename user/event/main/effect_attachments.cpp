/*
 * Moves effects along with a character's joint or with the camera, using a fixed-size array of
 * records. After create(), the attach calls fill free records and update() places their effects,
 * freeing a record once its effect has ended. Joint matrices come from the last draw, so
 * registerJoints() has to run before the models are drawn. Effects and characters are reached
 * through cutsceneStage().
 */
#include "user/event/main/effect_attachments.h"

#include "platform/nitro/math/fx32.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/event/main/cutscene_stage.h"

namespace evt {
namespace {
constexpr u8 kUsedBit = 1;
// Packs the kind above the used bit: kJoint gives 1 and kCamera gives 3.
u8 flagsFor(EffectAttachmentList::Kind kind) { return static_cast<u8>(kUsedBit | (kind << 1)); }
}  // namespace

EffectAttachmentList& EffectAttachmentList::instance()
{
    static EffectAttachmentList list;
    return list;
}

void EffectAttachmentList::create(ds::sys3d::Scene* scene, s32 count)
{
    // An earlier list is freed first, so attachments do not carry over. A count of zero or less
    // leaves no records, and later attach calls then do nothing.
    destroy();
    m_scene = scene;
    if (count <= 0) return;
    m_records = new Record[static_cast<u32>(count)];
    m_count = count;
}

void EffectAttachmentList::destroy()
{
    delete[] m_records;
    m_records = nullptr;
    m_count = 0;
    m_scene = nullptr;
}

EffectAttachmentList::Record* EffectAttachmentList::takeFree()
{
    for (s32 i = 0; i < m_count; ++i)
        if (!m_records[i].used()) return &m_records[i];
    return nullptr;
}

void EffectAttachmentList::attachToJoint(u16 effect, u16 character, const FixedVec3& offset, const char* joint)
{
    Record* r = takeFree();
    if (r == nullptr) return;
    *r = Record();
    r->flags = flagsFor(kJoint);
    r->character = character;
    r->effect = effect;
    r->offset = offset;
    // The record was just reset to zeros and the copy stops after 15 characters, so the name stays
    // terminated; a null joint leaves it empty.
    for (u32 i = 0; joint && joint[i] != 0 && i + 1 < kJointNameBytes; ++i) r->joint[i] = joint[i];
}

void EffectAttachmentList::attachToCamera(u16 effect, const FixedVec3& position)
{
    Record* r = takeFree();
    if (r == nullptr) return;
    *r = Record();
    r->flags = flagsFor(kCamera);
    r->effect = effect;
    r->offset = position;
}

void EffectAttachmentList::registerJoints()
{
    for (s32 i = 0; i < m_count; ++i) {
        const Record& r = m_records[i];
        if (r.used() && r.kind() == kJoint) cutsceneStage().registerJoint(r.character, r.joint);
    }
}

void EffectAttachmentList::update()
{
    CutsceneStage& stage = cutsceneStage();
    for (s32 i = 0; i < m_count; ++i) {
        Record& r = m_records[i];
        if (!r.used()) continue;
        if (!stage.isEffectRunning(r.effect)) {
            r.flags = 0;
            continue;
        }
        if (r.kind() == kJoint) placeOnJoint(r);
        else if (r.kind() == kCamera) placeOnCamera(r);
    }
}

void EffectAttachmentList::placeOnJoint(const Record& r)
{
    CutsceneStage& stage = cutsceneStage();
    FixedMatrix43 joint;
    // A hidden character or an unavailable matrix only hides the effect. The record stays, so the
    // effect shows again once the joint can be read.
    if (stage.isHidden(r.character) || !stage.getJointMatrix(r.character, r.joint, &joint)) {
        stage.setEffectVisible(r.effect, false);
        return;
    }
    stage.setEffectVisible(r.effect, true);
    // Row 3 of the matrix is the translation. The offset is added along the world axes and does
    // not turn with the joint.
    const FixedVec3 p = {joint.m[3][0] + r.offset.x, joint.m[3][1] + r.offset.y, joint.m[3][2] + r.offset.z};
    stage.setEffectPosition(r.effect, p);
}

void EffectAttachmentList::placeOnCamera(const Record& r)
{
    const ds::sys3d::CCamera* camera = m_scene ? m_scene->getCamera() : nullptr;
    // Without a scene or camera the effect keeps its last position.
    if (camera == nullptr) return;
    FixedVec3 d, u, s, view;
    VectorSub(&camera->target, &camera->position, &view);
    VectorNormalize(&view, &d);
    VectorNormalize(&camera->up, &u);
    FixedVec3 cross;
    VectorCross(&d, &u, &cross);
    // The cross product is shorter than one unit unless view and up are perpendicular, so it is
    // normalised too.
    VectorNormalize(&cross, &s);
    // The offset is read in camera terms: z along the view, y along up, x sideways. Looking down
    // -z with up +y, the side axis is +x, so an offset of (1, 2, 10) lands at the camera position
    // plus (1, 2, -10).
    const FixedVec3 p = {
        camera->position.x + FixedMul(r.offset.z, d.x) + FixedMul(r.offset.y, u.x) + FixedMul(r.offset.x, s.x),
        camera->position.y + FixedMul(r.offset.z, d.y) + FixedMul(r.offset.y, u.y) + FixedMul(r.offset.x, s.y),
        camera->position.z + FixedMul(r.offset.z, d.z) + FixedMul(r.offset.y, u.z) + FixedMul(r.offset.x, s.z),
    };
    cutsceneStage().setEffectPosition(r.effect, p);
}

}  // namespace evt
