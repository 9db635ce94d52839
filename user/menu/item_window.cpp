/*
 * Lists the bag's items in two columns and leaves the picked id in chosen, or -1 after a cancel.
 * setup stores the filter, open copies the matching entries into list_, and onOpened draws them
 * and makes a touch widget for each. Touches and pad moves both arrive in update as the widget
 * manager's decidedId, which either moves the cursor or makes the choice. The list is a copy, so
 * changes to the bag show up at the next open.
 */
#include "user/menu/item_window.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/egs/message/msg_setup.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"

namespace menu {

namespace {
constexpr const char* kSrc = "user/menu/item_window";
constexpr s32 kRowH = 40, kColW = 224, kListX = 6, kListY = 94, kListH = 220;
// The x values count from the column's left edge. The text line at 114 is the first row's top, 94,
// plus half the row height of 40.
constexpr s32 kNameDx = 30, kCountDx = 206, kTextY = 114;
constexpr u32 kNameOrigin = 0x6002, kCountOrigin = 0x6022;
constexpr s32 kScrollBarId = 15;
constexpr s32 kCategoryImportant = 3;

// Draws nothing if the canvas, the font or the text is missing.
void DrawOnCanvas1(s32 x, s32 y, u32 origin, const char16_t* text)
{
    MsgSetup& s = msgSetup();
    if (!s.canvases[1] || !s.fonts[0] || !text) return;
    Emu2dTextCanvas c{};
    Emu2dTextCanvasInit(&c, &s.canvases[1]->canvas, &s.fonts[0]->font, 0, 0);
    Emu2dTextCanvasDrawText(&c, x, y, 1, origin, 0, text);
}
}  // namespace

void ItemWindow::setup(u8 f)
{
    reset();
    filter = f;
    chosen = -1;
    // Set after reset, which initialises the frame anew.
    window().setPriority(kItemWindowPriority);
}

void ItemWindow::buildList()
{
    list_.clear();
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    const ItemManager& items = ItemManager::instance();
    auto add = [this](const ItemBagEntry& e) {
        // A full list halts instead of silently leaving items out.
        if (list_.size() >= kItemListCapacity) OS_PanicHalt(kSrc, __LINE__, "vector size over.");
        list_.push_back({e.id, e.count});
    };
    // Ordinary items come first and important ones after them, each group in bag order. The
    // important-only filter skips this loop altogether.
    if (!(filter & kItemFilterImportantOnly)) {
        for (s32 i = 0; i < bag->getCount(); ++i) {
            const ItemBagEntry& e = bag->getEntry(i);
            const s32 c = items.getCategory(static_cast<s16>(e.id));
            // Tested before the filter, so a bad category halts even for an entry that would not
            // be listed. Category 2 is then kept if bit 1 << 2 = 4 is set.
            if (c < 0 || c > 2) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Unknown Category.\n");
            if (filter & (1u << c)) add(e);
        }
    }
    if (filter & (kItemFilterImportantOnly | kItemFilterImportantAfter)) {
        for (s32 i = 0; i < bag->getImportantCount(); ++i) {
            const ItemBagEntry& e = bag->getImportantEntry(i);
            if (items.getCategory(static_cast<s16>(e.id)) != kCategoryImportant)
                OS_PanicHalt(kSrc, __LINE__, "\nMiss! Unknown Category.\n");
            add(e);
        }
    }
}

void ItemWindow::open()
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    w.navigator = Navigate;
    w.navigatorArg = this;
    current = 0;
    // Has to be done before the window reaches full size, because onOpened reads list_. chosen is
    // not touched here; setup is what clears it.
    buildList();
    BWContainWindow::open(&kItemWindowCentre, &kItemWindowSize, kItemWindowSteps, kBwcCentre);
}

