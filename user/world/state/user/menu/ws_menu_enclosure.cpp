// The four ways the field menu opens and closes.
#include <algorithm>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/object/map_object.h"
#include "user/world/state/user/menu/menu_page_services.h"
#include "user/world/state/user/menu/ws_menu.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/world_task.h"

namespace world {

namespace {
// Moves the menu through its phases, one step per wsmeProcess call, with m_menuPhase choosing the
// work and m_counter timing the wipes. The standard way goes opening, approach, pages, closing;
// the direct one waits for a curtain before the pages, and the load one reaches them on its first
// call. During the pages phase the enclosures mostly idle until the phase is changed to closing.
// The field's camera is copied before the menu moves the view, and the standard closing puts that
// copy back. After-menu actions change the schedule just before the standard menu finishes.
constexpr const char* kSrc = "user/world/state/user/menu/ws_menu_enclosure";
constexpr s32 kCounterEnd = 255;
constexpr s32 kCounterStep = 32;
constexpr s32 kMenuWidget = 7;
constexpr s32 kWidgetX = 288;
constexpr s32 kWidgetSlide = 240;
constexpr s32 kWidgetWidth = 192;
constexpr s32 kWidgetHeight = 284;
constexpr u32 kWidgetFlags = 3;
constexpr u32 kCloseUpMode = 4;
constexpr const char* kFailedBreak = nullptr;  // the node check's "Failed break" stop

// Called again with the same widget number at each slide step; only x changes.
void createMenuWidget(s32 x)
{
    CTouchWidgetMng::instance().createWidget(kMenuWidget, x, 0, kWidgetWidth, kWidgetHeight, 0, 0, kWidgetFlags);
}

// Adds the sprite plane to those already shown instead of replacing them.
void setSubSpritesVisible() { GX_SetSubVisiblePlanes(GX_GetSubVisiblePlanes() | GX_PLANEMASK_OBJ); }

// The states each after-menu action schedules after "world move" and "vehicle move" are taken
// off the schedule.
struct AfterActionRow {
    s32 action;
    const char* states[2];
};
// Null entries are skipped, so the shop row schedules nothing. States are added in row order:
// "camp" goes in before "world move".
constexpr AfterActionRow kAfterActions[] = {
    {WSMenu::kAfterShop, {nullptr, nullptr}},
    {WSMenu::kAfterCamp, {"camp", "world move"}},
    {WSMenu::kAfterVeilstep, {"veilstep", nullptr}},
    {WSMenu::kAfterTelepo, {"telepo", nullptr}},
    {WSMenu::kAfterEncounter, {"world encount2", "world encount set"}},
    {WSMenu::kAfterSexualBook, {"use sexual book", nullptr}},
};
}  // namespace

// From 0 the values are 32, 64, ... 224, 255: the eighth step would reach 256 and is clamped. The
// phase changes on the next call, the ninth, which finds the counter at its end.
void WSMenuEnclosure::stepCounter() { m_counter = std::clamp(m_counter + kCounterStep, 0, kCounterEnd); }

// ---- standard

void WSMEStandard::wsmeEnter(WSMenu* menu, WorldStateContext* context)
{
    menu->m_hintBubble.context = context;
    menu->m_hintBubble.setup();
    menu->m_hintBubble.hide();
    menu->m_currentPage = nullptr;
    // The root is null when no page set was made for this host, hence the test.
    if (MenuSubState* root = menu->m_pages.root) root->mssReset();
    menu->changeSubState(menu->m_pages.root);
    menu->m_menuPhase = WSMenu::kPhaseOpening;
    // A value left from an earlier run would cut the opening wipe short.
    m_counter = 0;
}

void WSMEStandard::placeCamera(WSMenu* menu, WorldStateContext* context)
{
    WSCMenu* node = context ? static_cast<WSCMenu*>(context->wscFindNode("menu")) : nullptr;
    if (!node) ORV_PANIC(kSrc, "Pointer must not be NULL (wscmenu)");
    WorldCamera& field = context->camera;
    // A whole copy: the followed object, the offsets and the looping-map bounds come along,
    // so that the closing can give the field its camera back as it was.
    menu->m_menuCamera = field;
    // The moving view starts at the field camera and m_menuView is the goal it approaches. The
    // placements below read this view, so it must be filled first.
    menu->m_view = {menu->m_menuCamera.position, menu->m_menuCamera.target};
    if (node->mode == kCloseUpMode)
        menu->m_menuView = menuCloseUpPlacement(*field.getCameraOffset(), field.position, field.target, menu->m_view.position,
                                                menu->m_view.target);
    else
        menu->m_menuView = menuStandardPlacement(*field.getCameraOffset(), menu->m_view.target);
}

bool WSMEStandard::wsmeProcess(WSMenu* menu, WorldStateContext* context)
{
    MSSMenuStatusBGScroll& scroll = MSSMenuStatusBGScroll::instance();
    switch (menu->m_menuPhase) {
    case WSMenu::kPhaseOpening:
        if (m_counter < kCounterEnd) {
            stepCounter();
            // The offset falls 223, 191, ... 31, 0, bringing the plane into place. The window's
            // left edge moves 33, 65, ... 225, 255; the min stops it at 255, where the counter
            // plus one would give 256.
            Sub2dSetBg0Offset(kCounterEnd - m_counter, 0);
            Sub2dSetWindow0Position(std::min(m_counter + 1, kCounterEnd), 0, 255, 192);
            if (context) {
                context->camera.apply();
                context->camera.apply();
            }
        } else {
            menu->setupLowerScreen();
            placeCamera(menu, context);
            m_counter = 0;
            menu->m_menuPhase = WSMenu::kPhaseApproach;
            // Switched off after placeCamera took its copy, so the copy keeps the former setting
            // and the closing restores it with the rest.
            context->camera.enabled = 0;
            // The counter is zeroed and the pointer set before the task is registered, since the
            // interrupt may read through it from then on. The end of the approach goes the other
            // way: unregister first, then clear the pointer.
            scroll.counter = &m_counter;
            scroll.registerVBlank();
            scroll.registerHBlank();
        }
        break;
    case WSMenu::kPhaseApproach:
        if (m_counter < kCounterEnd) {
            menu->viewStep(menu->m_menuView.position, menu->m_menuView.target);
            stepCounter();
            // Slides the widget in from the right: counter 32 gives 288 + 208 = 496, 224 gives
            // 304, and 255 is clamped to a slide of 0, leaving it at 288.
            createMenuWidget(kWidgetX + std::clamp(kWidgetSlide - m_counter, 0, kWidgetSlide));
        } else {
            scroll.unregisterVBlank();
            scroll.unregisterHBlank();
            scroll.counter = nullptr;
            // Lands exactly on the goal, whatever distance the steps left.
            menu->setView(menu->m_menuView.position, menu->m_menuView.target);
            menu->m_savedProjection = *Emu3dGlobalGetProjectionMtx();
            // A lower number is nearer the viewer: BG3 is in front on both screens, and on the
            // main screen the 3D plane BG0 comes next.
            Main2dSetBg0Priority(1);
            Main2dSetBg1Priority(2);
            Main2dSetBg2Priority(3);
            Main2dSetBg3Priority(0);
            Sub2dSetBg0Priority(2);
            Sub2dSetBg1Priority(1);
            Sub2dSetBg2Priority(3);
            Sub2dSetBg3Priority(0);
            GX_SetSubVisiblePlanes(0x1F);
            GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3);
            // With windows off, the area left by the opening wipe no longer masks the lower
            // screen.
            GX_SetMainVisibleWindows(0);
            GX_SetSubVisibleWindows(0);
            setSubSpritesVisible();
            menu->showHintBubble(false);
            // Ready for the closing, which counts up from 0 again.
            m_counter = 0;
            menu->m_menuPhase = WSMenu::kPhasePages;
        }
        break;
    case WSMenu::kPhaseClosing:
        if (m_counter < kCounterEnd) {
            menu->viewStep(menu->m_menuCamera.position, menu->m_menuCamera.target);
            stepCounter();
            Sub2dSetBg0Offset(kCounterEnd - m_counter, 0);
            // The window now grows from the left edge, its right side at 32, 64, ... 255, while
            // the widget slides out from 320 to 543.
            Sub2dSetWindow0Position(0, 0, m_counter, 192);
            createMenuWidget(kWidgetX + m_counter);
        } else {
            setSubSpritesVisible();
            if (context) {
                // The field camera as it was at the opening, still following its object.
                context->camera = menu->m_menuCamera;
                menu->setView(context->camera.position, context->camera.target);
            }
            // The schedule is changed before the menu is marked finished, so the follow-up states
            // are already in place when it ends.
            menu->applyAfterAction();
            menu->wsSetFinished();
        }
        break;
    default:
        break;
    }
    // Runs in every phase, so map objects go on updating while the menu is open.
    object::updateAllMapObjects();
    return true;
}

