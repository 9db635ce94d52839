/*
 * Runs the field as one game part. doInitialize builds the states, displays, context tree,
 * widgets, tasks and windows, and doUninitialize takes them down in an order that keeps alive
 * whatever a later step still uses. In each frame update steps the effects, fades, widgets, state
 * scheduler and world tasks, while draw puts together the colour planes, the sprites and the 3D
 * scene. Other parts steer the field through receiveMessage, which writes into the context nodes
 * or the scheduler. The nodes and the scheduler are members of one static object, so they outlive
 * a run and have to be emptied at its end.
 */
#include "user/framework/front/front_display.h"
#include "user/part/main/world_part.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/restrictor/dgs_restrictor.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/vram/ds_vram.h"
#include "user/state/param/game_parameter.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/script/event_manager.h"
#include "user/egs/grey_fade/grey_fade_list.h"
#include "user/egs/effect/effect_mng.h"
#include "user/egs/message/msg_setup.h"
#include "user/egs/stage_mng.h"
#include "user/world/lower_panel/lower_screen_panel.h"
#include "user/menu/layout/layout.h"
#include "user/menu/touch_widget_mng.h"
#include "user/framework/part/part_api.h"
#include "user/world/debug/world_debug_menus.h"
#include "user/world/misc/event_windows.h"
#include "user/world/misc/world_bg_control.h"
#include "user/world/object/map_object.h"
#include "user/world/object/strategy_pool.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/state/user/flow/map_jump_states.h"
#include "user/world/state/user/flow/prepare_state.h"
#include "user/world/state/user/vehicle/camp_states.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/user/walk/walk_state.h"
#include "user/world/task/user/chr/env_effect_task.h"
#include "user/world/task/standard_tasks.h"
#include "user/world/task/world_task.h"

