// The HUD's input: taps that a pressed widget hides, picking fighters by tapping them, drag
// navigation of the sub-list, the touch buttons and pad keys, and the status rows.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/battle/hud/core/hud_fixture.h"
#include "user/battle/hud/core/hud_game.h"
#include "user/state/battle/battle_debug_switches.h"

namespace {

using namespace btl;
using hudtest::FakeRoster;

// Drives a real Battle2D over the fixture's fake game and roster. Input travels from pad and touch
// through Frame into the devices and widgets, then through updateTouch into the gesture flags,
// which the picking, list and button methods read. Some tests go this whole way with step and
// tapAt; others write gesture flags or widget ids by hand to isolate one rule. The widget manager
// and touch panel are shared singletons, so the order of frames, writes and checks within a test
// matters.
class BattleHudInputTest : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        hud = &makeHud();
    }
    // A frame of the battle part: devices and widgets, then the HUD's touch step.
    void step(u16 pad = 0, bool touch = false, s16 x = 0, s16 y = 0)
    {
        Frame(pad, touch, x, y);
        hud->updateTouch();
    }
    // A tap takes two frames, finger down and then up at the same point; it is reported on the
    // second, so callers check for it right after this returns.
    void tapAt(s16 x, s16 y)
    {
        step(0, true, x, y);
        step(0, false, x, y);
    }
    Battle2D* hud = nullptr;
};

TEST_F(BattleHudInputTest, ATapIsHiddenWhileAWidgetIsPressed)
{
    // The flag is written directly, so the only thing that changes between the checks below is the
    // widget state.
    hud->gesture.setFlag(kGestureTap, 1);
    EXPECT_EQ(hud->getGesture(kGestureTap), 1);
    EXPECT_TRUE(hud->isTapConfirmed());
    CTouchWidgetMng::instance().pressedId = 37;
    EXPECT_EQ(hud->getGesture(kGestureTap), 0);
    EXPECT_FALSE(hud->isTapConfirmed());
    // Clearing the pressed id first shows that a merely touched widget is enough to hide the tap.
    CTouchWidgetMng::instance().pressedId = 0;
    CTouchWidgetMng::instance().touchedId = 38;
    EXPECT_EQ(hud->getGesture(kGestureTap), 0);
    EXPECT_EQ(hud->getGesture(kGestureFlickLeft), 0);
}

TEST_F(BattleHudInputTest, TapsPickTheFirstFighterUnderThePoint)
{
    FakeRoster::Fighter player = FakeRoster::Player(0);
    player.screenX = 100;
    player.screenY = 200;  // 50 x 60: 75..124 by 170..229
    roster.party[0] = player;
    FakeRoster::Fighter big = FakeRoster::Monster(5, 7005);
    big.screenX = 300;
    big.screenY = 100;
    big.sizeClass = 2;  // 70 x 70: 265..334 by 65..134
    roster.monsters[0] = big;
    FakeRoster::Fighter odd = FakeRoster::Monster(6, 7006);
    // With the width of 70 carried over from the monster before it, this one covers 365..434 by
    // 65..134.
    odd.screenX = 400;
    odd.screenY = 100;
    odd.sizeClass = 9;  // keeps the previous width, 70, for both sides
    roster.monsters[1] = odd;

    hud->pickFighterByTouch();
    EXPECT_EQ(hud->tapPickId, -1) << "no tap";
    // A tap that hits nobody gives id 100 with kind -1, which differs from the id of -1 left when
    // there was no tap. The points try the inclusive corners and the first pixel beyond: for the
    // player x 124 hits and 125 misses, y 229 hits and 230 misses.
    const struct {
        s16 x, y;
        s32 id, kind;
    } cases[] = {
        {75, 170, 0, 0}, {124, 229, 0, 0}, {125, 200, 100, -1}, {100, 230, 100, -1}, {265, 65, 5, 1},
        {334, 134, 5, 1}, {335, 100, 100, -1}, {365, 65, 6, 1}, {434, 134, 6, 1}, {10, 10, 100, -1},
    };
    for (const auto& c : cases) {
        tapAt(c.x, c.y);
        ASSERT_TRUE(ds::CTouchPanel::instance().isTapped());
        hud->pickFighterByTouch();
        EXPECT_EQ(hud->tapPickId, c.id) << c.x << "," << c.y;
        EXPECT_EQ(hud->tapPickKind, c.kind) << c.x << "," << c.y;
        // Picking does not use up the tap; it can still be read afterwards in the same frame.
        EXPECT_EQ(hud->getGesture(kGestureTap), 1);
    }
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(53), nullptr);
    game.touchAreas = true;
    tapAt(10, 10);
    hud->pickFighterByTouch();
    // A fighter's area widget has the id 53 plus the fighter's id, so the player with id 0 has 53
    // and monster 5 has 58.
    const CTouchWidget* area = CTouchWidgetMng::instance().findWidget(53 + 5);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->x, 265);
    EXPECT_EQ(area->width, 70);
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(53), nullptr);
    hud->hideWindowGroup53();
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(58), nullptr);
}