void WSMenu::applyAfterAction()
{
    if (m_afterAction == kAfterNone || !m_context || !m_context->scheduler) return;
    WorldStateScheduler& scheduler = *m_context->scheduler;
    // Removed before the row's states are added: the camp action puts "world move" back, and a
    // later removal would take it off again.
    scheduler.wssRemoveSchedule("world move");
    scheduler.wssRemoveSchedule("vehicle move");
    for (const AfterActionRow& row : kAfterActions) {
        if (row.action != m_afterAction) continue;
        for (const char* state : row.states)
            if (state) scheduler.wssAddSchedule(state);
    }
    // Only an encounter needs the "sound" node; the other actions work without it.
    if (m_afterAction == kAfterEncounter) {
        auto* sound = static_cast<WSCSound*>(m_context->wscFindNode("sound"));
        if (!sound) ORV_PANIC(kSrc, "Failed assertion wscs");
        sound->battleMusic = 1;
    }
}

// ---- direct pages

void WSMEDirectSubMenu::wsmeEnter(WSMenu* menu, WorldStateContext* context)
{
    // BG2, the plane given to the curtain, is left out, so it does not show outside the windows.
    Main2dSetWindowOutsidePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ, false);
    menu->m_curtain.start(0, 0, GX_PLANEMASK_BG2);
    Main2dSetBg0Priority(1);
    Main2dSetBg2Priority(3);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3);
    menu->m_savedProjection = *Emu3dGlobalGetProjectionMtx();
    // The menu view is the field's own view: a direct page opens without moving the camera.
    if (context) menu->m_menuView = {context->camera.position, context->camera.target};
    menu->m_menuPhase = WSMenu::kPhaseDirect;
    m_counter = 0;
}

