/*
 * Script commands that put cast characters on the map, change or remove them, and swap the models
 * of the player and party. Each handler that takes operands reads all of them first and returns if
 * the read faulted, so a bad script changes nothing. The boot commands turn a cast record into
 * BootParameters, adjust them, and pass them to bootNpc or bootStructure, which create the object
 * and store its id in the cast list. The party rebuild is spread over many calls: it yields
 * between steps and keeps its place in a static PartyRebuildState, while the temporary player
 * model lives in a static index shared by its two commands.
 */
#include "user/event/cast/character_boot_commands.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/matrix.h"
#include "system/ds/sys3d/model/ds_sys3d_model.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/condition_ids.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/character/player/weapon_model.h"
#include "user/egs/character_mng.h"
#include "user/event/cast/cast_objects.h"
#include "user/event/cast/cutscene_hosts.h"
#include "user/event/cast/event_mode_commands.h"
#include "user/event/cast/field_nodes.h"
#include "user/event/cast/morvo_commands.h"
#include "user/script/cast_list.h"
#include "user/event/main/cont_event_request.h"
#include "user/script/event_manager.h"
#include "user/egs/grey_fade/grey_fade_list.h"
#include "user/script/script_machine.h"
#include "user/world/object/character_models.h"
#include "user/world/object/character_object.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/character_boot_commands";
constexpr s64 kFullTurn = 65536;
constexpr Fixed32 kOne = 4096;
constexpr Fixed32 kBootShadowScale = 5325;  // 1.3
constexpr Fixed32 kLargeModelScale = 4588;  // 1.12 for "p14_00"
constexpr Fixed32 kRebuildShadowDepth = 2867;  // 0.7
constexpr u32 kPartySlots = 5;
constexpr s32 kBoundNameBytes = object::MapObject::kNameBytes;
constexpr s32 kModelNameBytes = 16;
constexpr s32 kCharacterWithOwnModels = 16;  // uses the models of character 40
constexpr s32 kStandBlendFrames = 2;

// The steps each party slot goes through, in order. An empty or inactive slot jumps from create
// straight to next, and next starts the following slot at create again.
enum RebuildStep : u32 { kRebuildCreate = 0, kRebuildMotion = 1, kRebuildFinish = 2, kRebuildNext = 3 };

object::CharacterModels& models() { return object::characterModels(); }

void flushTextureLoader() { TexDivideLoader::instance().tdlFlush(); }

// A model about to be deleted takes its palette fades with it.
void forgetFades(s32 modelIndex)
{
    // Has to run before the model is deleted, because the fade list is searched by the model's
    // address, which comes from the character manager while the model still exists.
    if (ds::sys3d::CModel* m = CCharacterMng::instance().getModel(modelIndex)) GreyFadeList::field().forgetModel(m->model);
}

// The index of the first used record with the cast id, or a fatal stop with the message.
u32 findCastRecord(u32 castId, const char* message)
{
    const CastList& cast = CastList::instance();
    for (u32 i = 0; i < CastList::kCapacity; ++i) {
        const CastRecord& r = cast.record(i);
        // Unused records are skipped even if their cast id matches. When several used records
        // share an id, the lowest index wins.
        if (r.kind != CastRecord::kUnused && r.castId == castId) return i;
    }
    ORV_PANIC(kSrc, "%s", message);
}

// Whole units to 20.12 fixed point: 3 becomes 12288 and -2 becomes -8192. The shift is done
// unsigned so that negative values and overflow wrap instead of relying on a signed shift.
FixedVec3 shifted(const s32 v[3])
{
    return {static_cast<s32>(static_cast<u32>(v[0]) << 12), static_cast<s32>(static_cast<u32>(v[1]) << 12),
            static_cast<s32>(static_cast<u32>(v[2]) << 12)};
}

// Null when there is no player object; the callers test for that. The class passed to the lookup
// is what makes the cast valid.
object::PCObject* playerObject()
{
    return static_cast<object::PCObject*>(object::findMapObjectByName("player", object::PCObject::classTypeId()));
}

void runPaletteReloadForBoot()
{
    PartyPaletteState& p = morvoPartyPalettes();
    if (EventManager::instance().eventRunning != 0 && !p.reloaded && !p.locked) {
        // The flag is raised before the reload, so the palettes are reloaded at most once until
        // something clears it, however many characters an event boots. Nothing happens outside a
        // running event or while the palettes are locked.
        p.reloaded = true;
        morvoReloadPartyPalettes();
    }
}

