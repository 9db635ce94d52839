// The touch widget manager under scripted touch and pad input: the touch emulation's pointer
// record and the presented pad word are set frame by frame, then the devices and the manager
// update as a part's frame runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/os/touch.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"

namespace {

constexpr u16 kDecide = 0x0002, kCancel = 0x0001, kUp = 0x40, kDown = 0x80, kLeft = 0x20, kRight = 0x10;

std::vector<std::pair<u32, u32>>& Sounds()
{
    static std::vector<std::pair<u32, u32>> s;
    return s;
}

class TouchWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TouchReset();
        TouchPointer() = TouchPointerRecord{};
        ds::CTouchPanel::instance().initialize();
        ds::CPad::instance().initialize();
        ds::CPad::instance().setRepeatDelay(30);
        ds::CPad::instance().setRepeatInterval(8);
        frame::OS_SetPresentedPadWord(0);
        ds::CSystem::instance().setFrameRate(30);
        sys2d::Manager::instance().initialize(false);
        mng().initialize();
        Sounds().clear();
        menuSetSoundHook([](u32 a, u32 i) { Sounds().push_back({a, i}); });
    }
    void TearDown() override
    {
        mng().terminate();
        menuSetSoundHook(nullptr);
        frame::OS_SetPresentedPadWord(0);
        TouchPointer() = TouchPointerRecord{};
        TouchReset();
        sys2d::Manager::instance().initialize(false);
    }
    static CTouchWidgetMng& mng() { return CTouchWidgetMng::instance(); }

    // One frame: a touch at (x, y) (or none) and the pad word.
    static void frame(bool touch, s16 x, s16 y, u16 pad = 0)
    {
        TouchPointer().firstX = x;
        TouchPointer().firstY = y;
        TouchPointer().contacts = TouchPointer().latchedContacts = touch ? 1 : 0;
        TouchUpdateFromPointer(1);
        frame::OS_SetPresentedPadWord(pad);
        ds::CPad::instance().update();
        ds::CTouchPanel::instance().update();
        mng().update();
    }
    static void touchAt(s16 x, s16 y) { frame(true, x, y); }
    static void release() { frame(false, 0, 0); }
    static void pad(u16 word) { frame(false, 0, 0, word); }

    // A one-column list of n rows of 40 points from y = 40, 120 high, and cursor 1 on row 0.
    static void makeList(s32 n)
    {
        for (s32 i = 0; i < n; ++i) mng().createWidget(kTwList1 + i, 10, 40 + 40 * i, 200, 40, 0, 0, kTwListMember);
        mng().setList(40, 120, 40 * n);
        mng().setCursor(1, kTwList1, 0, 0);
    }
};

TEST_F(TouchWidgetTest, SameIdReplacesAndCountsStayRight)
{
    mng().createWidget(kTwList1 + 3, 0, 0, 10, 10, 0, 0, 0);
    mng().createWidget(kTwList1 + 3, 5, 5, 20, 20, 1, 0, 0);
    mng().createWidget(kTwList2 + 1, 0, 0, 10, 10, 0, 0, 0);
    mng().createWidget(kTwList1 + 3 + 64, 0, 0, 10, 10, 0, 0, 0);  // same bucket
    EXPECT_EQ(mng().getItemCount(0), 2);
    EXPECT_EQ(mng().getItemCount(1), 1);
    EXPECT_EQ(mng().getItemCount(2), 0);
    const CTouchWidget* w = mng().findWidget(kTwList1 + 3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->x, 5);
    EXPECT_EQ(w->width, 20);
    EXPECT_EQ(w->bgPriority, 1);
    mng().deleteWidget(kTwList1, 0x10000);
    EXPECT_EQ(mng().getItemCount(0), 0);
    EXPECT_EQ(mng().getItemCount(1), 1);
    EXPECT_EQ(mng().findWidget(kTwList1 + 3 + 64), nullptr);
    // A button labelled 1000117 is marked.
    mng().createWidget(30, 0, 0, 10, 10, 0, kTwMarkedLabel, kTwButton);
    EXPECT_TRUE(mng().findWidget(30)->flags & kTwMarked);
}

TEST_F(TouchWidgetTest, PressesSlideOffAndTheScrollBarKeepsItsPress)
{
    mng().createWidget(40, 300, 20, 100, 40, 0, 0, kTwButton);
    touchAt(320, 30);
    EXPECT_EQ(mng().touchedId, 40);
    EXPECT_EQ(mng().pressedId, 40);
    touchAt(320, 35);
    EXPECT_EQ(mng().touchedId, 0) << "only the first frame reports the touch";
    release();
    EXPECT_EQ(mng().decidedId, 40) << "released on the widget it holds";
    touchAt(320, 30);
    touchAt(450, 30);  // off the button
    EXPECT_EQ(mng().pressedId, 0);
    EXPECT_EQ(mng().hoverId, 0);
    release();
    EXPECT_EQ(mng().decidedId, 0);

    // The scroll bar keeps its press off its rectangle and centres the view on the finger.
    makeList(10);  // content 400, view 120
    mng().createWidget(15, 454, 40, 20, 120, 0, 0, kTwScrollBar);
    touchAt(460, 60);
    EXPECT_EQ(mng().pressedId, 15);
    touchAt(300, 100);  // slid off sideways
    EXPECT_EQ(mng().pressedId, 15);
    // ((100 - 40 - 10) * 400) / (120 - 20) - 120 / 2 = 200 - 60 = 140.
    EXPECT_EQ(mng().listOffset, 140);
    touchAt(300, 200);  // (150 * 400) / 100 - 60 = 540: clamped to 400 - 120
    EXPECT_EQ(mng().listOffset, 280);
}