bool WSMEDirectSubMenu::wsmeProcess(WSMenu* menu, WorldStateContext* context)
{
    if (menu->m_menuPhase == WSMenu::kPhaseDirect) {
        // Nothing changes until the curtain covers the screen, so the field is hidden and the
        // lower screen rebuilt out of sight.
        if (menu->m_curtain.step() == MSSCurtain::kCovered) {
            if (context) {
                menu->m_menuCamera = context->camera;
                menu->m_view = {menu->m_menuCamera.position, menu->m_menuCamera.target};
            }
            menu->setupLowerScreen();
            menu->hideField();
            WSCMenu* node = menu->requireMenuNode(kFailedBreak);
            menu->m_currentPage = nullptr;
            if (node->directPage == static_cast<u32>(WSMenu::kPageShop)) {
                GX_SetSubVisiblePlanes(GX_GetSubVisiblePlanes() | GX_PLANEMASK_BG0);
                Main2dSetWindowOutsidePlanes(GX_PLANEMASK_BG2, false);
                menu->m_curtain.advance();
                menu->bridgeToSubState(menu->m_pages.shop);
                // The event task is paused for as long as the shop has the screen; a shop opened
                // without that task is a fatal stop.
                WorldTask* events = WorldTask::wtFindTask("event exec");
                if (!events) ORV_PANIC(kSrc, "Pointer must not be NULL (ev_task)");
                WorldTask::wtPause(events);
            }
            m_counter = 0;
            menu->m_menuPhase = WSMenu::kPhasePages;
        }
    } else if (menu->m_menuPhase == WSMenu::kPhaseClosing) {
        // Only the lower screen is wiped here. There is no view to step back, as the entry took
        // the field's view unchanged.
        if (m_counter < kCounterEnd) {
            stepCounter();
            Sub2dSetBg0Offset(kCounterEnd - m_counter, 0);
            Sub2dSetWindow0Position(0, 0, m_counter, 192);
        } else {
            menu->wsSetFinished();
        }
    }
    object::updateAllMapObjects();
    return true;
}

// Replaces the parent's entry instead of extending it: the lower screen is set up at once, not
// after the curtain has covered.
void WSMEDirectLoadMenu::wsmeEnter(WSMenu* menu, WorldStateContext* context)
{
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ);
    Main2dSetWindowOutsidePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ, false);
    Sub2dSetWindowOutsidePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ, false);
    menu->m_curtain.start(0, 0, GX_PLANEMASK_BG2);
    menu->m_savedProjection = *Emu3dGlobalGetProjectionMtx();
    if (context) menu->m_menuView = {context->camera.position, context->camera.target};
    menu->m_menuPhase = WSMenu::kPhaseDirect;
    m_counter = 0;
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG2);
    GX_SetSubVisibleWindows(0);
    menu->setupLowerScreen();
    menu->showField();
    menu->clearMessageCanvas();
}

// There is no phase test: each call sets the planes and priorities again and puts the phase at
// kPhasePages. The enclosure never finishes the menu itself, so the end has to come from
// elsewhere, for example through finishMenu.
bool WSMEDirectLoadMenu::wsmeProcess(WSMenu* menu, WorldStateContext*)
{
    Main2dSetBg0Priority(1);
    Main2dSetBg1Priority(2);
    Main2dSetBg2Priority(3);
    Main2dSetBg3Priority(0);
    Sub2dSetBg0Priority(2);
    Sub2dSetBg1Priority(1);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(0);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3);
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ);
    GX_SetMainVisibleWindows(0);
    GX_SetSubVisibleWindows(0);
    mssResetLowerBackdrop();
    Sub2dSetBg1Offset(0, 0);
    setSubSpritesVisible();
    m_counter = 0;
    menu->m_menuPhase = WSMenu::kPhasePages;
    return true;
}

}  // namespace world