// Takes its parameters by value because it may replace the scale. The commands that boot a
// non-player character all end here, after making their own changes to position or model name.
void bootNpc(BootParameters p)
{
    // This model's size overrides the scale of the cast record, whatever the script data says.
    if (std::strcmp(p.modelName, "p14_00") == 0) p.scale = {kLargeModelScale, kLargeModelScale, kLargeModelScale};
    runPaletteReloadForBoot();
    flushTextureLoader();
    const s32 id = object::createNPCObject(p.objectId, static_cast<s32>(p.castId), p.position, p.rotation, p.scale,
                                           p.shadowScale, p.modelName);
    flushTextureLoader();  // the model was made synchronously, its texture is bound with it
    // objectId is the record's index in the cast list, so the new object's id goes back into the
    // record it was booted from.
    CastList::instance().setObjectSlot(static_cast<u32>(p.objectId), id);
}

// With keepCastId the structure is created with its cast id; without it the creation call is not
// given one. Neither form passes on the record's shadow scale.
void bootStructure(const BootParameters& p, bool keepCastId)
{
    flushTextureLoader();
    const s32 id = keepCastId ? object::createStructureObject(p.objectId, static_cast<s32>(p.castId), p.position,
                                                              p.rotation, p.scale, p.modelName)
                              : object::createPlainStructureObject(p.objectId, p.position, p.rotation, p.scale,
                                                                   p.modelName);
    flushTextureLoader();
    CastList::instance().setObjectSlot(static_cast<u32>(p.objectId), id);
    auto* o = static_cast<object::CharacterObject*>(
        object::findMapObjectById(id, object::StructureObject::classTypeId()));
    if (o) o->setTalkFlag(object::kTalkNoTurn, true);  // check-turn type 1
}

void bootCharacter(VMContext& c)
{
    const u16 castId = c.readU16();
    const u8 mode = c.readU8();
    if (c.faulted()) return;
    // The record is looked up before the mode is examined, so an unknown cast id is fatal in every
    // mode.
    const BootParameters p = morvoBootParameters(findCastRecord(castId, "_HichINdex invalid"));
    switch (mode) {
    case kBootNpc: bootNpc(p); break;
    case kBootStructure: bootStructure(p, false); break;
    case kBootCastStructure: bootStructure(p, true); break;
    default: break;  // only the cast id is checked
    }
}

void bootCharacterAbsolute(VMContext& c)
{
    const u16 castId = c.readU16();
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    const u8 byPath = c.readU8();
    if (c.faulted()) return;
    // Has to be set before bootNpc, which creates the character this setting is for.
    object::setLoadNextCharacterByPath(byPath != 0);
    BootParameters p = morvoBootParameters(findCastRecord(castId, "invalid hich index"));
    // The operands are used as they come, already in fixed point, unlike the record's whole units
    // that morvoBootParameters shifts by 12. Rotation, scale and model still come from the record.
    p.position = {x, y, z};
    bootNpc(p);
}

void bootCharacterRelative(VMContext& c)
{
    const u16 castId = c.readU16();
    const u16 baseId = c.readU16();
    // Braces make the three reads happen from left to right; as ordinary function arguments their
    // order would be unspecified and x, y and z could be swapped.
    const FixedVec3 offset{c.readS32(), c.readS32(), c.readS32()};
    // Read only to move past the operand; its value is not used.
    c.readU8();
    if (c.faulted()) return;
    const u32 index = findCastRecord(castId, "non HichParameter");
    // Record 0 is refused here: its index would become object id 0, which the cast lookups take
    // for the player.
    if (index == 0) ORV_PANIC(kSrc, "non HichParameter");
    BootParameters p = morvoBootParameters(index);
    // Without a resolvable base the offset itself is the position. With one the two are added per
    // axis: a base x of 8192 (2.0) and an offset of 4096 (1.0) give 12288 (3.0).
    p.position = offset;
    const s32 base = morvoResolveCastId(baseId);
    if (base >= 0) {
        // Any object the base id names gives its position (the player and vehicles too).
        const FixedVec3& at = morvoGetCastObject(base)->moGetPosition();
        p.position = {at.x + offset.x, at.y + offset.y, at.z + offset.z};
    }
    bootNpc(p);
}

