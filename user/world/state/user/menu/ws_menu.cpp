/*
 * Runs the field menu as a world state: wsInitialize prepares the screens and picks an enclosure,
 * wsProcess gives each frame to the enclosure or to the current page, and wsFinalize puts the
 * field's settings back. Pages ask the host to change page; a change is either direct or goes
 * through a bridge page that holds the old and new page in m_bridgeFrom and m_bridgeTo. The "menu"
 * node of the context says which page the menu was opened for, and this steers the enclosure, the
 * camera and the weapon loading. WSMenuAfter then finishes the return to the field in a single
 * step.
 */
#include "user/world/state/user/menu/ws_menu.h"

#include <cstring>
#include <iterator>

#include "platform/base/panic.h"
#include "platform/port/alloc.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/utility/ds_random.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/egs/message/msg_setup.h"
#include "user/egs/stage_mng.h"
#include "user/state/flags/flag_manager.h"
#include "system/debug/dg_sub_menu.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/menu/layout/layout_debug_menu.h"
#include "user/menu/map_name_window.h"
#include "user/menu/moving_wall.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/flow/player_place.h"
#include "user/world/state/user/menu/menu_page_services.h"
#include "user/world/state/user/menu/mss_area_names.h"
#include "user/world/state/user/menu/mss_debug_pages.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_party_poses.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/user/map2d/navi_map.h"
#include "user/world/task/world_task.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/ws_menu";
constexpr u32 kFlagBank = 0;
constexpr s32 kFlagGameCleared = 987;
constexpr s32 kMenuWidget = 7;
constexpr u8 kMenuModelJobs = kModelJobMotions | kModelJobOutline;
constexpr u32 kMapNameWindow = 4;  // the "event" node's map-name window
constexpr const char* kMapKeepsPermissions = "t21_00";
constexpr u32 kProhibitedItems[] = {4023, 5023};
// Used as a mask, so offsets stay within 0..127: 126 + 3 gives 1, and a step back from 0 gives
// 127.
constexpr u16 kWallpaperWrap = 127;
constexpr const char* kFailedBreak = nullptr;  // the node check's "Failed break" stop
// The menu's text: the message set-up's first (12-point) font on the lower screen's canvas.
constexpr u32 kMenuFont = 0;
constexpr u32 kMenuCanvas = 1;

// Turns the party's null player object into a null pointer, so callers can skip empty places with
// a plain pointer test.
pl::Player* presentMember(u32 order)
{
    pl::Player* p = pl::PlayerParty::instance().getMember(static_cast<u8>(order));
    return p == pl::PlayerParty::nullPlayer() ? nullptr : p;
}

LayoutDebugMenu& layoutDebugPage()
{
    // One object made on first use, so adding and removing speak of the same page.
    static LayoutDebugMenu page;
    return page;
}

// The message system's current text canvas, wiped whole (nothing without a canvas).
void clearTextCanvas()
{
    DGSTextContext context = DGSCurrentTextContext();
    if (!context.canvas) return;
    // Changes the local copy only; the message system's own context keeps its origin.
    context.origin = 0;
    constexpr s32 kCellPixels = 8;
    const Emu2dCharCanvas& chars = context.canvas->canvas;
    // The canvas size is in character cells and the clear wants pixels: 32 cells are 256 pixels.
    DGSClearAreaCtx(&context, 0, 0, static_cast<s32>(chars.width) * kCellPixels,
                    static_cast<s32>(chars.height) * kCellPixels);
}

map2d::NaviMap* naviMap() { return map2d::findNaviMapTask(); }

// Only the font and the canvas change; without the message set-up's fonts and canvases the
// context stays as it is.
void setMenuTextContext()
{
    const MsgSetup& setup = msgSetup();
    DGSTextContext context = DGSCurrentTextContext();
    context.font = setup.fonts[kMenuFont];
    context.canvas = setup.canvases[kMenuCanvas];
    if (context.font && context.canvas) DGSSetTextContext(&context);
}

// The navigation map's picture and fog on the lower screen (BG slots 4 and 5).
void releaseNaviMapScreens(bool withFog)
{
    Emu2dReleaseBgScreens(static_cast<u32>(map2d::kMapBg));
    if (withFog) Emu2dReleaseBgScreens(static_cast<u32>(map2d::kFogBg));
}
}  // namespace

MSSMenuStatusBGScroll& MSSMenuStatusBGScroll::instance()
{
    // Lives until the program ends, longer than a menu. That is why the menu must take its counter
    // out of it.
    static MSSMenuStatusBGScroll task;
    return task;
}

