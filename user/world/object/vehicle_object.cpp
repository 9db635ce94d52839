/*
 * Builds the field-map vehicles and applies their rules for looks, boarding, ground and walls. The
 * factory makes a character model first, dresses it from the type table and game flags, then
 * creates the matching subclass and ties the two together. From then on the object holds the
 * position and pushes it to the model by index, so code that moves a vehicle must update both.
 * Movement is settled in onRestrict, which works in chip-local space on field stages and asks the
 * subclass which wall groups to probe. The two tasks at the end read vehicle state after it has
 * been set and keep pointers to the objects, which must outlive them.
 */
#include "user/world/object/vehicle_object.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "user/egs/stage_mng.h"
#include "user/egs/effect/effect_mng.h"
#include "user/world/object/character_models.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_vehicle.h"

namespace object {

namespace {
constexpr const char* kSrc = "user/world/object/vehicle_object";
// Fixed32 values here carry 12 fraction bits, so 4096 is 1.0 and, for example, a walk step of
// 14336 is 3.5.
constexpr Fixed32 kOne = 4096;
constexpr Fixed32 kWallRadius = 12288;  // 3.0
constexpr Fixed32 kShadowFade = 409600;  // 100.0
// Serves two rules: ground at or above this height is ignored when placing the shadow, and the
// airborne black wayfowl is held at it.
constexpr Fixed32 kLowGround = 81920;    // 20.0
constexpr s32 kGroundGroup = 1;

// Fixed data of one type. walkStep and groundStep are only starting values: the constructor copies
// them into the object, where they can change.
struct TypeRow {
    s32 id;
    const char* model;
    const char* motion;
    Fixed32 scale;
    Fixed32 shadowX, shadowZ;
    Fixed32 walkStep;
    u8 groundStep;
};
// Indexed by VehicleType, so the row order must follow the enum. The ids do not: row 4 has id 205
// and row 5 has id 204.
constexpr TypeRow kTypes[kVehicleTypes] = {
    {200, "p18_00", "v00", 4915, 6144, 10240, 8192, 0},
    {201, "p17_00", "v02", 4096, 5325, 13517, 14336, 1},
    {202, "p20_00", "v05", 4096, 5325, 13517, 16384, 1},
    {203, "p19_00", "v07", 4096, 13517, 27853, 12288, 0},
    {205, "p15_00", "v04", 3686, 5325, 5325, 8192, 0},
    {204, "p16_00", "v03", 3686, 5325, 5325, 8192, 1},
};

// An index that is not valid in bank 0 reads as off, and isOn is not asked about it.
bool flag0(s32 index) { return evt::FlagManager::isValid(0, index) && evt::FlagManager::isOn(0, index); }
// Needs both flags, while availability needs just one of them, so the vehicle can be available in
// its first form.
bool tessikSecondForm() { return flag0(904) && flag0(905); }

CharacterModels& cm() { return characterModels(); }

// Null when there is no root. The cast is unchecked, so the node named "vehicle" must be a
// WSCVehicle.
world::WSCVehicle* vehicleNode()
{
    world::WorldStateContext* root = world::wscGetRoot();
    return root ? static_cast<world::WSCVehicle*>(root->wscFindNode("vehicle")) : nullptr;
}

// Transforms in place through a temporary, so the multiply does not read and write the same
// vector.
void applyChip(const FixedMatrix43& m, FixedVec3* p)
{
    FixedVec3 out;
    Matrix43MultVec(p, &m, &out);
    *p = out;
}

// Moves p along the normal by its signed distance to the hit plane, which assumes a unit normal. A
// point 2.0 above level ground gives a dot product of -2.0 and drops by 2.0; on a slope x and z
// shift too.
void projectOntoPlane(FixedVec3* p, const MapCollisionResult& hit)
{
    FixedVec3 d;
    VectorSub(&hit.point, p, &d);
    const Fixed32 s = VectorDot(&d, &hit.normal);
    VectorMultAdd(s, &hit.normal, p, p);
}
}  // namespace

// Read from the flags at every call, so a vehicle becomes boardable as soon as a flag is set. An
// unknown type is fatal.
bool isVehicleAvailable(s32 type)
{
    switch (type) {
    case kHover: return flag0(900);
    case kDrennel: return flag0(901) || flag0(902) || flag0(903);
    case kTessik: return flag0(904) || flag0(905);
    case kOmbrask: return flag0(906);
    case kWayfowl: return flag0(907);
    case kBlackWayfowl: return flag0(908);
    default: ORV_PANIC(kSrc, "invalid type");
    }
}

const char* getVehicleModelName(s32 type)
{
    if (type < 0 || type >= kVehicleTypes) return nullptr;
    // This test and the one in getVehicleMotionName must switch together, or the second form's
    // model would be given the first form's motion. Both are read when the factory runs; a later
    // flag change does not alter an existing model here.
    if (type == kTessik && tessikSecondForm()) return "p21_00";
    return kTypes[type].model;
}

const char* getVehicleMotionName(s32 type)
{
    if (type < 0 || type >= kVehicleTypes) return nullptr;
    if (type == kTessik && tessikSecondForm()) return "v06";
    return kTypes[type].motion;
}

void getVehicleScale(s32 type, FixedVec3* out)
{
    // A bad type leaves out untouched, so the caller must have filled it beforehand.
    if (type < 0 || type >= kVehicleTypes) return;
    *out = {kTypes[type].scale, kTypes[type].scale, kTypes[type].scale};
}

void getVehicleShadowScale(FixedVec3* out, s32 type)
{
    // Unlike the model scale, a bad type still gets a usable result, a round shadow of 1.3.
    if (type < 0 || type >= kVehicleTypes) {
        *out = {5325, 0, 5325};
        return;
    }
    *out = {kTypes[type].shadowX, 0, kTypes[type].shadowZ};
}

// ---- VehicleObject

VehicleObject::VehicleObject(s32 t, const char* name, s32 id) : PCObject(name, id), type(t)
{
    // t indexes the table unchecked and must be 0 to 5; the factory rejects other values before
    // constructing.
    walkStep = kTypes[t].walkStep;
    groundStepEnabled = kTypes[t].groundStep;
}

void VehicleObject::moUpdate()
{
    // The base update goes first so that the shadow is worked out from the state it leaves.
    PCObject::moUpdate();
    updateShadow();
}

void VehicleObject::vehicleLandingRayStart(const FixedVec3& in, FixedVec3* out) const
{
    *out = in;
    out->y = in.y + 7 * kOne;
}

void VehicleObject::updateShadow()
{
    // No model is attached until setModelIndex is called, and then there is no shadow to change.
    if (modelIndex < 0) return;
    // A hidden model would otherwise leave its shadow on the ground. The enable call further down
    // brings it back on the first update after the model is shown.
    if (cm().isHidden(modelIndex)) {
        cm().setShadowEnable(modelIndex, false);
        return;
    }
    // Shrinks the shadow with height: at y 100.0 k is 4096 and f is 4096 - 2048 = 2048, or one
    // half; at 200.0 f is 0.
    const Fixed32 k = FixedDiv(moGetPosition().y, kShadowFade);
    const Fixed32 f = kOne - (k + 1) / 2;  // raw arithmetic: half at 100.0, none at 200.0
    FixedVec3 s;
    getVehicleShadowScale(&s, type);
    s.x = FixedMul(s.x, f);
    s.z = FixedMul(s.z, f);
    cm().setShadowScale(modelIndex, &s);
    // Below 4/4096 the shadow counts as gone. This also switches it off above 200.0, where f and
    // the scale turn negative.
    cm().setShadowEnable(modelIndex, s.x >= 4);
    // The height is relative to the model: at y 100.0 over ground at 0 it is -98.5, which puts the
    // shadow 1.5 above the ground.
    const Fixed32 ground = groundPoint.y < kLowGround ? groundPoint.y : 0;
    cm().setShadowHeight(modelIndex, ground - moGetPosition().y + kShadowLift);
}

// Boards the vehicle when a player character with contact collision comes nearer than
// boardingReach; at exactly that distance nothing happens. The result is false even when boarding
// takes place, so callers cannot learn of it from the return value.
bool VehicleObject::moContact(MapObject* other)
{
    if (!other || !other->moIsType(PCObject::classTypeId())) return false;
    if (!other->moIsKindOf(PCObject::classTypeId())) ORV_PANIC(kSrc, "Failed assertion kind of PCObject");
    PCObject* pc = static_cast<PCObject*>(other);
    if (!pc->hasCollisionFlags(kCollideContact) || !isVehicleAvailable(type)) return false;
    if (VectorDistance(&pc->moGetPosition(), &moGetPosition()) >= boardingReach) return false;
    // Boarding is skipped without error when the vehicle node does not exist.
    if (world::WSCVehicle* node = vehicleNode()) node->wscSetRidingVehicle(this);
    return false;
}

bool VehicleObject::pcProbeWalls(dgs::CRestrictor* restrictor, FixedVec3* newPosition, const FixedVec3* previous)
{
    s32 groups[kMaxWallGroups];
    const u32 count = wallGroups(groups);
    if (count > kMaxWallGroups) ORV_PANIC(kSrc, "num_attrs over");
    bool any = false;
    for (u32 i = 0; i < count; ++i) {
        WallProbeRecord& record = wallProbes[i];
        // Cleared before the probe so that a group that is not hit keeps no data from the previous
        // frame.
        record = WallProbeRecord{};
        // The probe stands left of the || so that it runs for every group. With any first, a hit
        // would skip the remaining groups and their records would stay empty.
        any = pcProbeWall(restrictor, &record, groups[i], kWallRadius, newPosition, previous) || any;
    }
    return any;
}

void VehicleObject::onRestrict(dgs::CRestrictor* restrictor)
{
    const bool hover = type == kHover, drennel = type == kDrennel, tessik = type == kTessik;
    const bool moon = type == kOmbrask, bird = type == kWayfowl, black = type == kBlackWayfowl;
    // With the ground step off these two skip everything, including the resets below, so touching
    // and the attributes keep their last values.
    if ((tessik || black) && !groundStepEnabled) return;

    FixedVec3 p = moGetPosition();
    FixedVec3 q = previousPosition;
    CStageMng& stage = CStageMng::instance();
    const bool chip = stage.isFieldStage();
    // On a field stage both positions are taken into the current chip's space for the probes; p is
    // brought back to world space before it is stored.
    if (chip) {
        FixedMatrix43 inv;
        stage.getCurrentChipInverseMatrix(&inv);
        applyChip(inv, &p);
        applyChip(inv, &q);
    }
    // Reset before the ray, so a miss or an uncast ray reads as no ground and no attributes.
    touching = 0;
    areaAttribute = envAttribute = -1;
    encounterAttribute = 0;
    groundWords[0] = groundWords[1] = 0;

    // The conditions differ by type: the hovercraft needs the wall switch and its collision flag,
    // the first airship just its ground step, and the remaining types except the wayfowl just the
    // switch.
    const bool walls = hover ? (isWallSwitchOn() && hasCollisionFlags(kCollideWalls))
                       : drennel ? groundStepEnabled != 0
                       : bird    ? false  // after the ray
                                 : isWallSwitchOn();
    if (walls) pcProbeWalls(restrictor, &p, &q);

    const bool castRay = hover ? hasCollisionFlags(kCollideWalls) : bird ? hasCollisionFlags(kCollideGround) : true;
    if (castRay) {
        FixedVec3 start;
        // The ray starts 7.0 above the position, so ground slightly higher than the vehicle can
        // still be found. The black wayfowl starts 7.0 below instead.
        vehicleLandingRayStart(p, &start);
        if (black) start.y = p.y - 7 * kOne;
        MapCollisionResult hit;
        if (pcCastGroundRay(restrictor, &hit, kGroundGroup, &start, vehicleLandingRayLength())) {
            touching = 1;
            areaAttribute = decodeAreaAttribute(hit);
            envAttribute = decodeEnvAttribute(hit);
            encounterAttribute = decodeEncounterAttribute(hit);
            groundWords[0] = hit.attribute.flags[0];
            groundWords[1] = hit.attribute.flags[1];
            const bool flat = hit.normal.y == kOne;
            if (airborne) {
                // Flight height is fixed per type: 2.0, 20.0 or 100.0, with the wayfowl keeping
                // its own. It is applied only when the ray hits, so over a gap the height stays as
                // it was.
                if (!bird) p.y = hover ? 2 * kOne : black ? kLowGround : 100 * kOne;
                FixedVec3 field = hit.point;
                if (chip) {
                    FixedMatrix43 m;
                    stage.getCurrentChipMatrix(&m);
                    applyChip(m, &field);
                }
                groundPoint.x = black ? p.x : field.x;
                groundPoint.z = black ? p.z : field.z;
            } else if (drennel || tessik || flat) {
                // Takes the ground height straight up or down and leaves x and z alone. The first
                // two types do so on slopes as well.
                p.y = hit.point.y;
            } else if (bird) {
                // On a slope the wayfowl's step is measured along the ground, not across it. With
                // a walk step of 2.0 on a 45 degree rise it advances about 1.41 and climbs about
                // 1.41.
                const FixedVec3 onGround{p.x, hit.point.y, p.z};
                FixedVec3 d;
                VectorSub(&onGround, &q, &d);
                // The zero test keeps a standing wayfowl from normalizing a vector without length.
                if ((moveFlags & kMoveMoving) && (d.x | d.y | d.z) != 0) {
                    FixedVec3 n;
                    VectorNormalize(&d, &n);
                    VectorMultAdd((moveFlags & kMoveDashing) ? dashStep : walkStep, &n, &q, &p);
                } else {
                    p = hit.point;
                }
            } else {
                projectOntoPlane(&p, hit);  // hovercraft, moon ship and black wayfowl on slopes
            }
            if (bird) fifthAttribute = decodeDamageAttribute(hit);
        }
    }
    // Must follow the ray: the slope step above rebuilds p from the previous position and would
    // throw away an earlier wall correction.
    if (bird && hasCollisionFlags(kCollideWalls) && isWallSwitchOn()) pcProbeWalls(restrictor, &p, &q);
    (void)moon;

    if (chip) {
        FixedMatrix43 m;
        stage.getCurrentChipMatrix(&m);
        applyChip(m, &p);
    }
    moSetPosition(p);
    // The model keeps its own position and would lag behind the object without this call.
    if (modelIndex >= 0) cm().setPosition(modelIndex, &p);
}

// ---- the six types

VOHover::VOHover(const char* name, s32 id) : VehicleObject(kHover, name, id)
{
    bodyBox.half = {6 * kOne, 6 * kOne, 6 * kOne};
}
u32 VOHover::wallGroups(s32 out[kMaxWallGroups]) const
{
    out[0] = 2, out[1] = 3, out[2] = 6, out[3] = 8;
    return 4;
}

VODrennel::VODrennel(const char* name, s32 id) : VehicleObject(kDrennel, name, id) {}
u32 VODrennel::wallGroups(s32 out[kMaxWallGroups]) const
{
    out[0] = 8;
    return 1;
}

VOTessik::VOTessik(const char* name, s32 id) : VehicleObject(kTessik, name, id) {}
u32 VOTessik::wallGroups(s32 out[kMaxWallGroups]) const
{
    out[0] = 8;
    // The flag is read at every probe, so group 7 stops blocking as soon as flag 902 is on.
    if (flag0(902)) return 1;
    out[1] = 7;
    return 2;
}

// Starts inactive, and the factory makes no call to activate it.
VOOmbrask::VOOmbrask(const char* name, s32 id) : VehicleObject(kOmbrask, name, id) { setActive(false); }
u32 VOOmbrask::wallGroups(s32 out[kMaxWallGroups]) const
{
    out[0] = 8;
    return 1;
}

VOWayfowl::VOWayfowl(const char* name, s32 id) : VehicleObject(kWayfowl, name, id) {}
u32 VOWayfowl::wallGroups(s32 out[kMaxWallGroups]) const
{
    out[0] = 2, out[1] = 4, out[2] = 6, out[3] = 8;
    return 4;
}

VOBlackWayfowl::VOBlackWayfowl(const char* name, s32 id) : VehicleObject(kBlackWayfowl, name, id) {}
void VOBlackWayfowl::moUpdate()
{
    VehicleObject::moUpdate();
    // Set after the base update, so touching is 1 when the update ends, even if the ground ray had
    // found nothing.
    touching = 1;
}
u32 VOBlackWayfowl::wallGroups(s32 out[kMaxWallGroups]) const
{
    out[0] = 8, out[1] = 9, out[2] = 2;
    return 3;
}

VehicleObject* createVehicleObject(s32 type, const FixedVec3& position, const s32 rotation[3])
{
    if (type < 0 || type >= kVehicleTypes) ORV_PANIC(kSrc, "invalid vehicle type [ type = %d ]", static_cast<int>(type));
    const s32 model = cm().setCharacterSameName(getVehicleModelName(type), 0);
    // Checked before the index is used by any of the setup calls below.
    if (model == -1) ORV_PANIC(kSrc, "control_id invalid!!");
    cm().addMotion(model, getVehicleMotionName(type));
    FixedVec3 scale;
    getVehicleScale(type, &scale);
    cm().setScale(model, &scale);
    cm().setHidden(model, false);
    cm().setShadowType(model, 0);
    FixedVec3 shadow;
    getVehicleShadowScale(&shadow, type);
    cm().setShadowScale(model, &shadow);
    cm().setPosition(model, &position);
    // The model takes 16-bit angles, so higher bits are dropped here; the object keeps the full
    // values.
    cm().setRotation(model, static_cast<u16>(rotation[0]), static_cast<u16>(rotation[1]), static_cast<u16>(rotation[2]));

    char name[MapObject::kNameBytes];
    // Named by type, not by id: type 4 becomes "vehicle_04" although its id is 205.
    std::snprintf(name, sizeof name, "vehicle_%02d", static_cast<int>(type));
    const s32 id = kTypes[type].id;
    VehicleObject* v = nullptr;
    switch (type) {
    case kHover: v = new VOHover(name, id); break;
    case kDrennel: v = new VODrennel(name, id); break;
    case kTessik: v = new VOTessik(name, id); break;
    case kOmbrask: v = new VOOmbrask(name, id); break;
    case kWayfowl: v = new VOWayfowl(name, id); break;
    case kBlackWayfowl: v = new VOBlackWayfowl(name, id); break;
    default: return nullptr;
    }
    v->moSetPosition(position);
    for (int i = 0; i < 3; ++i) v->rotation[i] = rotation[i];
    v->setModelIndex(model);
    // Needs the model index set just above, since it returns early without one.
    v->updateShadow();
    // Replaces the height that updateShadow worked out while groundPoint was still zero. The
    // vehicle starts on its ground point, so the plain lift of 1.5 is right.
    cm().setShadowHeight(model, VehicleObject::kShadowLift);
    v->groundPoint = position;
    return v;
}

}  // namespace object