void bootCharacterAsTopPlayer(VMContext& c)
{
    const u16 castId = c.readU16();
    if (c.faulted()) return;
    BootParameters p = morvoBootParameters(findCastRecord(castId, "_HichINdex invalid"));
    const s32 leader = static_cast<s32>(gpGetGameParameter()->getLeaderId());
    char name[kModelNameBytes];
    // Leader 0 gives "p00_02" and leader 3 gives "p03_00". Leader 14 gives "p14_00", which bootNpc
    // recognises and enlarges.
    std::snprintf(name, sizeof name, leader == 0 ? "p%02d_02" : "p%02d_00", static_cast<int>(leader));
    // Points into the local buffer, which stays valid for the bootNpc call below.
    p.modelName = name;
    bootNpc(p);
}

void deleteCharacter(VMContext& c)
{
    const u16 castId = c.readU16();
    c.readU8();
    if (c.faulted()) return;
    const s32 id = morvoResolveCastId(castId);
    // Deleting a cast member that resolves to nothing is a quiet no-op, so scripts may do it
    // twice.
    if (id < 0) return;
    flushTextureLoader();
    world::WSCEvent& event = morvoEventNode();
    // The event node keeps a plain pointer to its partner. It is cleared before the object goes,
    // or it would be left pointing at a deleted object.
    if (event.partner && event.partner->moGetId() == id) {
        event.partnerId = -1;
        event.partner = nullptr;
    }
    // The lookup gives null for objects that are not characters; those have no model index here
    // and are deleted without touching the fades.
    if (auto* o = static_cast<object::CharacterObject*>(object::findMapObjectById(id, object::CharacterObject::classTypeId())))
        forgetFades(o->modelIndex);
    object::deleteMapObjectById(id);
}

void displayCharacter(VMContext& c)
{
    const u16 castId = c.readU16();
    const u32 show = c.readU32();
    c.readU16();
    if (c.faulted()) return;
    object::CharacterObject* o = morvoGetCastCharacter(castId);
    // Objects without a model are skipped, since there is nothing to show or hide.
    if (!o || o->modelIndex < 0) return;
    models().setHidden(o->modelIndex, show == 0);
}

void changeCharacterTexture(VMContext& c)
{
    const u16 castId = c.readU16();
    const char* texture = c.readString();
    if (c.faulted()) return;
    object::CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    if (o->modelIndex == -1) ORV_PANIC(kSrc, "Failed assertion chara_idx != -1");
    CCharacterMng::instance().setSubTexture(o->modelIndex, texture);
    flushTextureLoader();
}

// Whether a cut-scene the player skipped is running its script through.
bool skippedCutsceneRunning()
{
    // Both must hold: a continuous event is active and the cut-scene host is in its skip run.
    return ContEventRequest::instance().isContEventActive() && cutsceneHost().skipRun();
}

void reloadCharacterTextures(VMContext&)
{
    // A skipped cut-scene does not wait for textures it will not show.
    if (skippedCutsceneRunning()) return;
    models().reloadTextureVram();
}

void formatBoundName(char (&out)[kBoundNameBytes], u16 castId, const char* joint)
{
    // The object name is the cast id in at least three digits, then the joint: cast 5 with joint
    // "hand" gives "005_hand". Binding and displaying both build it here, so a name cut to the
    // buffer size is cut the same way and still matches.
    std::snprintf(out, sizeof out, "%03d_%s", static_cast<int>(castId), joint);
}

// Attaches a prop model to a joint of a cast character. The six words are three offsets followed
// by three rotations in fixed-point degrees. The prop becomes a map object of its own, named by
// formatBoundName, which is how displayBoundModel finds it later.
void bindModelToJoint(VMContext& c)
{
    const u16 castId = c.readU16();
    const char* model = c.readString();
    const char* joint = c.readString();
    s32 v[6];
    for (s32& x : v) x = c.readS32();
    if (c.faulted()) return;
    object::CharacterObject* o = morvoGetCastCharacter(castId);
    if (!o) return;
    if (model[0] == '\0') ORV_PANIC(kSrc, "Pointer must not be NULL (model)");
    char name[kBoundNameBytes];
    formatBoundName(name, castId, joint);
    object::createBindObject(o->modelIndex, name, model);
    // The creation call's result is not used; the new object is fetched by the name it was just
    // given.
    auto* bound = static_cast<object::BindObject*>(object::findMapObjectByName(name, object::BindObject::classTypeId()));
    if (!bound) ORV_PANIC(kSrc, "Pointer must not be NULL (pb)");
    bound->setJointName(joint);

    FixedMatrix43 m, r, t;
    Matrix43Identity(&m);
    const u16 angles[3] = {morvoFixedDegreesToAngle(v[3]), morvoFixedDegreesToAngle(v[4]),
                           morvoFixedDegreesToAngle(v[5])};
    // The turns are applied about X, then Y, then Z. Rotations do not commute, so changing this
    // order changes how the prop sits on the joint.
    void (*const rotate[3])(FixedMatrix43*, Fixed16, Fixed16) = {Matrix43RotX, Matrix43RotY, Matrix43RotZ};
    for (int i = 0; i < 3; ++i) {
        rotate[i](&r, AngleSin(angles[i]), AngleCos(angles[i]));
        Matrix43Concat(&m, &r, &t);
        // t only receives each product; copying it back lets m gather the turns so far before the
        // next one.
        m = t;
    }
    Matrix43Translate(&m, &t, v[0], v[1], v[2]);
    // The joint name and the offset are both in place before applyJoint is called.
    bound->setOffsetMatrix(t);
    bound->applyJoint();
}

