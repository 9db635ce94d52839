/*
 * Carries the menu from one page to the next and plays the entry performance that the layout
 * describes. mssInitialize ends the old page, builds the new one and switches input off; mssUpdate
 * then waits for the fade, steps the commands and hands over. The commands are sibling records:
 * m_cursor holds the next one, runCommand starts it and stepCommand carries it on each frame. m_x
 * serves both as slide position and as wait counter, so one command runs at a time. mssTerminate
 * gives back the block and the input.
 */
#include "user/world/state/user/menu/mss_bridge.h"

#include <cstdlib>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/heap/ds_heap.h"
#include "user/menu/layout/frame.h"
#include "user/menu/layout/layout.h"
#include "user/menu/touch_widget_mng.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss";
constexpr s32 kUnit = 8;  // sizes are given in 8-pixel units
constexpr s32 kWidgetPlane = 3;
constexpr u32 kWidgetFlags = 3;

[[noreturn]] void missingParameter(int line) { OS_PanicHalt(kSrc, line, "Failed assertion %s", "param != NULL"); }

// The element's integer, 0 when it holds none.
s32 intOf(XbnRecord r) { return r && r.type() == kXbnTypeInt ? xbnGetInt(r) : 0; }

// "WxH": the two numbers of a size text; missing or bad numbers give 0.
void parseSize(XbnRecord r, s32* w, s32* h)
{
    *w = *h = 0;
    if (!r || r.type() != kXbnTypeString) return;
    char text[32];
    // strncpy leaves no terminator when the text fills the buffer, so the last byte is set by
    // hand; a longer text is cut to 31 characters.
    std::strncpy(text, xbnGetString(r), sizeof text - 1);
    text[sizeof text - 1] = '\0';
    // "12x4" is cut at the x and read as 12 and 4, which runMoving turns into 96 by 32 pixels.
    // strtol gives 0 where no digits stand.
    char* x = std::strchr(text, 'x');
    if (!x) return;
    *x = '\0';
    *w = static_cast<s32>(std::strtol(text, nullptr, 10));
    *h = static_cast<s32>(std::strtol(x + 1, nullptr, 10));
}

void removeSubBg1() { GX_SetSubVisiblePlanes(GX_GetSubVisiblePlanes() & ~static_cast<u32>(GX_PLANEMASK_BG1)); }

// The newest loaded document of the menu layout (none without one).
XbnRecord loadedDocumentRoot()
{
    layout::LayoutDocument* doc = layout::Layout::instance().documents();
    return doc ? xbnGetRoot(&doc->handle) : XbnRecord();
}
}  // namespace

void mssSetPlayerInputEnabled(bool on)
{
    ds::CPad::instance().m_enabled = on ? 1 : 0;
    ds::CTouchPanel::instance().setEnabled(on);
}

XbnRecord MSSBridge::performanceList(XbnRecord root)
{
    if (!root) return {};
    const XbnRecord perf = std::strcmp(root.name(), "performance") == 0 ? root : xbnFindDescendant(root, "performance");
    return perf ? xbnFirstChild(perf) : XbnRecord();
}

void MSSBridge::mssInitialize()
{
    MenuPageHost* host = getMenu();
    if (MenuSubState* old = host->getBridgeFrom()) old->mssTerminate();
    if (MenuSubState* next = host->getBridgeTo()) next->mssInitialize();
    m_phase = kWaitFade;
    // Set after the new page's mssInitialize, so these settings stand over whatever that page
    // chose.
    Sub2dSetBg0Priority(1);
    Sub2dSetBg1Priority(2);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(0);
    Sub2dSetBg0Offset(0, 0);
    GX_SetSubVisibleWindows(0);
    removeSubBg1();
    Sub2dSetWindow0InsidePlanes(0x1F, false);
    Sub2dSetWindowOutsidePlanes(0x1D, false);
    // A block already held is kept, so a second mssInitialize without mssTerminate in between does
    // not leak one.
    if (!m_block) m_block = ds::CHeap::alloc_app(kBlockSize);
    m_finishedMoving = 0;
    m_cursor = {};
    mssSetPlayerInputEnabled(false);
}