namespace world {

namespace {
constexpr const char* kTaskSrc = "user/world/object/vehicle_tasks";
constexpr u16 kDirectionKeys = 0x0010 | 0x0020 | 0x0040 | 0x0080;  // right, left, up, down

bool defaultInput()
{
    return (ds::CPad::instance().getHold() & kDirectionKeys) != 0 ||
           ds::CTouchPanel::instance().isTouching();
}
// Shared by all effecters, so replacing the probe affects every one of them.
WTVehicleMoveEffecter::InputProbe g_input = defaultInput;
}  // namespace

WTSynchronizeDrennelHover::WTSynchronizeDrennelHover(WSCVehicle* node) : WorldTask(nullptr), wscv_(node)
{
    if (!wscv_) ORV_PANIC(kTaskSrc, "Failed assertion wscv_");
    // Both objects are looked up once and kept, so they must exist before this task is created.
    m_drennel = static_cast<object::VehicleObject*>(wscv_->wscGetVehicleObject(object::kDrennel));
    m_hover = static_cast<object::VehicleObject*>(wscv_->wscGetVehicleObject(object::kHover));
    if (!m_drennel) ORV_PANIC(kTaskSrc, "Failed assertion drennel_");
    if (!m_hover) ORV_PANIC(kTaskSrc, "Failed assertion hover_");
    // Last in the list: it runs after every other task of the frame.
    dgsllUnlink();
    dgsllLinkTail();
}

void WTSynchronizeDrennelHover::wtUpdateTask()
{
    if (!wscv_->wscIsHoverOnboard()) return;
    FixedVec3 p = m_drennel->moGetPosition();
    // With the airship at 100.0 the hovercraft hangs at about 95.71.
    p.y -= kBelow;
    m_hover->moSetPosition(p);
    // Angles are copied without change, and applyRotation then passes them on to the model.
    for (int i = 0; i < 3; ++i) m_hover->rotation[i] = m_drennel->rotation[i];
    object::CharacterModels& cm = object::characterModels();
    if (m_hover->modelIndex >= 0) {
        cm.setPosition(m_hover->modelIndex, &p);
        m_hover->applyRotation();
    }
    if (m_drennel->modelIndex >= 0) m_drennel->applyRotation();
}

WTVehicleMoveEffecter::WTVehicleMoveEffecter(object::VehicleObject* vehicle) : WorldTask(nullptr), vp_(vehicle)
{
    if (!vp_) ORV_PANIC(kTaskSrc, "Pointer must not be NULL (vp)");
}

void WTVehicleMoveEffecter::setInputProbe(InputProbe probe) { g_input = probe ? probe : defaultInput; }

void WTVehicleMoveEffecter::wtUpdateTask()
{
    eff::CEffectMng& fx = eff::CEffectMng::instance();
    if (!g_input()) {
        // The spray is let run out rather than cut: its last drops fall and the manager frees
        // the slot when the effect ends.
        if (m_effect >= 0) fx.setEffectLoop(static_cast<u32>(m_effect), false);
        // The handle is dropped at once, so new input starts a fresh spray while the old one is
        // still running out.
        m_effect = -1;
        return;
    }
    if (m_effect < 0) {
        // Other vehicles get no spray, so their handle stays at -1.
        if (vp_->type != object::kHover) return;
        m_effect = fx.createEffect(kSprayEffect, kSprayIndex);
    }
    // A failed creation leaves the handle negative, and the next frame with input tries again.
    if (m_effect >= 0) {
        const FixedVec3& p = vp_->moGetPosition();
        fx.setEffectPosition(static_cast<u32>(m_effect), p.x, p.y, p.z);
    }
}

// Lets a running spray end by itself as above; clearing the handle makes a second call do nothing.
void WTVehicleMoveEffecter::wtFinalizeTask()
{
    if (m_effect >= 0) eff::CEffectMng::instance().setEffectLoop(static_cast<u32>(m_effect), false);
    m_effect = -1;
}

}  // namespace world