TEST_F(TouchWidgetTest, DraggingAListRowOverFourPointsScrollsInstead)
{
    makeList(10);
    touchAt(50, 100);  // row 1
    EXPECT_EQ(mng().pressedId, kTwList1 + 1);
    touchAt(50, 96);  // 4 points: still the row, the list follows
    EXPECT_EQ(mng().hoverId, kTwList1 + 1);
    EXPECT_EQ(mng().pressedId, kTwList1 + 1);
    touchAt(50, 95);  // 5 points from the start
    EXPECT_EQ(mng().hoverId, 0);
    EXPECT_EQ(mng().pressedId, 0);
    EXPECT_EQ(mng().listOffset, 5) << "the list follows the finger exactly";
    // With drag-select on, the row stays the hit.
    release();
    for (int i = 0; i < 200; ++i) release();  // let the glide die
    mng().setListTop(0);
    mng().setDragSelect(1);
    touchAt(50, 100);
    touchAt(50, 80);
    EXPECT_EQ(mng().hoverId, kTwList1 + 1);  // y 80 with offset 0: row 1 is 80..120
    mng().setDragSelect(0);
}

TEST_F(TouchWidgetTest, GlideSlowsByFivePercentAndStops)
{
    for (u32 rate : {30u, 15u}) {
        SCOPED_TRACE(rate);
        mng().clear();
        ds::CSystem::instance().setFrameRate(rate);
        makeList(40);  // content 1600
        mng().setListTop(600);
        touchAt(300, 100);
        touchAt(300, 90);  // dy -10: velocity -10 (twice at 15: -10 * 0.4 - 10 = -14)
        float v = rate == 15 ? -14.0f : -10.0f;
        EXPECT_FLOAT_EQ(mng().listVelocity, v);
        EXPECT_EQ(mng().listOffset, 610);
        s32 offset = 610;
        const float limit = rate == 15 ? 2.0f : 1.0f;
        int frames = 0;
        do {
            release();
            v *= 0.95f;
            if (rate == 15) v *= 0.95f;
            if (v > -limit && v < limit) v = 0.0f;
            offset -= static_cast<s32>(v);
            ASSERT_FLOAT_EQ(mng().listVelocity, v) << "frame " << frames;
            ASSERT_EQ(mng().listOffset, offset) << "frame " << frames;
            ++frames;
        } while (v != 0.0f && frames < 200);
        EXPECT_EQ(mng().listVelocity, 0.0f);
    }
    ds::CSystem::instance().setFrameRate(30);
    // A glide into an end stops there.
    mng().clear();
    makeList(40);
    mng().setListTop(20);
    touchAt(300, 60);
    touchAt(300, 100);  // +40: the offset falls to 0 at once
    EXPECT_EQ(mng().listOffset, 0);
    EXPECT_EQ(mng().listVelocity, 0.0f);
    mng().setListTop(1480 - 10);
    touchAt(300, 60);
    touchAt(300, 30);
    EXPECT_EQ(mng().listOffset, 1480) << "content 1600 - view 120";
    EXPECT_EQ(mng().listVelocity, 0.0f);
}