// Places the sliding screen from the enclosure's counter at the start of the vertical blank. At
// counter 100 the three backgrounds are offset by 155 and window 0 spans 100 to 255; at 255 the
// offset is 0 and the window has no width. BG2 is left out because the wallpaper scrolls it by its
// own offset.
void MSSMenuStatusBGScroll::onVBlank()
{
    if (!counter) return;
    // Read once, so the backgrounds and the window agree within the frame.
    const s32 c = *counter;
    Sub2dSetBg0Offset(255 - c, 0);
    Sub2dSetBg1Offset(255 - c, 0);
    Sub2dSetBg3Offset(255 - c, 0);
    Sub2dSetWindow0Position(c, 0, 255, 192);
}

WSMenu::WSMenu() : m_pageSet(mssMakePageSet())
{
    // Without a page set the table keeps its initial values, and the code below tests the entries
    // it uses for null.
    if (m_pageSet) m_pages = m_pageSet->table;
    for (MenuModelRecord& record : m_partyModels) record.init();
}

WSMenu::~WSMenu()
{
    // Comes before the members go away, because the interrupt task may hold a pointer to this
    // object's counter.
    stopLowerScreenSlide();
    releaseData();
    delete m_pageSet;
}

// A menu ended during its camera approach leaves no interrupt task pointing into it.
void WSMenu::stopLowerScreenSlide()
{
    MSSMenuStatusBGScroll& scroll = MSSMenuStatusBGScroll::instance();
    // A slide that runs on another counter is not this menu's and is left alone.
    if (scroll.counter != m_standardEnclosure.counterAddress()) return;
    scroll.unregisterVBlank();
    scroll.unregisterHBlank();
    scroll.counter = nullptr;
}

// For callers that cannot go on without the node. A missing context counts as a missing node; a
// message, if given, is reported ahead of the general stop, and null gives the general stop alone.
WSCMenu* WSMenu::requireMenuNode(const char* message) const
{
    auto* node = m_context ? static_cast<WSCMenu*>(m_context->wscFindNode("menu")) : nullptr;
    if (!node && message) ORV_PANIC(kSrc, "%s", message);
    if (!node) ORV_PANIC(kSrc, "Failed break %s, %s, %d\n", "wscMenu", kSrc, __LINE__);
    return node;
}

// ---- the world state

void WSMenu::wsInitialize(WorldStateContext* context)
{
    // Opened first and closed as the last step of wsFinalize.
    mssOpenMotionArchive();
    WorldTask::wtDeleteTaskByName("env effect");
    m_afterAction = kAfterNone;
    m_afterValue = 0;
    m_context = context;
    m_saveLocationText = getSaveLocationText();
    if (m_pages.bridge) m_pages.bridge->setMenu(this);

    // Each axis draws its own random speed, so the wallpaper can drift in different directions.
    for (s16& speed : m_wallpaperSpeed) speed = menu::wallpaperSpeed(ds::rand32(3));
    m_wallpaperOffset[0] = m_wallpaperOffset[1] = 0;
    Main2dSetBg2Offset(0, 0);
    Sub2dSetBg0Offset(0, 0);
    Sub2dSetBg1Offset(0, 0);
    Sub2dSetBg2Offset(0, 0);
    Sub2dSetBg3Offset(0, 0);

    Sub2dSetWindow0Position(0, 0, 255, 192);
    Sub2dSetWindow0InsidePlanes(GX_PLANEMASK_BG0, false);
    Sub2dSetWindowOutsidePlanes(GX_PLANEMASK_BG2, false);
    Sub2dSetBg0Priority(0);
    Sub2dSetBg1Priority(2);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(1);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    // 0x1F is the four backgrounds and the objects.
    GX_SetSubVisiblePlanes(0x1F);
    setMenuTextContext();

    for (u32 order = 0; order < kPartySlots; ++order)
        if (pl::Player* p = presentMember(order)) p->refresh();
    mssUpdateFloatCondition();
    // The counterpart is not in wsFinalize: WSMenuAfter resumes the strategies once the field
    // screens are set up again.
    object::pauseCharacterStrategies();

    m_restrictPaused = 0;
    // Only a task that is running is paused, and the flag remembers it, so wsFinalize does not
    // wake one that was already at rest.
    if (WorldTask* restrict = WorldTask::wtFindTask("restrict"); restrict && restrict->wtIsActive()) {
        m_restrictPaused = 1;
        WorldTask::wtPause(restrict);
    }
    m_workBuffer = nullptr;

    WSCMenu* menu = requireMenuNode(kFailedBreak);
    // The enclosure is the way into and out of the menu. The root page gets the standard one, save
    // and load share one, and any other page opened directly gets the third with the field camera
    // switched off.
    switch (menu->directPage) {
    case kPageRoot:
        m_enclosure = &m_standardEnclosure;
        break;
    case kPageSave:
    case kPageLoad:
        m_enclosure = &m_directLoadEnclosure;
        break;
    default:
        m_enclosure = &m_directSubMenuEnclosure;
        if (context) context->camera.enabled = 0;
        break;
    }
    m_enclosure->wsmeEnter(this, context);

    // Save and load opened directly do without weapon models, so nothing is requested for them.
    if (menu->directPage != kPageSave && menu->directPage != kPageLoad) {
        for (u32 order = 0; order < kPartySlots; ++order) {
            if (pl::Player* p = presentMember(order)) {
                p->validateItemCommands();
                p->loadWeaponModels(true);
            }
        }
    }
    GX_SetSubVisibleWindows(GX_WNDMASK_W0);
    m_partyRefresh = 0;
    // Sub menu 5 is closed in modes 3 and 4, and wsFinalize opens it again under the same test.
    if (menu->mode == 3 || menu->mode == 4) menu->setSubMenuDisabled(5, true);
}

