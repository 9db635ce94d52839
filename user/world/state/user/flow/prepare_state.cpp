/*
 * Builds the next map in a single wsProcess call and queues the states that will run it. The root
 * context supplies the map name, position and nodes, and receives the player and camera. Order
 * matters: the player must exist before the stage, camera and icons look for it, the stage before
 * the camera reads the field's bounds, and the events before scheduling, because a running event
 * replaces the usual fade-in and move states. The entry values are used once and then reset.
 */
#include "user/world/state/user/flow/prepare_state.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/frame/auto_save_request.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/port/alloc.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/egs/stage_desc.h"
#include "user/egs/stage_mng.h"
#include "user/egs/effect/effect_mng.h"
#include "user/script/cast_list.h"
#include "user/script/event_manager.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/egs/character_mng.h"
#include "user/world/object/character_object.h"
#include "user/world/param/map_parameter.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/world/state/user/flow/event_file_name.h"
#include "user/world/state/user/flow/prepare_navi_map.h"
#include "user/world/state/user/flow/tresure_states.h"
#include "user/world/state/user/vehicle/vehicle_setup.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"
#include "user/world/task/event_exec_task.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace world {

namespace {

constexpr const char* kSrc = "user/world/state/user/flow/prepare_state";
constexpr s32 kConditionA = 9, kConditionB = 3;
constexpr u32 kFieldStageBudget = 1048576;
// The vehicle type that stands for no vehicle; scheduleStates writes it back once the entry type
// has been used.
constexpr s32 kOnFoot = -1;
// Optional hook, called with the map name at the end of setupStage, when the stage and the map
// parameters are loaded. Null means no call.
WSPrepare::MapBuilt g_mapBuilt = nullptr;
// 15 degrees to each side, and the screen's ratio.
constexpr Fixed32 kCameraFovSin = 0x424, kCameraFovCos = 0xF74, kCameraAspect = 0x1548;

// The root is not tested here, so callers must have a valid one; wsInitialize returns early and
// wsProcess panics on null before any lookup.
template <typename T>
T* findNode(WorldStateContext* root, const char* name)
{
    return static_cast<T*>(root->wscFindNode(name));
}

// An empty place in the party can show up as null or as the shared null player, and both are
// refused. A real member is able only while neither of the two conditions is set.
bool isAble(pl::Player* p)
{
    if (!p || p == pl::PlayerParty::nullPlayer()) return false;
    const common::ConditionSet& c = p->getConditions();
    return !c.test(kConditionA) && !c.test(kConditionB);
}

// The entry's expanded bytes in a new block, its size in *size; null when the archive has no
// such entry.
void* extractEntry(ds::fs::CMassFile& mass, const char* name, u32* size = nullptr)
{
    if (!name[0]) return nullptr;
    const int index = mass.getIndex(name);
    if (index < 0) return nullptr;
    ds::MassArchiver archiver;
    ds::CompressInfo info = {};
    // An entry whose expanded size is 0 is treated like a missing one, so no empty block is handed
    // out.
    if (archiver.prepare(&info, &mass, index) != ds::ARCHIVER_OK || info.size == 0) return nullptr;
    void* block = OS_Alloc(info.size);
    // Running out of memory stops the program, whereas a missing entry is an ordinary case that
    // callers accept as null.
    if (!block) ORV_PANIC(kSrc, "event data setup failed.       ");
    if (archiver.extract(block, info.size) != ds::ARCHIVER_FINISHED) {
        archiver.close();
        // A failed expansion frees the block, so the caller gets either complete data or null, and
        // *size is left unwritten.
        OS_Free(block);
        return nullptr;
    }
    archiver.close();
    if (size) *size = info.size;
    // The block passes to the caller; setupEvents stores it in the event node.
    return block;
}

// A file of size 0 counts as absent. Only the parameter archive is required; setupEvents simply
// skips the cast list, script or message archive when it is not there.
bool archivePresent(const char* path) { return ds::g_File.getFileSize(path) != 0; }

object::PCObject* fieldPlayer(WorldStateContext* root)
{
    return static_cast<object::PCObject*>(object::asMapObjectOf(root->player, object::PCObject::classTypeId(), true));
}

// Models and leader are settled before the player object is created, because the lines after it
// rely on the object's model index and on an able member being in front.
void setupPlayer(WorldStateContext* root)
{
    WSPrepare::setupPartyModels();
    WSPrepare::chooseLeader();
    object::PCObject* p = object::createPlayerObject(root);
    if (!p) ORV_PANIC(kSrc, "Pointer must not be NULL (p)");
    root->player = p;
    TexDivideLoader::instance().tdlFlush();
    if (!findNode<WSCVehicle>(root, "vehicle")) ORV_PANIC(kSrc, "Pointer must not be NULL (cv)");
    // The leader rule has already put an able member in front when there is one, so the
    // stand-in look of the next able member is never needed here.
    const s32 model = p->getModelIndex();
    CCharacterMng& characters = CCharacterMng::instance();
    characters.setAlphaRaw(model, 31);
    // A warp ends with the player's model hidden, so visibility is set here rather than assumed.
    characters.setHidden(model, false);
    // The offset raises the model by 1.0, as 4096 is one unit.
    const FixedVec3 lift{0, 4096, 0};
    characters.setOffsetPosition(model, &lift);
}

void setupStage(WorldStateContext* root, MapKind kind)
{
    CStageMng& stage = CStageMng::instance();
    if (kind == MapKind::Field) {
        stg::FieldDesc desc;
        desc.setupWithPosition(root->mapName, root->position, kFieldStageBudget);
        // The stage takes the player object itself as handler, so setupPlayer has to run before
        // this function.
        if (object::PCObject* p = fieldPlayer(root)) stage.setFootPosHandler(p);
        stage.setupField(&desc);
        TexDivideLoader::instance().tdlFlush();
        // Reaching a field map empties the jump history, so "veilstep" cannot lead back to a map
        // visited before it.
        MapJumpHistory::instance().reset();
        // Saving is enabled on field maps and disabled in towns and dungeons; a map of any other
        // kind leaves the setting as it was.
        wscEnableSave(root);
    } else if (kind == MapKind::Town || kind == MapKind::Dungeon) {
        stg::TownDungeonDesc desc;
        desc.setup(root->mapName);
        stage.setupTownDungeon(&desc);
        if (auto* mj = findNode<WSCMapJump>(root, "wscmj")) {
            // The attributes were pushed during the tear-down and name materials of the stage just
            // set up, so they can be applied only now. The loop runs until the node has none left,
            // which keeps them from reaching a later map.
            char attribute[WSCMapJump::kAttributeBytes];
            while (mj->wscPopAttribute(attribute)) stage.setMaterialAlpha(attribute, 0);
        }
        wscDisableSave(root);
        if (kind == MapKind::Dungeon) wsApplyDungeonFog(root->mapName);
    }
    Emu3dGlobalSetDepthOffset(0.5f);
    // The walking state writes the suspend save once the map runs.
    OS_SetAutoSaveRequest(1);
    MapParameter& parameters = MapParameter::instance();
    parameters.mpRelease();
    ds::fs::CMassFile mass;
    if (!archivePresent(kMapParameterArchive)) ORV_PANIC(kSrc, "Failed assertion massfile.isOpen()");
    mass.open(kMapParameterArchive);
    if (!mass.isOpen()) ORV_PANIC(kSrc, "Failed assertion massfile.isOpen()");
    parameters.mpLoad(root->mapName, &mass);
    mass.close();
    if (g_mapBuilt) g_mapBuilt(root->mapName);
}

// The field camera: its lens, its offsets by the map kind (towns keep the defaults), the
// player followed, and on field maps the wrap over the looping field.
void setupCamera(WorldStateContext* root, MapKind kind)
{
    WorldCamera& camera = root->camera;
    camera.reset();
    if (kind == MapKind::Field) {
        camera.setCameraOffset({0, 100 * 4096, 110 * 4096});
        camera.setTargetOffset({0, -70 * 4096, -80 * 4096});
    } else if (kind == MapKind::Dungeon) {
        camera.setCameraOffset({0, 80 * 4096, 105 * 4096});
        camera.setTargetOffset({0, -53 * 4096, -80 * 4096});
    }
    camera.setNearFar(11 * 4096, 2048 * 4096);
    // 0x424 and 0xF74 are 1060 and 3956 in 4096ths, about 0.259 and 0.966, the sine and cosine of
    // 15 degrees.
    camera.setFovy(kCameraFovSin, kCameraFovCos);
    camera.setAspect(kCameraAspect);
    camera.setUpXYZ(0, 4096, 0);
    camera.setTarget(root->position);
    if (object::PCObject* p = fieldPlayer(root)) camera.setHandler(p);
    const CStageMng& stage = CStageMng::instance();
    FixedVec3 origin{}, corner{}, extent{};
    // Without a field stage the three vectors stay zero, and they are still written below, so the
    // bounds of an earlier field do not remain in the camera.
    if (kind == MapKind::Field && stage.isFieldStage()) {
        stage.getFieldOrigin(&origin);
        stage.getFieldMaxCorner(&corner);
        stage.getFieldExtent(&extent);
    }
    camera.setWrapMin(origin);
    camera.setWrapMax(corner);
    camera.setWrapStep(extent);
    camera.setWrapEnabled(kind == MapKind::Field ? 1 : 0);
}

void setupVehicles(WorldStateContext* root, MapKind kind)
{
    auto* vehicles = findNode<WSCVehicle>(root, "vehicle");
    if (!vehicles) ORV_PANIC(kSrc, "vehicle character setup failed.");
    // The old map's vehicle objects are gone, so the pointers are cleared for every map kind,
    // before the early return for maps other than fields.
    for (s32 type = 0; type < static_cast<s32>(WSCVehicle::kVehicleCount); ++type)
        vehicles->wscSetVehicleObject(type, nullptr);
    vehicles->wscSetRidingVehicle(nullptr);
    if (kind != MapKind::Field) return;
    if (!findNode<WSCMapJump>(root, "wscmj")) ORV_PANIC(kSrc, "Pointer must not be NULL (wscmj)");
    const s32 entry = vehicles->wscGetVehicleType();
    // A player who arrives aboard brings the vehicle along: its staying map becomes this one
    // before the field vehicles are built. The entry type itself is left alone, as scheduleStates
    // still needs it.
    if (entry >= 0) vehicles->wscSetVehicleStayingMap(entry, WSCVehicle::wscStayingMapOfName(root->mapName));
    wsSetupFieldVehicles(root);
}

void setupEvents(WorldStateContext* root)
{
    auto* event = findNode<WSCEvent>(root, "event");
    if (!event) ORV_PANIC(kSrc, "event data setup failed.       ");
    const EventFileNameGenerator names;
    char name[kEventFileNameBytes] = {};
    if (archivePresent(kCastListArchive)) {
        ds::fs::CMassFile mass;
        mass.open(kCastListArchive);
        names.castListName(root->mapName, name);
        // A block the node already holds is kept; writing over the pointer would lose it. The map
        // script below follows the same rule.
        if (!event->castList) event->castList = extractEntry(mass, name, &event->castListSize);
        mass.close();
    }
    if (archivePresent(kScriptArchive)) {
        ds::fs::CMassFile mass;
        mass.open(kScriptArchive);
        // The global script is kept across maps while it is held.
        if (!event->globalScript) {
            // One buffer serves all the names in turn, so it is zeroed between uses and no tail of
            // a longer name is left behind.
            std::memset(name, 0, sizeof name);
            names.globalScriptName(root->mapName, name);
            event->globalScript = extractEntry(mass, name, &event->globalScriptSize);
        }
        std::memset(name, 0, sizeof name);
        names.mapScriptName(root->mapName, name);
        if (!event->mapScript) event->mapScript = extractEntry(mass, name, &event->mapScriptSize);
        mass.close();
    }
    egsGetLocalizer()->localizer->selectRomRoot();
    if (archivePresent(kMessageArchive)) {
        ds::fs::CMassFile mass;
        mass.open(kMessageArchive);
        std::memset(name, 0, sizeof name);
        names.mapMessageName(root->mapName, name);
        // An empty name or a missing entry gives -1, and the node's messages are then left as they
        // are.
        const int entry = name[0] ? mass.getIndex(name) : -1;
        if (!event->eventMessages && entry >= 0)
            event->eventMessages = DGSMsdLoadFromMass(static_cast<u32>(entry), &mass, true);
        mass.close();
    }
    // The event manager takes the map: its cast list, the scripts, and the task that starts
    // the map logic in its first frame and runs the scripts every frame after.
    evt::EventManager& manager = evt::EventManager::instance();
    // The local script is ended before the manager is handed the new script bytes.
    manager.endLocalScript();
    evt::CastList& cast = evt::CastList::instance();
    cast.reset();
    // The list may be null here, when its archive or entry is absent. After a failed load the
    // second reset drops anything partly read, so the map runs with an empty cast.
    if (!cast.load(static_cast<const u8*>(event->castList), event->castListSize)) cast.reset();
    // Cleared before the scripts are set up, so that scheduleStates does not mistake an event of
    // the previous map for one of this map.
    manager.eventRunning = 0;
    manager.setupScripts(static_cast<const u8*>(event->globalScript), event->globalScriptSize,
                         static_cast<const u8*>(event->mapScript), event->mapScriptSize);
    wtCreateEventExecTask();
}

void scheduleStates(WorldStateContext* root, MapKind kind)
{
    auto* vehicles = findNode<WSCVehicle>(root, "vehicle");
    if (!vehicles) ORV_PANIC(kSrc, "state scheduling failed.       ");
    auto* mj = findNode<WSCMapJump>(root, "wscmj");
    WorldStateScheduler* s = root->scheduler;
    // The scheduler may be absent. Nothing is queued then, but the resets at the end still take
    // place.
    auto add = [s](const char* name) {
        if (s) s->wssAddSchedule(name);
    };
    const s32 entry = vehicles->wscGetVehicleType();
    // A running event outranks the vehicle entry: only "field event" is queued, even if the player
    // arrived aboard.
    if (evt::EventManager::instance().eventRunning) {
        add("field event");
    } else if (kind != MapKind::Field || entry == kOnFoot) {
        add("common fadein process");
        add("world move");
    } else {
        const s32 hole = vehicles->wscGetHoleTransition();
        const s32 travel = mj ? mj->travelDirection : -1;
        // Each case queues the entrance, and "vehicle move" follows it. Type 1 with hole 2 gives
        // "risefromhole", "vehicle move"; type 3 with travel -1 gives "common fadein process",
        // "takeoff", "vehicle move".
        switch (entry) {
        case 1:
        case 2:
            add(hole == 0 ? "divefromhole" : hole == 2 ? "risefromhole" : "common fadein process");
            break;
        case 3:
            if (travel == 0) {
                add("fromearthtomoon");
            } else if (travel == 1) {
                add("frommoontoearth");
            } else {
                add("common fadein process");
                add("takeoff");
            }
            break;
        case 5:
            add("common fadein process");
            add("takeoff");
            break;
        default:
            add("common fadein process");
            break;
        }
        add("vehicle move");
        // The icons concerned were made by wsPrepareNaviMap, which wsProcess runs just before
        // scheduling.
        map2d::setAllIconsBoarding(true, entry);
    }
    // These values describe a single arrival. Back at -1, they let the next map be entered on foot
    // unless something sets them again.
    vehicles->wscSetVehicleType(kOnFoot);
    vehicles->wscSetHoleTransition(-1);
    if (mj) mj->travelDirection = -1;
}
}  // namespace

