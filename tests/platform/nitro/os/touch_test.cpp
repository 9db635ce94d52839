/*
 * Feeds made-up contacts through the touch state machine and checks the taps, holds, drags,
 * flicks, pinches and scroll inertia that come out. Tests write the shared pointer record, then
 * run the pointer step, which turns it into state, and the inertia step, which scrolls and latches
 * the contact count. Because of that latch, a change in the number of contacts shows up one step
 * late, while new coordinates count at once. Touch state and pointer record are global, so the
 * fixture clears both before each test.
 */
#include "platform/nitro/os/touch.h"

#include <gtest/gtest.h>

namespace {

class TouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TouchReset();
        TouchPointer() = TouchPointerRecord{};
    }

    // One game step as the frame runs it: the pointer step, then the inertia step.
    TouchState step(int frames = 1)
    {
        // The state is copied between the two steps, because the inertia step clears one-step
        // values such as pinchDelta.
        TouchUpdateFromPointer(frames);
        TouchState s;
        TouchGetState(&s);
        TouchUpdateInertia();
        return s;
    }

    // Moves or sets down the first contact only; the second contact's coordinates stay as they
    // were.
    void contact(f32 x, f32 y)
    {
        TouchPointer().firstX = x;
        TouchPointer().firstY = y;
        TouchPointer().contacts = 1;
    }
    void release() { TouchPointer().contacts = 0; }

    // The inertia step latches the live count for the next step; the first step after a
    // change still sees the old count.
    TouchState latchAndStep()
    {
        // This extra inertia step latches the new count, so the step that follows already sees the
        // contact.
        TouchUpdateInertia();
        return step();
    }
};

bool AllZero(const TouchState& s) { return s == TouchState{}; }

TEST_F(TouchTest, AtRestStaysAllZero)
{
    // Frame counts 0, 1 and 2 take turns, so a step of zero frames is covered too.
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(AllZero(step(i % 3)));
}

// The moves are offsets in pixels from the press at (100, 100); frames is the number of steps run
// after the move, and tap and hold are the values expected at the end.
struct TapCase {
    const char* name;
    f32 moveX;
    f32 moveY;
    int frames;
    u16 tap;
    u16 hold;
};

TEST_F(TouchTest, TapHoldAndDragTable)
{
    const TapCase cases[] = {
        {"still short press", 0, 0, 10, 1, 0},
        {"2 px horizontal", 2, 0, 10, 1, 0},
        {"2 px vertical", 0, -2, 10, 1, 0},
        {"3 px horizontal is a drag", 3, 0, 10, 0, 0},
        {"3 px vertical is a drag", 0, 3, 10, 0, 0},
        {"held still 30 frames", 0, 0, 30, 1, 1},
        {"held 29 frames", 0, 0, 29, 1, 0},
    };
    for (const TapCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one test body, so the global state has to be cleared by hand between
        // them.
        SetUp();
        contact(100, 100);
        TouchState s = latchAndStep();
        EXPECT_EQ(s.phase, 1u);
        EXPECT_EQ(s.touching, 1);
        EXPECT_EQ(s.startX, 100);
        EXPECT_EQ(s.startY, 100);
        contact(100 + c.moveX, 100 + c.moveY);
        u16 hold = 0;
        // Only the last step's hold is kept: it is 0 after 29 steps and 1 after 30. A held press
        // still counts as a tap on release.
        for (int i = 0; i < c.frames; ++i) hold = step().hold;
        EXPECT_EQ(hold, c.hold);
        release();
        step();  // still sees one contact (latched)
        TouchState r = step();
        EXPECT_EQ(r.phase, 0u);
        EXPECT_EQ(r.touching, 0);
        EXPECT_EQ(r.tap, c.tap);
        EXPECT_EQ(r.x, static_cast<s16>(100 + c.moveX));  // kept after release
        EXPECT_EQ(step().tap, 0);                           // one step only
    }
}