// In the page phase the current page gets the frame, otherwise the enclosure does. Wallpaper and
// party models move on in either case.
u32 WSMenu::wsProcess(WorldStateContext* context)
{
    if (!evt::FlagManager::isOn(kFlagBank, kFlagGameCleared)) OS_SetControlMode(1);
    if (m_menuPhase == kPhasePages) {
        WSCMenu* menu = requireMenuNode(kFailedBreak);
        // The load page runs without asking for the weapons, as none were requested for it.
        if (menu->directPage == static_cast<u32>(kPageLoad)) {
            m_hintBubble.update();
            if (m_currentPage) m_currentPage->mssUpdate();
        } else if (!isAnyWeaponLoading()) {
            m_hintBubble.update();
            if (m_currentPage) m_currentPage->mssUpdate();
        }
    } else if (m_enclosure && !m_enclosure->wsmeProcess(this, context)) {
        m_enclosure->wsmeLeave(this, context);
        m_enclosure = nullptr;
    }
    m_wallpaperOffset[1] = static_cast<s16>((m_wallpaperOffset[1] + m_wallpaperSpeed[1]) & kWallpaperWrap);
    // The same offsets go to both screens, so the two wallpapers stay in step.
    m_wallpaperOffset[0] = static_cast<s16>((m_wallpaperOffset[0] + m_wallpaperSpeed[0]) & kWallpaperWrap);
    Main2dSetBg2Offset(m_wallpaperOffset[0], m_wallpaperOffset[1]);
    Sub2dSetBg2Offset(m_wallpaperOffset[0], m_wallpaperOffset[1]);
    mssUpdateModelRecords(m_partyModels);
    return 0;
}