TEST_F(BattleHudInputTest, DraggingMovesTheSubListCursorWithinItsRows)
{
    // The list has two columns. Without a leading row, five entries lie as 0 1, 2 3, 4, so down
    // from 2 gives 4 and right from 3 stays. With one, entry 0 has a row to itself and the rest
    // lie as 1 2, 3 4: down from 0 gives 1, up from 1 gives 0, and down from 3 stays because 5 is
    // past the end.
    const struct {
        bool leading;
        s32 count, index, latch, result;
        bool moved;
    } cases[] = {
        {false, 5, 2, kGestureLatchedDown, 4, true},
        {false, 5, 4, kGestureLatchedDown, 4, false},
        {false, 5, 1, kGestureLatchedUp, 1, false},
        {false, 5, 3, kGestureLatchedUp, 1, true},
        {false, 5, 2, kGestureLatchedRight, 3, true},
        {false, 5, 3, kGestureLatchedRight, 3, false},
        {false, 5, 2, kGestureLatchedLeft, 2, false},
        {true, 5, 0, kGestureLatchedDown, 1, true},
        {true, 1, 0, kGestureLatchedDown, 0, false},
        {true, 5, 0, kGestureLatchedRight, 0, false},
        {true, 5, 1, kGestureLatchedUp, 0, true},
        {true, 5, 1, kGestureLatchedRight, 2, true},
        {true, 5, 2, kGestureLatchedRight, 2, false},
        {true, 5, 3, kGestureLatchedDown, 3, false},
    };
    hud->lists.openSubList(0, 80, 480, 160, 400, true);
    for (const auto& c : cases) {
        hud->lists.setSubListLayout(c.count, 2, 40);
        hud->lists.selectIndex = c.index;
        // Flags stay set until cleared, so a direction latched by the previous case would
        // otherwise still count in this one.
        hud->gesture.clear();
        hud->gesture.setFlag(kGesturePulse3, 1);
        hud->gesture.setFlag(c.latch, 1);
        // The roster's sound count only grows, so the difference is compared: one sound for a move
        // and none for a refused one.
        const int sounds = roster.cursorSounds;
        EXPECT_EQ(hud->swipeSubList(c.leading), c.moved) << c.leading << " " << c.index << " " << c.latch;
        EXPECT_EQ(hud->lists.selectIndex, c.result) << c.leading << " " << c.index << " " << c.latch;
        EXPECT_EQ(roster.cursorSounds - sounds, c.moved ? 1 : 0);
    }
    // Without the pulse, or with a drag that began in the list, nothing moves.
    hud->lists.setSubListLayout(5, 2, 40);
    hud->lists.selectIndex = 2;
    hud->gesture.clear();
    hud->gesture.setFlag(kGestureLatchedDown, 1);
    EXPECT_FALSE(hud->swipeSubList(false));
    hud->gesture.setFlag(kGesturePulse3, 1);
    hud->gesture.setFlag(kGestureStartedInList, 1);
    EXPECT_FALSE(hud->swipeSubList(false));
    EXPECT_EQ(hud->lists.selectIndex, 2);
    // The pulse and the downward latch are still set and the block from the list is lifted next,
    // so the empty list alone has to stop the move.
    hud->lists.setSubListLayout(0, 2, 40);
    hud->gesture.setFlag(kGestureStartedInList, 0);
    EXPECT_FALSE(hud->swipeSubList(false));
}