TEST_F(TouchWidgetTest, FlicksTurnPagesPastEightyPoints)
{
    struct Case {
        s16 to;
        s32 decided;
    } cases[] = {{181, kTwArrowLeftId}, {180, 0}, {19, kTwArrowRightId}, {20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        mng().clear();
        mng().setPageFlick(0, 320);
        touchAt(100, 150);
        touchAt(110, 150);  // deciding: 10 points sideways
        touchAt(c.to, 150);
        EXPECT_EQ(mng().flickOffset, c.to - 100);
        release();
        s32 decided = 0;
        for (int i = 0; i < 12; ++i) {
            release();
            decided = decided ? decided : mng().decidedId;
        }
        EXPECT_EQ(decided, c.decided);
        EXPECT_EQ(mng().flickState, 0);
        EXPECT_EQ(mng().flickOffset, 0);
    }
}

TEST_F(TouchWidgetTest, PadPressesCancelsAndHoldRepeat)
{
    mng().createWidget(9, 0, 0, 50, 50, 0, 0, kTwButton);
    mng().createWidget(10, 60, 0, 50, 50, 0, 0, kTwButton);
    pad(kCancel);
    EXPECT_EQ(mng().decidedId, kTwCancel);
    pad(0);
    // Decide with no cursor presses nothing.
    pad(kDecide);
    EXPECT_EQ(mng().pressedId, 0);
    pad(0);
    mng().setCursor(1, 10, 0, 0);
    EXPECT_EQ(mng().getFocusedId(), 10);
    pad(kDecide);
    EXPECT_EQ(mng().touchedId, 10);
    pad(kDecide | kCancel);
    EXPECT_EQ(mng().decidedId, 0) << "cancel while a press is held decides nothing";
    pad(0);
    EXPECT_EQ(mng().decidedId, 10);

    // Holding: repeat in the first frame, then in every frame after the tenth.
    std::vector<int> repeats;
    for (int f = 1; f <= 14; ++f) {
        touchAt(10, 10);
        if (mng().repeatId == 9) repeats.push_back(f);
    }
    EXPECT_EQ(repeats, (std::vector<int>{1, 11, 12, 13, 14}));
    EXPECT_EQ(mng().holdFrames, 14);
}

TEST_F(TouchWidgetTest, ListNavigationWrapsAndScrolls)
{
    makeList(10);  // 3 rows visible
    pad(kUp);
    EXPECT_EQ(mng().getFocusedId(), kTwList1 + 9) << "UP on the first row wraps to the last";
    EXPECT_EQ(mng().listOffset, 280) << "scrolled so the last row shows";
    EXPECT_TRUE(mng().findWidget(kTwList1 + 9)->flags & kTwHighlighted);
    EXPECT_EQ(Sounds(), (std::vector<std::pair<u32, u32>>{{0, 3}}));
    pad(0);
    pad(kDown);
    EXPECT_EQ(mng().getFocusedId(), kTwList1);
    EXPECT_EQ(mng().listOffset, 0);
    pad(0);
    pad(kDown);
    EXPECT_EQ(mng().getFocusedId(), kTwList1 + 1);
    EXPECT_FALSE(mng().findWidget(kTwList1)->flags & kTwHighlighted);
    // The cursor of a list row is a list member too: its sprite follows the list band.
    const CTouchWidget* cursor = mng().findWidget(1);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->kind(), kTwCursor);
    EXPECT_TRUE(cursor->flags & kTwListMember);
    EXPECT_EQ(cursor->x, 10 + 24);
    EXPECT_EQ(cursor->y, 80 + 20);
    EXPECT_EQ(cursor->sprite->flipH, 1);
    EXPECT_EQ(cursor->sprite->priority, 10);
    // A dim cursor is parked 2 points further and is never the active one.
    mng().setCursor(2, kTwList1 + 3, 0, kTwDim);
    EXPECT_EQ(mng().findWidget(2)->x, 10 + 24 + 2);
    EXPECT_EQ(mng().findWidget(2)->sprite->priority, 20);
    EXPECT_EQ(mng().getActiveCursor(), 1u);
    // The two-choice prompt: LEFT and RIGHT toggle, UP and DOWN do nothing.
    mng().clear();
    mng().createWidget(kTwYes, 366, 162, 108, 40, 0, 0, 0);
    mng().createWidget(kTwNo, 366, 202, 108, 40, 0, 0, 0);
    mng().setCursor(1, kTwYes, 0, 0);
    pad(kRight);
    EXPECT_EQ(mng().getFocusedId(), kTwNo);
    pad(0);
    pad(kDown);
    EXPECT_EQ(mng().getFocusedId(), kTwNo);
    pad(0);
    pad(kLeft);
    EXPECT_EQ(mng().getFocusedId(), kTwYes);
}

TEST_F(TouchWidgetTest, GridNavigationWithAPartialLastRow)
{
    // 7 items in two columns: rows {0 1} {2 3} {4 5} {6}.
    for (s32 i = 0; i < 7; ++i)
        mng().createWidget(kTwList1 + i, 6 + (i % 2) * 224, 94 + (i / 2) * 40, 224, 40, 0, 0, kTwListMember);
    mng().setList(94, 220, 160);
    mng().setCursor(1, kTwList1, 0, 0);
    mng().navigator = [](CTouchWidgetMng* m, void*) { m->navigateGrid2(0, true); };
    struct Step {
        u16 key;
        s32 from;
        s32 to;
    } steps[] = {
        {kRight, 0, 1}, {kRight, 1, 0},  // wraps within the row
        {kUp, 0, 6},                      // same column, last row
        {kLeft, 6, 6},                    // partial row: wraps to its own last item
        {kRight, 6, 6},                   // the last item wraps to its row's first
        {kDown, 6, 0},                    // past the end: top row, same column
        {kLeft, 0, 1},                    // full row: wraps to its last column
        {kUp, 1, 5},                      // column 1 of the last row does not exist: one row up
        {kDown, 5, 1},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(mng().getFocusedId(), kTwList1 + s.from);
        pad(s.key);
        EXPECT_EQ(mng().getFocusedId(), kTwList1 + s.to) << "key " << s.key << " from " << s.from;
        pad(0);
    }
    EXPECT_EQ(Sounds().size(), std::size(steps)) << "every accepted pulse sounds";
}

}  // namespace
