// The HUD's own sprites as drawn: what a freshly built HUD shows, the auto-battle icon's slide
// through the HUD's frames, the touch buttons' colour set and pressed cells, target HP gauges,
// the current-actor marker, damage numbers per fighter slot, scroll arrows, the fixed markers,
// the draw planes, the status frame and its rows, and what terminate leaves behind. Expected
// rectangles and colours come from the archives' writers, not from the drawing code.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "tests/user/battle/hud/core/hud_fixture.h"

namespace {

using namespace btl;
using hudtest::Box;
using hudtest::Difference;
using hudtest::StrayPixels;

using Rgba = std::array<u8, 4>;

Rgba PopUpCell(u32 cell) { return battle2dtool::CellColour(battle2dtool::kSetPopUp, 0, cell); }

// Pixels of [left, right] x [top, bottom] (inclusive) farther than 4 from the colour.
int Off(const std::vector<u8>& pic, int left, int top, int right, int bottom, const Rgba& c)
{
    return StrayPixels(pic, left - 1, top - 1, right - left + 3, bottom - top + 3, c, 4);
}

class BattleHudSpritesPictureTest : public hudtest::HudTest {
protected:
    // The picture with nothing of the HUD built.
    void SetUp() override
    {
        HudTest::SetUp();
        empty_ = picture();
    }
    std::vector<u8> empty_;
};

// Every sprite of a new HUD starts hidden or off the screen: the cursors, the current-actor
// marker, the gauges, the countdowns, the fixed markers, the scroll arrows, the result banner,
// the buttons and the panels. Only the auto icon is not hidden, waiting left of the screen.
TEST_F(BattleHudSpritesPictureTest, AFreshHudDrawsNothing)
{
    Battle2D& hud = makeHud();
    hud.update();
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).count, 0);
    ASSERT_NE(hud.autoIcon, nullptr);
    EXPECT_TRUE(hudIsShown(hud.autoIcon->sprite));
    EXPECT_EQ(hud.autoIcon->sprite.position[0], -128 * 4096);
}

// The icon slides 32 points a frame as the HUD updates, stops at x 140, y 32 showing cell 13
// of the pop-up set, and slides back out to -12 (off the screen). An encounter that forbids
// the icon keeps it hidden when it is asked to show; a wireless battle has none.
TEST_F(BattleHudSpritesPictureTest, TheAutoIconSlidesWithTheHudFramesAndAnEncounterMayForbidIt)
{
    Battle2D& hud = makeHud();
    const Rgba icon = PopUpCell(13);
    ASSERT_TRUE(hud.autoIcon->slideIn());
    const int in[] = {-96, -64, -32, 0, 32, 64, 96, 128, 140};
    for (int x : in) {
        hud.update();
        SCOPED_TRACE(x);
        const std::vector<u8> pic = picture();
        const Box box = Difference(empty_, pic, 0, 320);
        if (x + 6 <= 0) {
            EXPECT_EQ(box.count, 0);
            continue;
        }
        EXPECT_EQ(box.left, std::max(0, x - 6));
        EXPECT_EQ(box.right, x + 5);
        EXPECT_EQ(box.top, 24);
        EXPECT_EQ(box.bottom, 39);
        EXPECT_EQ(Off(pic, std::max(0, x - 5), 25, x + 4, 38, icon), 0);
    }
    hud.update();
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).left, 134) << "in: it stays";

    game.forbidIcon = true;
    hud.setAutoIconShown(true);
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).count, 0) << "forbidden by the encounter";
    game.forbidIcon = false;
    hud.setAutoIconShown(true);
    EXPECT_EQ(Off(picture(), 135, 25, 144, 38, icon), 0);
    hud.setAutoIconShown(false);
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).count, 0);
    hud.setAutoIconShown(true);

    ASSERT_TRUE(hud.autoIcon->slideOut());
    const int out[] = {108, 76, 44, 12, -12};
    for (int x : out) {
        hud.update();
        const Box box = Difference(empty_, picture(), 0, 320);
        if (x + 6 <= 0) EXPECT_EQ(box.count, 0) << x;
        else EXPECT_EQ(box.left, std::max(0, x - 6)) << x;
    }

    Battle2D::destroy();
    game.wireless = true;
    EXPECT_EQ(makeHud().autoIcon, nullptr) << "no icon in a wireless battle";
}

