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
    EXPECT_EQ(mng().findWidget(2)->y, 160 + 20 + 2);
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

TEST_F(TouchWidgetTest, HitBoxesTakeTheirLeftAndTopEdgesButNotTheirRightAndBottom)
{
    mng().createWidget(30, 260, 50, 60, 30, 0, 0, kTwButton);  // points x 260..319, y 50..79
    makeList(10);  // rows x 10..209, 40 high from y 40, in the band y 40..159
    const struct {
        s16 x, y;
        s32 hit;
    } cases[] = {
        {260, 50, 30}, {319, 79, 30}, {259, 50, 0}, {260, 49, 0}, {320, 50, 0}, {260, 80, 0},
        {10, 100, kTwList1 + 1}, {209, 100, kTwList1 + 1}, {9, 100, 0}, {210, 100, 0},
        {100, 40, kTwList1}, {100, 159, kTwList1 + 2},
        {100, 160, 0},  // row 3 starts here, but below the list's band
    };
    for (const auto& c : cases) {
        touchAt(c.x, c.y);
        EXPECT_EQ(mng().touchedId, c.hit) << c.x << "," << c.y;
        release();
    }
}

TEST_F(TouchWidgetTest, OverlapsGoToTheLaterBucketAndToTheNewestOfABucket)
{
    const struct {
        const char* what;
        s32 first, second;  // created in this order over the same rectangle
        u32 secondFlags;
        s32 hit;
    } cases[] = {
        {"a later bucket replaces an earlier one", 31, 30, kTwButton, 31},
        {"a later bucket replaces an earlier one", 30, 31, kTwButton, 31},
        {"the newest of a bucket is found first", 30, 30 + 64, kTwButton, 30 + 64},
        {"the newest of a bucket is found first", 30 + 64, 30, kTwButton, 30},
        {"a panel is not touchable", 30, 31, kTwPanel, 30},
        {"a title bar is not touchable", 30, 31, kTwTitle, 30},
        {"a plain area is", 30, 31, kTwPlain, 31},
        {"nor is a widget made untouchable", 30, 31, kTwButton | kTwUntouchable, 30},
        {"nor a framed window", 30, 31, kTwFrame, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mng().clear();
        mng().createWidget(c.first, 100, 100, 80, 40, 0, 0, kTwButton);
        mng().createWidget(c.second, 100, 100, 80, 40, 0, 0, c.secondFlags);
        touchAt(120, 110);
        EXPECT_EQ(mng().touchedId, c.hit);
        release();
    }
}

TEST_F(TouchWidgetTest, AGlidingListTakesNewTouchesOnlyOnRowsThatAllowIt)
{
    makeList(10);
    mng().createWidget(kTwList1 + 2, 10, 120, 200, 40, 0, 0, kTwListMember | kTwTouchableGliding);
    for (s32 row : {1, 2}) {
        SCOPED_TRACE(row);
        mng().listVelocity = 5.0f;  // still gliding
        touchAt(100, static_cast<s16>(40 + 40 * row + 10));
        EXPECT_EQ(mng().touchedId, row == 2 ? kTwList1 + 2 : 0);
        release();
    }
}

TEST_F(TouchWidgetTest, ListDragsFollowTheFingerOnlyWhenThePressBeganInTheListArea)
{
    // List area x 10..209, y 40..159; content 400.
    const struct {
        s16 x, y;
        bool follows;
    } cases[] = {{10, 40, true}, {209, 159, true}, {9, 100, false}, {210, 100, false}, {100, 39, false}, {100, 160, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        mng().clear();
        for (s32 i = 0; i < 10; ++i) mng().createWidget(kTwList1 + i, 10, 40 + 40 * i, 200, 40, 0, 0, kTwListMember);
        mng().setListArea(10, 40, 200, 120, 400);
        mng().setListTop(100);
        touchAt(c.x, c.y);
        touchAt(c.x, static_cast<s16>(c.y - 10));
        EXPECT_EQ(mng().listOffset, c.follows ? 110 : 100);
        release();
        for (int i = 0; i < 100; ++i) release();
    }
}

TEST_F(TouchWidgetTest, DragVelocityKeepsFortyPercentOfTheLastFrames)
{
    makeList(40);
    mng().setListTop(600);
    touchAt(300, 100);
    touchAt(300, 90);
    EXPECT_FLOAT_EQ(mng().listVelocity, -10.0f);
    touchAt(300, 80);
    EXPECT_FLOAT_EQ(mng().listVelocity, -10.0f * 0.4f - 10.0f);
    touchAt(300, 75);
    EXPECT_FLOAT_EQ(mng().listVelocity, (-10.0f * 0.4f - 10.0f) * 0.4f - 5.0f);
    EXPECT_EQ(mng().listOffset, 625);
}

TEST_F(TouchWidgetTest, DragSelectScrollsByEightPastTheListEdges)
{
    makeList(10);  // band 40..159, content 400
    mng().setListTop(100);
    mng().setDragSelect(1);
    const struct {
        s16 y;
        s32 offset;
    } steps[] = {{100, 100}, {40, 100}, {39, 92}, {39, 84}, {159, 84}, {160, 92}, {200, 100}};
    for (const auto& s : steps) {
        touchAt(50, s.y);
        EXPECT_EQ(mng().listOffset, s.offset) << s.y;
    }
    release();
}

TEST_F(TouchWidgetTest, AFlickIsDecidedAfterEightPointsAndLeansHorizontalOnATie)
{
    const struct {
        s16 dx, dy;
        s32 state;
    } cases[] = {
        {7, 7, 1},   // still deciding
        {8, 0, 2},   // sideways: the page follows
        {8, 8, 2},   // a tie counts as sideways
        {7, 8, 6},   // up or down: left to the list
        {0, -8, 6},
        {-8, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        mng().clear();
        mng().setPageFlick(0, 320);
        touchAt(100, 150);
        touchAt(static_cast<s16>(100 + c.dx), static_cast<s16>(150 + c.dy));
        EXPECT_EQ(mng().flickState, c.state);
        release();
        for (int i = 0; i < 8; ++i) release();
    }
}

TEST_F(TouchWidgetTest, ATurnedPageSlidesOutAndInBy160PointsAFrame)
{
    const struct {
        s32 pageWidth;
        s16 to;  // from x 100
        s32 decided;
        std::vector<s32> offsets;  // flickOffset after each frame from the release on
    } cases[] = {
        // 320 is not past a 320 page: one more step, then the page stands a whole page away.
        {320, 260, kTwArrowLeftId, {160, 320, 320, -320, -160, 0}},
        // Past a 300 page: it stands 320 away (whole steps of 160).
        {300, 10, kTwArrowRightId, {-90, -250, -320, 320, 160, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageWidth);
        mng().clear();
        mng().setPageFlick(0, c.pageWidth);
        touchAt(100, 150);
        touchAt(110, 150);
        touchAt(c.to, 150);
        std::vector<s32> offsets;
        std::vector<s32> decided;
        for (int i = 0; i < 12; ++i) {
            release();
            offsets.push_back(mng().flickOffset);
            decided.push_back(mng().decidedId);
            if (mng().flickState == 0) break;
        }
        EXPECT_EQ(offsets, c.offsets);
        // The turn is reported in the frame the new page is put on the far side.
        std::vector<s32> expected(c.offsets.size(), 0);
        expected[3] = c.decided;
        EXPECT_EQ(decided, expected);
    }
}

TEST_F(TouchWidgetTest, CancelOnlyWhenNothingElseIsDecidedAndDecideKeyPressesCanBeTurnedOff)
{
    mng().createWidget(30, 100, 100, 80, 40, 0, 0, kTwButton);
    touchAt(120, 110);
    frame(false, 0, 0, kCancel);  // the touch ends on the button as cancel is pressed
    EXPECT_EQ(mng().decidedId, 30);
    pad(0);
    pad(kCancel);
    EXPECT_EQ(mng().decidedId, kTwCancel);
    pad(0);

    // With key presses off the decide button presses nothing...
    mng().setCursor(1, 30, 0, 0);
    mng().keyPressEnabled = 0;
    pad(kDecide);
    EXPECT_EQ(mng().touchedId, 0);
    EXPECT_EQ(mng().pressedId, 0);
    // ...but still holds the press in progress: a touch that starts under it is no new press.
    frame(true, 120, 110, kDecide);
    EXPECT_EQ(mng().touchedId, 0);
    pad(0);
    EXPECT_EQ(mng().decidedId, 0);
    touchAt(120, 110);
    EXPECT_EQ(mng().touchedId, 30) << "a touch on its own presses";
    release();
}

TEST_F(TouchWidgetTest, ListNavigationCountsAViewPastAThirdOfARowAsScrolled)
{
    // Rows of 40 in a view of 120: a third of a row is 13 points.
    const struct {
        s32 offset;
        s32 after;  // offset after DOWN from row 2 to row 3
    } cases[] = {{12, 52}, {13, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        mng().clear();
        makeList(10);
        mng().setCursor(1, kTwList1 + 2, 0, 0);
        mng().setListTop(c.offset);
        pad(kDown);
        EXPECT_EQ(mng().getFocusedId(), kTwList1 + 3);
        EXPECT_EQ(mng().listOffset, c.after);
        pad(0);
    }
}

TEST_F(TouchWidgetTest, ListNavigationSparesTheSecondListsScrollKeptHighlightsAndSilentStays)
{
    for (s32 i = 0; i < 10; ++i) mng().createWidget(kTwList2 + i, 10, 40 + 40 * i, 200, 40, 0, 0, kTwListMember);
    mng().setList(40, 120, 400);
    mng().setCursor(1, kTwList2 + 2, 0, 0);
    pad(kDown);
    EXPECT_EQ(mng().getFocusedId(), kTwList2 + 3);
    EXPECT_EQ(mng().listOffset, 0) << "only the first list follows the cursor";
    EXPECT_TRUE(mng().findWidget(kTwList2 + 3)->flags & kTwHighlighted);
    pad(0);
    // A row that keeps its highlight: the highlight stays where it was.
    mng().createWidget(kTwList2 + 4, 10, 200, 200, 40, 0, 0, kTwListMember | kTwKeepHighlight);
    pad(kDown);
    EXPECT_EQ(mng().getFocusedId(), kTwList2 + 4);
    EXPECT_TRUE(mng().findWidget(kTwList2 + 3)->flags & kTwHighlighted);
    EXPECT_FALSE(mng().findWidget(kTwList2 + 4)->flags & kTwHighlighted);
    pad(0);
    EXPECT_EQ(Sounds().size(), 2u);
    // A one-row list: DOWN wraps onto the same row, which makes no sound.
    mng().clear();
    makeList(1);
    Sounds().clear();
    pad(kDown);
    EXPECT_EQ(mng().getFocusedId(), kTwList1);
    EXPECT_TRUE(Sounds().empty());
    pad(0);
}

TEST_F(TouchWidgetTest, GridNavigationScrollsByWholeRows)
{
    // 10 items in two columns (5 rows of 40), 2 rows visible.
    const struct {
        s32 offset;
        s32 from;
        u16 key;
        s32 to;
        s32 after;
    } cases[] = {
        {0, 2, kDown, 4, 40},   // one item past the view: one row
        {0, 1, kDown, 3, 0},    // still in view
        {40, 3, kUp, 1, 0},     // one item above the view: one row
        {40, 2, kUp, 0, 0},
        {12, 3, kUp, 1, 12},    // a view 12 points down still starts at row 0
        {13, 3, kUp, 1, 0},     // 13 points (a third of a row) counts as row 1: scroll back up
        {0, 8, kDown, 0, 0},    // wraps to the top, in view
        {0, 1, kUp, 9, 120},    // wraps to the last row: three rows down
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.from << " key " << c.key);
        mng().clear();
        for (s32 i = 0; i < 10; ++i)
            mng().createWidget(kTwList1 + i, 6 + (i % 2) * 224, 94 + (i / 2) * 40, 224, 40, 0, 0, kTwListMember);
        mng().setList(94, 80, 200);
        mng().setListTop(c.offset);
        mng().setCursor(1, kTwList1 + c.from, 0, 0);
        mng().navigator = [](CTouchWidgetMng* m, void*) { m->navigateGrid2(0, true); };
        pad(c.key);
        EXPECT_EQ(mng().getFocusedId(), kTwList1 + c.to);
        EXPECT_EQ(mng().listOffset, c.after);
        pad(0);
    }
}

TEST_F(TouchWidgetTest, AVerticalDragNeverTurnsThePageAndDragSelectStopsFlicks)
{
    mng().setPageFlick(0, 320);
    touchAt(100, 150);
    touchAt(100, 140);  // vertical
    touchAt(100, 140);
    touchAt(100, 140);
    touchAt(200, 140);  // then far sideways in the same touch
    touchAt(250, 140);
    EXPECT_EQ(mng().flickOffset, 0);
    for (int i = 0; i < 10; ++i) {
        release();
        EXPECT_EQ(mng().decidedId, 0);
    }
    // Drag-select mode keeps the page still.
    mng().setDragSelect(1);
    touchAt(100, 150);
    touchAt(110, 150);
    touchAt(250, 150);
    EXPECT_EQ(mng().flickState, 0);
    EXPECT_EQ(mng().flickOffset, 0);
    release();
    mng().setDragSelect(0);
}

TEST_F(TouchWidgetTest, HoldFramesStopCountingWhenThePressSlidesOff)
{
    mng().createWidget(30, 100, 100, 80, 40, 0, 0, kTwButton);
    touchAt(120, 110);
    touchAt(120, 111);
    EXPECT_EQ(mng().holdFrames, 2);
    touchAt(300, 111);  // off the button
    EXPECT_EQ(mng().holdFrames, 0);
    touchAt(120, 111);  // back on: the press is gone
    EXPECT_EQ(mng().holdFrames, 0);
    EXPECT_EQ(mng().pressedId, 0);
    release();
}

TEST_F(TouchWidgetTest, GridNavigationKeepsTheHighlightWhereTheCursorLeavesARowThatKeepsIt)
{
    // 2 × 2; item 1 keeps its highlight.
    for (s32 i = 0; i < 4; ++i)
        mng().createWidget(kTwList1 + i, 6 + (i % 2) * 224, 94 + (i / 2) * 40, 224, 40, 0, 0,
                           kTwListMember | (i == 1 ? kTwKeepHighlight : 0u));
    mng().setList(94, 80, 80);
    mng().setCursor(1, kTwList1, 0, 0);
    mng().highlightInRange(kTwList1, 4, kTwList1);
    mng().navigator = [](CTouchWidgetMng* m, void*) { m->navigateGrid2(0, true); };
    auto lit = [] {
        std::vector<s32> out;
        for (s32 i = 0; i < 4; ++i)
            if (mng().findWidget(kTwList1 + i)->flags & kTwHighlighted) out.push_back(i);
        return out;
    };
    pad(kRight);  // from 0 onto 1: the highlight follows
    EXPECT_EQ(mng().getFocusedId(), kTwList1 + 1);
    EXPECT_EQ(lit(), std::vector<s32>{1});
    pad(0);
    pad(kDown);  // from 1, which keeps it, onto 3: the highlight stays on 1
    EXPECT_EQ(mng().getFocusedId(), kTwList1 + 3);
    EXPECT_EQ(lit(), std::vector<s32>{1});
    pad(0);
}

// The focused list's count: the first range's for a cursor on an id below 0x20000, the
// second's from 0x20000, 0 with no active cursor (a dimmed one does not count).
TEST_F(TouchWidgetTest, TheFocusedListCountIsTheCursorTargetsRange)
{
    EXPECT_EQ(mng().getFocusedListCount(), 0) << "no cursor";
    mng().createWidget(kTwList1, 10, 40, 200, 40, 0, 0, 0);
    mng().createWidget(kTwList2, 240, 40, 200, 40, 0, 0, 0);
    mng().setItemCount(0, 7);
    mng().setItemCount(1, 3);
    mng().setCursor(1, kTwList1, 0, 0);
    EXPECT_EQ(mng().getFocusedListCount(), 7);
    mng().setCursor(1, kTwList2, 0, 0);
    EXPECT_EQ(mng().getFocusedListCount(), 3);
    mng().setCursor(1, kTwList2, 0, kTwDim);
    EXPECT_EQ(mng().getFocusedListCount(), 0) << "a dimmed cursor is not active";
}

// A pressed list row stays the hit while the finger stays within 4 points of where it went
// down, below it as above it (the upward side is in the test above).
TEST_F(TouchWidgetTest, APressedRowStaysTheHitWithinFourPointsDownwards)
{
    const struct {
        s16 dy;
        s32 hover;
    } cases[] = {{4, kTwList1 + 1}, {5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dy);
        mng().clear();
        makeList(10);
        touchAt(50, 100);  // row 1, 80 .. 119
        touchAt(50, static_cast<s16>(100 + c.dy));
        EXPECT_EQ(mng().hoverId, c.hover);
        EXPECT_EQ(mng().pressedId, c.hover);
        release();
        for (int i = 0; i < 100; ++i) release();
    }
}

// A row scrolled above the list's band takes no touch there, even where its rectangle lies.
TEST_F(TouchWidgetTest, ARowTakesTouchesOnlyInsideTheListBand)
{
    makeList(10);  // band y 40 .. 159
    mng().setListTop(20);  // row 0 now on y 20 .. 59
    const struct {
        s16 y;
        s32 hit;
    } cases[] = {{39, 0}, {40, kTwList1}, {59, kTwList1}, {60, kTwList1 + 1}};
    for (const auto& c : cases) {
        touchAt(100, c.y);
        EXPECT_EQ(mng().touchedId, c.hit) << c.y;
        release();
    }
}

// The cursor stands at most 24 points into its target, at its vertical middle.
TEST_F(TouchWidgetTest, ACursorStandsAtMostTwentyFourPointsIntoItsTarget)
{
    const struct {
        s32 width, x;
    } cases[] = {{16, 100 + 16}, {24, 100 + 24}, {25, 100 + 24}, {200, 100 + 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        mng().createWidget(30, 100, 50, c.width, 30, 0, 0, kTwButton);
        mng().setCursor(1, 30, 0, 0);
        const CTouchWidget* cursor = mng().findWidget(1);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->x, c.x);
        EXPECT_EQ(cursor->y, 50 + 15);
    }
}

// The highlight is taken from every widget of the range and given to the named one, even
// one outside the range.
TEST_F(TouchWidgetTest, TheHighlightGoesToTheNamedWidgetEvenOutsideTheRange)
{
    for (s32 id : {30, 31, 40}) mng().createWidget(id, 0, 0, 10, 10, 0, 0, kTwButton);
    mng().highlightInRange(30, 2, 31);
    auto lit = [](s32 id) { return (mng().findWidget(id)->flags & kTwHighlighted) != 0; };
    EXPECT_TRUE(lit(31));
    mng().highlightInRange(30, 2, 40);
    EXPECT_FALSE(lit(30));
    EXPECT_FALSE(lit(31));
    EXPECT_TRUE(lit(40));
}

// Touchability changes cover [first, first + count) only.
TEST_F(TouchWidgetTest, TouchabilityCoversItsRangeOnly)
{
    for (s32 i = 0; i < 3; ++i) mng().createWidget(30 + i, 100 * i, 0, 50, 50, 0, 0, kTwButton);
    mng().setTouchable(30, 2, false);
    const s32 off[3] = {0, 0, 32};
    for (s32 i = 0; i < 3; ++i) {
        touchAt(static_cast<s16>(100 * i + 10), 10);
        EXPECT_EQ(mng().touchedId, off[i]) << i;
        release();
    }
    mng().setTouchable(30, 2, true);
    touchAt(10, 10);
    EXPECT_EQ(mng().touchedId, 30);
    release();
}

// The decide button presses the focused widget only while it exists.
TEST_F(TouchWidgetTest, TheDecideButtonPressesNothingWhenTheFocusedWidgetIsGone)
{
    mng().createWidget(30, 0, 0, 50, 50, 0, 0, kTwButton);
    mng().setCursor(1, 30, 0, 0);
    mng().deleteWidget(30, 1);
    ASSERT_EQ(mng().getFocusedId(), 30) << "the cursor still points at it";
    pad(kDecide);
    EXPECT_EQ(mng().touchedId, 0);
    EXPECT_EQ(mng().pressedId, 0);
    pad(0);
    EXPECT_EQ(mng().decidedId, 0);
}

// Clearing the screen gives back the decide button's press and the standard decide and cancel
// buttons, whatever the last screen set.
TEST_F(TouchWidgetTest, ClearingTheScreenRestoresTheKeySettings)
{
    mng().keyPressEnabled = 0;
    mng().decideKeyMask = 0x0400;
    mng().cancelKeyMask = 0x0800;
    mng().clear();
    mng().createWidget(30, 0, 0, 50, 50, 0, 0, kTwButton);
    mng().setCursor(1, 30, 0, 0);
    pad(kDecide);
    EXPECT_EQ(mng().touchedId, 30);
    pad(0);
    EXPECT_EQ(mng().decidedId, 30);
    pad(kCancel);
    EXPECT_EQ(mng().decidedId, kTwCancel);
    pad(0);
}

// While a sideways drag moves the page, no widget under the finger holds a press: letting go
// decides nothing, not even the button the touch began on.
TEST_F(TouchWidgetTest, ASidewaysDragPressesNothingUnderTheFinger)
{
    mng().setPageFlick(0, 320);
    mng().createWidget(30, 0, 100, 320, 100, 0, 0, kTwButton);
    touchAt(100, 150);
    EXPECT_EQ(mng().pressedId, 30);
    touchAt(110, 150);  // 10 points sideways: a page drag from the next frame
    touchAt(150, 150);
    EXPECT_EQ(mng().pressedId, 0);
    EXPECT_EQ(mng().flickOffset, 50);
    release();  // 50 points: the page snaps back
    EXPECT_EQ(mng().decidedId, 0);
    release();
    EXPECT_EQ(mng().decidedId, 0);
    EXPECT_EQ(mng().flickState, 0);
}

// Without a page band a sideways drag is no page turn: the press stays on the wide button
// under the finger and letting go decides it.
TEST_F(TouchWidgetTest, WithoutAPageBandASidewaysDragKeepsItsPress)
{
    mng().createWidget(30, 0, 100, 320, 100, 0, 0, kTwButton);
    touchAt(100, 150);
    touchAt(110, 150);
    touchAt(200, 150);
    EXPECT_EQ(mng().pressedId, 30);
    EXPECT_EQ(mng().flickState, 0);
    release();
    EXPECT_EQ(mng().decidedId, 30);
}

// Deleting a range takes [id, id + count): the widget at id + count stays.
TEST_F(TouchWidgetTest, DeletingARangeStopsBeforeItsEnd)
{
    for (s32 id : {29, 30, 31, 32}) mng().createWidget(id, 0, 0, 10, 10, 0, 0, kTwButton);
    mng().deleteWidget(30, 2);
    EXPECT_NE(mng().findWidget(29), nullptr);
    EXPECT_EQ(mng().findWidget(30), nullptr);
    EXPECT_EQ(mng().findWidget(31), nullptr);
    EXPECT_NE(mng().findWidget(32), nullptr);
}

// hoverId follows the finger from the second frame of a press: the first frame leaves it where
// the last press left it.
TEST_F(TouchWidgetTest, HoverFollowsFromThePressesSecondFrame)
{
    mng().createWidget(30, 0, 0, 50, 50, 0, 0, kTwButton);
    mng().createWidget(31, 100, 0, 50, 50, 0, 0, kTwButton);
    touchAt(10, 10);
    touchAt(11, 10);
    EXPECT_EQ(mng().hoverId, 30);
    release();
    touchAt(110, 10);
    EXPECT_EQ(mng().touchedId, 31);
    EXPECT_EQ(mng().hoverId, 30) << "not yet in the first frame";
    touchAt(111, 10);
    EXPECT_EQ(mng().hoverId, 31);
    release();
}

}  // namespace
