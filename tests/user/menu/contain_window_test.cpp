// The window base and the animated container: sizes per step, anchors, hooks and clamps, read
// from the frame's draw item.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "user/menu/basic_window.h"
#include "user/menu/window_system.h"

namespace {

using menu::BasicWindow;
using menu::BWContainWindow;

// Position and size of a drawn frame, with x and y at its top left corner. The defaulted equality
// compares all four numbers at once, so one check covers both the anchor and the size.
struct Rect {
    s32 x, y, w, h;
    bool operator==(const Rect&) const = default;
};

// gtest finds this through the argument's namespace and uses it for failure messages; without it a
// mismatch would print as raw bytes.
std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

// Logs each hook by name as it fires, so the tests can check the order and the number of calls as
// well as the fact that they came.
class Recorder : public BWContainWindow {
public:
    void onOpened() override { hooks.push_back("opened"); }
    void onClosed() override { hooks.push_back("closed"); }
    void onOpenStart() override { hooks.push_back("open start"); }
    void onCloseStart() override { hooks.push_back("close start"); }
    bool drawn() { return window().drawItem() != nullptr; }
    // With no frame it returns -1 in every field, so a comparison fails with a readable value
    // instead of reading through a null pointer.
    Rect item()
    {
        const Emu2dDrawCallback* d = window().drawItem();
        return d ? Rect{d->x, d->y, d->width, d->height} : Rect{-1, -1, -1, -1};
    }
    std::vector<std::string> hooks;
};

class ContainWindowTest : public ::testing::Test {
protected:
    // The callbacks are registered outside the test object, so any still left after the test body
    // must go before the next test looks at its own.
    void TearDown() override { Emu2dRemoveDrawCallbacks(false); }
};

TEST_F(ContainWindowTest, OpensFromItsCentreOverFiveSteps)
{
    Recorder w;
    w.reset();
    const sys2d::Point16 centre{240, 280};
    const sys2d::Size16 size{472, 72};
    w.open(&centre, &size, 5, menu::kBwcCentre);
    EXPECT_EQ(w.state(), menu::kBwcOpening);
    EXPECT_FALSE(w.drawn()) << "size 0 is below the minimum: no frame yet";
    EXPECT_EQ(w.hooks, std::vector<std::string>{"open start"});
    // The step is the size divided by the step count, cut to a whole number, then multiplied: 472
    // / 5 gives 94 and 72 / 5 gives 14, so step 3 is 282 x 42. Five such steps would reach only
    // 470 x 70, so the last one takes the full 472 x 72. Each frame sits half its size left of and
    // above the centre.
    const Rect expected[5] = {{240 - 47, 280 - 7, 94, 14},
                              {240 - 94, 280 - 14, 188, 28},
                              {240 - 141, 280 - 21, 282, 42},
                              {240 - 188, 280 - 28, 376, 56},
                              {4, 244, 472, 72}};
    for (int i = 0; i < 5; ++i) {
        w.update();
        EXPECT_EQ(w.item(), expected[i]) << "step " << i + 1;
    }
    EXPECT_EQ(w.state(), menu::kBwcOpen);
    EXPECT_EQ(w.hooks, (std::vector<std::string>{"open start", "opened"}));
    EXPECT_EQ(w.window().drawItem()->priority, 3u) << "containers draw at BG priority 3";
    EXPECT_EQ(w.window().drawItem()->user, 0u) << "style 0";

    w.close(5);
    EXPECT_EQ(w.state(), menu::kBwcClosing);
    // The first closing frame is four whole steps, 4 * 94 = 376, and not 472 - 94 = 378, so
    // closing retraces the opening sizes in reverse.
    const Rect shrinking[3] = {{240 - 188, 280 - 28, 376, 56}, {240 - 141, 280 - 21, 282, 42}, {240 - 94, 280 - 14, 188, 28}};
    for (const Rect& r : shrinking) {
        w.update();
        EXPECT_EQ(w.item(), r);
    }
    w.update();  // 94 x 14
    w.update();
    EXPECT_EQ(w.state(), menu::kBwcClosed);
    EXPECT_FALSE(w.drawn());
    EXPECT_EQ(w.hooks, (std::vector<std::string>{"open start", "opened", "close start", "closed"}));
}

TEST_F(ContainWindowTest, TopLeftWindowsKeepTheirCorner)
{
    Recorder w;
    w.reset();
    const sys2d::Point16 corner{10, 20};
    const sys2d::Size16 size{100, 50};
    w.open(&corner, &size, 4, menu::kBwcTopLeft);
    for (int i = 1; i <= 4; ++i) {
        w.update();
        const Rect r = w.item();
        EXPECT_EQ(r.x, 10) << i;
        EXPECT_EQ(r.y, 20) << i;
        // Only the height needs the special last step: 50 / 4 is cut to 12 and four of those make
        // 48, while 100 / 4 is exactly 25.
        EXPECT_EQ(r.w, i == 4 ? 100 : 25 * i) << i;
        EXPECT_EQ(r.h, i == 4 ? 50 : 12 * i) << i;
    }

    // Closing shrinks toward the same corner and leaves no frame after the last step.
    w.hooks.clear();
    w.close(4);
    const Rect shrinking[3] = {{10, 20, 75, 36}, {10, 20, 50, 24}, {10, 20, 25, 12}};
    for (const Rect& r : shrinking) {
        w.update();
        EXPECT_EQ(w.item(), r);
    }
    w.update();
    EXPECT_EQ(w.state(), menu::kBwcClosed);
    EXPECT_FALSE(w.drawn()) << "a frame left at " << w.item();
    EXPECT_EQ(w.hooks, (std::vector<std::string>{"close start", "closed"}));
}

TEST_F(ContainWindowTest, ZeroStepsAndTheIgnoredTransitions)
{
    Recorder w;
    const sys2d::Point16 centre{100, 100};
    const sys2d::Size16 size{60, 40};
    // Never reset: state 0 ignores open and close.
    w.open(&centre, &size, 0, menu::kBwcCentre);
    EXPECT_EQ(w.state(), menu::kBwcNone);
    EXPECT_TRUE(w.hooks.empty());

    w.reset();
    w.open(&centre, &size, 0, menu::kBwcCentre);
    EXPECT_EQ(w.state(), menu::kBwcOpen);
    // Zero steps show the full frame without an update: 100 - 60 / 2 = 70 and 100 - 40 / 2 = 80.
    EXPECT_EQ(w.item(), (Rect{70, 80, 60, 40}));
    EXPECT_EQ(w.hooks, std::vector<std::string>{"open start"}) << "no opened hook for 0 steps";
    w.open(&centre, &size, 3, menu::kBwcCentre);  // already open: ignored
    EXPECT_EQ(w.hooks.size(), 1u);

    // Close during opening with 0 steps: both hooks, the frame gone at once.
    w.hooks.clear();
    // The window is still open here, and an open window ignores open, so it is closed first. A
    // closed window opens again without another reset.
    w.close(0);
    w.open(&centre, &size, 4, menu::kBwcCentre);
    // One step gives 15 x 10, which is large enough for a frame, so the later check that nothing
    // is drawn really tests its removal.
    w.update();
    w.hooks.clear();
    w.close(0);
    EXPECT_EQ(w.state(), menu::kBwcClosed);
    EXPECT_EQ(w.hooks, (std::vector<std::string>{"close start", "closed"}));
    EXPECT_FALSE(w.drawn());
    w.close(3);  // closed: ignored
    EXPECT_EQ(w.hooks.size(), 2u);
}

TEST_F(ContainWindowTest, CloseWhileOpeningShrinksFromTheTarget)
{
    Recorder w;
    w.reset();
    const sys2d::Point16 centre{200, 100};
    const sys2d::Size16 size{200, 100};
    w.open(&centre, &size, 10, menu::kBwcCentre);
    w.update();
    w.update();  // 40 x 20 so far
    // The closing step comes from the target size, 200 / 4 = 50 by 100 / 4 = 25, so three
    // remaining steps give 150 x 75. Shrinking from the current 40 x 20 would give 30 x 15
    // instead.
    w.close(4);
    w.update();
    EXPECT_EQ(w.item(), (Rect{200 - 75, 100 - 37, 150, 75})) << "3 of 4 steps of the full size";
}

TEST_F(ContainWindowTest, SetSizeClampsAndTheMinimum)
{
    BasicWindow b;
    b.build(0, {240, 160}, {100, 60}, 0);
    // Each side is clamped on its own: 500 becomes 480 and 400 becomes 320.
    b.setSize(sys2d::PackXY(500, 400), 0);
    EXPECT_EQ(b.size.w, 480);
    EXPECT_EQ(b.size.h, 320);
    const Emu2dDrawCallback* before = b.drawItem();
    ASSERT_NE(before, nullptr);
    b.setSize(sys2d::PackXY(7, 100), 0);
    EXPECT_EQ(b.size.w, 480) << "nothing stored below the minimum";
    EXPECT_EQ(b.state & 1, 0);
    EXPECT_EQ(b.drawItem(), before) << "the old frame stays until the next rebuild";
    // Changing the priority rebuilds the frame, and with the open bit cleared the rebuild leaves
    // none.
    b.setPriority(5);
    EXPECT_EQ(b.drawItem(), nullptr);
    // A locked window keeps its size (the width clamp still runs, nothing is stored).
    BasicWindow locked;
    locked.build(3, {100, 100}, {50, 50}, 0);
    EXPECT_EQ(locked.size.w, -1);
    // The lock holds back the size only; the build still sets the priority.
    EXPECT_EQ(locked.priority, menu::kBwBuildPriority);
}

// Eight points is the smallest side on either axis: a size with a side of 8 is stored and
// framed, one with a side of 7 (width or height) clears the open bit and stores nothing.
TEST_F(ContainWindowTest, EightPointsIsTheSmallestSideOnEitherAxis)
{
    const struct {
        s16 w, h;
        bool kept;
    } cases[] = {{8, 8, true}, {8, 30, true}, {30, 8, true}, {7, 30, false}, {30, 7, false}, {7, 7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        BasicWindow b;
        // Starts from 60 x 40, a size no case uses, so a refused size shows up as the old values
        // still in place.
        b.build(0, {200, 100}, {60, 40}, 0);
        b.setSize(sys2d::PackXY(c.w, c.h), 0);
        EXPECT_EQ(b.state & 1, c.kept ? 1 : 0);
        EXPECT_EQ(b.size.w, c.kept ? c.w : 60);
        EXPECT_EQ(b.size.h, c.kept ? c.h : 40);
        // Without this rebuild the refused cases would still find the old 60 x 40 frame.
        b.setPriority(7);  // a rebuild
        const Emu2dDrawCallback* d = b.drawItem();
        if (c.kept) {
            ASSERT_NE(d, nullptr);
            EXPECT_EQ((Rect{d->x, d->y, d->width, d->height}), (Rect{200 - c.w / 2, 100 - c.h / 2, c.w, c.h}));
        } else {
            EXPECT_EQ(d, nullptr);
        }
    }
}

// A closing step below 8 points drops the frame at once instead of leaving the last larger
// one on screen: 30 x 30 over 5 steps shrinks by 6, and the fourth step's 6 x 6 has none.
TEST_F(ContainWindowTest, AClosingStepBelowTheMinimumDropsTheFrame)
{
    Recorder w;
    w.reset();
    const sys2d::Point16 centre{100, 100};
    const sys2d::Size16 size{30, 30};
    // Zero steps bring the window straight to full size, so the updates below count closing steps
    // only.
    w.open(&centre, &size, 0, menu::kBwcCentre);
    w.close(5);
    const Rect steps[3] = {{88, 88, 24, 24}, {91, 91, 18, 18}, {94, 94, 12, 12}};
    for (const Rect& r : steps) {
        w.update();
        EXPECT_EQ(w.item(), r);
    }
    w.update();
    // The state follows the step count and not the frame: the window goes on closing for one more
    // update after its frame has gone.
    EXPECT_EQ(w.state(), menu::kBwcClosing);
    EXPECT_FALSE(w.drawn()) << "a frame left at " << w.item();
    w.update();
    EXPECT_EQ(w.state(), menu::kBwcClosed);
}

TEST(WindowAlpha, LevelsScaleTo255)
{
    struct Case {
        u8 level;
        // The expected value is level * 255 / 31, cut to a whole number: 15 gives 3825 / 31 = 123
        // and 1 gives 8. Levels above 31, such as 40, stay at 255.
        u32 alpha;
    } cases[] = {{31, 255}, {15, 123}, {0, 0}, {1, 8}, {40, 255}};
    for (const Case& c : cases) {
        bwSetWindowAlpha(c.level);
        EXPECT_EQ(bwGetWindowAlpha(), c.alpha) << int(c.level);
    }
}

TEST(WindowColourTable, RowsOfTheTable)
{
    // Spot values typed from the table: first and last colours of each set.
    const u32 first[6] = {0x2A2B66, 0x7F334A, 0x2A2A35, 0x274D3D, 0x4B4646, 0x6F3825};
    const u32 last[6] = {0x93AAFA, 0xFF92B4, 0xB0B1BD, 0x73CEA8, 0xBFB7B7, 0xF6AA8F};
    for (u32 s = 0; s < 6; ++s) {
        const BwRgb& a = kBwColourTable[s][0];
        const BwRgb& z = kBwColourTable[s][11];
        EXPECT_EQ((u32(a.r) << 16) | (u32(a.g) << 8) | a.b, first[s]) << s;
        EXPECT_EQ((u32(z.r) << 16) | (u32(z.g) << 8) | z.b, last[s]) << s;
    }
    // A colour from inside a row catches a shifted or swapped entry that the checks on the two
    // ends would miss.
    const BwRgb& mid = kBwColourTable[2][7];
    EXPECT_EQ((u32(mid.r) << 16) | (u32(mid.g) << 8) | mid.b, 0x868692u);
}

}  // namespace