// The touch buttons copy the battle set whose bitmap follows the window colour setting; the
// archives hold six colour sets, so the settings 6 and 7 fall back to the first. A button's
// sprite shows its base cell, and the next cell while the widget manager presses its widget,
// from the HUD's next update.
TEST_F(BattleHudSpritesPictureTest, ButtonsFollowTheWindowColourAndShowTheirPressedCell)
{
    const struct {
        u32 setting, set;
    } cases[] = {{0, 0}, {3, 3}, {5, 5}, {6, 0}, {7, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        game.colour = c.setting;
        Battle2D& hud = makeHud();
        const auto colour = [&](u32 cell) { return battle2dtool::CellColour(battle2dtool::kSetButtons, c.set, cell); };
        BattleHudButton& one = hud.buttonGroup1[1];  // widget 38, base cell 0
        BattleHudButton& two = hud.buttonGroup1[2];  // widget 39, base cell 2
        hudSetPoint(one.sprite, 100, 100);
        hudSetPoint(two.sprite, 200, 100);
        hudSetShown(one.sprite, true);
        hudSetShown(two.sprite, true);
        hud.update();
        std::vector<u8> pic = picture();
        EXPECT_EQ(Off(pic, 81, 83, 118, 116, colour(0)), 0);
        EXPECT_EQ(Off(pic, 181, 83, 218, 116, colour(2)), 0);

        CTouchWidgetMng::instance().pressedId = 39;
        pic = picture();
        EXPECT_EQ(Off(pic, 181, 83, 218, 116, colour(2)), 0) << "not before the HUD's update";
        hud.update();
        pic = picture();
        EXPECT_EQ(Off(pic, 81, 83, 118, 116, colour(0)), 0);
        EXPECT_EQ(Off(pic, 181, 83, 218, 116, colour(3)), 0) << "pressed";
        CTouchWidgetMng::instance().pressedId = 38;
        hud.update();
        pic = picture();
        EXPECT_EQ(Off(pic, 81, 83, 118, 116, colour(1)), 0) << "pressed";
        EXPECT_EQ(Off(pic, 181, 83, 218, 116, colour(2)), 0) << "released";
        CTouchWidgetMng::instance().pressedId = 0;
        Battle2D::destroy();
    }
}

// A target HP gauge placed at (200, 150): the frame (cell 22, three times as wide) one point
// lower than the bar, both 16 points left of the point; the bar drawn over the frame, full
// when nothing set its value, a quarter or less in the warning cell 25, else cell 23. It shows
// while active and allowed: the HUD's hiding hides it, its showing brings it back.
TEST_F(BattleHudSpritesPictureTest, AnHpGaugeDrawsItsBarOverItsFrame)
{
    Battle2D& hud = makeHud();
    BattleHpGauge& g = hud.hpGauge[1];
    g.setPosition(packPoint(200, 150));
    g.setActive(true);
    const Rgba frame = PopUpCell(22), bar = PopUpCell(23), low = PopUpCell(25);
    std::vector<u8> pic = picture();
    // Frame: x 166..201, y 143..158; bar at full length: x 166..201, y 142..157.
    Box box = Difference(empty_, pic, 0, 320);
    EXPECT_EQ(box.left, 166);
    EXPECT_EQ(box.right, 201);
    EXPECT_EQ(box.top, 142);
    EXPECT_EQ(box.bottom, 158);
    EXPECT_EQ(Off(pic, 167, 142, 200, 157, bar), 0) << "a full bar over the frame";
    EXPECT_EQ(Off(pic, 167, 158, 200, 158, frame), 0) << "the frame's lowest row";

    // A quarter: a bar 0.75 wide (9 points) about x 184 in cell 25, the frame around it.
    g.setValue(100, 25);
    pic = picture();
    EXPECT_EQ(Off(pic, 181, 143, 186, 156, low), 0);
    EXPECT_EQ(Off(pic, 167, 143, 177, 157, frame), 0);
    EXPECT_EQ(Off(pic, 191, 143, 200, 157, frame), 0);
    g.setValue(100, 26);
    EXPECT_EQ(Off(picture(), 181, 143, 186, 156, bar), 0) << "above a quarter";
    g.setValue(0, 0);
    pic = picture();
    EXPECT_EQ(Off(pic, 167, 143, 200, 157, frame), 0) << "no maximum: an empty bar";

    const std::vector<u8> shown = pic;
    hud.hideHud();
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).count, 0);
    EXPECT_EQ(g.active, 1);
    hud.showHud();
    EXPECT_EQ(Difference(shown, picture(), 0, 320).count, 0);
    g.setActive(false);
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).count, 0);
}

