/*
 * Runs a single load or save menu page as a part of its own. The mode arrives through
 * receiveMessage and is read in doInitialize, so it has to be sent before the part starts.
 * doInitialize builds the scene, the managers, the context tree and the menu, then picks the page;
 * update drives the menu until it finishes and settles the next part. doUninitialize takes it all
 * down in an order that keeps shared objects alive until their users have stopped.
 */
#include "user/framework/front/front_display.h"
#include "user/part/main/load_display_part.h"

#include <new>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/system/ds_display.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/vram/ds_vram.h"
#include "user/backup/flow/card_utility.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_ability.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/egs/effect/effect_mng.h"
#include "user/egs/message/msg_setup.h"
#include "user/state/flags/flag_manager.h"
#include "user/menu/layout/layout.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"
#include "user/framework/front/heap_report.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/framework/sound/sound_context.h"
#include "user/world/state/user/menu/menu_page_services.h"
#include "user/world/state/user/menu/page/backup_err/mss_backup_err.h"
#include "user/world/state/user/menu/page/load/mss_load.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/user/menu/ws_menu.h"

namespace part {

namespace {
constexpr const char* kSrc = "user/part/main/load_display_part";
constexpr s32 kTitlePart = 3;
constexpr s32 kNewGamePart = 4;
constexpr s32 kOpeningDemoPart = 21;
constexpr u32 kFlagBank = 0;
constexpr s32 kFlagGameCleared = 987;
constexpr u32 kCharacterCount = 15;
constexpr u8 kCharacterBudget = 25;
constexpr u32 kTexVramSize = 0x60000;
constexpr u32 kTex4x4Size = 0xC000;
constexpr u32 kPlttVramSize = 0x8000;
constexpr u32 kVramKeys = 64;
constexpr u32 kFrameRate = 30;
constexpr u32 kTitleBgm = 1;
constexpr s32 kTitleBgmVolume = 76;
constexpr u32 kMenuSeArchive = 1;
constexpr u32 kWindowColourSettings = 1;
constexpr u32 kVehicleFlagSet = 2;  // the one vehicle flag the reset sets

bool bothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }

world::WSCMenu& requireMenuNode(WorldPart& world)
{
    // The node is found by name and cast without a type check, so the tree has to hold a WSCMenu
    // under this name. A missing node is a fatal stop.
    auto* menu = static_cast<world::WSCMenu*>(world.root().wscFindNode("menu"));
    if (!menu) ORV_PANIC(kSrc, "Failed break %s, %s, %d\n", "wscMenu", kSrc, __LINE__);
    return *menu;
}
}  // namespace

LoadDisplayPart& LoadDisplayPart::instance()
{
    static LoadDisplayPart part;
    return part;
}

// The part table is given the address of a static object, which stays valid until the program
// exits.
void ldpRegister() { gmRegisterPart(LoadDisplayPart::kPartId, &LoadDisplayPart::instance()); }

u32 LoadDisplayPart::receiveMessage(u32 message, uintptr_t, uintptr_t)
{
    // The range test relies on the modes being consecutive, with kModeLoad lowest and
    // kModeSaveCleared highest. A new mode outside these two would be refused until the bounds are
    // moved.
    if (message < kModeLoad || message > kModeSaveCleared) return static_cast<u32>(-1);
    m_mode = static_cast<s32>(message);
    return 1;
}

