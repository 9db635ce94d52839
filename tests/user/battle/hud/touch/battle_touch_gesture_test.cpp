// The gesture recogniser driven by scripted panel samples: one row per kind of gesture, every
// one of the 32 flags compared after the script's last frame.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "user/battle/hud/touch/battle_touch_gesture.h"

namespace {

using namespace btl;

// Feeds scripted panel samples to a BattleTouchGesture, one update() per frame, and checks the
// flags, anchor and counters it keeps. Small builders make one sample each; a touch normally opens
// with two Press samples, goes on with Hold samples and may end with Release, Tap or Idle. The
// table test compares the whole flag set once a script has run out. The later tests look between
// frames, at the moving anchor, the pulse rhythm and a flag that is set from outside, so the order
// of their updates matters.
TouchFrame Press(s16 x, s16 y, s16 startX, s16 startY) { return {true, true, false, false, x, y, startX, startY}; }
// The start equals the touched point, so such a press carries no travel of its own.
TouchFrame Press(s16 x, s16 y) { return Press(x, y, x, y); }
// The start stays 0,0 while the finger is down. Hold(100, 100) after a press at 100,100 still
// expects no step, so drag distance has to come from the recogniser's own anchor and not from
// these fields.
TouchFrame Hold(s16 x, s16 y) { return {false, true, false, false, x, y, 0, 0}; }
TouchFrame Release(s16 x, s16 y, s16 startX, s16 startY) { return {false, false, true, false, x, y, startX, startY}; }
// The start lies 20 points to the left on purpose: as a plain release after one or two Hold frames
// that travel would count as a quick flick right, so the tap rows also show that a tap suppresses
// it.
TouchFrame Tap(s16 x, s16 y) { return {false, false, true, true, x, y, static_cast<s16>(x - 20), y}; }
TouchFrame Idle() { return {}; }

// Leaves zero flags out, so a table row names only what it expects to be set. Any flag raised by
// mistake becomes an extra entry and fails the map comparison.
std::map<s32, s32> NonZeroFlags(const BattleTouchGesture& g)
{
    std::map<s32, s32> out;
    for (s32 n = 0; n < kGestureFlagCount; ++n) {
        if (g.flag(n) != 0) out[n] = g.flag(n);
    }
    return out;
}

// The drag flags of a touch's first dragging frame: both pulses, both counters at 1.
std::map<s32, s32> DragStart(std::map<s32, s32> more)
{
    // The map is a by-value copy, so a row passes just its step, latch and flick flags. These five
    // entries overwrite any the caller gave under the same keys.
    more[kGestureDragging] = 1;
    more[kGesturePulse3] = 1;
    more[kGestureCount3] = 1;
    more[kGesturePulse6] = 1;
    more[kGestureCount6] = 1;
    return more;
}

// One script: the name labels a failure, the frames go in one after another, and the flags are
// those left after the last frame, so flags raised and dropped on the way go unchecked.
struct GestureCase {
    const char* name;
    std::vector<TouchFrame> frames;
    std::map<s32, s32> flags;
};

TEST(BattleTouchGestureTest, ScriptedTouchesGiveTheirFlags)
{
    // Rows sit in pairs around the limits. A step needs 16 points from the anchor (100 to 85 is 15
    // and gives nothing, 100 to 116 steps), and a flick needs more than 30 (70 does not, 69 does).
    // A quick flick needs more than 5 points between the start and the release: 94 to 100 counts,
    // 95 to 100 does not. Y grows downwards, so a smaller y is up. Sideways quick flicks latch the
    // opposite side, while vertical ones latch their own.
    const GestureCase cases[] = {
        {"press alone", {Press(100, 100), Press(100, 100)}, {}},
        {"15 points is not a step", {Press(100, 100), Press(100, 100), Hold(85, 115)}, {}},
        {"15 right and 15 up are no step either", {Press(100, 100), Press(100, 100), Hold(115, 85)}, {}},
        {"30 right and 30 up are no flick, and the tie keeps the horizontal step",
         {Press(100, 100), Press(100, 100), Hold(130, 70)},
         DragStart({{kGestureStepRight, 1}, {kGestureLatchedRight, 1}})},
        {"20 left is a step and a latch, no flick",
         {Press(100, 100), Press(100, 100), Hold(80, 100)},
         DragStart({{kGestureStepLeft, 1}, {kGestureLatchedLeft, 1}})},
        {"16 right is a step", {Press(100, 100), Press(100, 100), Hold(116, 100)},
         DragStart({{kGestureStepRight, 1}, {kGestureLatchedRight, 1}})},
        {"16 down is a step", {Press(100, 100), Press(100, 100), Hold(100, 116)},
         DragStart({{kGestureStepDown, 1}, {kGestureLatchedDown, 1}})},
        {"30 left is no flick", {Press(100, 100), Press(100, 100), Hold(70, 100)},
         DragStart({{kGestureStepLeft, 1}, {kGestureLatchedLeft, 1}})},
        {"31 left flicks", {Press(100, 100), Press(100, 100), Hold(69, 100)},
         DragStart({{kGestureStepLeft, 1}, {kGestureLatchedLeft, 1}, {kGestureFlickLeft, 1}})},
        {"31 right flicks", {Press(100, 100), Press(100, 100), Hold(131, 100)},
         DragStart({{kGestureStepRight, 1}, {kGestureLatchedRight, 1}, {kGestureFlickRight, 1}})},
        {"31 down flicks", {Press(100, 100), Press(100, 100), Hold(100, 131)},
         DragStart({{kGestureStepDown, 1}, {kGestureLatchedDown, 1}, {kGestureFlickDown, 1}})},
        {"a flick only in the first three frames",
         {Press(100, 100), Press(100, 100), Hold(100, 100), Hold(100, 100), Hold(100, 100), Hold(100, 60)},
         DragStart({{kGestureStepUp, 1}, {kGestureLatchedUp, 1}})},
        {"one flick per touch, however fast it goes on",
         {Press(100, 100), Press(100, 100), Hold(69, 100), Hold(38, 100)},
         {{kGestureStepLeft, 1}, {kGestureLatchedLeft, 1}, {kGestureDragging, 1}, {kGestureCount3, 2},
          {kGestureCount6, 2}}},
        {"20 right and 40 up keep only up",
         {Press(100, 100), Press(100, 100), Hold(120, 60)},
         DragStart({{kGestureStepUp, 1}, {kGestureLatchedUp, 1}, {kGestureFlickUp, 1}})},
        {"a vertical drag drops later horizontal steps",
         {Press(100, 100), Press(100, 100), Hold(120, 60), Hold(145, 60)},
         {{kGestureLatchedUp, 1}, {kGestureDragging, 1}, {kGestureCount3, 2}, {kGestureCount6, 2}}},
        {"a reversed drag flips the latch",
         {Press(100, 100), Press(100, 100), Hold(100, 80), Hold(100, 100)},
         {{kGestureStepDown, 1}, {kGestureLatchedDown, 1}, {kGestureDragging, 1}, {kGestureCount3, 2},
          {kGestureCount6, 2}}},
        {"release ends the drag", {Press(100, 100), Press(100, 100), Hold(80, 100), Release(80, 100, 100, 100)}, {}},
        {"quick flick right latches left",
         {Press(100, 100, 90, 100), Press(100, 100, 90, 100), Hold(100, 100), Release(100, 100, 90, 100)},
         {{kGestureQuickRight, 1}, {kGestureLatchedLeft, 1}, {kGesturePulse3, 1}, {kGesturePulse6, 1}}},
        {"quick flick left latches right",
         {Press(100, 100, 106, 100), Press(100, 100, 106, 100), Hold(100, 100), Release(100, 100, 106, 100)},
         {{kGestureQuickLeft, 1}, {kGestureLatchedRight, 1}, {kGesturePulse3, 1}, {kGesturePulse6, 1}}},
        {"quick flick up after two frames, the larger axis",
         {Press(100, 100, 97, 110), Press(100, 100), Hold(100, 100), Hold(100, 100), Release(100, 100, 97, 110)},
         {{kGestureQuickUp, 1}, {kGestureLatchedUp, 1}, {kGesturePulse3, 1}, {kGesturePulse6, 1}}},
        {"quick flick down",
         {Press(100, 100), Press(100, 100), Hold(100, 100), Release(100, 100, 100, 94)},
         {{kGestureQuickDown, 1}, {kGestureLatchedDown, 1}, {kGesturePulse3, 1}, {kGesturePulse6, 1}}},
        {"5 points is no quick flick",
         {Press(100, 100), Press(100, 100), Hold(100, 100), Release(100, 100, 95, 105)}, {}},
        {"5 points the other way is none either",
         {Press(100, 100), Press(100, 100), Hold(100, 100), Release(100, 100, 105, 95)}, {}},
        {"a quick flick as far across as down keeps the horizontal",
         {Press(100, 100), Press(100, 100), Hold(100, 100), Release(100, 100, 94, 94)},
         {{kGestureQuickRight, 1}, {kGestureLatchedLeft, 1}, {kGesturePulse3, 1}, {kGesturePulse6, 1}}},
        {"three touch frames are too slow for a quick flick",
         {Press(100, 100), Press(100, 100), Hold(100, 100), Hold(100, 100), Hold(100, 100), Release(100, 100, 80, 100)},
         {}},
        {"a release away from the press is no quick flick",
         {Press(100, 100), Press(100, 100), Hold(101, 100), Release(101, 100, 80, 100)}, {}},
        {"a release straight after the press is no quick flick",
         {Press(100, 100), Press(100, 100), Release(100, 100, 80, 100)}, {}},
        {"a tap never quick-flicks",
         {Press(100, 100), Press(100, 100), Hold(100, 100), Tap(100, 100)}, {{kGestureTap, 1}}},
        {"a tap lasts one frame", {Press(100, 100), Press(100, 100), Tap(100, 100), Idle()}, {}},
    };
    // Each script gets its own recogniser, so latches and drag counters from one row cannot leak
    // into the next.
    for (const GestureCase& c : cases) {
        BattleTouchGesture g;
        g.clear();
        for (const TouchFrame& f : c.frames) g.update(f);
        EXPECT_EQ(NonZeroFlags(g), c.flags) << c.name;
    }
}

// A step measures from the anchor and then moves it to the touched point. The finger goes 100, 80,
// 70, 64: 20 points step and put the anchor at 80, 10 points do nothing, and 16 points from 80
// step again. If the anchor stayed at 100, or moved on every frame, the middle or last check would
// fail.
TEST(BattleTouchGestureTest, StepsMoveTheAnchorAndLastOneFrame)
{
    BattleTouchGesture g;
    g.update(Press(100, 100));
    g.update(Press(100, 100));
    g.update(Hold(80, 100));
    EXPECT_EQ(g.anchorX, 80);
    EXPECT_EQ(g.anchorY, 100);
    g.update(Hold(70, 100));  // 10 from the new anchor: no step, the latch stays
    EXPECT_EQ(g.flag(kGestureStepLeft), 0);
    EXPECT_EQ(g.flag(kGestureLatchedLeft), 1);
    g.update(Hold(64, 100));  // 16 from the anchor
    EXPECT_EQ(g.flag(kGestureStepLeft), 1);
    EXPECT_EQ(g.anchorX, 64);
    // Five updates went in but the count is 3: the two Press frames are not counted, only the Hold
    // frames after them.
    EXPECT_EQ(g.touchFrames, 3);
}

// Both pulses fire on the first dragging frame and then repeat at their own interval: over eight
// frames, indexes 0, 3 and 6 for the short one, 0 and 6 for the long one.
TEST(BattleTouchGestureTest, DragPulsesEveryThirdAndSixthFrame)
{
    BattleTouchGesture g;
    g.update(Press(100, 100));
    g.update(Press(100, 100));
    std::string pulse3, pulse6;
    for (s32 i = 0; i < 8; ++i) {
        // Each frame moves 20 points further left, from 80 down to -60, so the drag begins on the
        // first pass and every pass is also a step.
        g.update(Hold(static_cast<s16>(80 - 20 * i), 100));
        pulse3 += g.flag(kGesturePulse3) ? '1' : '0';
        pulse6 += g.flag(kGesturePulse6) ? '1' : '0';
    }
    EXPECT_EQ(pulse3, "10010010");
    EXPECT_EQ(pulse6, "10000010");
    // A new touch starts the count again.
    g.update(Release(0, 100, 0, 100));
    g.update(Press(200, 100));
    g.update(Press(200, 100));
    // 20 points from the new press start a drag at once. The previous touch stopped partway
    // through its rhythm, so a count carried over would not read 1 here.
    g.update(Hold(180, 100));
    EXPECT_EQ(g.flag(kGesturePulse3), 1);
    EXPECT_EQ(g.flag(kGestureCount3), 1);
}

// The caller sets this flag, not the recogniser. It has to survive both a still frame and a
// dragging frame, and go with the release.
TEST(BattleTouchGestureTest, StartedInListLastsWhileTheTouchDoes)
{
    BattleTouchGesture g;
    g.update(Press(100, 100));
    g.update(Press(100, 100));
    g.update(Hold(100, 100));
    g.setFlag(kGestureStartedInList, 1);
    g.update(Hold(100, 100));
    EXPECT_EQ(g.flag(kGestureStartedInList), 1);
    g.update(Hold(80, 100));
    EXPECT_EQ(g.flag(kGestureStartedInList), 1);
    g.update(Release(80, 100, 100, 100));
    EXPECT_EQ(g.flag(kGestureStartedInList), 0);
    // An index outside the 32 flags reads as 0.
    EXPECT_EQ(g.flag(99), 0);
    // A new touch starts without it.
    g.setFlag(kGestureStartedInList, 1);
    // The flag was set again after the release, so this checks that a press clears it by itself,
    // on its very first frame.
    g.update(Press(10, 10));
    EXPECT_EQ(g.flag(kGestureStartedInList), 0);
}

}  // namespace