void displayBoundModel(VMContext& c)
{
    const u16 castId = c.readU16();
    const char* joint = c.readString();
    const u8 show = c.readU8();
    if (c.faulted()) return;
    char name[kBoundNameBytes];
    formatBoundName(name, castId, joint);
    // The script must give the same cast id and joint as when the prop was bound; any other pair
    // finds no object and is fatal.
    auto* bound = static_cast<object::BindObject*>(object::findMapObjectByName(name, object::BindObject::classTypeId()));
    if (!bound) ORV_PANIC(kSrc, "Pointer must not be NULL (pb)");
    bound->setVisible(show != 0);
}

// Gives the player object a temporary model and motion set for any character number, without
// changing the party. The new index is remembered so that a second call or restorePlayerModel can
// delete it.
void bootPlayerModel(VMContext& c)
{
    const s32 character = c.readS32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    char battle[kModelNameBytes];
    char field[kModelNameBytes];
    // Character 16 gives "p40_00" and "f40"; character 3 gives "p03_00" and "f03".
    const int shown = character == kCharacterWithOwnModels ? 40 : character;
    std::snprintf(battle, sizeof battle, "p%02d_00", shown);
    std::snprintf(field, sizeof field, "f%02d", shown);
    object::PCObject* player = playerObject();
    if (!player) ORV_PANIC(kSrc, "Failed assertion player_obj");
    // A second temporary model replaces the first, which would otherwise hold its record.
    s32& earlier = morvoTemporaryPlayerModel();
    if (earlier >= 0) {
        forgetFades(earlier);
        models().deleteCharacter(earlier);
        // Cleared as soon as the model is gone, so the shared index never names a deleted model
        // while the new one is being made.
        earlier = -1;
    }
    const s32 model = models().setCharacterSameName(battle, 0);
    player->setModelIndex(model);
    // A failed creation: record 0 is an ordinary record here.
    if (model < 0) ORV_PANIC(kSrc, "Failed assertion player_obj->getControlID()");
    models().addMotion(model, field);
    // The new model starts where the player object stands.
    models().setPosition(model, &player->moGetPosition());
    models().setHidden(model, false);
    const FixedVec3 shadow{kBootShadowScale, kBootShadowScale, kBootShadowScale};
    models().setShadowScale(model, &shadow);
    models().setShadowType(model, 0);
    morvoTemporaryPlayerModel() = model;
}

pl::Player* leaderMember()
{
    pl::Player* p = pl::PlayerParty::instance().findMemberById(gpGetGameParameter()->getLeaderId());
    // The party answers a failed search with a special null player, not a null pointer. Turning it
    // into null lets callers use a plain test.
    return p == pl::PlayerParty::nullPlayer() ? nullptr : p;
}

// Undoes bootPlayerModel. It also works when no temporary model exists: the deletion is skipped
// and the player object is simply pointed at the leader's model again.
void restorePlayerModel(VMContext& c)
{
    c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    object::PCObject* player = playerObject();
    if (!player) ORV_PANIC(kSrc, "Failed assertion player_obj");
    s32& temporary = morvoTemporaryPlayerModel();
    if (temporary >= 0) {
        forgetFades(temporary);
        models().deleteCharacter(temporary);
    }
    temporary = -1;
    pl::Player* leader = leaderMember();
    // -1 leaves the player object without a model when the party has no such leader.
    player->setModelIndex(leader ? leader->getModelId() : -1);
}

