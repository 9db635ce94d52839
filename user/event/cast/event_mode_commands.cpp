/*
 * Moves the field in and out of event mode, hands requests to the cut-scene part, and saves,
 * restores and recolours the party. eventStart clears leavesField, a command that leaves the field
 * sets it, and eventEnd reads it to decide whether walking resumes. The cut-scene commands mostly
 * leave values in ContEventRequest and flags in EventManager for others to act on. The palette
 * flags tie setPartyPaletteMode to eventEnd, which runs a reload that is still owed.
 */
#include "user/event/cast/event_mode_commands.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/dgs/fade/dgs_fade.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/menu/message_window.h"
#include "user/world/map_jump/map_jump_object.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/event/cast/field_nodes.h"
#include "user/script/event_manager.h"
#include "user/script/script_machine.h"
#include "user/event/main/cont_event_request.h"
#include "user/framework/part/part_api.h"
#include "user/world/misc/world_camera.h"

namespace evt {
namespace {

constexpr u32 kPaletteModeApply = 0;
constexpr u32 kPaletteModeReload = 1;
constexpr u32 kPaletteModeUnlock = 99;
constexpr u32 kPaletteModeLock = 100;
constexpr u32 kCutsceneModeNow = 0;
constexpr u32 kCutsceneModeAfterBattle = 1;
constexpr u32 kLineupWithFormation = 1;
constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr u32 kPlayableCharacters = 15;
constexpr s32 kConditionSpecialForm = 12;  // its palette is "p<id + 41>_00"
constexpr s32 kConditionAltForm = 4;       // its palette is "p<id + 25>_00"
constexpr s32 kSpecialPaletteBase = 41;
constexpr s32 kAltPaletteBase = 25;
constexpr u32 kTextureNameBytes = 16;
constexpr Fixed32 kParkedHeight = 100 * 4096;  // where members other than the leader wait
constexpr s32 kShadowAlphaFull = 31;
using object::kMotionStand;
constexpr s32 kStandBlendFrames = 2;

// With no achievement manager the request is dropped, so callers need no test of their own.
void requestAchievementCheck(u32 mask)
{
    if (AchievementManager* m = achGetManager()) m->requestCheck(mask);
}

void eventStart(VMContext& c)
{
    const u16 kind = c.readU16();
    if (c.faulted()) return;
    EventManager::instance().eventRunning = 1;
    world::WSCEvent& event = morvoEventNode();
    // Cleared here because an earlier event may have left it set, which would make eventEnd skip
    // the return to walking.
    event.leavesField = 0;
    world::copyCameraState(&morvoRoot().camera, &event.eventCamera);
    // Kind 1 is the one that frees the camera from the player; 0, 2 and the rest keep it
    // following.
    event.cameraFollowsPlayer = kind != 1 ? 1 : 0;
    // Control and map jumps both stay off until eventEnd restores them, so a script that starts an
    // event has to end it too.
    morvoRoot().playerControl = 0;
    object::disableMapJumps();  // the event moves the player where it likes
    requestAchievementCheck(kAchievementCheckEventStart);
}

void eventEnd(VMContext& c)
{
    c.readU16();
    if (c.faulted()) return;
    EventManager::instance().eventRunning = 0;
    world::WSCEvent& event = morvoEventNode();
    // A command that leaves the field scheduled its own state; walking resumes otherwise.
    if (event.leavesField == 0) morvoSchedule("world move");
    morvoRoot().playerControl = 1;
    object::enableMapJumps();
    if (menu::MessageWindow* window = world::wsMessageWindow(&event)) {
        window->inputEnabled = 1;
        // A window the event left open (the inn's offer is one) goes with the event: free
        // walking never keeps a talk's window over the field.
        window->close();
    }
    PartyPaletteState& palettes = morvoPartyPalettes();
    // setPartyPaletteMode sets reloaded only while the palettes are locked, so this serves a
    // script that locked, reloaded and then unlocked. If the lock is still on, reloaded stays true
    // and no reload runs here.
    if (palettes.reloaded && !palettes.locked) {
        palettes.reloaded = false;
        morvoReloadPartyPalettes();
    }
    requestAchievementCheck(kAchievementCheckEventEnd);
}

// Mode 0 asks for the cut-scene part at once and ignores a and b, using the fixed ending group
// with number 0. Mode 1 stores a and b for after the next battle. Other modes change nothing,
// though all six operands are still read.
void requestCutscene(VMContext& c)
{
    const u16 mode = c.readU16();
    const u32 a = c.readU32();
    const u32 b = c.readU32();
    c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    ContEventRequest& request = ContEventRequest::instance();
    if (mode == kCutsceneModeNow) {
        EventManager& m = EventManager::instance();
        m.callCutscene = 1;
        m.noPartChange = 1;
        gmRequestPart(kCutscenePartId);
        request.group = kEndingEventGroup;
        request.number = 0;
        // Both screens fade to black over a single frame, so the field is not seen while the part
        // changes.
        dgs::FadeRecord(0).fadeOut(1, false);
        dgs::FadeRecord(1).fadeOut(1, false);
    } else if (mode == kCutsceneModeAfterBattle) {
        btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
        // Nothing is started in this mode: the return part and the request wait in their records
        // until the battle is over. Group and number keep only their low byte, so an operand of
        // 300 is stored as 44.
        entry.setFlag(btl::BattleOutsideData::kFlagRestart);
        request.group = static_cast<u8>(a);
        request.number = static_cast<u8>(b);
        entry.returnPart = btl::BattleOutsideData::kPartCutscene;
    }
}

void setCutsceneRequest(VMContext& c)
{
    const u8 high = c.readU8();
    const u8 low = c.readU8();
    const char* map = c.readString();
    const s32 x = c.readS32();
    const s32 y = c.readS32();
    const s32 z = c.readS32();
    if (c.faulted()) return;
    ContEventRequest& request = ContEventRequest::instance();
    request.group = high;
    request.number = low;
    request.setReturnMapName(map);
    // The script's z has the opposite sign to the stored one: 4096 becomes -4096. Subtracting as
    // unsigned lets the lowest s32 value wrap to itself instead of overflowing.
    request.returnPosition = {x, y, static_cast<s32>(0u - static_cast<u32>(z))};
    EventManager::instance().callCutscene = 1;
}

void requestOtherPart(VMContext& c)
{
    c.readU8();
    if (c.faulted()) return;
    // Both flags are raised together, and unlike setCutsceneRequest the request record is left as
    // it was.
    EventManager::instance().callCutscene = 1;
    EventManager::instance().callOtherPart = 1;
}

void setCutsceneOptions(VMContext& c)
{
    const u8 low = c.readU8();
    const u8 high = c.readU8();
    c.readU8();
    if (c.faulted()) return;
    ContEventRequest& request = ContEventRequest::instance();
    // The first two operands land in options 0 and 2, reduced to 0 or 1. Option 1 is set whatever
    // the script passes, and the third operand is dropped.
    request.options[0] = low != 0 ? 1 : 0;
    request.options[1] = 1;
    request.options[2] = high != 0 ? 1 : 0;
}

void setAreaChangeShutterFlag(VMContext& c)
{
    const u8 on = c.readU8();
    if (!c.faulted()) morvoRoot().areaChangeShutter = on != 0 ? 1 : 0;
}

void setEventCameraShakeHold(VMContext& c)
{
    const u32 v = c.readU32();
    c.readU8();
    c.readU8();
    // Only the exact value 1 turns the hold on; 2 turns it off, unlike the shutter flag above,
    // where any non-zero value counts as on.
    if (!c.faulted()) morvoEventNode().cameraShakeHold = v == 1 ? 1 : 0;
}

// Apply and reload do nothing unless the palettes are locked, so a script sends 100 first. The
// sequence 100, 1, 1, 0 runs two reloads: the second 1 finds reloaded already set and is skipped,
// and the 0 clears the flag and reloads again. Unknown modes are ignored.
void setPartyPaletteMode(VMContext& c)
{
    const u8 mode = c.readU8();
    if (c.faulted()) return;
    PartyPaletteState& p = morvoPartyPalettes();
    switch (mode) {
    case kPaletteModeApply:
        if (p.locked && p.reloaded) {
            p.reloaded = false;
            morvoReloadPartyPalettes();
        }
        break;
    case kPaletteModeReload:
        // Outside a running event this is refused, since eventEnd is what would later clear the
        // flag.
        if (p.locked && EventManager::instance().eventRunning != 0 && !p.reloaded) {
            p.reloaded = true;
            morvoReloadPartyPalettes();
        }
        break;
    case kPaletteModeUnlock: p.locked = false; break;
    case kPaletteModeLock: p.locked = true; break;
    default: break;
    }
}

void saveParty(VMContext& c)
{
    const u32 mode = c.readU32();
    c.readU32();
    // Only mode 1 passes true; restoreParty reads its mode the same way, and both drop the second
    // operand.
    if (!c.faulted()) pl::plSaveLineup(mode == kLineupWithFormation);
}

// After the line-up is back: every member's model hidden, the others parked out of sight,
// and the leader shown standing as the player's model.
void restorePartyModels()
{
    CCharacterMng& characters = CCharacterMng::instance();
    pl::PlayerParty& party = pl::PlayerParty::instance();
    GameParameter* gp = gpGetGameParameter();
    const u32 leaderId = gp ? gp->getLeaderId() : 0;
    // Stays -1 if no active member with a model matches the leader's id. The function then stops
    // after the loop, with the members it found hidden and the player object's model unchanged.
    s32 leaderModel = -1;
    for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) {
        pl::Player* p = party.getMember(o);
        // A slot without a usable member can show up as a null pointer, as the shared null player
        // or as an inactive one, so all three are tested.
        if (p == nullptr || p == pl::PlayerParty::nullPlayer() || !p->isActive()) continue;
        const s32 model = p->getModelId();
        if (model < 0) continue;
        // Done before the leader test, so the leader is hidden as well and only reappears after
        // the loop.
        characters.setHidden(model, true);
        if (static_cast<u32>(p->getCharacterId()) == leaderId) {
            leaderModel = model;
            continue;
        }
        const FixedVec3 parked = {0, kParkedHeight, 0};
        characters.setPosition(model, &parked);
    }
    if (leaderModel < 0) return;
    characters.setHidden(leaderModel, false);
    characters.setAlpha(leaderModel, 100);
    characters.setShadowAlphaRaw(leaderModel, kShadowAlphaFull);
    characters.startMotion(leaderModel, kMotionStand, true, kStandBlendFrames);
    gp->setLeaderId(leaderId);
    // The class id passed to the search is what makes the cast to PCObject valid.
    auto* pc = static_cast<object::PCObject*>(object::findMapObjectByName("player", object::PCObject::classTypeId()));
    if (pc == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (pc)");
    pc->setModelIndex(leaderModel);
}

void restoreParty(VMContext& c)
{
    const u32 mode = c.readU32();
    c.readU32();
    if (c.faulted()) return;
    // The line-up comes back first because restorePartyModels walks the member slots and must see
    // the restored members.
    pl::plRestoreLineup(mode == kLineupWithFormation);
    // In a cut-scene the party's models are not on the stage.
    if (ContEventRequest::instance().isContEventActive()) return;
    restorePartyModels();
}

}  // namespace

// One state is created on first use and shared by every caller, so a flag set by one command is
// seen by the next and outlasts the event.
PartyPaletteState& morvoPartyPalettes()
{
    static PartyPaletteState state;
    return state;
}

void morvoReloadPartyPalettes()
{
    ++morvoPartyPalettes().reloadCount;
    CCharacterMng& characters = CCharacterMng::instance();
    pl::PlayerParty& party = pl::PlayerParty::instance();
    // This goes by character id, 0 to 14, rather than by party slot, so characters outside the
    // line-up are covered too if they have a model.
    for (u32 id = 0; id < kPlayableCharacters; ++id) {
        pl::Player* p = party.getPlayer(id);
        if (p == nullptr || p->getModelId() < 0) continue;
        char name[kTextureNameBytes];
        const common::ConditionSet& conditions = p->getConditions();
        // The special form wins when both conditions are set. For id 3 the names are "p44_00" in
        // the special form and "p28_00" in the other; the highest id, 14, gives "p55_00", which
        // fits the 16 bytes easily.
        if (conditions.test(kConditionSpecialForm))
            std::snprintf(name, sizeof name, "p%02d_00", static_cast<int>(id) + kSpecialPaletteBase);
        else if (conditions.test(kConditionAltForm))
            std::snprintf(name, sizeof name, "p%02d_00", static_cast<int>(id) + kAltPaletteBase);
        else
            pl::Player::getBattleModelName(name, static_cast<s32>(id));
        characters.savePalette(p->getModelId(), name);
    }
    // Called once after the loop, and also when no character had a model.
    characters.freePaletteBackups();
}

void registerEventModeCommands(CommandTable& t)
{
    t.rows[kOpEventStart] = eventStart;
    t.rows[kOpEventEnd] = eventEnd;
    t.rows[kOpRequestCutscene] = requestCutscene;
    t.rows[kOpSetAreaChangeShutterFlag] = setAreaChangeShutterFlag;
    t.rows[kOpSetPartyPaletteMode] = setPartyPaletteMode;
    t.rows[kOpSetCutsceneRequest] = setCutsceneRequest;
    t.rows[kOpRequestOtherPart] = requestOtherPart;
    t.rows[kOpSaveParty] = saveParty;
    t.rows[kOpRestoreParty] = restoreParty;
    t.rows[kOpSetCutsceneOptions] = setCutsceneOptions;
    t.rows[kOpSetEventCameraShakeHold] = setEventCameraShakeHold;
}

}  // namespace evt