void WSPrepare::setMapBuilt(MapBuilt fn) { g_mapBuilt = fn; }

// Keeps the current leader if able, otherwise stores the first able member in party order as the
// new one. If the leader and order 0 and 1 are unable but order 2 is able, the id of order 2 is
// stored and returned. With nobody able, the old id is returned and nothing changes.
s32 WSPrepare::chooseLeader()
{
    GameParameter* gp = gpGetGameParameter();
    pl::PlayerParty& party = pl::PlayerParty::instance();
    const u32 leader = gp->getLeaderId();
    if (isAble(party.findMemberById(leader))) return static_cast<s32>(leader);
    for (u8 order = 0; order < pl::PlayerParty::kMemberCount; ++order) {
        pl::Player* member = party.getMember(order);
        if (isAble(member)) {
            gp->setLeaderId(static_cast<u32>(member->getCharacterId()));
            return member->getCharacterId();
        }
    }
    return static_cast<s32>(leader);
}

// Clears the event entry, partner and ridden vehicle that the last map left. Missing nodes are
// tolerated here, while wsProcess panics without the event or vehicle node.
void WSPrepare::wsInitialize(WorldStateContext* context)
{
    if (!context) return;
    if (auto* event = findNode<WSCEvent>(context, "event")) {
        event->eventEntry = 0;
        event->wscResetPartner();
    }
    if (auto* vehicles = findNode<WSCVehicle>(context, "vehicle")) vehicles->wscSetRidingVehicle(nullptr);
}