TEST_F(TouchTest, DraggedStaysSetOnceMovedBack)
{
    contact(50, 50);
    latchAndStep();
    // 4 px is past the 2 px that a tap allows. Going back to the start must not turn the drag into
    // a hold, even after 40 steps.
    contact(54, 50);
    EXPECT_EQ(step().dragged, 1);
    contact(50, 50);
    for (int i = 0; i < 40; ++i) {
        TouchState s = step();
        EXPECT_EQ(s.dragged, 1);
        EXPECT_EQ(s.hold, 0);
    }
}

TEST_F(TouchTest, HorizontalDragFlicksForOneStep)
{
    contact(100, 100);
    latchAndStep();
    for (int dx = 10; dx <= 100; dx += 10) {
        contact(100 + static_cast<f32>(dx), 102);
        step();
    }
    TouchState s;
    TouchGetState(&s);
    // The total is start minus current: 100 - 200 = -100. A drag to the right is therefore
    // negative, and so is its flick.
    EXPECT_EQ(s.horizontalDragTotal, -100);
    release();
    step();
    TouchState r = step();
    EXPECT_EQ(r.flick, -1);
    EXPECT_EQ(r.tap, 0);
    EXPECT_EQ(step().flick, 0);

    // To the left: +1.
    SetUp();
    contact(300, 100);
    latchAndStep();
    contact(200, 100);
    step();
    release();
    step();
    EXPECT_EQ(step().flick, 1);
}

TEST_F(TouchTest, MostlyVerticalDragDoesNotFlick)
{
    contact(100, 100);
    latchAndStep();
    // 90 px across but 100 px down: the vertical part is larger, so no flick comes out.
    contact(190, 200);
    step();
    release();
    step();
    EXPECT_EQ(step().flick, 0);
}

TEST_F(TouchTest, DragSpeedAndScrollInertia)
{
    contact(100, 200);
    latchAndStep();
    contact(100, 150);  // 50 px up in 2 frames
    TouchUpdateFromPointer(2);
    TouchState s;
    TouchGetState(&s);
    // Speed is in 1/4096 pixel per frame and positive when moving up. One scroll step is 163840,
    // which is 40 px.
    EXPECT_EQ(s.dragSpeed, 50 * 4096 / 2);
    TouchUpdateInertia();
    TouchGetState(&s);
    // a = 102400: (102400 + 81920) / 163840 = 1 step, remainder 102400 - 163840.
    EXPECT_EQ(s.scrollSteps, 1);
    EXPECT_EQ(s.scrollRemainder, 102400 - 163840);
    EXPECT_EQ(s.dragSpeed, 102400);  // no decay while dragging

    release();
    step();      // latched contact still down: speed 0 this step (no move)
    TouchUpdateFromPointer(1);  // release
    TouchGetState(&s);
    EXPECT_EQ(s.phase, 0u);
    EXPECT_EQ(s.dragged, 0);
}

TEST_F(TouchTest, InertiaDecaysAfterReleaseAndStops)
{
    contact(100, 200);
    latchAndStep();
    // The release clears only the contact count, so this position stays in the record and the
    // latched contact still moves there: 100 * 4096 = 409600.
    contact(100, 100);  // 100 px up in the last step before the release
    release();
    TouchUpdateFromPointer(1);  // the latched count still holds the contact
    TouchUpdateInertia();
    TouchState s;
    TouchGetState(&s);
    EXPECT_EQ(s.dragSpeed, 409600);
    EXPECT_EQ(s.scrollSteps, 3);  // (409600 + 81920) / 163840
    EXPECT_EQ(s.scrollRemainder, 409600 - 3 * 163840);

    TouchUpdateFromPointer(1);  // release: no longer dragged, inertia decays
    TouchUpdateInertia();
    TouchGetState(&s);
    // The remainder of -81920 is added first: 409600 - 81920 = 327680, exactly 2 steps with
    // nothing left. The speed then falls by 30/32 to 384000.
    EXPECT_EQ(s.scrollSteps, 2);
    EXPECT_EQ(s.scrollRemainder, 0);
    EXPECT_EQ(s.dragSpeed, 384000);

    // The loop repeats the expected arithmetic beside the real state. Its first round gives 2
    // steps, remainder 56320 and speed 360000.
    s32 speed = 384000;
    s32 remainder = 0;
    int guard = 0;
    // The guard makes a speed that fails to reach zero fail the test instead of hanging it.
    while (speed != 0 && guard++ < 200) {
        TouchUpdateFromPointer(1);
        TouchUpdateInertia();
        TouchGetState(&s);
        const s64 a = static_cast<s64>(remainder) + speed;
        // Rounds to the nearest step. The two offsets differ by one so that an exact half goes
        // upward: 81920 gives 1, but -81920 gives 0.
        const s64 steps = a >= 1 ? (a + 81920) / 163840 : (a - 81919) / 163840;
        remainder = static_cast<s32>(a - steps * 163840);
        speed = static_cast<s32>(static_cast<s64>(speed) * 30 / 32);
        // Below 16384, or 4 px per frame, the motion ends; the remainder is dropped with it so
        // that no part of a step carries over.
        if (speed < 16384 && speed > -16384) speed = remainder = 0;
        EXPECT_EQ(s.dragSpeed, speed);
        EXPECT_EQ(s.scrollRemainder, remainder);
    }
    EXPECT_EQ(s.dragSpeed, 0);
    EXPECT_EQ(s.scrollSteps, 0);
    EXPECT_LT(guard, 200);
}