namespace part {

namespace {
constexpr const char* kSrc = "user/part/main/world_part";
// Character ids run from 0 to 14.
constexpr u32 kCharacterCount = 15;
constexpr u32 kTexVramSize = 0x60000;
constexpr u32 kTex4x4Size = 49152;
constexpr u32 kPlttVramSize = 32768;
constexpr u32 kVramKeys = 64;
constexpr u32 kColorPlaneValue = 10;  // the second colour plane's depth word in the field
constexpr u32 kWallpaperSettings = 1;  // settings byte whose low bits choose the wallpaper
// The archive of the lower-screen panel's sprites (the sample tree has none yet, and the
// panel then shows no drag indicator).
constexpr const char* kPanelArchive = "./FIELD_PANEL.dat";
enum ProfileLine : u16 { kLineStage = 1, kLineEffects = 7, kLineDrawToUpdate = 8 };

// Turns a message parameter back into a pointer. Zero panics with the parameter's name in the
// text, so the message handlers can dereference the result without a test of their own.
void* requirePointer(uintptr_t p, const char* what)
{
    if (p == 0) ORV_PANIC(kSrc, "Pointer must not be NULL (%s)", what);
    return reinterpret_cast<void*>(p);
}
}  // namespace

WorldPart& WorldPart::instance()
{
    // One object for the whole program: the pointer given to gmRegisterPart and the sound node
    // handed out below stay valid between runs of the part.
    static WorldPart part;
    return part;
}

WorldPart::~WorldPart() = default;

world::WSCSound* WorldPart::wpGetSoundContext() { return &instance().m_sound; }

void registerWorldPart() { gmRegisterPart(WorldPart::kPartId, &WorldPart::instance()); }

// ---- start and end

void WorldPart::doInitialize()
{
    ds::g_FileDivideLoader.initialize();
    // The states have to exist before wpRegisterStates, which gives these pointers to the
    // scheduler.
    wpCreateStates();
    wpSetupDisplays();
    wpResetModels();
    sys2d::Manager::instance().initialize(false);
    wpSetupCanvases();
    wpSetupScheduler();
    wpBuildTree();
    wpSetupWidgets();
    wpRegisterStates();
    wpSetupTasks();
    wpSetupWindows();
    // Looks the menu state up by name in the scheduler, so it can only run after wpRegisterStates.
    wpLoadMenuData();
    world::MapJumpHistory::instance();
    // A map jump drops the party's models with the rest of the map.
    world::WSMapJump::setReleaseModels([] { WorldPart::instance().wpReleaseModels(); });
    // The camp drops them for the tent and loads them again as the preparation does.
    world::WSEncampment::setModelHooks([] { WorldPart::instance().wpReleaseModels(); }, world::WSPrepare::setupPartyModels);
    world::WSMove::setSuspendSave(wpSaveSuspendData);
    ds::CSystem::instance().setFrameRate(kFrameRate);
    world::wpRegisterDebugMenus(&m_root);
    world::WSMenu::addDebugPages(&world::wdmMenuCategory());
    world::WTEnvEffect::addDebugPage();
}

void WorldPart::doUninitialize()
{
    // The added pages are taken out before the debug menus themselves are removed.
    world::WSMenu::removeDebugPages(&world::wdmMenuCategory());
    world::WTEnvEffect::removeDebugPage();
    world::wpRemoveDebugMenus();
    Emu3dGlobalSetDepthOffset(0.0f);
    ds::g_FileDivideLoader.clear();
    ds::snd::SoundDivideLoader::clear();
    sys2d::Manager::instance().terminate();
    world::MapJumpHistory::instance();
    // The players give their models back while the character manager still runs; wpReleaseStaging
    // terminates it further down.
    wpReleaseModels();
    wpReleaseWindows();
    wpDeleteMapObjects();
    wpTearDownTasks();
    // The current state is finalized with m_root as its context, so this has to come before
    // wpTearDownTree empties the tree.
    wpStopScheduler();
    wpTearDownTree();
    wpReleaseStaging();
    wpReleaseMenuData();
    CVram::instance().releaseTexVramMng();
    CVram::instance().releasePlttVramMng();
    // The states can only be deleted once wpStopScheduler has finalized the current one and
    // cleared the scheduler.
    wpDeleteStates();
}

void WorldPart::wpCreateStates()
{
    for (u32 i = 0; i < world::kFieldStateCount; ++i) {
        // Only empty slots are filled. wpDeleteStates sets every slot back to null, so the next
        // run creates its states afresh.
        if (!m_states[i]) m_states[i] = world::wsFieldState(i).create();
        ORV_ASSERT_PTR(kSrc, m_states[i]);
    }
}

void WorldPart::wpDeleteStates()
{
    for (world::WorldState*& state : m_states) {
        delete state;
        state = nullptr;
    }
}

void WorldPart::wpSetupDisplays()
{
    // The texture memory is 0x60000 bytes, that is 384 KB, with 48 KB given for 4x4 textures and
    // 32 KB for palettes. The two plane masks differ only in the sprite plane, which the second
    // one adds to BG0 and BG3.
    SetupSceneDisplay({kTexVramSize, kTex4x4Size, kVramKeys, kPlttVramSize, GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3,
                       GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ});
    world::WorldBgControl::instance().clear();
    DGSColorPlaneInitAll();
    dgs::ColorPlane(1).polygonId = kColorPlaneValue;
    // The scene is emptied before the stage, character and effect managers are bound to it.
    m_scene.clearRenderObjects();
    CStageMng::instance().initialize(&m_scene);
    CCharacterMng::instance().initialize(&m_scene, nullptr, kCharacterBudget);
    evt::GreyFadeList::field().create(evt::GreyFadeList::kFieldRecords);
    eff::CEffectMng::instance().initialize(&m_scene);
    eff::CEffectMng::instance().loadResident(kResidentEffects);
}

void WorldPart::wpReleaseStaging()
{
    MonsterManager::instance().unload();
    CStageMng::instance().releaseStage();
    msgReleaseCanvases();
    CCharacterMng::instance().terminate();
    evt::GreyFadeList::field().destroy();
    // The manager only forgets packages left at its end: the field's are unloaded here.
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    // Running effects go before the packages they are made from, and both before the manager ends.
    effects.destroyAllEffects();
    effects.unloadAll();
    effects.terminate();
}

// At the start the character manager is new: the players only forget their handles.
void WorldPart::wpResetModels()
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u32 id = 0; id < kCharacterCount; ++id) {
        pl::Player* p = party.getPlayer(id);
        p->releaseWeaponModels();
        p->resetModel();
    }
}

// Releases the models of all 15 characters, whether or not they are in the party. The map jump and
// the camp call this through their hooks too, so it also has to work in the middle of a run.
void WorldPart::wpReleaseModels()
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u32 id = 0; id < kCharacterCount; ++id) {
        pl::Player* p = party.getPlayer(id);
        p->releaseWeaponModels();
        p->releaseModel();
    }
}

void WorldPart::wpSetupCanvases() { msgCreateCanvases(); }