// The current-actor marker plays sequence 1 (cell 1 of the pop-up set) at its packed point,
// shows while active and allowed, and lies on the back plane under a gauge at the same place.
TEST_F(BattleHudSpritesPictureTest, TheCurrentCursorShowsWhileActiveAndAllowedBehindTheGauges)
{
    Battle2D& hud = makeHud();
    CurrentCursor& c = hud.currentCursor;
    c.setPosition(packPoint(120, 80));
    c.setActive(true);
    std::vector<u8> pic = picture();
    Box box = Difference(empty_, pic, 0, 320);
    EXPECT_EQ(box.left, 114);
    EXPECT_EQ(box.top, 72);
    EXPECT_EQ(box.right, 125);
    EXPECT_EQ(box.bottom, 87);
    EXPECT_EQ(Off(pic, 115, 73, 124, 86, PopUpCell(1)), 0);

    hud.hideHud();
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).count, 0);
    c.setActive(true);
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).count, 0) << "active but not allowed";
    hud.showHud();
    EXPECT_EQ(Off(picture(), 115, 73, 124, 86, PopUpCell(1)), 0);

    hud.hpGauge[0].setPosition(packPoint(136, 80));  // the full bar covers x 102..137, y 72..87
    hud.hpGauge[0].setActive(true);
    EXPECT_EQ(Off(picture(), 115, 73, 124, 86, PopUpCell(23)), 0) << "the gauge is drawn over the marker";
}

// Damage numbers, one per fighter slot: the leftmost digit at the clamped x and the fighter's
// y from the HUD's first update; a slot takes no new number while any digit of its last one is
// registered, whatever its length; the HUD's updates carry a number to its end.
TEST_F(BattleHudSpritesPictureTest, DamageNumbersShowPerSlotAndWaitForTheirLastNumber)
{
    Battle2D& hud = makeHud();
    const FixedVec3 at{200 << 12, 150 << 12, 0};
    const auto tinted = [](u32 cell) {
        const Rgba c = PopUpCell(cell);
        return Rgba{static_cast<u8>(c[0] * 248 / 255), static_cast<u8>(c[1] * 112 / 255),
                    static_cast<u8>(c[2] * 112 / 255), 255};
    };
    ASSERT_TRUE(hud.popDamageNumber(5, 7, &at, 0));
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).count, 0) << "digits rise from the first update";
    hud.update();
    const std::vector<u8> pic = picture();
    const Box box = Difference(empty_, pic, 0, 320);
    EXPECT_EQ(box.left, 194);
    EXPECT_EQ(box.right, 205);
    EXPECT_EQ(box.top, 142);
    EXPECT_EQ(box.bottom, 157);
    EXPECT_EQ(StrayPixels(pic, 194, 142, 12, 16, tinted(7), 4), 0);

    EXPECT_FALSE(hud.popDamageNumber(5, 3, &at, 0)) << "a one-digit number is still up";
    const FixedVec3 other{300 << 12, 100 << 12, 0};
    EXPECT_TRUE(hud.popDamageNumber(6, 42, &other, 0)) << "another slot is free";
    EXPECT_TRUE(hud.damageNumber[6].isShowing());

    // The sprite manager alone does not end a number: the HUD steps it.
    for (int f = 0; f < 60; ++f) sys2d::Manager::instance().update();
    EXPECT_TRUE(hud.damageNumber[5].isShowing());
    int frames = 0;
    while (hud.damageNumber[5].isShowing() && frames < 60) {
        hud.update();
        sys2d::Manager::instance().update();
        ++frames;
    }
    EXPECT_FALSE(hud.damageNumber[5].isShowing()) << frames;
    EXPECT_TRUE(hud.popDamageNumber(5, 3, &at, 0));
}