TEST_F(BattleHudInputTest, ButtonsAndKeys)
{
    CTouchWidgetMng& mng = CTouchWidgetMng::instance();
    // The position in triggered is the button kind. Kind 4 answers to both the cancel key and
    // widget 37, while the decide key on the pad triggers no kind at all.
    const struct {
        u16 pad;
        s32 decided;
        bool triggered[8];
    } cases[] = {
        {0, 0, {false, false, false, false, false, false, false, false}},
        {ds::kPadR, 0, {false, true, false, false, false, false, false, false}},
        {ds::kPadY, 0, {false, false, true, false, false, false, false, false}},
        {static_cast<u16>(mng.cancelKeyMask), 0, {false, false, false, false, true, false, false, false}},
        {static_cast<u16>(mng.decideKeyMask), 0, {false, false, false, false, false, false, false, false}},
        {0, 37, {false, false, false, false, true, false, false, false}},
        {0, 38, {false, false, false, false, false, false, true, false}},
        {0, 39, {false, false, false, false, false, false, false, true}},
    };
    for (const auto& c : cases) {
        // An idle frame between cases releases the last key, so the key of the next case arrives
        // as a new press.
        step(0);
        step(c.pad);
        // Written after the frame in place of a real widget press; the rows with 0 also clear the
        // id left by the case before.
        mng.decidedId = c.decided;
        for (s32 kind = 0; kind < 8; ++kind) {
            EXPECT_EQ(hud->isButtonTriggered(kind), c.triggered[kind]) << c.pad << " " << c.decided << " kind " << kind;
        }
    }
    // A kind outside the table is simply not triggered.
    EXPECT_FALSE(hud->isButtonTriggered(9));

    // L or R on the pad choose the switch button when it exists and no escape runs.
    mng.createWidget(38, 0, 0, 40, 36, 3, 0, kTwButton);
    step(0);
    step(ds::kPadL);
    mng.decidedId = 0;
    Battle2D::padNavigate(&mng, hud);
    EXPECT_EQ(mng.decidedId, 38);
    step(0);
    step(ds::kPadR);
    // With R down this marks the escape as held, and the same navigation that chose widget 38 for
    // L now leaves the decided id at 0.
    hud->updateEscapeKeys();
    EXPECT_TRUE(hud->isEscapeHeld());
    mng.decidedId = 0;
    Battle2D::padNavigate(&mng, hud);
    EXPECT_EQ(mng.decidedId, 0);
}