TEST_F(TouchTest, DownwardDragRoundsTowardNegativeSteps)
{
    contact(100, 100);
    latchAndStep();
    contact(100, 140);  // 40 px down: speed -163840
    TouchUpdateFromPointer(1);
    TouchUpdateInertia();
    TouchState s;
    TouchGetState(&s);
    EXPECT_EQ(s.dragSpeed, -163840);
    EXPECT_EQ(s.scrollSteps, -1);  // (-163840 - 81919) / 163840 truncates to -1
    EXPECT_EQ(s.scrollRemainder, 0);
}

TEST_F(TouchTest, PinchWithTwoContacts)
{
    TouchPointer().firstX = 100;
    TouchPointer().firstY = 100;
    TouchPointer().secondX = 130;
    TouchPointer().secondY = 140;
    TouchPointer().contacts = 2;
    TouchState s = latchAndStep();
    EXPECT_EQ(s.phase, 2u);
    EXPECT_EQ(s.touching, 0);
    // The distance is the straight line between the contacts: dx 30 and dy 40 give 50.
    EXPECT_EQ(s.pinchDistance, 50);
    TouchPointer().secondX = 160;
    TouchPointer().secondY = 180;  // dx 60, dy 80 -> 100
    s = step();
    EXPECT_EQ(s.pinchDelta, 50);
    EXPECT_EQ(s.pinchDistance, 100);
    TouchGetState(&s);
    EXPECT_EQ(s.pinchDelta, 0);  // cleared by the inertia step

    TouchPointer().contacts = 1;  // lifting one contact ends the touch
    step();
    s = step();
    EXPECT_EQ(s.phase, 0u);
    EXPECT_EQ(s.tap, 0);
}

TEST_F(TouchTest, SecondContactDuringPressTurnsIntoPinch)
{
    contact(10, 10);
    latchAndStep();
    TouchPointer().secondX = 13;
    TouchPointer().secondY = 14;
    TouchPointer().contacts = 2;
    // This step still sees one contact; the next one starts the pinch with dx 3 and dy 4, distance
    // 5.
    step();
    TouchState s = step();
    EXPECT_EQ(s.phase, 2u);
    EXPECT_EQ(s.pinchDistance, 5);
    EXPECT_EQ(s.hold, 0);
}

TEST_F(TouchTest, CopyAndOutOfRangeCoordinates)
{
    // Coordinates beyond the 16-bit range must stop at its ends instead of wrapping.
    contact(1e9f, -1e9f);
    TouchState s = latchAndStep();
    EXPECT_EQ(s.x, 32767);
    EXPECT_EQ(s.y, -32768);
    TouchState copy;
    TouchCopyState(&copy, &s);
    EXPECT_TRUE(copy == s);
    TouchReset();
    TouchGetState(&s);
    EXPECT_TRUE(AllZero(s));
}

}  // namespace