// Scroll arrows copy the top window's marker: arrow 0 shows its cell 0, arrow 1 its cell 1,
// both hidden until shown and hidden again when turned off.
TEST_F(BattleHudSpritesPictureTest, ScrollArrowsShowTheirOwnCellsWhenTurnedOn)
{
    Battle2D& hud = makeHud();
    hudSetPoint(hud.scrollArrow[0].sprite, 100, 200);
    hudSetPoint(hud.scrollArrow[1].sprite, 300, 200);
    hud.update();
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).count, 0);
    hud.setScrollArrowsShown(true);
    hud.update();
    const std::vector<u8> pic = picture();
    for (u32 i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto r = menutool::CellExtent(menutool::kSetPageMarker, i);
        const int x = i == 0 ? 100 : 300;
        EXPECT_EQ(
            StrayPixels(pic, x + r.x, 200 + r.y, r.w, r.h, menutool::CellColour(menutool::kSetPageMarker, 0, i), 4), 0);
        EXPECT_GT(Difference(empty_, pic, 200 + r.y, 200 + r.y + r.h, x + r.x, x + r.x + r.w).count, 0);
    }
    hud.setScrollArrowsShown(false);
    hud.update();
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).count, 0);
}

// The two fixed markers show cells 28 and 29 of the pop-up set when shown.
TEST_F(BattleHudSpritesPictureTest, TheFixedMarkersShowCells28And29)
{
    Battle2D& hud = makeHud();
    hudSetPoint(hud.mainSprite[0].sprite, 60, 60);
    hudSetPoint(hud.mainSprite[1].sprite, 160, 60);
    hud.mainSprite[0].setShown(true);
    hud.mainSprite[1].setShown(true);
    const std::vector<u8> pic = picture();
    EXPECT_EQ(Off(pic, 55, 53, 64, 66, PopUpCell(28)), 0);
    EXPECT_EQ(Off(pic, 155, 53, 164, 66, PopUpCell(29)), 0);
}

// Draw planes: the result banner (plane 0) covers a hand cursor at its place; hand cursor 17,
// the item lists' cursor (plane 1), is drawn over the other hand cursors (plane 2).
TEST_F(BattleHudSpritesPictureTest, TheBannerAndTheItemCursorLieOnTheirOwnPlanes)
{
    Battle2D& hud = makeHud();
    const auto still = menutool::CellColour(menutool::kSetCursor, 0, 1);
    const auto moving = menutool::CellColour(menutool::kSetCursor, 0, 0);
    const auto r0 = menutool::CellExtent(menutool::kSetCursor, 0);
    const auto r1 = menutool::CellExtent(menutool::kSetCursor, 1);
    // Cursor 17 on cell 0 over cursor 16 on cell 1 at the same point.
    hud.placeHandCursor(16, 100, 100);
    hud.showHandCursorStill(16);
    hud.placeHandCursor(17, 100, 100);
    hud.showHandCursor(17);
    hud.update();
    std::vector<u8> pic = picture();
    EXPECT_EQ(StrayPixels(pic, 100 + r0.x, 100 + r0.y, r0.w, r0.h, moving, 4), 0);
    hud.hideHandCursor(17);
    EXPECT_EQ(StrayPixels(picture(), 100 + r1.x, 100 + r1.y, r1.w, r1.h, still, 4), 0) << "cursor 16 alone";

    hud.placeHandCursor(3, 240, 160);
    hud.showHandCursorStill(3);
    hud.resultBanner->setCell(0);
    hudSetPoint(*hud.resultBanner, 240, 160);
    hudSetShown(*hud.resultBanner, true);
    pic = picture();
    EXPECT_EQ(StrayPixels(pic, 180, 144, 120, 32, battle2dtool::CellColour(battle2dtool::kSetBanner, 0, 0), 4), 0);
}

