/*
 * Keeps characters, structures and joint-bound props in step with their models. moUpdate runs
 * strategies and motions, moContact hands the touched box or talk partner to the world's "event"
 * node, and onRestrict corrects a position against the map collision before the model is placed.
 * The player's touching flag ties the contacts together: a box or a talking NPC sets it, and NPCs
 * and structures then stand back. PCObject::moUpdate clears that flag, so it has to run before
 * each contact pass. The create functions at the end build object and model together and stop the
 * program when the model setup fails.
 */
#include "user/world/object/character_object.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "user/character/player/player_party.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/stage_mng.h"
#include "user/world/object/character_models.h"
#include "user/world/object/tresure/tresure_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_nodes.h"

namespace object {

namespace {
constexpr const char* kSrc = "user/world/object/character_object";

constexpr Fixed32 kOne = 4096;
constexpr Fixed32 kPlayerRayLift = 36864;    // 9.0
constexpr Fixed32 kPlayerRayLength = 200704;  // 49.0
constexpr Fixed32 kNpcRayLift = 28672;       // 7.0
constexpr Fixed32 kNpcRayLength = 81920;     // 20.0
constexpr Fixed32 kWallRadius = 12288;       // 3.0
constexpr s32 kGroundGroup = 1;
// Probed in this order, and each hit moves the position the next group is tested from, so
// reordering can change where the player ends up in a corner.
constexpr s32 kWallGroups[CharacterObject::kWallProbes] = {2, 4, 5, 6, 7};
constexpr Fixed32 kShadowLowest = -819200;  // -200.0
constexpr Fixed32 kShadowReach = 81920;     // 20.0
constexpr s32 kCharacterId14 = 14;
constexpr Fixed32 kScale14 = 4588;  // 1.12

bool g_wallSwitch = true;
// Read and cleared by createNPCObject alone; structures and bound props load by name whatever it
// holds.
bool g_loadByPath = false;

CharacterModels& cm() { return characterModels(); }

world::WSCEvent* eventNode()
{
    world::WorldStateContext* root = world::wscGetRoot();
    return root ? static_cast<world::WSCEvent*>(root->wscFindNode("event")) : nullptr;
}

const char* currentMapName()
{
    world::WorldStateContext* root = world::wscGetRoot();
    return root ? root->wscGetMapName() : "";
}

void applyChip(const FixedMatrix43& m, FixedVec3* p)
{
    // The result goes through a local, so the input is not overwritten while it is still being
    // read.
    FixedVec3 out;
    Matrix43MultVec(p, &m, &out);
    *p = out;
}

bool isZero(const FixedVec3& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// p += ((corner − p) · n) n: onto the plane of the hit triangle.
void projectOntoPlane(FixedVec3* p, const MapCollisionResult& hit)
{
    FixedVec3 d;
    VectorSub(&hit.a, p, &d);
    // Needs a unit normal. With normal (0, 1, 0), a corner at height 2.0 and p at 5.0, s is -3.0
    // and p ends at 2.0; on a slope x and z shift too.
    const Fixed32 s = VectorDot(&d, &hit.normal);
    VectorMultAdd(s, &hit.normal, p, p);
}

// Scans from high down to low and returns the bit's place relative to low, or -1 when none is set.
// For the range 11 to 22, bits 12 and 15 together give 4.
s32 highestBit(u32 word, u32 low, u32 high)
{
    for (u32 b = high + 1; b-- > low;)
        if (word & (1u << b)) return static_cast<s32>(b - low);
    return -1;
}
}  // namespace

// ---- attribute decoders

s32 decodeAreaAttribute(const MapCollisionResult& hit) { return highestBit(hit.attribute.flags[0], 11, 22); }
s32 decodeEnvAttribute(const MapCollisionResult& hit) { return highestBit(hit.attribute.flags[1], 4, 7); }
s32 decodeDamageAttribute(const MapCollisionResult& hit) { return highestBit(hit.attribute.flags[1], 8, 12); }

// The highest set bit wins: 24 and 26 together give 3. No bit gives 0 here, where the other
// decoders give -1.
s32 decodeEncounterAttribute(const MapCollisionResult& hit)
{
    const u32 a = hit.attribute.flags[0];
    if (a & (1u << 27)) return 4;
    if (a & (1u << 26)) return 3;
    if (a & (1u << 25)) return 2;
    if (a & (1u << 24)) return 1;
    return 0;
}

// A constant, so setWallSwitch has no effect on it.
u8 getVehicleWallSwitch() { return 1; }
bool isWallSwitchOn() { return g_wallSwitch; }
void setWallSwitch(bool on) { g_wallSwitch = on; }
void setLoadNextCharacterByPath(bool on) { g_loadByPath = on; }

// ---- CharacterObject

CharacterObject::CharacterObject(const char* name, s32 id) : MapObject(name, id)
{
    bodyBox.half = {5 * kOne, 5 * kOne, 5 * kOne};
    touchSphere.radius = 4 * kOne;
    talkSphere.radius = 6 * kOne;
    // Not the same as moSetActive: the map object's own active flag stays 0 here, so the contact
    // pass does not offer a new character as an actor until moSetActive(true) is called.
    setActive(true);
}

CharacterObject::~CharacterObject()
{
    setActive(false);
    strategies.clear();
    // The object owns the model set by setModelIndex, so deleting the object deletes that model as
    // well.
    if (modelIndex != -1) cm().deleteCharacter(modelIndex);
}

void CharacterObject::setModelIndex(s32 index)
{
    modelIndex = index;
    motionQueue.modelIndex = index;
}

void CharacterObject::applyRotation() const
{
    if (modelIndex < 0) return;
    cm().setRotation(modelIndex, static_cast<u16>(rotation[0]), static_cast<u16>(rotation[1]),
                     static_cast<u16>(rotation[2]));
}

void CharacterObject::moUpdate()
{
    // Strategies go first, so the motion queue's update already sees what they changed in this
    // call.
    strategies.update();
    motionQueue.update();
}

// Raises each sphere by its own radius so that it rests on the position: at height 0 the touch
// sphere's centre is at 4.0. A radius changed later takes effect on the centre at the next call.
// The model is not moved here; callers place it themselves.
void CharacterObject::moSetPosition(const FixedVec3& p)
{
    MapObject::moSetPosition(p);
    bodyBox.centre = p;
    touchSphere.center = p;
    touchSphere.center.y = p.y + touchSphere.radius;
    talkSphere.center = p;
    talkSphere.center.y = p.y + talkSphere.radius;
}

// Outside a field stage it returns false and leaves both points alone. Callers must keep the
// result and call fromChipSpace only when it was true, or the position would be transformed once
// too often.
bool CharacterObject::toChipSpace(FixedVec3* a, FixedVec3* b)
{
    CStageMng& stage = CStageMng::instance();
    if (!stage.isFieldStage()) return false;
    FixedMatrix43 inv;
    stage.getCurrentChipInverseMatrix(&inv);
    applyChip(inv, a);
    applyChip(inv, b);
    return true;
}

void CharacterObject::fromChipSpace(FixedVec3* p)
{
    FixedMatrix43 m;
    CStageMng::instance().getCurrentChipMatrix(&m);
    applyChip(m, p);
}

// ---- PCObject

PCObject::PCObject(const char* name, s32 id) : CharacterObject(name, id)
{
    moSetActive(true);
    bodyBox.half = {3 * kOne, 3 * kOne, 3 * kOne};
}

PCObject::~PCObject()
{
    // Each handler is cleared only if it is this object, so one set for another object survives
    // and none is left pointing at deleted memory.
    if (world::WorldStateContext* root = world::wscGetRoot())
        if (root->camera.getHandler() == this) root->camera.clearHandler();
    CStageMng& stage = CStageMng::instance();
    if (stage.getFootPosHandler() == this) stage.setFootPosHandler(nullptr);
}

void PCObject::moUpdate()
{
    CharacterObject::moUpdate();
    bodyBox.centre = moGetPosition();
    // moSetPosition centres the box on the feet; this lifts it by half its height, so with a half
    // of 3.0 it spans from the feet to 6.0 above them.
    bodyBox.centre.y += bodyBox.half.y;
    touching = 0;
    m_nearestBox = 0x7FFFFFFF;
}

// The player is the receiver here and the box is the actor, so a box must be active for the
// contact pass to bring it.
bool PCObject::moContact(MapObject* actor)
{
    if (!hasCollisionFlags(kCollideContact) || !actor) return false;
    if (!actor->moIsKindOf(MurnelBoxObject::classTypeId()) && !actor->moIsKindOf(ItemBoxObject::classTypeId()))
        return false;
    if (touching) return true;
    if (!actor->moIsKindOf(TresureObject::classTypeId())) ORV_PANIC(kSrc, "Failed assertion kind of TresureObject");
    TresureObject* box = static_cast<TresureObject*>(actor);
    const ds::math::Sphere boxSphere{box->sphereCentre, box->sphereRadius};
    if (!ds::math::isHitSphereSphere(&boxSphere, &touchSphere)) return false;
    const s32 distance = VectorDistance(&boxSphere.center, &touchSphere.center);
    if (distance >= m_nearestBox) return false;
    m_nearestBox = distance;
    if (world::WSCEvent* node = eventNode()) node->tresureObject = box;
    touching = 1;
    return false;
}

bool PCObject::pcCastGroundRay(dgs::CRestrictor* restrictor, MapCollisionResult* hit, s32 group,
                               const FixedVec3* start, Fixed32 length)
{
    const FixedVec3 down{0, -kOne, 0};
    return restrictor->rayTest(start, &down, length, group, hit);
}

bool PCObject::pcProbeWall(dgs::CRestrictor* restrictor, WallProbeRecord* record, s32 group, Fixed32 radius,
                           FixedVec3* newPosition, const FixedVec3* previous)
{
    FixedVec3 m;
    VectorSub(newPosition, previous, &m);
    // Without movement there is no direction to normalise or to sweep along, so a standing player
    // is not pushed.
    if (isZero(m)) return false;
    FixedVec3 dir;
    VectorNormalize(&m, &dir);
    MapCollisionResult hit;
    if (!restrictor->sphereTest(newPosition, &dir, radius, group, &hit)) return false;
    record->hit = 1;
    record->distance = hit.distance;
    record->normal = hit.normal;
    record->point = hit.point;
    record->a = hit.a;
    record->b = hit.b;
    record->c = hit.c;
    // A zero normal gives no direction to push in, so the hit is withdrawn; the other fields of
    // the record keep the values just copied.
    if (isZero(hit.normal)) {
        record->hit = 0;
        return false;
    }
    // Pushes the centre out along the normal until it is a full radius away: with radius 3.0 and
    // distance 1.0 it moves by 2.0. The caller's position changes in place.
    VectorMultAdd(radius - hit.distance, &hit.normal, newPosition, newPosition);
    return true;
}

bool PCObject::pcProbeWalls(dgs::CRestrictor* restrictor, FixedVec3* newPosition, const FixedVec3* previous)
{
    bool any = false;
    for (u32 i = 0; i < kWallProbes; ++i) {
        wallProbes[i] = WallProbeRecord{};
        // The probe stands left of the ||, so every group is tested even after an earlier one has
        // hit.
        any = pcProbeWall(restrictor, &wallProbes[i], kWallGroups[i], kWallRadius, newPosition, previous) || any;
    }
    return any;
}

void PCObject::onRestrict(dgs::CRestrictor* restrictor)
{
    FixedVec3 p = moGetPosition();
    FixedVec3 q = previousPosition;
    const bool chip = toChipSpace(&p, &q);

    grounded = 0;
    if (hasCollisionFlags(kCollideGround)) {
        // Starting 9.0 above the feet with a length of 49.0, the ray finds ground from 9.0 above
        // to 40.0 below the player.
        const FixedVec3 start{p.x, p.y + kPlayerRayLift, p.z};
        MapCollisionResult hit;
        if (pcCastGroundRay(restrictor, &hit, kGroundGroup, &start, kPlayerRayLength)) {
            grounded = 1;
            // Exactly level ground needs only a new height; x and z stay as the movement left
            // them.
            if (hit.normal.y == kOne) {
                p.y = hit.point.y;
            } else {
                const FixedVec3 onGround{p.x, hit.point.y, p.z};
                FixedVec3 d;
                VectorSub(&onGround, &q, &d);
                // On a slope the player goes from the previous position towards the ground point
                // by a fixed step, so climbing does not change the speed. If that point is 1.5
                // away and walkStep is about 1.2, the player ends about 1.2 along. When not
                // moving, the hit point is taken as it is.
                if (!isZero(d) && (moveFlags & kMoveMoving)) {
                    FixedVec3 n;
                    VectorNormalize(&d, &n);
                    const Fixed32 step = (moveFlags & kMoveDashing) ? dashStep : walkStep;
                    VectorMultAdd(step, &n, &q, &p);
                } else {
                    p = hit.point;
                }
            }
            // Updated only on a hit: over a gap grounded is 0 while these four keep the values of
            // the last ground found.
            areaAttribute = decodeAreaAttribute(hit);
            envAttribute = decodeEnvAttribute(hit);
            encounterAttribute = decodeEncounterAttribute(hit);
            damageAttribute = decodeDamageAttribute(hit);
        }
    }
    // Runs after the ground step so the spheres are tested at the corrected height. When it is
    // skipped, wallProbes keeps the records of the last run.
    if (hasCollisionFlags(kCollideWalls) && g_wallSwitch) pcProbeWalls(restrictor, &p, &q);

    if (chip) fromChipSpace(&p);
    moSetPosition(p);
    if (modelIndex >= 0) cm().setPosition(modelIndex, &p);
}

// ---- NPCObject

NPCObject::NPCObject(const char* name, s32 id) : CharacterObject(name, id) { collisionFlags = 0; }

// Reacts only to an object that is exactly the player. The event entry is stored for any
// overlapping NPC, but the partner only for the names tested below. The result is false in every
// case; the contact pass ignores it.
bool NPCObject::moContact(MapObject* actor)
{
    if (!actor || !actor->moIsType(PCObject::classTypeId())) return false;
    if (!actor->moIsKindOf(PCObject::classTypeId())) ORV_PANIC(kSrc, "Failed assertion kind of PCObject");
    PCObject* pc = static_cast<PCObject*>(actor);
    if (!pc->hasCollisionFlags(kCollideContact) || pc->touching) return false;
    if (!ds::math::isHitSphereSphere(&talkSphere, &pc->talkSphere)) return false;
    world::WSCEvent* node = eventNode();
    if (node) node->eventEntry = eventEntry;
    const char c = moGetName()[0];
    if (c == 'n' || c == 'p' || c == 'o') {
        if (node) {
            node->partnerId = eventEntry;
            node->partner = this;
        }
        // Claims the player for this frame, so of several such NPCs in reach the first one
        // visited, the newest, becomes the partner.
        pc->touching = 1;
    }
    return false;
}

void NPCObject::moSetPosition(const FixedVec3& p)
{
    CharacterObject::moSetPosition(p);
    const char* map = currentMapName();
    if (modelIndex < 0 || !(map[0] == 'f' || std::strcmp(map, "t24_01") == 0)) return;
    // Between 0 and 20.0 the shadow height cancels the object's own: at 5.0 it is -5.0. Outside
    // that range it drops to -200.0.
    cm().setShadowHeight(modelIndex, (p.y >= 0 && p.y <= kShadowReach) ? -p.y : kShadowLowest);
}

void NPCObject::onRestrict(dgs::CRestrictor* restrictor)
{
    FixedVec3 p = moGetPosition();
    FixedVec3 q = previousPosition;
    const bool chip = toChipSpace(&p, &q);
    // For NPCs this bit switches ground following, not walls. The constructor clears all flags, so
    // the height stays as set until someone turns it on.
    if (hasCollisionFlags(kCollideWalls)) {
        const FixedVec3 start{p.x, p.y + kNpcRayLift, p.z};
        const FixedVec3 down{0, -kOne, 0};
        MapCollisionResult hit;
        // The ray covers 7.0 above to 13.0 below the position. Without a hit the position is kept.
        if (restrictor->rayTest(&start, &down, kNpcRayLength, kGroundGroup, &hit)) {
            if (hit.normal.y == kOne)
                p.y = hit.point.y;
            else
                projectOntoPlane(&p, hit);
        }
    }
    if (chip) fromChipSpace(&p);
    moSetPosition(p);
    if (modelIndex >= 0) cm().setPosition(modelIndex, &p);
}

void NPCObject::rememberFacing()
{
    // Reads the facing back from the model, not from rotation, so it needs a model; without one
    // the old value stays.
    if (modelIndex < 0) return;
    rememberedFacing = cm().getRotationY(modelIndex);
}

// ---- StructureObject

StructureObject::StructureObject(const char* name, s32 id) : NPCObject(name, id)
{
    bodyBox.half = {10 * kOne, 10 * kOne, 10 * kOne};
}

// Differs from the NPC test: it uses the player's smaller touch sphere, accepts any name and
// leaves touching unset, so an object visited later in the same pass can still replace the
// partner.
bool StructureObject::moContact(MapObject* actor)
{
    if (!actor || !actor->moIsType(PCObject::classTypeId())) return false;
    if (!actor->moIsKindOf(PCObject::classTypeId())) ORV_PANIC(kSrc, "Failed assertion kind of PCObject");
    PCObject* pc = static_cast<PCObject*>(actor);
    if (!pc->hasCollisionFlags(kCollideContact) || pc->touching) return false;
    if (!ds::math::isHitSphereSphere(&talkSphere, &pc->touchSphere)) return false;
    if (world::WSCEvent* node = eventNode()) {
        node->eventEntry = eventEntry;
        node->partnerId = eventEntry;
        node->partner = this;
    }
    return false;
}

// Calls MapObject directly, past both character versions: the talk sphere is centred on the
// position instead of resting on it, touchSphere is not moved and the shadow height is left alone.
void StructureObject::moSetPosition(const FixedVec3& p)
{
    MapObject::moSetPosition(p);
    bodyBox.centre = p;
    talkSphere.center = p;
}

// ---- BindObject

BindObject::BindObject(const char* name, s32 id, s32 parentModel, s32 ownModel)
    : MapObject(name, id), charaMngIdxTrg_(parentModel), charaMngIdx_(ownModel)
{
    if (charaMngIdxTrg_ == -1) ORV_PANIC(kSrc, "charaMngIdxTrg_ invalid");
    if (charaMngIdx_ == -1) ORV_PANIC(kSrc, "charaMngIdx_    invalid");
    Matrix43Identity(&offset);
}

// Only the prop's own model is deleted; the parent's belongs to another owner.
BindObject::~BindObject() { cm().deleteCharacter(charaMngIdx_); }

void BindObject::setJointName(const char* name)
{
    // Clearing all 16 bytes and copying at most 15 keeps the name terminated, since strncpy adds
    // no terminator to a longer one. Null clears the name.
    std::memset(jointName, 0, sizeof(jointName));
    if (name) std::strncpy(jointName, name, kJointNameBytes - 1);
}

void BindObject::applyJoint()
{
    FixedMatrix43 joint;
    // With no matrix from the parent, the prop keeps the placement it had.
    if (!cm().getJointMatrix(charaMngIdxTrg_, jointName, &joint)) return;
    FixedMatrix43 m;
    Matrix43Concat(&offset, &joint, &m);
    cm().setMatrix(charaMngIdx_, &m);
}

void BindObject::moUpdate()
{
    applyJoint();
    // Done on every update with the current name, so a joint name changed after construction is
    // registered without further steps.
    cm().registerJoint(charaMngIdxTrg_, jointName);
}

void BindObject::setVisible(bool visible) { cm().setHidden(charaMngIdx_, !visible); }

// ---- creation

PCObject* createPlayerObject(world::WorldStateContext* root)
{
    if (!root) ORV_PANIC(kSrc, "Pointer must not be NULL (p)");
    // An existing player object is reused and only gets its model and placement anew, so calling
    // this again does not link a second one.
    PCObject* pc = static_cast<PCObject*>(findMapObjectByName("player", PCObject::classTypeId()));
    if (!pc) pc = new PCObject("player", -1);

    pl::PlayerParty& party = pl::PlayerParty::instance();
    pl::Player* shown = party.findMemberById(gpGetGameParameter()->getLeaderId());
    // The party marks a missing member with a null player object; turning it into nullptr lets the
    // loop below fall back to the first real member of orders 0 to 4.
    if (shown == pl::PlayerParty::nullPlayer()) shown = nullptr;
    for (u8 order = 0; !shown && order < 5; ++order) {
        pl::Player* m = party.getMember(order);
        if (m && m != pl::PlayerParty::nullPlayer()) shown = m;
    }
    const s32 model = shown ? shown->getModelId() : -1;
    if (model == -1) ORV_PANIC(kSrc, "character setup failed.\n");

    cm().setHidden(model, false);
    cm().startMotion(model, kMotionStand, true, 0);
    cm().setShadowType(model, 0);
    cm().setPosition(model, &root->position);
    cm().setRotation(model, static_cast<u16>(root->direction[0]), static_cast<u16>(root->direction[1]),
                     static_cast<u16>(root->direction[2]));
    // shown cannot be null here, because without a member the model is -1 and the check above has
    // stopped.
    if (shown->getCharacterId() == kCharacterId14) {
        const FixedVec3 s{kScale14, kScale14, kScale14};
        cm().setScale(model, &s);
    }
    pc->moSetPosition(root->position);
    // Equal positions mean no movement, so the first restriction does not push or step the player
    // from a stale point.
    pc->previousPosition = root->position;
    for (int i = 0; i < 3; ++i) pc->rotation[i] = root->direction[i];
    pc->setModelIndex(model);
    pc->moSetActive(true);
    return pc;
}

s32 createNPCObject(s32 number, s32 eventEntry, const FixedVec3& position, const s32 angles[3], const FixedVec3& scale,
                    const FixedVec3& shadowScale, const char* modelName)
{
    if (!modelName) ORV_PANIC(kSrc, "Pointer must not be NULL (chara_name)");
    // The model name also becomes the object's name, and its first letter decides in moContact
    // whether the NPC can be a talk partner.
    NPCObject* npc = new NPCObject(modelName, number);
    const s32 model = g_loadByPath ? cm().setCharacterByPath(modelName, 0) : cm().setCharacterSameName(modelName, 0);
    g_loadByPath = false;
    if (model == -1) ORV_PANIC(kSrc, "character setup failed.\n");
    cm().setPosition(model, &position);
    cm().setScale(model, &scale);
    cm().setShadowScale(model, &shadowScale);
    cm().setRotation(model, static_cast<u16>(angles[0]), static_cast<u16>(angles[1]), static_cast<u16>(angles[2]));
    cm().setShadowType(model, std::strcmp(modelName, "o001") == 0 ? 2 : 0);
    cm().setShadowHeight(model, 2048);
    if (modelName[0] == 'n' || modelName[0] == 'p') {
        const FixedVec3 lift{0, kOne, 0};
        cm().setOffsetPosition(model, &lift);
    }
    npc->eventEntry = eventEntry;
    npc->setModelIndex(model);
    // Must follow setModelIndex: on some maps this call replaces the shadow height of 0.5 set
    // above, which it can do only with a valid index.
    npc->moSetPosition(position);
    for (int i = 0; i < 3; ++i) npc->rotation[i] = angles[i];
    return number;
}

s32 createStructureObject(s32 number, s32 eventEntry, const FixedVec3& position, const s32 angles[3],
                          const FixedVec3& scale, const char* modelName)
{
    if (!modelName) ORV_PANIC(kSrc, "Pointer must not be NULL (chara_name)");
    char name[MapObject::kNameBytes];
    // The object is named after its number, not its model: 7 gives "str_07".
    std::snprintf(name, sizeof(name), "str_%02d", static_cast<int>(number));
    StructureObject* s = new StructureObject(name, number);
    const s32 model = cm().setCharacterSameName(modelName, 0);
    if (model == -1) ORV_PANIC(kSrc, "character setup failed.\n");
    cm().setPosition(model, &position);
    cm().setScale(model, &scale);
    cm().setRotation(model, static_cast<u16>(angles[0]), static_cast<u16>(angles[1]), static_cast<u16>(angles[2]));
    cm().setShadowType(model, 2);
    s->eventEntry = eventEntry;
    s->setModelIndex(model);
    s->moSetPosition(position);
    for (int i = 0; i < 3; ++i) s->rotation[i] = angles[i];
    return number;
}

s32 createPlainStructureObject(s32 number, const FixedVec3& position, const s32 angles[3], const FixedVec3& scale,
                               const char* modelName)
{
    return createStructureObject(number, -1, position, angles, scale, modelName);
}

s32 createBindObject(s32 parentModel, const char* name, const char* modelName)
{
    if (!name || !modelName) ORV_PANIC(kSrc, "Pointer must not be NULL (p)");
    const s32 model = cm().setCharacterSameName(modelName, 0);
    if (model == -1) ORV_PANIC(kSrc, "character setup failed.\n");
    cm().setShadowType(model, 2);
    // The constructor links the prop into the global list, which keeps it reachable. Callers get
    // no pointer and must find it by name to set its joint.
    new BindObject(name, -1, parentModel, model);
    return 0;
}

// ---- strategies of all characters

namespace {
// The exact type test leaves structures out although they derive from NPCObject, and it makes the
// cast valid.
void forCharacters(bool pause)
{
    for (MapObject* o = MapObject::dgsllHead(); o; o = o->dgsllGetNext()) {
        if (!o->moIsType(PCObject::classTypeId()) && !o->moIsType(NPCObject::classTypeId())) continue;
        CharacterObject* c = static_cast<CharacterObject*>(o);
        if (pause)
            c->strategies.pause(StrategyHolder::kAllSlots);
        else
            c->strategies.resume(StrategyHolder::kAllSlots);
    }
}
}  // namespace

void pauseCharacterStrategies() { forCharacters(true); }
void resumeCharacterStrategies() { forCharacters(false); }

}  // namespace object