TEST_F(BattleHudInputTest, StatusRowsAndTheirHighlight)
{
    CTouchWidgetMng& mng = CTouchWidgetMng::instance();
    hud->openStatusFrame(300, 200, 180, 100, 0);
    // The rows sit 2 inside the frame, so x is 300 + 2 and the width 180 - 4. They follow each
    // other without gaps: 202 + 19 = 221, 221 + 18 = 239, and so on to the last, which ends at
    // 294. The first and last are one taller than the others.
    const s32 tops[] = {202, 221, 239, 257, 275};
    const s32 heights[] = {19, 18, 18, 18, 19};
    for (s32 r = 0; r < 5; ++r) {
        const CTouchWidget* w = mng.findWidget(48 + r);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->x, 302);
        EXPECT_EQ(w->y, tops[r]);
        EXPECT_EQ(w->width, 176);
        EXPECT_EQ(w->height, heights[r]);
    }
    // In battle mode the request leaves the row unmarked; the same call marks it once the mode is
    // off. Row 2 is widget 48 + 2.
    game.battleMode = true;
    hud->highlightStatusRow(2);
    EXPECT_EQ(mng.findWidget(50)->flags & kTwHighlighted, 0u);
    game.battleMode = false;
    hud->highlightStatusRow(2);
    EXPECT_NE(mng.findWidget(50)->flags & kTwHighlighted, 0u);
    EXPECT_EQ(hud->highlightedRow, 2);
    // Reopened, the rows come back with the highlight once.
    hud->openStatusFrame(300, 200, 180, 100, 0);
    EXPECT_NE(mng.findWidget(50)->flags & kTwHighlighted, 0u);
    EXPECT_EQ(hud->highlightedRow, -1);
    hud->clearStatusRowHighlight(true);
    EXPECT_EQ(hud->statusRowRequest, -1);
    // With 2 as the last argument the frame has a single row, 24 below its top (20 + 24 = 44), and
    // the other rows of the earlier frame are gone.
    hud->openStatusFrame(10, 20, 100, 50, 2);
    ASSERT_NE(mng.findWidget(48), nullptr);
    EXPECT_EQ(mng.findWidget(48)->y, 44);
    EXPECT_EQ(mng.findWidget(49), nullptr);
    hud->closeStatusFrame();
    EXPECT_EQ(mng.findWidget(48), nullptr);

    hud->setButtonMarker(1, 0, true, 4);
    EXPECT_EQ(mng.findWidget(4), nullptr);
    hud->buttonGroup0[1].x = 100;
    hud->buttonGroup0[1].y = 50;
    hud->buttonGroup0[1].height = 20;
    // The first argument picks the button group and the second the button in it, so this reads the
    // place set just above. The last argument is the id of the marker's widget, which goes away
    // when the group is hidden.
    hud->setButtonMarker(0, 1, true, 4);
    ASSERT_NE(mng.findWidget(4), nullptr);
    hud->hideButtons(0);
    EXPECT_EQ(mng.findWidget(4), nullptr);
    s32 out = 0;
    // All sixteen combinations of four side bits are tried: the packed position, here the halves
    // 100 and 50, comes through unchanged whichever are set, and the return value is the caller's
    // own pointer.
    for (u32 sides = 0; sides < 16; ++sides) {
        EXPECT_EQ(Battle2D::placeCursor(&out, 0x00640032, sides), &out);
        EXPECT_EQ(out, 0x00640032);
        out = 0;
        EXPECT_EQ(Battle2D::placeCursorAlt(&out, 0x00C80019, sides), &out) << "the second entry is the same";
        EXPECT_EQ(out, 0x00C80019);
    }
}

// The running battle's HUD shows the fighters' touch rectangles while battle debug switch 19 is
// on, whatever the other switches say.
TEST(RunningHudGameTest, TouchAreasFollowDebugSwitch19)
{
    btl::FlagBits32& switches = btl::FlagBits32::instance();
    // The switches are one word shared by the whole process. EXPECT failures do not leave the
    // test, so the restoring line at the end still runs.
    const u32 before = switches.word;
    const btl::HudGame& game = btl::hudRunningGame();
    switches.word = 1u << btl::FlagBits32::kDrawCharTouchRect;
    EXPECT_TRUE(game.showTouchAreas());
    // The inverse pattern, every bit but this one, would expose a check that reads a neighbouring
    // switch or the word as a whole.
    switches.word = ~(1u << btl::FlagBits32::kDrawCharTouchRect);
    EXPECT_FALSE(game.showTouchAreas());
    switches.word = before;
}