// Undoes the menu's hold on the field. The nodes are looked up with plain null tests at first, so
// the early steps are skipped when a node is gone.
void WSMenu::wsFinalize(WorldStateContext* context)
{
    WSCMenu* menu = m_context ? static_cast<WSCMenu*>(m_context->wscFindNode("menu")) : nullptr;
    if (menu && (menu->mode == 3 || menu->mode == 4)) menu->setSubMenuDisabled(5, false);
    if (context) context->camera.enabled = 1;
    for (u32 order = 0; order < kPartySlots; ++order)
        if (pl::Player* p = presentMember(order)) p->validateItemCommands();
    if (m_restrictPaused)
        if (WorldTask* restrict = WorldTask::wtFindTask("restrict")) WorldTask::wtResume(restrict);
    auto* event = m_context ? static_cast<WSCEvent*>(m_context->wscFindNode("event")) : nullptr;
    if (event && event->windows[kMapNameWindow]) static_cast<menu::MapNameWindow*>(event->windows[kMapNameWindow])->enable();
    OS_Free(m_workBuffer);
    m_workBuffer = nullptr;
    // The page ends while the menu's resources are still there, before the windows, cameras and
    // motion archive go.
    if (m_currentPage) m_currentPage->mssTerminate();
    m_currentPage = nullptr;
    stopLowerScreenSlide();
    CTouchWidgetMng::instance().deleteWidget(kMenuWidget, 1);
    m_hintBubble.releaseWindow();

    Main2dSetBg0Offset(0, 0);
    Main2dSetBg1Offset(0, 0);
    Main2dSetBg2Offset(0, 0);
    Main2dSetBg3Offset(0, 0);
    Sub2dSetBg0Offset(0, 0);
    Sub2dSetBg1Offset(0, 0);
    Sub2dSetBg2Offset(0, 0);
    Sub2dSetBg3Offset(0, 0);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3);
    Sub2dSetBg0Priority(0);
    Sub2dSetBg1Priority(2);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(1);
    GX_SetSubVisiblePlanes(0x1F);
    // The windows are switched off as well, or the menu's masks would still cut the field's lower
    // screen.
    GX_SetSubVisibleWindows(0);
    mssClearTextPlane(0);
    mssClearTextPlane(1);

    // Outside map t21_00 the two listed items lose their permission when the menu ends; on that
    // map they keep it.
    if (!m_context || std::strcmp(m_context->wscGetMapName(), kMapKeepsPermissions) != 0) {
        WSCMenu* node = requireMenuNode("Pointer must not be NULL (wscMenu)");
        for (u32 item : kProhibitedItems) node->removeItemPermission(item);
    }
    // Tested first, because a page may have released these already, as the status page does with
    // the plane.
    if (MSSPartyStatusMainPlane::exists()) MSSPartyStatusMainPlane::release();
    if (MSSParameterCamera::exists()) MSSParameterCamera::release();
    mssCloseMotionArchive();
}

// ---- page changes

void WSMenu::changeSubState(MenuSubState* page)
{
    if (m_currentPage) m_currentPage->mssTerminate();
    m_currentPage = page;
    if (page) {
        page->setMenu(this);
        page->mssInitialize();
    }
}

// Switches through the bridge page. The old page is not ended here but kept in m_bridgeFrom, and
// the bridge becomes the page that gets the frames.
void WSMenu::bridgeToSubState(MenuSubState* page)
{
    const s32 id = getPageId(page);
    // These five pages show party models. For them the records of present members are armed; for
    // other pages, and for empty places, the records are cleared.
    const bool withModels = id == kPageItem || id == kPageMagic || id == kPageEquipment || id == kPageStatus || id == kPageAbility;
    for (u32 slot = 0; slot < kPartySlots; ++slot) {
        if (withModels && presentMember(slot))
            mssArmModelRecord(m_partyModels, slot, static_cast<u8>(id), kMenuModelJobs, m_context);
        else
            mssClearModelRecord(&m_partyModels[slot], m_context);
    }
    if (page) page->setMenu(this);
    // Both ends are set before the bridge's mssInitialize, which can then rely on them.
    m_bridgeFrom = m_currentPage;
    m_bridgeTo = page;
    m_currentPage = m_pages.bridge;
    if (m_pages.bridge) {
        m_pages.bridge->setMenu(this);
        m_pages.bridge->mssInitialize();
    } else {
        changeSubState(page);  // a host without pages switches at once
    }
}

// The way back, through its own bridge page. The calling page names itself as the one being left,
// and the after-action and its value are stored before the bridge starts.
void WSMenu::bridgeToRoot(MenuSubState* page, s32 afterAction, s32 afterValue)
{
    m_bridgeFrom = page;
    m_bridgeTo = m_pages.root;
    if (m_pages.root) m_pages.root->setMenu(this);
    m_afterAction = afterAction;
    m_afterValue = afterValue;
    m_currentPage = m_pages.bridgeToRoot;
    if (m_pages.bridgeToRoot) {
        m_pages.bridgeToRoot->setMenu(this);
        m_pages.bridgeToRoot->mssInitialize();
    }
}

void WSMenu::startClosing()
{
    // Left and right edge are both 0, so window 0 begins without width and the outside planes rule
    // the whole screen.
    Sub2dSetWindow0Position(0, 0, 0, 192);
    Sub2dSetWindow0InsidePlanes(GX_PLANEMASK_BG0, false);
    Sub2dSetWindowOutsidePlanes(GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ, false);
    GX_SetSubVisibleWindows(GX_WNDMASK_W0);
    Sub2dSetBg0Priority(0);
    Sub2dSetBg1Priority(2);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(1);
    // Objects are allowed outside the window but left out here, so they stay hidden for now.
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3);
    if (map2d::NaviMap* navi = naviMap()) navi->refreshMasks();
    clearTextCanvas();
    // From the next wsProcess on, pages get no more frames and the enclosure takes over, if one is
    // set.
    m_menuPhase = kPhaseClosing;
}