void LoadDisplayPart::doInitialize()
{
    // Read before this part allocates anything, so that doUninitialize can print the change over
    // the part's whole run.
    m_appFree = ds::CHeap::get_free_size_app();
    m_sysFree = ds::CHeap::get_free_size_sys();
    std::printf("- LoadDisplayPart::doInitialize().\n");
    std::printf("-   App Free    SIZE : %d\n", static_cast<int>(m_appFree));
    std::printf("-   Sys Free    SIZE : %d\n", static_cast<int>(m_sysFree));

    ds::init3D();
    ds::initDisplay2D();
    ds::snd::dssndLoadSe(kMenuSeArchive, 0);
    // Only an arrival from the opening demo starts the title music here; from any other part the
    // music is left as it is.
    if (gmGetPreviousPartId() == kOpeningDemoPart) {
        ds::snd::dssndLoadBgm(kTitleBgm, 0);
        ds::snd::BgmHandle* bgm = &sys::gmSoundContext().bgm[0];
        ds::snd::dssndPlayBgm(bgm, &kTitleBgm);
        ds::snd::dssndSetVolumeBgm(bgm, kTitleBgmVolume);
    }
    SetupSceneDisplay({kTexVramSize, kTex4x4Size, kVramKeys, kPlttVramSize, GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3, 0x1F});
    ds::CSystem::instance().setFrameRate(kFrameRate);

    WorldPart& world = WorldPart::instance();
    world.buildContextTree();
    // This part owns the scene and lends it to the effect and character managers below, so it must
    // outlive their terminate calls.
    m_scene = new ds::sys3d::Scene();
    m_scene->clearRenderObjects();
    eff::CEffectMng::instance().initialize(m_scene);
    msgCreateCanvases();
    CCharacterMng::instance().initialize(m_scene, nullptr, kCharacterBudget);
    sys2d::Manager::instance().initialize(false);
    // Like every part that shows widgets, this one starts the widget manager afresh: its labels
    // go to the message canvases made above (the title's are gone), and the menu data below
    // hands it the cursor templates.
    CTouchWidgetMng::instance().initialize();
    m_scene->setCamera(&world.root().camera);

    m_menu = new world::WSMenu();
    world::WSCMenu& menuNode = requireMenuNode(world);
    menuNode.directPage = m_mode == kModeSaveCleared ? world::MenuPageHost::kPageSave : world::MenuPageHost::kPageLoad;
    menuNode.mode = 0;
    // The mask keeps the low three bits of the setting, giving 0 to 7: a stored 10 would select 2.
    m_menu->wsmLoadData(gpGetGameParameter()->getSetting(kWindowColourSettings) & 7);
    auto* event = static_cast<world::WSCEvent*>(world.root().wscFindNode("event"));
    if (!event) ORV_PANIC(kSrc, "Failed assertion wsc_event");
    event->wscClearRecord();
    // The load page hands a loaded game to the field.
    world::mssSetLoadedGameHandler(&wpRestoreFieldState);

    // The window system receives the address of the menu's mass file, so wsmLoadData comes first
    // and the menu must stay alive until bwSystemTerminate.
    bwSystemInitialize(1, 0, &m_menu->massFile());
    m_menu->wsInitialize(&world.root());
    layout::Layout& layout = layout::Layout::instance();
    // The layout is a shared singleton, so whatever it still holds is closed and unloaded before
    // init starts it again.
    layout.close();
    layout.unloadAllDocuments();
    layout.terminate();
    layout.init();

    // A failed probe leads to the backup error page in every mode. The return also skips the
    // switch below, so the new-journey reset does not touch the game state when there is no card
    // to save to.
    if (!cuProbeCard()) {
        backupErrorPage()->messageNumber = kBackupErrorMessage;
        m_menu->changeSubState(backupErrorPage());
        return;
    }
    world::MenuSubState* page = nullptr;
    switch (m_mode) {
    case kModeSaveCleared:
        // The reset runs before the save page is entered, so the page opens on the state that is
        // meant to be saved.
        ldpResetForNewJourney();
        page = m_menu->pages().save;
        break;
    case kModeLoad:
        loadPage()->loadMode = 1;
        page = loadPage();
        break;
    case kModeContinue:
        // Continue asks the load page for mode 2 only when the suspend data check succeeds;
        // otherwise it behaves like a plain load with mode 1.
        loadPage()->loadMode = cuCheckSuspendData() ? 2 : 1;
        page = loadPage();
        break;
    default:
        // receiveMessage accepts 1 to 3 and the member starts as kModeLoad, so this stop catches a
        // mode that was added without a page.
        ORV_PANIC(kSrc, "\nMiss!! Invalid Load Mode:[ %d ]\n", m_mode);
    }
    m_menu->changeSubState(page);

    GX_SetSubVisiblePlanes(0x1F);
    DGSFadeIn(true, true);
    world::mssClearTextPlane(1);
    world::mssResetLowerBackdrop();
    m_firstFramePassed = 0;
    m_fadeOutStarted = 0;
    ds::CClock::instance().setPause(true);
}

void ldpResetForNewJourney()
{
    GameParameter& gp = *gpGetGameParameter();
    gp.setLeaderId(0);
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u32 id = 0; id < kCharacterCount; ++id) {
        pl::Player* p = party.getPlayer(id);
        pl::plResetLearnedAbilities(p);
        p->setLevel(1);
        p->getConditions().clearAll();
    }
    GameParameter::resetCustomCreature(gp.getCustomCreature());

    const FixedVec3 origin{};
    const u16 facing[3] = {};
    gp.setLocationName("");
    gp.setLocationPosition(origin);
    gp.setLocationDirection(facing);
    for (u32 slot = 0; slot < gp::kVehicleSlotCount; ++slot) {
        gp.setVehiclePosition(slot, origin);
        gp.setVehicleDirection(slot, facing);
    }
    // Every flag is written, not just the one that is set: vehicles 0 and 1 get 0, vehicle 2 gets
    // 1 and later ones get 0 again.
    for (u32 vehicle = 0; vehicle < gp::kVehicleCount; ++vehicle)
        gp.setVehicleFlag(vehicle, vehicle == kVehicleFlagSet ? 1 : 0);
    gp.setReturnName("");
    gp.setReturnPosition(origin);
    gp.setReturnDirection(facing);
    gp.setRecordWord(origin);
    gp.setRecordByte(0);
    for (u32 i = 0; i < gp::kHiddenItemCount; ++i) {
        gp.setPairName(i, "");
        gp.setPairPosition(i, origin);
        gp.setPairDirection(i, facing);
    }
    // The party keeps its places: a save without a party could not be loaded again.
    party.resetForNewJourney(true);
    // The shared ability lists exist just for the refresh loop. The loop comes after the levels,
    // conditions and party have been reset, so each character is refreshed from the new values.
    pl::plCreateSharedAbilityLists();
    for (u32 id = 0; id < kCharacterCount; ++id) party.getPlayer(id)->refresh();
    pl::plDestroySharedAbilityLists();
    // The save needs this flag: after a later plain load, doUninitialize tests it to go to the
    // new-game part, which tests it again to carry flags over.
    if (!evt::FlagManager::isOn(kFlagBank, kFlagGameCleared))
        ORV_PANIC(kSrc, "グローバル%dが立っていない\n", kFlagGameCleared);
}

