#include "user/event/cast/event_mode_commands.h"

#include "system/dgs/fade/dgs_fade.h"
#include "user/achievement/manager/achievement_manager.h"
#include "user/battle/battle_outside_data.h"
#include "user/character/player/player_party.h"
#include "user/event/cast/field_nodes.h"
#include "user/event/main/event_manager.h"
#include "user/event/main/script_machine.h"
#include "user/event/standin/cont_event_request.h"
#include "user/part/part_api.h"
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
    event.leavesField = 0;
    world::copyCameraState(&morvoRoot().camera, &event.eventCamera);
    event.cameraFollowsPlayer = kind != 1 ? 1 : 0;
    morvoRoot().playerControl = 0;
    requestAchievementCheck(kAchievementCheckEventStart);
}

void eventEnd(VMContext& c)
{
    c.readU16();
    if (c.faulted()) return;
    EventManager::instance().eventRunning = 0;
    // A command that leaves the field scheduled its own state; walking resumes otherwise.
    if (morvoEventNode().leavesField == 0) morvoSchedule("world move");
    morvoRoot().playerControl = 1;
    PartyPaletteState& palettes = morvoPartyPalettes();
    if (palettes.reloaded && !palettes.locked) {
        palettes.reloaded = false;
        morvoReloadPartyPalettes();
    }
    requestAchievementCheck(kAchievementCheckEventEnd);
}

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
        dgs::FadeRecord(0).fadeOut(1, false);
        dgs::FadeRecord(1).fadeOut(1, false);
    } else if (mode == kCutsceneModeAfterBattle) {
        btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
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
    request.returnPosition = {x, y, static_cast<s32>(0u - static_cast<u32>(z))};
    EventManager::instance().callCutscene = 1;
}

void requestOtherPart(VMContext& c)
{
    c.readU8();
    if (c.faulted()) return;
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
    if (!c.faulted()) morvoEventNode().cameraShakeHold = v == 1 ? 1 : 0;
}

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
    if (!c.faulted()) pl::plSaveLineup(mode == kLineupWithFormation);
}

void restoreParty(VMContext& c)
{
    const u32 mode = c.readU32();
    c.readU32();
    if (!c.faulted()) pl::plRestoreLineup(mode == kLineupWithFormation);
}

}  // namespace

PartyPaletteState& morvoPartyPalettes()
{
    static PartyPaletteState state;
    return state;
}

void morvoReloadPartyPalettes()
{
    // The models' palettes are reloaded by the character manager once scene staging is
    // built; until then the count records that a reload ran.
    ++morvoPartyPalettes().reloadCount;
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