// The table's order must follow the page ids, as the id is the index. Ids below 0 or past the end
// give null, and so does a page the set lacks.
MenuSubState* WSMenu::getPage(s32 id)
{
    MenuSubState* const pages[] = {m_pages.root, m_pages.item, m_pages.magic, m_pages.equipment, m_pages.status,
                                   m_pages.formation, m_pages.config, m_pages.suspend, m_pages.save, m_pages.ability,
                                   m_pages.shop, m_pages.load, m_pages.farsee};
    return id >= 0 && id < static_cast<s32>(std::size(pages)) ? pages[id] : nullptr;
}

s32 WSMenu::getPageId(const MenuSubState* page) const
{
    // Without this a null page would match the first empty entry of the table.
    if (!page) return kPageNone;
    // The search stops at kPageLoad, so a page with a higher id answers kPageNone and is treated
    // by bridgeToSubState as one without models.
    for (s32 id = kPageRoot; id <= kPageLoad; ++id)
        if (const_cast<WSMenu*>(this)->getPage(id) == page) return id;
    return kPageNone;
}

// Maps whose name begins with 'f' are asked anew on each call; elsewhere the text found in
// wsInitialize is used.
s32 WSMenu::getMapNameMessage() const
{
    const char* map = m_context ? m_context->wscGetMapName() : nullptr;
    if (map && map[0] == 'f') return static_cast<s32>(mssWorldAreaNameMessage(map));
    return m_saveLocationText;
}

// ---- the view and the screens

void WSMenu::setView(const FixedVec3& position, const FixedVec3& target)
{
    // 4096 is 1.0 in the platform's fixed-point format with 12 fraction bits.
    const FixedVec3 up{0, 4096, 0};
    Emu3dGlobalLookAt(&position, &up, &target);
}

// Moves the kept view half of the remaining way on each call, 2048 being 0.5. From 0 towards 4096
// the steps reach 2048, 3072 and 3584, so the motion slows down as it nears its goal.
void WSMenu::viewStep(const FixedVec3& position, const FixedVec3& target)
{
    FixedVec3 d;
    VectorSub(&position, &m_view.position, &d);
    VectorMultAdd(2048, &d, &m_view.position, &m_view.position);
    VectorSub(&target, &m_view.target, &d);
    VectorMultAdd(2048, &d, &m_view.target, &m_view.target);
    setView(m_view.position, m_view.target);
}

ds::sys3d::CCamera* WSMenu::fieldCamera() { return m_context ? &m_context->camera : nullptr; }

// Needs the saved projection and the menu view to be filled beforehand. It sets the view directly
// and leaves m_view, the one viewStep works on, as it is.
void WSMenu::restoreMenuView()
{
    Emu3dGlobalSetProjectionMtx(&m_savedProjection);
    setView(m_menuView.position, m_menuView.target);
}

void WSMenu::clearMessageCanvas() { clearTextCanvas(); }

void WSMenu::setupLowerScreen()
{
    // Only the map's picture is released here; the fog stays until hideField.
    releaseNaviMapScreens(false);
    Sub2dSetBg1Offset(-255, 0);
    Sub2dSetBg3Offset(-255, 0);
    mssSetLowerPriorities();
    Sub2dSetBg0Priority(2);
    Sub2dSetBg1Priority(1);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(0);
    Sub2dSetWindow0InsidePlanes(GX_PLANEMASK_BG2, false);
    // A window's right edge is exclusive, so 0 to 255 misses the last column. Window 1 covers that
    // column with the same planes.
    Sub2dSetWindow0Position(0, 0, 255, 192);
    Sub2dSetWindowOutsidePlanes(0x1F, false);
    Sub2dSetWindow1Position(255, 0, 256, 192);
    Sub2dSetWindow1InsidePlanes(GX_PLANEMASK_BG2, false);
    GX_SetSubVisibleWindows(GX_WNDMASK_W0 | GX_WNDMASK_W1);
    GX_SetSubVisiblePlanes(GX_GetSubVisiblePlanes() & ~static_cast<u32>(GX_PLANEMASK_OBJ));
}