// The bars of an active-time panel overlap from its left end, the later bar drawn over the
// earlier: bar 1 over bar 0, bar 2 over both. A bar's length is its whole percent of the full
// length.
TEST_F(BattleHudSpritesPictureTest, LaterPanelBarsAreDrawnOverEarlierOnes)
{
    Battle2D& hud = makeHud();
    BattlePartyPanel& p = hud.atbPanel[0];  // at (390, 236)
    p.setBar(0, 100);
    p.setBar(1, 50);
    p.setBar(2, 25);
    p.setShown(true);
    const std::vector<u8> pic = picture();
    const auto bar = [](u32 k) { return battle2dtool::CellColour(battle2dtool::kSetPanel, 0, k + 1); };
    // Full length 1.0: bar cells span x + 4 .. x + 76, y + 3 .. y + 9, scaled from the panel's
    // point: 50 % is 0.48828125 (x 392 .. 427), 25 % 0.244140625 (x 391 .. 408).
    EXPECT_EQ(Off(pic, 410, 240, 425, 243, bar(1)), 0) << "bar 1 over bar 0";
    EXPECT_EQ(Off(pic, 395, 240, 406, 243, bar(2)), 0) << "bar 2 over both";
    EXPECT_EQ(Off(pic, 430, 240, 464, 243, bar(0)), 0);
}

// The status frame is a window over exactly the asked rectangle, built the first time and
// moved and resized afterwards; closing hides it, opening again shows it.
TEST_F(BattleHudSpritesPictureTest, TheStatusFrameCoversItsRectangleAndCloses)
{
    Battle2D& hud = makeHud();
    hud.openStatusFrame(300, 200, 180, 100, 0);
    ExpectFrameAt(300, 200, 180, 100);
    hud.openStatusFrame(40, 60, 200, 90, 2);
    ExpectFrameAt(40, 60, 200, 90);
    hud.closeStatusFrame();
    EXPECT_EQ(Difference(empty_, picture(), 0, 320).count, 0);
    hud.openStatusFrame(300, 200, 180, 100, 0);
    ExpectFrameAt(300, 200, 180, 100);
}

// A highlight cleared without forgetting the request comes back with -1; cleared for all, it
// does not; a clear removes the shown highlight at once.
TEST_F(BattleHudSpritesPictureTest, AStatusRowHighlightComesBackUnlessForgotten)
{
    Battle2D& hud = makeHud();
    CTouchWidgetMng& mng = CTouchWidgetMng::instance();
    hud.openStatusFrame(300, 200, 180, 100, 0);
    const auto lit = [&] {
        std::string s;
        for (s32 w = 48; w < 53; ++w) s += (mng.findWidget(w)->flags & kTwHighlighted) ? '1' : '0';
        return s;
    };
    hud.highlightStatusRow(3);
    EXPECT_EQ(lit(), "00010");
    hud.highlightStatusRow(-1);
    EXPECT_EQ(lit(), "00010");
    hud.clearStatusRowHighlight(false);
    EXPECT_EQ(lit(), "00000");
    EXPECT_EQ(hud.highlightedRow, -1);
    hud.highlightStatusRow(-1);
    EXPECT_EQ(lit(), "00010") << "the request was kept";
    EXPECT_EQ(hud.highlightedRow, 3);
    hud.clearStatusRowHighlight(true);
    EXPECT_EQ(lit(), "00000");
    hud.highlightStatusRow(-1);
    EXPECT_EQ(lit(), "00000") << "the request was forgotten";
    hud.highlightStatusRow(1);
    EXPECT_EQ(lit(), "01000");
}