void WorldPart::wpSetupScheduler()
{
    // The common states are installed first, because the scheduler registers them in the next
    // step.
    world::wsInstallCommonStates();
    m_scheduler.wssRegisterCommonStates();
    // The scheduler gets the root before wpBuildTree has filled it. That works because no state
    // runs until the first update, when the whole start is done.
    m_scheduler.wssSetContext(&m_root);
}

// The touch widgets; the layout system and the menu host state's language are not built yet.
void WorldPart::wpSetupWidgets() { CTouchWidgetMng::instance().initialize(); }

namespace {
// The field's two lower-screen buttons while the party walks or rides: the menu and the map.
// Opening the map clears every widget (the panel covers the screen), closing it brings the
// buttons back; other states (the menu, events, battles' openings) run without them.
constexpr s32 kMenuButton = 23, kMapButton = 24;
// The map button covers x 8 to 112 and the menu button x 368 to 472, both from y 236 to 276.
constexpr s32 kButtonY = 236, kButtonWidth = 104, kButtonHeight = 40;
constexpr s32 kMapButtonX = 8, kMenuButtonX = 368;
// Their labels: "Map" and "Menu" in the common messages.
constexpr s32 kMapLabel = 1000140, kMenuLabel = 1000141;

// Compares whether the buttons are wanted with whether they are there, and acts only on a
// difference. It can therefore run every frame without creating a button twice.
void placeFieldButtons(world::WorldStateScheduler& scheduler, world::WSCEvent& event)
{
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    const world::WorldState* state = scheduler.wssGetCurrentState();
    const char* name = state ? state->wsGetString() : "";
    // The states are recognised by their registered names. If either name changes in the state
    // table, it has to change here too, or the buttons stay away in that state.
    const bool moving = std::strcmp(name, "world move") == 0 || std::strcmp(name, "vehicle move") == 0;
    // wpSetupPanel stores a LowerScreenPanel in this field, which is what makes the cast valid. A
    // null panel counts as one that does not show the map.
    const auto* panel = static_cast<const menu::LowerScreenPanel*>(event.panel);
    const bool wanted = moving && !(panel && panel->isMapShown());
    // The menu button stands for the pair, since both are created and deleted together here.
    const bool placed = widgets.findWidget(kMenuButton) != nullptr;
    if (wanted && !placed) {
        widgets.createWidget(kMapButton, kMapButtonX, kButtonY, kButtonWidth, kButtonHeight, 0, kMapLabel, kTwButton);
        widgets.createWidget(kMenuButton, kMenuButtonX, kButtonY, kButtonWidth, kButtonHeight, 0, kMenuLabel,
                             kTwButton);
    } else if (!wanted && placed) {
        widgets.deleteWidget(kMapButton, 1);
        widgets.deleteWidget(kMenuButton, 1);
    }
}
}  // namespace

void WorldPart::wpRegisterStates()
{
    // Slot i of m_states was created from entry i of the state table, so name and state belong
    // together by index.
    for (u32 i = 0; i < world::kFieldStateCount; ++i) m_scheduler.wssRegisterState(world::wsFieldState(i).name, m_states[i]);
    // The preparation is queued as the first state; nothing else is scheduled at the start.
    m_scheduler.wssAddSchedule("world prepare");
}

void WorldPart::wpSetupTasks()
{
    // Both pools are set up before the standard tasks are created, and wpTearDownTasks releases
    // them only after every task has been finalized.
    object::moStrategyPool().setup();
    world::wtPool().setup();
    m_eventSprite.wscRestoreCarriedValue();
    world::wtCreateStandardTasks();
    map2d::openNaviMapData();
}

void WorldPart::wpTearDownTasks()
{
    world::finalizeAllWorldTasks();
    map2d::releaseNaviMapData();
    world::wtPool().release();
    object::moStrategyPool().release();
}

// The event node's windows, and the lower-screen panel from its archive.
void WorldPart::wpSetupWindows()
{
    world::wscCreateEventWindows(m_event);
    wpSetupPanel();
}
void WorldPart::wpReleaseWindows()
{
    // Undoes wpSetupWindows in reverse: the panel first, then the event windows.
    wpReleasePanel();
    world::wscReleaseEventWindows(m_event);
}

void WorldPart::wpSetupPanel()
{
    ds::fs::CMassFile archive;
    // A missing or empty file is not opened. The panel is still loaded, from an archive object
    // that holds no file, so the event node gets its panel in either case.
    if (ds::g_File.getFileSize(kPanelArchive) != 0) archive.open(kPanelArchive);
    m_panel.load(&archive);
    archive.close();
    m_event.panel = &m_panel;
}