// Clears both screens of the field and notes what showField must bring back.
void WSMenu::hideField()
{
    // The planes are switched off before their screens are released, so no half-released map is
    // seen.
    GX_SetSubVisiblePlanes(GX_GetSubVisiblePlanes() & ~static_cast<u32>(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1));
    releaseNaviMapScreens(true);
    GX_SetMainVisiblePlanes(GX_GetMainVisiblePlanes() & ~static_cast<u32>(GX_PLANEMASK_BG0));
    mssSaveEffectSlots();
    // Poses are saved while the characters are still as the field left them.
    mssSavePartyPoses();
    CCharacterMng& characters = CCharacterMng::instance();
    for (u32 i = 0; i < kCharacterSlots; ++i) {
        // A free or missing record answers not hidden and ignores the change.
        m_savedHidden[i] = characters.isHidden(static_cast<s32>(i)) ? 1 : 0;
        // The old state is noted first: a character hidden before the menu stays hidden after it.
        characters.setHidden(static_cast<s32>(i), true);
    }
    CStageMng::instance().setHidden(true);
    clearTextCanvas();
    // BG1 comes back only after the text canvas is wiped, so old text does not flash up.
    GX_SetSubVisiblePlanes(GX_GetSubVisiblePlanes() | GX_PLANEMASK_BG1);
}

// Reverses hideField and needs it to have run, because the hidden states come from its notes.
void WSMenu::showField()
{
    releaseNaviMapScreens(false);
    CCharacterMng& characters = CCharacterMng::instance();
    for (u32 i = 0; i < kCharacterSlots; ++i)
        characters.setHidden(static_cast<s32>(i), m_savedHidden[i] != 0);
    CStageMng::instance().setHidden(false);
    WSCMenu* menu = m_context ? static_cast<WSCMenu*>(m_context->wscFindNode("menu")) : nullptr;
    // A menu opened directly on save or load stops here, and poses, effects and item commands are
    // not touched.
    if (menu && (menu->directPage == static_cast<u32>(kPageSave) || menu->directPage == static_cast<u32>(kPageLoad))) return;
    mssRestorePartyPoses();
    mssRestoreEffectSlots();
    for (u32 order = 0; order < kPartySlots; ++order) {
        if (pl::Player* p = presentMember(order)) {
            p->validateItemCommands();
            p->applyDwarfScale();
        }
    }
}

bool WSMenu::arePartyModelsReady() const { return mssAreModelRecordsIdle(m_partyModels); }

// Steps the weapon loading of the present members and tells whether some hand is still busy. The
// loop does not stop at the first busy slot, since the later members would then not be updated in
// this frame.
bool WSMenu::isAnyWeaponLoading()
{
    bool loading = false;
    for (u32 order = 0; order < kPartySlots; ++order) {
        pl::Player* p = presentMember(order);
        if (!p) continue;
        p->updateWeaponModels();
        for (u32 hand = 0; hand < 2; ++hand)
            if (p->getWeaponModelSlot(hand)->loadState() != pl::WeaponModelSlot::kIdle) loading = true;
    }
    return loading;
}

// ---- developer pages

void WSMenu::addDebugPages(debug::IDGSubMenu* parent)
{
    parent->addSubMenu(&layoutDebugPage());
    parent->addSubMenu(&mssCameraDebugPage());
    parent->addSubMenu(&mssTimerDebugPage());
    mssAddShopDebugPage(parent);
    mssAddEquipmentDebugPage(parent);
}

void WSMenu::removeDebugPages(debug::IDGSubMenu* parent)
{
    // By each page's own title (the layout page calls itself "Layout").
    parent->removeSubMenu(mssTimerDebugPage().name());
    parent->removeSubMenu(mssCameraDebugPage().name());
    parent->removeSubMenu(layoutDebugPage().name());
    mssRemoveShopDebugPage(parent);
    mssRemoveEquipmentDebugPage(parent);
}

// ---- "world menu after"

u32 WSMenuAfter::wsProcess(WorldStateContext*)
{
    // From here the field's own layer order holds again on both screens, in place of the one the
    // menu used.
    Sub2dSetBg0Priority(1);
    Sub2dSetBg1Priority(2);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(0);
    Main2dSetBg0Priority(3);
    Main2dSetBg1Priority(2);
    Main2dSetBg2Priority(1);
    Main2dSetBg3Priority(0);
    Main2dResetBlend();
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3);
    // The map may be gone, so its visits are restored only when the task is found.
    if (map2d::NaviMap* navi = naviMap()) navi->restoreVisits();
    // Ends the pause that WSMenu::wsInitialize began; without it the characters would stay still.
    object::resumeCharacterStrategies();
    // One call does the whole job, so the state reports itself finished at once.
    wsSetFinished();
    return 0;
}

}  // namespace world