void MSSBridge::mssUpdate()
{
    MenuPageHost* host = getMenu();
    switch (m_phase) {
    case kTerminateOld:
        if (MenuSubState* old = host->getBridgeFrom()) old->mssTerminate();
        m_phase = kInitializeNew;
        break;
    case kInitializeNew:
        if (MenuSubState* next = host->getBridgeTo()) next->mssInitialize();
        m_phase = kSettle;
        break;
    case kSettle:
        m_phase = kWaitFade;
        break;
    case kWaitFade:
        if (!dgs::FadeRecord(0).isFadedIn() && !dgs::FadeRecord(1).isFadedIn()) break;
        // The list is looked up only now; mssInitialize emptied the cursor. Without a document, a
        // performance or a command to start, the bridge goes straight to kHandOver.
        m_cursor = performanceList(loadedDocumentRoot());
        m_phase = runCommand() ? kPerform : kHandOver;
        break;
    case kPerform:
        if (!stepCommand()) {
            GX_SetSubVisibleWindows(0);
            removeSubBg1();
            m_phase = kHandOver;
        }
        break;
    case kHandOver:
        handOver();
        break;
    default:
        break;
    }
}

void MSSBridge::handOver()
{
    MenuPageHost* host = getMenu();
    GX_SetMainVisibleWindows(0);
    GX_SetSubVisibleWindows(0);
    mssTerminate();
    // From the next frame the new page runs (changeSubState would initialize it again).
    host->setCurrentPage(host->getBridgeTo());
}

void MSSBridge::mssTerminate()
{
    if (m_block) ds::CHeap::free_app(m_block);
    m_block = nullptr;
    mssSetPlayerInputEnabled(true);
    if (MenuPageHost* host = getMenu()) host->setTransitionFinished(true);
    GX_SetMainVisiblePlanes(GX_GetMainVisiblePlanes() | GX_PLANEMASK_BG0);
}

void MSSBridge::placeWidget() const
{
    // The id follows the number of finished slides: the first slide uses 7, the second 8. That
    // number must therefore not change between runMoving and endMovingWidget.
    CTouchWidgetMng::instance().createWidget(kFirstWidget + static_cast<s32>(m_finishedMoving), m_x, m_y, m_width, m_height,
                                             kWidgetPlane, 0, kWidgetFlags);
}

bool MSSBridge::runMoving(XbnRecord command)
{
    // The children are read by position: size, start, end, frame count. A missing one panics, but
    // a start or end without numbers counts as 0.
    const XbnRecord size = xbnFirstChild(command);
    if (!size) missingParameter(800);
    s32 w = 0, h = 0;
    parseSize(size, &w, &h);
    m_width = static_cast<s16>(w * kUnit);
    m_height = static_cast<s16>(h * kUnit);
    const XbnRecord start = xbnNextSibling(size);
    if (!start) missingParameter(831);
    const XbnRecord end = xbnNextSibling(start);
    if (!end) missingParameter(839);
    const XbnRecord frames = xbnNextSibling(end);
    if (!frames) missingParameter(847);
    const XbnRecord sx = xbnFirstChild(start), ex = xbnFirstChild(end);
    const s32 x0 = intOf(sx), y0 = intOf(sx ? xbnNextSibling(sx) : XbnRecord());
    const s32 x1 = intOf(ex), y1 = intOf(ex ? xbnNextSibling(ex) : XbnRecord());
    const s32 n = intOf(frames);
    if (n < 1) {
        // No frames to move in: the widget stands at the end and the command ends next frame.
        m_dx = m_dy = 0;
        m_x = static_cast<s16>(x1);
        m_y = static_cast<s16>(y1);
        m_framesLeft = 0;
    } else {
        // Division drops the fraction: from 0 to 100 in 8 frames gives a step of 12 and a
        // remainder of 4, so the widget starts at 4 and reaches 4 + 8 * 12 = 100.
        m_dx = static_cast<s16>((x1 - x0) / n);
        m_dy = static_cast<s16>((y1 - y0) / n);
        // The remainder first, so that n steps land exactly on the end.
        m_x = static_cast<s16>(x0 + (x1 - x0) % n);
        m_y = static_cast<s16>(y0 + (y1 - y0) % n);
        m_framesLeft = static_cast<s16>(n);
    }
    // The page built itself before the slide: a widget of its own under the sliding id is
    // kept aside and comes back when the slide ends.
    m_pageWidget = {};
    // Copied before placeWidget creates the sliding widget under the same id, which takes the
    // place of the page's own one.
    if (const CTouchWidget* own = CTouchWidgetMng::instance().findWidget(kFirstWidget + static_cast<s32>(m_finishedMoving)))
        m_pageWidget = *own;
    placeWidget();
    m_command = kMoving;
    return true;
}