// Accepts null, so it must be tested before isLeader, which reads the member straight away.
bool presentWithModel(const pl::Player* m) { return m && m->isActive() && m->getModelId() >= 0; }

bool isLeader(const pl::Player* m) { return m->getCharacterId() == static_cast<s32>(gpGetGameParameter()->getLeaderId()); }

// First step for a slot: picks the model for the member's present form, starts loading it hidden,
// and notes the old model so that it can be placed from and removed later.
void rebuildCreate(PartyRebuildState& s, pl::Player* m, VMContext& c)
{
    if (!m || !m->isActive()) {
        s.step = kRebuildNext;
        // The step is left at next, so an empty slot costs no loading.
        c.yield();
        return;
    }
    if (m->getModelId() < 0) {  // waits for the member's model to appear
        // The step is unchanged, so the next call tries the same member again.
        c.yield();
        return;
    }
    char name[kModelNameBytes];
    const common::ConditionSet& cond = m->getConditions();
    // Frog is tested before pig, so a member with both conditions gets the frog model. The motion
    // step tests in the same order, which keeps model and motions of one form.
    if (cond.test(pl::cond::kFrog))
        pl::plGetModelNameP25(name);
    else if (cond.test(pl::cond::kPorkie))
        pl::plGetModelNameP41(name);
    else
        pl::Player::getBattleModelName(name, m->getCharacterId());
    // Saved before adoptModel, after which getModelId names the new model and the old index could
    // no longer be found through the member.
    s.oldModel = m->getModelId();
    s.oldYaw = models().getRotationY(s.oldModel);
    models().getPosition(s.oldModel, &s.oldPosition);
    const s32 fresh = models().setCharacterAsyncSameName(name, 0);
    if (fresh == -1) ORV_PANIC(kSrc, "invalid character manager ID!! (%s)", name);
    // Hidden while it loads, with the old model still in existence. Only the leader's model is
    // shown again, in the finish step.
    models().setHidden(fresh, true);
    m->adoptModel(fresh);
    s.step = kRebuildMotion;
    c.yield();
}

void rebuildMotion(PartyRebuildState& s, pl::Player* m, VMContext& c)
{
    // Waits until no model at all is loading, not just this member's, because the motions and
    // scale below need a loaded model.
    if (models().isAnyLoading()) {
        c.yield();
        return;
    }
    // Checked again because the member may have changed during the wait. If no longer present, the
    // slot moves on without motions.
    if (presentWithModel(m)) {
        char name[kModelNameBytes];
        const common::ConditionSet& cond = m->getConditions();
        if (cond.test(pl::cond::kFrog))
            pl::plGetFrogFieldModelName(name);
        else if (cond.test(pl::cond::kPorkie))
            pl::plGetPigFieldModelName(name);
        else
            pl::plGetFieldModelName(name, m->getCharacterId());
        models().addMotionAsync(m->getModelId(), name);
        morvoRefreshCharacterLook(m);
        if (isLeader(m)) {
            // Only the leader takes over the old place and yaw, since that model stands for the
            // player on the map.
            models().setPosition(m->getModelId(), &s.oldPosition);
            models().setRotation(m->getModelId(), 0, s.oldYaw, 0);
        }
    }
    s.step = kRebuildFinish;
    c.yield();
}

void rebuildFinish(PartyRebuildState& s, pl::Player* m, VMContext& c)
{
    // Also waits for all motion loading, so that the stand motion can be started below.
    if (models().isAnyMotionLoading()) {
        c.yield();
        return;
    }
    if (presentWithModel(m)) {
        const s32 model = m->getModelId();
        models().setShadowType(model, 0);
        // Replaces the shadow scale set by morvoRefreshCharacterLook in the step before: the
        // height goes from 0.2 to 0.7 and the width stays 1.3.
        const FixedVec3 shadow{kBootShadowScale, kRebuildShadowDepth, kBootShadowScale};
        models().setShadowScale(model, &shadow);
        // The model is lifted by 1.0 and the shadow joint lowered by 1.0; the two offsets are
        // equal and opposite, so change them together.
        const FixedVec3 lift{0, kOne, 0};
        models().setOffsetPosition(model, &lift);
        models().setShadowJointOffset(model, FixedVec3{0, -kOne, 0}, true);
        // The old model is deleted only now, when its replacement has its motions. Fades go first,
        // because they are found through the model, then its motions, then the character itself.
        if (s.oldModel >= 0) {
            forgetFades(s.oldModel);
            models().removeAllMotions(s.oldModel);
            models().deleteCharacter(s.oldModel);
        }
        s.oldModel = -1;
        if (isLeader(m)) {
            // The player object is moved from the old model to the new one before the new one is
            // shown, in the same call that deleted the old.
            if (object::PCObject* player = playerObject()) player->setModelIndex(model);
            models().setHidden(model, false);
            models().startMotion(model, object::kMotionStand, true, kStandBlendFrames);
        }
    }
    s.step = kRebuildNext;
    c.yield();
}