// Countdown marks of different fighters keep their own places and numbers.
TEST_F(BattleHudSpritesPictureTest, CountdownMarksOfTwoFightersKeepTheirOwnNumbers)
{
    Battle2D& hud = makeHud();
    const auto tinted = [](u32 cell) {
        const Rgba c = PopUpCell(cell);
        return Rgba{static_cast<u8>(c[0] * 248 / 255), static_cast<u8>(c[1] * 112 / 255),
                    static_cast<u8>(c[2] * 112 / 255), 255};
    };
    hud.setPosition(1, 60, 100);
    hud.setNumber(1, 12);
    hud.setShown(1, true);
    hud.setPosition(9, 300, 200);
    hud.setNumber(9, 86);
    hud.setShown(9, true);
    const std::vector<u8> pic = picture();
    // Tens digit alone over x - 6 .. x + 1, units digit alone over x + 6 .. x + 13.
    EXPECT_EQ(StrayPixels(pic, 54 - 1, 92, 8 + 1, 16, tinted(1), 4), 0);
    EXPECT_EQ(StrayPixels(pic, 66, 92, 8 + 1, 16, tinted(2), 4), 0);
    EXPECT_EQ(StrayPixels(pic, 294 - 1, 192, 8 + 1, 16, tinted(8), 4), 0);
    EXPECT_EQ(StrayPixels(pic, 306, 192, 8 + 1, 16, tinted(6), 4), 0);
}

// The touch buttons: a group 0 button's marker sits 10 points in and at half its height;
// hiding group 1 leaves group 0's extra widget 41; hiding group 5 takes both groups; other
// groups do nothing.
TEST_F(BattleHudSpritesPictureTest, ButtonMarkersAndHidingByGroup)
{
    Battle2D& hud = makeHud();
    CTouchWidgetMng& mng = CTouchWidgetMng::instance();
    hud.buttonGroup0[2].x = 100;
    hud.buttonGroup0[2].y = 50;
    hud.buttonGroup0[2].height = 30;
    hud.setButtonMarker(0, 2, true, 6);
    const CTouchWidget* marker = mng.findWidget(6);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->x, 110);
    EXPECT_EQ(marker->y, 65);
    EXPECT_EQ(marker->width, 0);
    EXPECT_EQ(marker->height, 0);

    const auto present = [&] {
        std::string s;
        for (s32 w : {6, 37, 38, 39, 41}) s += mng.findWidget(w) ? '1' : '0';
        return s;
    };
    for (s32 w : {37, 38, 39, 41}) mng.createWidget(w, 0, 0, 40, 36, 3, 0, kTwButton);
    EXPECT_EQ(present(), "11111");
    hud.hideButtons(2);
    EXPECT_EQ(present(), "11111");
    hud.hideButtons(1);
    EXPECT_EQ(present(), "10001");
    for (s32 w : {37, 38, 39}) mng.createWidget(w, 0, 0, 40, 36, 3, 0, kTwButton);
    hud.hideButtons(5);
    EXPECT_EQ(present(), "00000");
}

// Terminating the HUD deletes the widgets it owns: the top window's frame, the buttons', the
// sub-list's, the list entries, the scroll bar, the list cursor, the status rows and the
// fighter touch areas.
TEST_F(BattleHudSpritesPictureTest, TerminateDeletesTheHudsWidgets)
{
    Battle2D& hud = makeHud();
    CTouchWidgetMng& mng = CTouchWidgetMng::instance();
    const s32 ids[] = {1, 15, 35, 41, 42, 48, 52, 53, 63, 72, 0x10000, 0x10003};
    for (s32 id : ids) mng.createWidget(id, 0, 0, 10, 10, 3, 0, kTwBox);
    mng.createWidget(73, 0, 0, 10, 10, 3, 0, kTwBox);
    hud.terminate();
    for (s32 id : ids) EXPECT_EQ(mng.findWidget(id), nullptr) << id;
    EXPECT_NE(mng.findWidget(73), nullptr) << "not the HUD's";
}

}  // namespace