void WorldPart::wpReleasePanel()
{
    // The pointer is cleared before the release, so nothing that goes through the event node can
    // find a released panel.
    m_event.panel = nullptr;
    m_panel.release();
}

void WorldPart::wpDeleteMapObjects()
{
    object::deleteAllMapObjects();
    // The current state is finalized after this: it must not reach the deleted objects.
    m_root.player = nullptr;
    m_event.partner = nullptr;
    m_event.tresureObject = nullptr;
}

void WorldPart::wpStopScheduler()
{
    world::WorldState* current = m_scheduler.wssGetCurrentState();
    // A state cut short by the end of the part gets its wsFinalize here; one already marked
    // finished is skipped. This comes before wssClear, while the scheduler still knows its current
    // state.
    if (current && !current->wsIsFinished()) current->wsFinalize(&m_root);
    m_scheduler.wssClear();
}

// The field menu's shared data, loaded once per run with the wallpaper the settings choose.
void WorldPart::wpLoadMenuData()
{
    // The low three bits give a wallpaper number from 0 to 7: a settings byte of 0x1A chooses 2.
    // The mask is needed because the same byte holds other settings, such as the hard mode bit
    // 0x10 that the achievement check reads.
    if (auto* menu = static_cast<world::WSMenu*>(m_scheduler.wssFindState("world menu")))
        menu->wsmLoadData(gpGetGameParameter()->getSetting(kWallpaperSettings) & 7);
}

void WorldPart::wpReleaseMenuData()
{
    if (auto* menu = static_cast<world::WSMenu*>(m_scheduler.wssFindState("world menu"))) menu->releaseData();
    CTouchWidgetMng::instance().terminate();
}

// ---- the tree

void WorldPart::wpBuildTree()
{
    m_root.scheduler = &m_scheduler;
    m_root.naviMapEnabled = 1;
    m_menu.reset(true);
    // The names are the keys by which wpTearDownTree removes the nodes again, so a node added here
    // needs its name in the matching list there.
    const std::pair<world::WorldStateContextNode*, const char*> rootChildren[] = {
        {&m_event, "event"}, {&m_debug, "debug"}, {&m_sound, "sound"}, {&m_encount, "encount"}, {&m_menu, "menu"}, {&m_vehicle, "vehicle"}};
    for (const auto& [node, name] : rootChildren) m_root.wscRegisterNode(node, name);
    m_event.wscRegisterNode(&m_eventSprite, "wsces");
    m_event.wscRegisterNode(&m_mapJump, "wscmj");
    m_event.wscRegisterNode(&m_bg, "wscbg");
    // The tree becomes the current one only when all its nodes are in place.
    world::wscSetRoot(&m_root);
    // The scene looks through the camera inside m_root, the same one that draw applies before it
    // draws the scene.
    m_scene.setCamera(&m_root.camera);
}

void WorldPart::wpTearDownTree()
{
    // The global root is withdrawn first, so that no lookup enters a tree that is being taken
    // apart.
    world::wscSetRoot(nullptr);
    m_root.wscResetRoot();
    // Every script thread goes before the script images they run are freed.
    evt::EventManager::instance().endLocalScript();
    m_event.wscReleaseEvent();
    m_eventSprite.wscRemoveSprites();
    m_mapJump.wscClearAttributes();
    m_menu.reset(false);
    for (const char* name : {"event", "debug", "sound", "encount", "menu", "vehicle"}) m_root.wscRemoveNode(name);
    // These three hang below the event node, not the root, so they are removed from m_event. It
    // can still be used after leaving the root, because the nodes are members of this part.
    for (const char* name : {"wsces", "wscmj", "wscbg"}) m_event.wscRemoveNode(name);
}

// ---- frames

void WorldPart::draw()
{
    // This line is stopped at the end of update, so it measures from the start of the drawing
    // through the whole update.
    world::wtProfileStart(kLineDrawToUpdate);
    CTouchWidgetMng::instance().draw();
    dgs::ColorPlane(2).draw();
    sys2d::Manager& sprites = sys2d::Manager::instance();
    // True sends the sprites and windows out before the scene, false after it. The answer is read
    // once, so exactly one of the two blocks runs and the windows are updated once per draw.
    const bool spritesFirst = GetDrawSceneFirst();
    if (spritesFirst) {
        sprites.preDraw();
        msgUpdateAllWindows();
        sprites.draw(0);
    }
    m_root.camera.apply();
    m_scene.draw(true);
    DGSRestrictorDrawAll();
    dgs::ColorPlane(1).draw();
    if (!spritesFirst) {
        sprites.preDraw();
        msgUpdateAllWindows();
        sprites.draw(0);
    }
    dgs::ColorPlane(0).draw();
}