u32 WSPrepare::wsProcess(WorldStateContext* context)
{
    if (!context) ORV_PANIC(kSrc, "context is NULL.");
    // The map kind is taken from the name two lines below and steers the rest of the set-up, so
    // the name has to be resolved first.
    wsResolveMapJumpMacro(context);
    settlePendingReward(context);
    const MapKind kind = wsMapKind(context->mapName);
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    if (kind == MapKind::Field) {
        // The tear-down unloaded the effect data, so each map loads its own set again. Towns and
        // dungeons share one entry, and other kinds load none.
        for (u32 efp : kEfpField) effects.loadEfpByIndex(efp);
    } else if (kind != MapKind::Other) {
        effects.loadEfpByIndex(kEfpTownDungeon);
    }
    setupPlayer(context);
    setupStage(context, kind);
    setupCamera(context, kind);
    setupVehicles(context, kind);
    setupEvents(context);
    // The argument may point to a map object that was deleted with the old map, so it is dropped
    // before the new map starts.
    context->entryArgument = nullptr;
    // This needs the player from setupPlayer for its icon and the vehicles from setupVehicles for
    // theirs, so it cannot move further up.
    if (wsPrepareNaviMap(context) != 0) ORV_PANIC(kSrc, "navimap setup failed.          ");
    scheduleStates(context, kind);
    wsSetFinished();
    return 0;
}

void WSPrepare::setupPartyModels()
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u8 order = 0; order < pl::PlayerParty::kMemberCount; ++order) {
        pl::Player* member = party.getMember(order);
        // Empty places and inactive members get no models. For the others the body model is built
        // before the weapon models are loaded.
        if (!member || member == pl::PlayerParty::nullPlayer() || !member->isActive()) continue;
        member->buildModel();
        member->loadWeaponModels(false);
    }
}

}  // namespace world