void MSSBridge::endMovingWidget()
{
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    const s32 id = kFirstWidget + static_cast<s32>(m_finishedMoving);
    // m_pageWidget is zeroed when the page had no widget of this id, and ids start at 7, so the
    // comparison fails then and the sliding widget is simply deleted.
    if (m_pageWidget.id == id) {
        const CTouchWidget& w = m_pageWidget;
        widgets.createWidget(w.id, w.x, w.y, w.width, w.height, w.bgPriority, w.labelMsg, w.flags);
    } else {
        widgets.deleteWidget(id, 1);
    }
    m_pageWidget = {};
}

bool MSSBridge::runCommand()
{
    while (const XbnRecord command = m_cursor) {
        const char* name = command.name();
        if (std::strcmp(name, "moving") == 0) {
            runMoving(command);
            m_cursor = xbnNextSibling(command);
            return true;
        }
        if (std::strcmp(name, "activate") == 0) {
            const XbnRecord id = xbnFirstChild(command);
            if (!id) missingParameter(880);
            if (layout::Frame* root = layout::Layout::instance().root())
                if (layout::Frame* frame = root->findById(intOf(id)))
                    if (frame->behavior) frame->behavior->resume();
            m_command = kActivate;
            m_cursor = xbnNextSibling(command);
            continue;  // an activation takes no frame
        }
        if (std::strcmp(name, "wait") == 0) {
            const s32 count = intOf(command);
            // m_x is 16 bits wide, hence the upper limit. A missing or non-positive count becomes
            // kDefaultWait.
            m_x = static_cast<s16>(count < 1 ? kDefaultWait : (count > 0x7FFF ? 0x7FFF : count));
            m_command = kWait;
            m_cursor = xbnNextSibling(command);
            return true;
        }
        // An unknown command ends the whole list; emptying the cursor keeps later calls from
        // trying it again.
        m_cursor = {};
        return false;
    }
    return false;
}

bool MSSBridge::stepCommand()
{
    if (m_command == kMoving) {
        // With n frames the first n calls move the widget, and the call after them ends the slide
        // and starts the next command.
        if (--m_framesLeft >= 0) {
            m_x = static_cast<s16>(m_x + m_dx);
            m_y = static_cast<s16>(m_y + m_dy);
            placeWidget();
            return true;
        }
        // Must run before m_finishedMoving is raised, since the widget id is worked out from it.
        endMovingWidget();
        ++m_finishedMoving;
        if (MenuPageHost* host = getMenu()) host->releaseScreenData();
        GX_SetSubVisibleWindows(0);
        removeSubBg1();
        return runCommand();
    }
    // A wait of 4 returns true four times; the fifth call takes the counter below zero and starts
    // the next command in the same frame.
    if (m_command == kWait && --m_x >= 0) return true;
    return runCommand();
}

}  // namespace world
