/*
 * Runs a small item window from slide-in to choice or close, then either goes back to walking or
 * ends the field for the chosen part. The window is a single shared object whose flags drive
 * everything: windowUpdate moves them on, the menu state calls it once per frame and finishes when
 * a part was requested or the window has closed. That outcome crosses to the following state
 * through g_partPending. The window stays open across the hand-over, and the following state
 * releases it on both of its ways out.
 */
#include "user/world/state/user/vehicle/wayfowl_menu_states.h"

#include "platform/base/debug_output.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys2d/ds_sys2d_window.h"
#include "user/state/flags/flag_manager.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_text.h"
#include "user/framework/part/part_api.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/vehicle/vehicle_state_support.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"

namespace world {

namespace {
// These three tables share one index, the row of the item, which is also its widget id minus
// kFirstItem. A flag of -1 means the row depends on no flag.
constexpr s32 kItemParts[WSCMWindow::kItemCount] = {14, 15, 22, WSCMWindow::kClosePart};
constexpr s32 kItemFlags[WSCMWindow::kItemCount] = {750, 751, 752, -1};
constexpr u32 kItemTexts[WSCMWindow::kItemCount] = {51501, 51502, 51503, 1000117};
// The rows start at y 2, 42, 82 and 122. The text point below is the middle of the first row (290
// + 188 / 2 = 384, 2 + 40 / 2 = 22), so a change to one set needs a change to the other.
constexpr s32 kItemX = 290, kItemY = 2, kItemW = 188, kItemH = 40;
// The item texts stand centred in their widgets on the lower screen's canvas.
constexpr s32 kTextX = 384, kTextY = 22;
constexpr WindowTextStyle kItemTextStyle{1, 1, 0, 0, 0x12};
constexpr u32 kItemTextColour = 1;
constexpr u32 kItemTextUnits = 64;
constexpr s16 kSlideFrames = 10;
constexpr s32 kFlagWorldEnded = 2;
constexpr u32 kMusicFade = 15;

u8 g_partPending = 0;
u32 g_freeAtStart = 0;

void logHeapAtStart()
{
    ds::CHeap* app = ds::CHeap::get_app();
    g_freeAtStart = ds::CHeap::get_free_size_app();
    OS_OutputDebugFormat("- WSWayfowlMenu::wsInitialize().\n");
    OS_OutputDebugFormat("-   Free SIZE : %u\n", g_freeAtStart);
    OS_OutputDebugFormat("-   Allocatable SIZE : %u\n", app->get_allocatable_size());
    OS_OutputDebugFormat("-   Heap SIZE : %u\n", app->size());
}

// Reports any difference, a gain as well as a loss. When the menu state finishes the window has
// not been released yet; when the following state finishes it has, so the second report is the one
// that tells of memory still held.
void logHeapChange(const char* who)
{
    ds::CHeap* app = ds::CHeap::get_app();
    const u32 now = ds::CHeap::get_free_size_app();
    OS_OutputDebugFormat("- %s::wsFinalize().\n", who);
    if (now != g_freeAtStart) OS_OutputDebugFormat(" SIZE is Different.\n");
    OS_OutputDebugFormat("-   Prev Free SIZE : %u\n", g_freeAtStart);
    OS_OutputDebugFormat("-   Now  Free SIZE : %u\n", now);
    OS_OutputDebugFormat("-   Allocatable SIZE : %u\n", app->get_allocatable_size());
}
}  // namespace

u32 wsWayfowlMenuFreeAtStart() { return g_freeAtStart; }

bool wsWayfowlPartPending() { return g_partPending != 0; }
void wsSetWayfowlPartPending(bool on) { g_partPending = on ? 1 : 0; }

// The object lives on from one menu to the next, which is why the menu state clears it each time
// before starting a slide.
WSCMWindow& WSCMWindow::instance()
{
    static WSCMWindow window;
    return window;
}

bool WSCMWindow::isItemAvailable(u32 i)
{
    if (i >= kItemCount) return false;
    return kItemFlags[i] < 0 || wsFlag0(kItemFlags[i]);
}

u32 WSCMWindow::itemText(u32 i)
{
    if (i >= kItemCount) return kUnavailableText;
    return isItemAvailable(i) ? kItemTexts[i] : kUnavailableText;
}

// An index out of range answers the closing part, so a stray selection closes the window instead
// of requesting a part.
s32 WSCMWindow::itemPart(u32 i) { return i < kItemCount ? kItemParts[i] : kClosePart; }

void WSCMWindow::clearState()
{
    frames = frame = 0;
    startX = startY = endX = endY = 0;
    flags = 0;
    selected = 0;
}

void WSCMWindow::startSlide(s16 f, s16 sx, s16 sy, s16 ex, s16 ey)
{
    frames = f;
    frame = 0;
    startX = sx;
    startY = sy;
    endX = ex;
    endY = ey;
    flags = kOpening;
}

void WSCMWindow::buildItems()
{
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    for (u32 i = 0; i < kItemCount; ++i) {
        widgets.createWidget(kFirstItem + static_cast<s32>(i), kItemX, kItemY + kItemH * static_cast<s32>(i), kItemW,
                             kItemH, 0, -1, 1);
        windowDrawMessage(kItemTextStyle, kTextX, kTextY + kItemH * static_cast<s32>(i), kItemTextColour, itemText(i),
                          kItemTextUnits);
    }
    // Cursor, highlight and selected must name the same row, because windowUpdate tells a new
    // touch from an old one by comparing it with selected.
    widgets.setCursor(1, static_cast<u32>(kFirstItem), 0, 0);
    widgets.highlightInRange(kFirstItem, static_cast<s32>(kItemCount), static_cast<u32>(kFirstItem));
    selected = 0;
    flags |= kItemsBuilt;
}

void WSCMWindow::startClosing()
{
    frame = frames;
    // Assigning drops kOpen and kItemsBuilt, which sends windowUpdate to its sliding branch; with
    // kOpening absent, the frame counts down from the resting place.
    flags = kClosing | kHideWhenClosed;
    CTouchWidgetMng::instance().clear();
    clearItemTexts();
    menuPlaySE(0, 2);
}

void WSCMWindow::clearItemTexts()
{
    windowClearArea(kItemTextStyle.canvas, kItemX, kItemY, kItemW, kItemH * static_cast<s32>(kItemCount));
}

void WSCMWindow::place()
{
    // Linear between start and end: from 480 to 288 over 10 frames, frame 1 gives 461 and frame 5
    // gives 384. Zero frames would divide by zero, so the end point is taken directly.
    x = frames == 0 ? endX : static_cast<s16>(startX + (endX - startX) * frame / frames);
    y = frames == 0 ? endY : static_cast<s16>(startY + (endY - startY) * frame / frames);
    window().setTopLeft(sys2d::PackXY(x, y));
}

void WSCMWindow::windowUpdate()
{
    if (flags == 0) return;
    // The rows are built in a call of their own once the slide is over; input is first read in the
    // call after that.
    if ((flags & kOpen) && !(flags & kItemsBuilt)) {
        buildItems();
        return;
    }
    if ((flags & kClosed) && (flags & kHideWhenClosed)) {
        window().setShown(false);
        flags = 0;
        return;
    }
    if ((flags & kOpen) && !(flags & kClosing)) {
        CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
        if (ds::CPad::instance().getHold() & widgets.cancelKeyMask & kCancelButton) {
            startClosing();
            return;
        }
        const s32 touched = widgets.touchedId;
        const s32 decided = widgets.decidedId;
        // Touching another row just moves the selection, and a decision in that same frame is not
        // looked at. The branch below acts on the selected row; decidedId merely tells that some
        // row was decided.
        if (touched >= kFirstItem && touched <= 0x1FFFF && touched - kFirstItem != selected) {
            selected = touched - kFirstItem;
            widgets.setCursor(1, static_cast<u32>(touched), 0, 0);
            widgets.highlightInRange(kFirstItem, static_cast<s32>(kItemCount), static_cast<u32>(touched));
        } else if (decided >= kFirstItem && decided <= 0x1FFFF) {
            const u32 item = static_cast<u32>(selected);
            if (itemPart(item) == kClosePart) {
                startClosing();
            } else if (isItemAvailable(item)) {
                gmRequestPart(itemPart(item));
                // wsProcess tests this flag right after the update, so the state finishes in the
                // same frame.
                flags |= kPartRequested;
                menuPlaySE(0, 1);
            } else {
                menuPlaySE(0, 0);
            }
        }
        return;
    }
    if (!(flags & (kOpen | kClosed))) {
        const bool opening = (flags & kOpening) != 0;
        // The frame is placed before it is stepped, so a 10-frame slide shows frames 0 to 10,
        // eleven positions, and the twelfth call ends it. Frame is then set back inside the range,
        // and just kHideWhenClosed survives beside the new state.
        if ((opening && frame > frames) || (!opening && frame < 0)) {
            frame = opening ? frames : 0;
            flags = static_cast<u8>((flags & kHideWhenClosed) | (opening ? kOpen : kClosed));
            return;
        }
        place();
        frame = static_cast<s16>(frame + (opening ? 1 : -1));
        update();
        // The closing slide makes eleven of these steps. A camera 4096 units off is 2 units off
        // after them, close enough for the end not to show as a jump.
        if (hasKeeper && !opening) {
            // The camera eases back halfway to the saved camera each frame.
            for (int i = 0; i < 3; ++i) {
                Fixed32* p = &cameraPosition.x + i;
                Fixed32* t = &cameraTarget.x + i;
                *p += ((&savedPosition.x)[i] - *p) / 2;
                *t += ((&savedTarget.x)[i] - *t) / 2;
            }
            const FixedVec3 up{0, 4096, 0};
            Emu3dGlobalLookAt(&cameraPosition, &up, &cameraTarget);
        }
    }
}

// ---- the menu state

void WSWayfowlMenu::wsInitialize(WorldStateContext* context)
{
    // Measured before the window is opened, so that whatever it takes and keeps counts in the
    // later comparisons.
    logHeapAtStart();
    context->camera.enabled = 0;
    WSCMWindow& w = WSCMWindow::instance();
    w.clearState();
    w.reset();
    FixedVec3 up{};
    if (auto* menu = static_cast<WSCMenu*>(context->wscFindNode("menu")))
        menu->getSavedCamera(&w.savedPosition, &w.savedTarget, &up);
    w.hasKeeper = object::findMapObjectByName("n102_00", object::NPCObject::classTypeId()) ? 1 : 0;
    w.cameraPosition = context->camera.position;
    w.cameraTarget = context->camera.getTarget();
    w.startSlide(kSlideFrames, 480, 0, 288, 0);
    const sys2d::Point16 anchor{384, 82};
    const sys2d::Size16 size{192, 164};
    w.open(&anchor, &size, 0, 1);
    // At -200 a window of 192 by 164 lies wholly outside the screen. Without this it could appear
    // at its resting place before the first slide step puts it at the right.
    w.window().setTopLeft(sys2d::PackXY(-200, -200));
}

u32 WSWayfowlMenu::wsProcess(WorldStateContext*)
{
    OS_SetControlMode(1);
    WSCMWindow& w = WSCMWindow::instance();
    w.windowUpdate();
    if (w.flags & (WSCMWindow::kPartRequested | WSCMWindow::kClosed)) wsSetFinished();
    return 0;
}

void WSWayfowlMenu::wsFinalize(WorldStateContext* context)
{
    // Position and direction are stored just for a requested part, since the field ends then;
    // after a plain close the player walks on from where he stands.
    if (WSCMWindow::instance().flags & WSCMWindow::kPartRequested) {
        wsSetWayfowlPartPending(true);
        if (const object::CharacterObject* pc = wsPlayerCharacter(context)) {
            context->position = pc->moGetPosition();
            for (int i = 0; i < 3; ++i) context->direction[i] = pc->rotation[i];
        }
    }
    if (context->scheduler) context->scheduler->wssAddSchedule("wayfowl menu after");
    logHeapChange("WSWayfowlMenu");
}

// ---- after the menu

void WSWayfowlMenuAfter::wsInitialize(WorldStateContext* context)
{
    // Without a pending part no fade is started, and wsProcess goes straight back to walking.
    if (!wsWayfowlPartPending()) return;
    DGSFadeOut(true, true, false);
    wsStopFieldMusic(static_cast<WSCSound*>(context->wscFindNode("sound")), kMusicFade);
}

u32 WSWayfowlMenuAfter::wsProcess(WorldStateContext* context)
{
    WSCMWindow& w = WSCMWindow::instance();
    if (!wsWayfowlPartPending()) {
        w.clearItemTexts();
        w.releaseWindow();
        w.clearState();
        if (context->scheduler) context->scheduler->wssAddSchedule("world move");
        wsSetFinished();
        context->camera.enabled = 1;
        return 0;
    }
    if (!wsBothFadedOut()) return 0;
    // Cleared before leaving, or the next plain close of the menu would be taken for a part
    // request and end the field.
    wsSetWayfowlPartPending(false);
    w.clearItemTexts();
    w.releaseWindow();
    w.clearState();
    evt::FlagManager::set(0, kFlagWorldEnded);
    ds::snd::dssndPopHeapBgmTo(1);
    return 1;
}

void WSWayfowlMenuAfter::wsFinalize(WorldStateContext*) { logHeapChange("WSWayfowlMenuAfter"); }

}  // namespace world