void ItemWindow::onOpened()
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const s32 n = static_cast<s32>(list_.size());
    for (s32 i = 0; i < n; ++i) {
        // Even indices go left and odd ones right: item 5 lands at x 6 + 224 = 230, y 94 + 2 * 40
        // = 174.
        const s32 x = kListX + (i % 2) * kColW;
        const s32 y = kListY + (i / 2) * kRowH;
        w.createWidget(kTwList1 + i, x, y, kColW, kRowH, 0, 0, kTwItemFrame | kTwListMember);
        const s32 ty = kTextY + (i / 2) * kRowH;
        // Without message data the names are skipped, but the counts are still drawn.
        if (DGSMsdList()->numObjects > 0) {
            char16_t name[64] = {};
            if (const char16_t* raw = DGSGetText(list_[static_cast<u32>(i)].id, 0, DGSMsdAll())) {
                DGSExpandTags(raw, name, 64);
                DrawOnCanvas1(x + kNameDx, ty, kNameOrigin, name);
            }
        }
        char digits[8];
        std::snprintf(digits, sizeof digits, "%d", list_[static_cast<u32>(i)].count);
        char16_t count[8] = {};
        // ASCII digits have the same values in UTF-16, so widening is enough. Stopping at 7 keeps
        // the final zero.
        for (u32 k = 0; digits[k] && k < 7; ++k) count[k] = static_cast<char16_t>(digits[k]);
        DrawOnCanvas1(x + kCountDx, ty, kCountOrigin, count);
    }
    // An odd last item still needs a row: 11 items make 6 rows or 240 points, more than the 220
    // visible.
    w.setList(kListY, kListH, ((n + 1) / 2) * kRowH);
    w.createWidget(kScrollBarId, 454, kListY, 20, kListH, 0, 0, kTwScrollBar);
    w.setCursor(1, kTwList1, 0, 0);
    w.highlightInRange(kTwList1, 0x10000, kTwList1);
}

void ItemWindow::onCloseStart()
{
    MsgSetup& s = msgSetup();
    // Names and counts were painted straight onto this canvas, so they stay there until it is
    // cleared.
    if (s.canvases[1]) Emu2dCharCanvasClear(&s.canvases[1]->canvas, 0);
    CTouchWidgetMng::instance().clear();
}

void ItemWindow::Navigate(CTouchWidgetMng* mng, void*)
{
    const s32 before = mng->getFocusedId();
    mng->navigateGrid2(0, true);
    const s32 after = mng->getFocusedId();
    // Only a real move is passed on. Reporting the unchanged id would make update take it as
    // choosing the current item.
    if (after != before) mng->decidedId = after;  // seen by update as a decision
}

void ItemWindow::update()
{
    BWContainWindow::update();
    // The window lives with the field and is stepped every frame of an event: only an open
    // list answers, so a cancel tapped elsewhere keeps the choice the event reads afterwards.
    if (state() != kBwcOpen) return;
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const s32 d = w.decidedId;
    if (d == kTwCancel) {
        chosen = -1;
        menuPlaySE(kMenuSeArchive, kMenuSeCancel);
        // Taken off before the closing steps, so pad moves no longer reach the list while it
        // shrinks.
        w.navigator = nullptr;
        BWContainWindow::close(kItemWindowSteps);
    } else if (d >= kTwList1 && d < kTwList2 && d - kTwList1 < static_cast<s32>(list_.size())) {
        const s32 k = d - kTwList1;
        // The first decision on an item only moves the cursor there; a second one on the same item
        // chooses it. Item 0 is current after opening, so one touch is enough for it.
        if (k != current) {
            menuPlaySE(kMenuSeArchive, kMenuSeCursor);
            current = k;
            w.setCursor(1, static_cast<u32>(d), 0, 0);
            w.highlightInRange(kTwList1, 0x10000, static_cast<u32>(d));
        } else {
            chosen = list_[static_cast<u32>(k)].id;
            menuPlaySE(kMenuSeArchive, kMenuSeDecide);
            w.navigator = nullptr;
            BWContainWindow::close(kItemWindowSteps);
        }
    }
}

void ItemWindow::release()
{
    list_.clear();
    // clear alone keeps the storage; this asks the vector to give it back.
    list_.shrink_to_fit();
    releaseWindow();
}

}  // namespace menu