void LoadDisplayPart::update()
{
    GX_SetSubVisiblePlanes(0x1F);
    m_firstFramePassed = 1;
    world::WorldStateContext& root = WorldPart::instance().root();
    // m_fadeOutStarted limits the fade to one start, although the menu stays finished for the
    // frames that follow.
    if (m_menu->wsIsFinished() && !m_fadeOutStarted) {
        DGSFadeOut(true, true, true);
        m_fadeOutStarted = 1;
    }
    if (m_mode == kModeSaveCleared) {
        m_menu->wsProcess(&root);
        // Save mode requests the title in the same update in which the menu finishes, without
        // waiting for a fade. The isFinished test keeps it to one request.
        if (m_menu->wsIsFinished() && !isFinished()) {
            gmRequestPart(kTitlePart);
            setFinished(true);
        }
    } else if (!m_menu->wsIsFinished()) {
        m_menu->wsProcess(&root);
    } else if (m_fadeOutStarted && bothFadedOut() && !isFinished()) {
        // Anything but a loaded game goes back to the title, so the part never ends with
        // no next part.
        if (!loadPage() || loadPage()->result != world::MSSLoad::kResultLoaded) gmRequestPart(kTitlePart);
        setFinished(true);
        m_firstFramePassed = 0;
        m_fadeOutStarted = 0;
    }
    CTouchWidgetMng::instance().update();
    sys2d::Manager::instance().update();
}

void LoadDisplayPart::draw()
{
    CTouchWidgetMng::instance().draw();
    // The scene is null before doInitialize and after doUninitialize.
    if (m_scene) m_scene->draw(true);
    sys2d::Manager& sprites = sys2d::Manager::instance();
    sprites.preDraw();
    sprites.draw(0);
}

void LoadDisplayPart::doUninitialize()
{
    layout::Layout& layout = layout::Layout::instance();
    layout.close();
    layout.unloadAllDocuments();
    layout.terminate();
    WorldPart& world = WorldPart::instance();
    // The menu finalises against the context tree, so this has to come before tearDownContextTree.
    m_menu->wsFinalize(&world.root());
    // Shut down while the mass file it was given still exists; releaseData and the delete follow.
    bwSystemTerminate();
    m_menu->releaseData();
    delete m_menu;
    m_menu = nullptr;
    world::mssSetLoadedGameHandler(nullptr);

    world.tearDownContextTree();
    sys2d::Manager::instance().terminate();
    msgReleaseCanvases();
    eff::CEffectMng::instance().terminate();
    CCharacterMng::instance().terminate();
    // Deleted only after the effect and character managers, which were both handed this scene,
    // have terminated.
    delete m_scene;
    m_scene = nullptr;
    CVram::instance().releaseTexVramMng();
    CVram::instance().releasePlttVramMng();
    ds::snd::dssndPopHeapSe();

    const s32 next = gmGetNextPartId();
    // A plain load of a cleared game is redirected to the new-game part: mode 1, flag 987 on and
    // any next part but 3 gives part 4. Continue, mode 2, is not redirected. The value in next is
    // not read again, but part 4 is not the title either, so the music test below gives the same
    // answer.
    if (m_mode == kModeLoad && next != kTitlePart && evt::FlagManager::isOn(kFlagBank, kFlagGameCleared)) gmRequestPart(kNewGamePart);
    // Going back to the title keeps the music heap, so the title music stays loaded.
    if (next != kTitlePart) ds::snd::dssndPopHeapBgm();
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    bag->compact();
    bag->compactImportant();
    PrintHeapChange(m_appFree, ds::CHeap::get_free_size_app(), m_sysFree, ds::CHeap::get_free_size_sys());
}

world::MSSLoad* LoadDisplayPart::loadPage() const
{
    // m_menu is null outside the part's run, so callers have to test the result.
    return m_menu ? static_cast<world::MSSLoad*>(m_menu->pages().load) : nullptr;
}

world::MSSBackupErr* LoadDisplayPart::backupErrorPage() const
{
    return m_menu ? static_cast<world::MSSBackupErr*>(m_menu->pages().backupErr) : nullptr;
}

}  // namespace part