void WorldPart::beginFrame()
{
    evt::GreyFadeList::field().apply();
    MorvoGamePart::beginFrame();
}

void WorldPart::update()
{
    world::wtProfileStart(kLineEffects);
    eff::CEffectMng::instance().flush();
    eff::CEffectMng::instance().update();
    world::wtProfileStop(kLineEffects);
    // The palette fades the scripts started are stepped here; the next frame's start hands
    // the changed palettes on.
    evt::GreyFadeList::field().update();
    layout::Layout::instance().update();
    // The scheduler runs only below, so this sees the state the previous frame left. It comes
    // before the widget update, so that a button placed now takes part in it in the same frame.
    placeFieldButtons(m_scheduler, m_event);
    CTouchWidgetMng::instance().update();
    // The part is only marked as finished here; the rest of this update still runs.
    if (m_scheduler.wssUpdate() == world::WorldStateScheduler::kEndPart) setFinished(true);
    world::WorldBgControl::instance().update();
    // The tasks run after the scheduler and so work with what the states changed in this frame.
    world::updateAllWorldTasks();
    world::wtProfileStart(kLineStage);
    CStageMng::instance().update();
    world::wtProfileStop(kLineStage);
    world::wtProfileStop(kLineDrawToUpdate);
}

// ---- messages

u32 WorldPart::receiveMessage(u32 message, uintptr_t p1, uintptr_t p2)
{
    switch (message) {
    case kMsgDebugMenuOpened:
        // Remembers the visible planes and adds BG3 to them. The message for closing writes the
        // remembered set back, so it has to follow one for opening.
        m_savedMainPlanes = GX_GetMainVisiblePlanes();
        GX_SetMainVisiblePlanes(m_savedMainPlanes | GX_PLANEMASK_BG3);
        break;
    case kMsgDebugMenuClosed:
        GX_SetMainVisiblePlanes(m_savedMainPlanes);
        break;
    case kMsgMapName:
        m_root.wscSetMapName(static_cast<const char*>(requirePointer(p1, "map_name")));
        break;
    case kMsgPlayerPosition: {
        const auto* position = static_cast<const FixedVec3*>(requirePointer(p1, "player_pos"));
        m_root.position = *position;
        // Positions are fixed-point numbers with 4096 as one: an x of 6144 is printed as 1.500000.
        std::printf("set player position [ %02f, %02f, %02f ].\n", position->x / 4096.0, position->y / 4096.0,
                    position->z / 4096.0);
        break;
    }
    // The cut-scene part hands the return direction back as message 2.
    case kMsgCutsceneDirection:
    case kMsgPlayerDirection: {
        const auto* direction = static_cast<const s32*>(requirePointer(p1, "(void*) param1"));
        // The three values are copied, so the sender's array only has to live during the call.
        for (int i = 0; i < 3; ++i) m_root.direction[i] = direction[i];
        break;
    }
    case kMsgEntryArgument:
        // Only the pointer is kept here, so what it points to must stay alive until the
        // preparation state has used it.
        m_root.entryArgument = requirePointer(p1, "(void*) param1");
        break;
    case kMsgSchedule:
        m_scheduler.wssAddSchedule(static_cast<const char*>(requirePointer(p1, "(void*) param1")));
        break;
    case kMsgFinishState:
        // Never sent before the first state has started; nothing to finish then.
        if (world::WorldState* current = m_scheduler.wssGetCurrentState()) current->wsSetFinished();
        break;
    case kMsgEncounterMode:
        m_debug.encounterMode = static_cast<s32>(p1);
        break;
    case kMsgVehicleType:
        // Here the parameter carries the number itself. A -1 sent through the unsigned parameter
        // becomes -1 again when it is narrowed to s32.
        m_vehicle.wscSetVehicleType(static_cast<s32>(p1));
        break;
    case kMsgVehiclePosition:
        m_vehicle.wscSetVehiclePosition(static_cast<s32>(p1), *static_cast<const FixedVec3*>(requirePointer(p2, "(void*) param2")));
        break;
    case kMsgVehicleMap:
        m_vehicle.wscSetVehicleStayingMap(static_cast<s32>(p1), static_cast<s32>(p2));
        break;
    default:
        break;  // 2, 8 and every other number are ignored
    }
    return 0;
}

}  // namespace part