// A monster's touch rectangle is square by its size class (1: 50, 2: 70, 3: 90); a class
// without a size takes the previous fighter's width for both sides, even after a player's
// 50 x 60 rectangle.
TEST_F(BattleHudInputTest, MonsterTouchSquaresFollowTheirSizeClass)
{
    roster.party[0] = FakeRoster::Player(0);
    roster.party[0].screenX = 60;
    roster.party[0].screenY = 250;  // 50 x 60
    const struct {
        s32 id, x, y, sizeClass;
    } monsters[] = {
        {5, 300, 100, 9},  // after the player: 50 x 50, 275..324 by 75..124
        {6, 400, 200, 3},  // 90 x 90: 355..444 by 155..244
        {7, 200, 60, 1},   // 50 x 50: 175..224 by 35..84
    };
    for (s32 i = 0; i < 3; ++i) {
        roster.monsters[i] = FakeRoster::Monster(monsters[i].id, 7000 + monsters[i].id);
        roster.monsters[i].screenX = monsters[i].x;
        roster.monsters[i].screenY = monsters[i].y;
        roster.monsters[i].sizeClass = monsters[i].sizeClass;
    }
    // The misses at y 74 and 125 show that the player's height is not carried over: a height of 60
    // would reach 70..129 and take both. The miss at x 225 shows that monster 7 uses its own 50,
    // since the 90 of monster 6 would reach 244.
    const struct {
        s16 x, y;
        s32 id;
    } cases[] = {
        {275, 75, 5},   {324, 124, 5},  {300, 74, 100}, {300, 125, 100}, {355, 155, 6}, {444, 244, 6},
        {354, 200, 100}, {445, 200, 100}, {400, 154, 100}, {400, 245, 100}, {175, 35, 7},  {224, 84, 7},
        {225, 60, 100},
    };
    for (const auto& c : cases) {
        tapAt(c.x, c.y);
        hud->pickFighterByTouch();
        EXPECT_EQ(hud->tapPickId, c.id) << c.x << "," << c.y;
    }
    // Called directly, so the game's touch area setting plays no part. The widgets must have the
    // same rectangles as the picking above: 355..444 inclusive is a width of 90.
    hud->createFighterTouchAreas();
    const CTouchWidget* big = CTouchWidgetMng::instance().findWidget(53 + 6);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->x, 355);
    EXPECT_EQ(big->y, 155);
    EXPECT_EQ(big->width, 90);
    EXPECT_EQ(big->height, 90);
    const CTouchWidget* unsized = CTouchWidgetMng::instance().findWidget(53 + 5);
    ASSERT_NE(unsized, nullptr);
    EXPECT_EQ(unsized->width, 50);
    EXPECT_EQ(unsized->height, 50);
}

// A tap does not count while the finger lies on the open sub-list: its entries take it.
TEST_F(BattleHudInputTest, ATapOnTheSubListIsNotATapOnTheField)
{
    hud->lists.openSubList(0, 80, 480, 160, 400, true);
    CTouchWidgetMng& mng = CTouchWidgetMng::instance();
    // Frame is used and not step, so the HUD's touch step does not run and the tap flag written
    // below is not recomputed. The list starts at y 80 and is 160 high, which puts 150 inside it
    // and 250 below it.
    Frame(0, true, 200, 150);
    // A pressed or touched widget hides a tap as well, so without this the refusal below would not
    // prove that the list area caused it.
    mng.pressedId = mng.touchedId = 0;  // the entries' own presses aside
    hud->gesture.setFlag(kGestureTap, 1);
    EXPECT_TRUE(hud->isTouchInSubList());
    EXPECT_FALSE(hud->isTapConfirmed());
    Frame(0, true, 200, 250);
    mng.pressedId = mng.touchedId = 0;
    hud->gesture.setFlag(kGestureTap, 1);
    EXPECT_FALSE(hud->isTouchInSubList());
    EXPECT_TRUE(hud->isTapConfirmed());
}

}  // namespace