// Runs one step of the rebuild per call. The operands are read on every call, and everything that
// must survive a yield is in the shared state. The command is done when it returns without
// yielding.
void rebuildPartyModels(VMContext& c)
{
    for (int i = 0; i < 4; ++i) c.readU32();
    if (c.faulted()) return;
    PartyRebuildState& s = morvoPartyRebuild();
    pl::Player* m = pl::PlayerParty::instance().getMember(static_cast<u8>(s.member));
    // The step functions test for null, so the party's special null player is translated first.
    if (m == pl::PlayerParty::nullPlayer()) m = nullptr;
    switch (s.step) {
    case kRebuildCreate: rebuildCreate(s, m, c); break;
    case kRebuildMotion: rebuildMotion(s, m, c); break;
    case kRebuildFinish: rebuildFinish(s, m, c); break;
    default:
        s.step = kRebuildCreate;
        // Slots 0 to 4 are visited in turn. After slot 4 the counter reaches 5, the state is reset
        // for the next rebuild, and without a yield the script can go on.
        if (++s.member < kPartySlots) {
            c.yield();
        } else {
            s = PartyRebuildState{};
        }
        break;
    }
}
}  // namespace

u16 morvoBootAngle(s32 degrees)
{
    // 90 degrees gives -16384, which the mask turns into 49152; 1 degree gives -182 and so 65354.
    // The product is taken in 64 bits because it leaves the 32-bit range beyond about 32768
    // degrees.
    const s64 index = s64{degrees} * -kFullTurn / 360;  // truncates toward zero
    return static_cast<u16>(static_cast<u64>(index) & 0xFFFF);
}

BootParameters morvoBootParameters(u32 recordIndex)
{
    const CastRecord& r = CastList::instance().record(recordIndex);
    BootParameters p;
    // The index doubles as the object id, which is how bootNpc and bootStructure know which record
    // to update.
    p.objectId = static_cast<s32>(recordIndex);
    p.castId = r.castId;
    p.position = shifted(r.position);
    for (int i = 0; i < 3; ++i) p.rotation[i] = morvoBootAngle(r.rotation[i]);
    p.scale = shifted(r.scale);
    // The shadow scale is fixed at 1.3 and does not come from the record.
    p.shadowScale = {kBootShadowScale, kBootShadowScale, kBootShadowScale};
    // Only the pointer is taken, so the parameters must not outlive the cast record.
    p.modelName = r.modelName;
    return p;
}

PartyRebuildState& morvoPartyRebuild()
{
    // Static so that the rebuild's progress survives between calls; there is one state, so only
    // one rebuild can be under way.
    static PartyRebuildState state;
    return state;
}

// Returned by reference because the two commands store the new index, or -1, through it.
s32& morvoTemporaryPlayerModel()
{
    static s32 index = -1;
    return index;
}

void registerCharacterBootCommands(CommandTable& t)
{
    // Rows are indexed directly by opcode, so the table must reach at least kOpRestorePlayerModel,
    // the highest of this family.
    t.rows[kOpBootCharacter] = bootCharacter;
    t.rows[kOpBootCharacterAbsolute] = bootCharacterAbsolute;
    t.rows[kOpBootCharacterRelative] = bootCharacterRelative;
    t.rows[kOpDeleteCharacter] = deleteCharacter;
    t.rows[kOpDisplayCharacter] = displayCharacter;
    t.rows[kOpReloadCharacterTextures] = reloadCharacterTextures;
    t.rows[kOpChangeCharacterTexture] = changeCharacterTexture;
    t.rows[kOpBindModelToJoint] = bindModelToJoint;
    t.rows[kOpDisplayBoundModel] = displayBoundModel;
    t.rows[kOpBootCharacterAsTopPlayer] = bootCharacterAsTopPlayer;
    t.rows[kOpRebuildPartyModels] = rebuildPartyModels;
    t.rows[kOpBootPlayerModel] = bootPlayerModel;
    t.rows[kOpRestorePlayerModel] = restorePlayerModel;
}

}  // namespace evt
