// A battle frame as drawn: a hand cursor on a fighter, the active-time panels, the top
// window's text and an open target list, checked against rectangles and colours worked out
// from the archives' writers, not from the drawing code.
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
using hudtest::FakeRoster;
using hudtest::StrayPixels;
using hudtest::WrongPixels;

std::string CanvasTexts(u32 engine)
{
    std::string out;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine == engine) out += it->text;
    }
    return out;
}

class BattleHudPictureTest : public hudtest::HudTest {};

TEST_F(BattleHudPictureTest, BattleFrameShowsCursorPanelsTopTextAndList)
{
    Battle2D& hud = makeHud();
    hud.update();
    const std::vector<u8> bare = picture();

    // A hand cursor on the fighter standing at (200, 100): cell 1 of the cursor set.
    hud.placeHandCursor(3, 200, 100);
    hud.showHandCursorStill(3);
    // The five active-time panels, the second with a full first bar.
    hud.atbPanel[1].setBar(0, 100);
    for (BattlePartyPanel& p : hud.atbPanel) p.setShown(true);
    hud.update();
    const std::vector<u8> sprites = picture();

    const auto cursor = menutool::CellColour(menutool::kSetCursor, 0, 1);
    const auto cursorRect = menutool::CellExtent(menutool::kSetCursor, 1);
    EXPECT_EQ(WrongPixels(sprites, 200 + cursorRect.x, 100 + cursorRect.y, cursorRect.w, cursorRect.h, cursor), 0);
    const auto frameRect = battle2dtool::CellExtent(battle2dtool::kSetPanel, 0);
    const auto barRect = battle2dtool::CellExtent(battle2dtool::kSetPanel, 1);
    const auto frameColour = battle2dtool::CellColour(battle2dtool::kSetPanel, 0, 0);
    const auto barColour = battle2dtool::CellColour(battle2dtool::kSetPanel, 0, 1);
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        const int x = 390, y = 236 + 18 * r;
        // The frame's top strip above the bar.
        EXPECT_EQ(WrongPixels(sprites, x + frameRect.x, y + frameRect.y, frameRect.w, barRect.y + 1, frameColour), 0);
        if (r == 1) {
            EXPECT_EQ(WrongPixels(sprites, x + barRect.x, y + barRect.y, barRect.w, barRect.h, barColour), 0);
        } else {
            EXPECT_EQ(WrongPixels(sprites, x + barRect.x, y + barRect.y, barRect.w, barRect.h, frameColour), 0);
        }
    }
    // Nothing else changed outside the cursor and the panels.
    const Box outside = Difference(bare, sprites, 0, 320, 0, 380);
    EXPECT_GE(outside.left, 200 + cursorRect.x);
    EXPECT_LE(outside.right, 200 + cursorRect.x + cursorRect.w);
    EXPECT_GE(outside.top, 100 + cursorRect.y);
    EXPECT_LE(outside.bottom, 100 + cursorRect.y + cursorRect.h);

    // The top window's text, drawn on the second update.
    hud.topWindow.showText(u"Lina attacks", false);
    const std::vector<u8> windowFrame = picture();
    hud.update();
    EXPECT_EQ(Difference(windowFrame, picture(), 0, 20).count, 0);
    hud.update();
    const std::vector<u8> withText = picture();
    EXPECT_EQ(CanvasTexts(1), "Lina attacksLina attacks") << "shadow, then the text";
    const Box text = Difference(windowFrame, withText, 0, 40);
    ASSERT_GT(text.count, 0);
    EXPECT_NEAR((text.left + text.right) / 2, 240, 3);
    EXPECT_NEAR((text.top + text.bottom) / 2, 8, 3);
    EXPECT_LE(text.bottom, 16);

    // An open target list of two monsters and "all".
    roster.monsters[0] = FakeRoster::Monster(5, 101);
    roster.monsters[2] = FakeRoster::Monster(7, 103);
    hud.lists.setMonsterTargets(true);
    hud.lists.drawSelectList(false);
    hud.update();
    const std::vector<u8> withList = picture();
    EXPECT_EQ(CanvasTexts(0), "LinaLinaA noticeA notice");
    // The list cursor (a copy of hand cursor 16, still on its cell 0) points into entry 0 from
    // its left edge: 24 points in, at the row's middle.
    const auto listCursor = menutool::CellColour(menutool::kSetCursor, 0, 0);
    const auto listCursorRect = menutool::CellExtent(menutool::kSetCursor, 0);
    EXPECT_EQ(WrongPixels(withList, 24 + listCursorRect.x, 220 + listCursorRect.y, listCursorRect.w,
                          listCursorRect.h, listCursor),
              0);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const Box entry = Difference(withText, withList, 200 + 40 * row + 8, 200 + 40 * row + 32, 34, 134);
        ASSERT_GT(entry.count, 0);
        EXPECT_NEAR((entry.left + entry.right) / 2, 67, 4);
        EXPECT_NEAR((entry.top + entry.bottom) / 2, 220 + 40 * row, 4);
    }
    const Box list = Difference(withText, withList, 0, 320);
    EXPECT_GE(list.top, 196);
    EXPECT_EQ(list.left, 24 + listCursorRect.x);
    EXPECT_LE(list.right, 134);
}

// The command list as the command selection opens it (the select list's table 0): a row per
// command with the ability's name, the list cursor on the first row, no third row.
TEST_F(BattleHudPictureTest, AnOpenCommandListShowsItsNamesRowsAndCursor)
{
    Battle2D& hud = makeHud();
    hud.update();
    const std::vector<u8> bare = picture();
    roster.abilities[1] = HudRoster::Ability{true, 101, true};
    roster.abilities[3] = HudRoster::Ability{true, 103, true};
    const s32 ids[] = {1, 3};
    const s32 enabled[] = {1, 1};
    hud.lists.setSelectEntries(2, 0, ids);
    hud.lists.setSelectFlags(2, false, enabled);
    hud.lists.drawSelectList(false);
    hud.update();
    const std::vector<u8> open = picture();
    EXPECT_EQ(CanvasTexts(0), "LinaLinaA noticeA notice") << "shadow, then the name, per row";

    const auto listCursor = menutool::CellColour(menutool::kSetCursor, 0, 0);
    const auto listCursorRect = menutool::CellExtent(menutool::kSetCursor, 0);
    EXPECT_EQ(WrongPixels(open, 24 + listCursorRect.x, 220 + listCursorRect.y, listCursorRect.w, listCursorRect.h,
                          listCursor),
              0);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const Box entry = Difference(bare, open, 200 + 40 * row + 8, 200 + 40 * row + 32, 34, 134);
        ASSERT_GT(entry.count, 0);
        EXPECT_NEAR((entry.left + entry.right) / 2, 67, 4);
        EXPECT_NEAR((entry.top + entry.bottom) / 2, 220 + 40 * row, 4);
    }
    EXPECT_EQ(Difference(bare, open, 280 + 8, 280 + 32, 34, 134).count, 0) << "no third row";
}

// Rows of the command list that cannot be chosen are drawn in the text palette's grey
// (colour 12, 128/128/128), the others in its white (colour 1): an entry disabled by the
// selector, and one whose ability record lacks the check bit even when enabled.
TEST_F(BattleHudPictureTest, UnusableCommandRowsAreDrawnGrey)
{
    Battle2D& hud = makeHud();
    hud.update();
    const std::vector<u8> bare = picture();
    roster.abilities[1] = HudRoster::Ability{true, 101, true};
    roster.abilities[2] = HudRoster::Ability{true, 102, true};
    roster.abilities[3] = HudRoster::Ability{true, 103, false};  // no check bit
    const s32 ids[] = {1, 2, 3};
    const s32 enabled[] = {1, 0, 1};
    hud.lists.setSelectEntries(3, 0, ids);
    hud.lists.setSelectFlags(3, false, enabled);
    hud.lists.drawSelectList(false);
    hud.update();
    const std::vector<u8> open = picture();

    // The brightest changed pixel of a row's text band: the glyphs' full colour where a
    // stroke covers a whole pixel (white 255, grey 128); edges blend toward the background.
    struct Row {
        int row;
        int brightest;
    };
    for (const Row r : {Row{0, 255}, Row{1, 128}, Row{2, 128}}) {
        SCOPED_TRACE(r.row);
        int brightest = 0, changed = 0;
        const int top = 200 + 40 * r.row + 12;
        for (int y = top; y < top + 16; ++y) {
            for (int x = 34; x < 134; ++x) {
                const auto p = GlTestContext::At(open, 480, x, y);
                if (RgbDistance(p, GlTestContext::At(bare, 480, x, y)) == 0) continue;
                ++changed;
                EXPECT_NEAR(p[0], p[1], 2) << x << "," << y << ": no hue";
                EXPECT_NEAR(p[1], p[2], 2) << x << "," << y << ": no hue";
                brightest = std::max<int>(brightest, p[0]);
            }
        }
        EXPECT_GT(changed, 20);
        EXPECT_EQ(brightest, r.brightest);
    }
}

TEST_F(BattleHudPictureTest, LifeCycleAndCursorRules)
{
    EXPECT_FALSE(Battle2D::exists());
    Battle2D::destroy();  // nothing to destroy
    EXPECT_DEATH(Battle2D::instance(), "instance is not exists.");
    Battle2D& hud = makeHud();
    EXPECT_DEATH(Battle2D::create(), "instance is already exists.");
    EXPECT_DEATH(hud.showHandCursor(18), "index over.");
    ASSERT_NE(hud.autoIcon, nullptr);
    const u32 registered = sys2d::Manager::instance().spriteCount();
    EXPECT_GT(registered, 0u);

    // A blinking cursor shows on odd counter values; hideHud hides it, showHud restores it.
    hud.blinkHandCursor(5);
    hud.blinkHandCursor(2);
    hud.blinkCounter = 0;
    std::string seen;
    for (int i = 0; i < 4; ++i) {
        hud.update();
        seen += hud.isHandCursorShown(5) ? '1' : '0';
    }
    EXPECT_EQ(seen, "0101");
    hud.blinkCounter = 1;
    hud.hideHud();
    hud.update();
    EXPECT_FALSE(hud.isHandCursorShown(5));
    EXPECT_TRUE(hud.isHandCursorShown(2)) << "cursor 2 is not the HUD's to hide";
    EXPECT_EQ(hud.cursorActive[5], 1);
    hud.blinkCounter = 1;
    hud.showHud();
    EXPECT_TRUE(hud.isHandCursorShown(5));
    EXPECT_EQ(hud.cursorBlink[5], 1);

    hud.terminate();
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 0u);
    Battle2D::destroy();  // terminates again
    EXPECT_FALSE(Battle2D::exists());
}

TEST_F(BattleHudPictureTest, PopUpsClampToTheScreenAndWaitForTheLastNumber)
{
    Battle2D& hud = makeHud();
    const FixedVec3 left{10 << 12, 150 << 12, 0};
    EXPECT_TRUE(hud.popDamageNumber(2, 12345, &left, 0));
    EXPECT_EQ(hud.damageNumber[2].digit(0).position[0], 5 * 4096);
    EXPECT_FALSE(hud.popDamageNumber(2, 7, &left, 0)) << "the last number is still up";
    const FixedVec3 right{478 << 12, 150 << 12, 0};
    EXPECT_TRUE(hud.popDamageNumber(3, 7, &right, 0));
    EXPECT_EQ(hud.damageNumber[3].digit(4).position[0], 475 * 4096);

    game.language = 3;
    EXPECT_TRUE(hud.popHitLabel(4, 0, &right, 5));  // width 72: at most 479 - 36
    EXPECT_EQ(hud.hitLabel[4].word().position[0], 443 * 4096);
    EXPECT_FALSE(hud.popHitLabel(4, 0, &right, 5));
}

// A countdown mark as the character manager sets it through the HUD: the tens digit's cell
// centred on the mark's point and the units digit's 8 points to its right, both pop-up
// cells tinted red 248, green 112, blue 112; nothing shows until the mark is shown, and the
// HUD's hiding hides it.
TEST_F(BattleHudPictureTest, ACountdownMarkShowsTwoTintedDigitsEightPointsApart)
{
    Battle2D& hud = makeHud();
    hud.update();
    const std::vector<u8> bare = picture();
    constexpr int kX = 100, kY = 150, kMark = 4;
    const auto tinted = [](u32 cell) {
        auto c = battle2dtool::CellColour(battle2dtool::kSetPopUp, 0, cell);
        return std::array<u8, 4>{static_cast<u8>(c[0] * 248 / 255), static_cast<u8>(c[1] * 112 / 255),
                                 static_cast<u8>(c[2] * 112 / 255), 255};
    };
    const auto cell = battle2dtool::CellExtent(battle2dtool::kSetPopUp, 0);  // every digit cell alike
    constexpr int kTolerance = 4;

    hud.setPosition(kMark, kX, kY);
    hud.setNumber(kMark, 37);
    hud.update();
    EXPECT_EQ(Difference(bare, picture(), 0, 320).count, 0) << "not shown yet";

    hud.setShown(kMark, true);
    hud.update();
    std::vector<u8> shown = picture();
    const Box box = Difference(bare, shown, 0, 320);
    EXPECT_EQ(box.left, kX + cell.x);
    EXPECT_EQ(box.right, kX + 8 + cell.x + cell.w - 1);
    EXPECT_EQ(box.top, kY + cell.y);
    EXPECT_EQ(box.bottom, kY + cell.y + cell.h - 1);
    // The tens digit alone left of the units digit's cell, the units digit alone right of the
    // tens digit's cell.
    const int tensOnly = 8, unitsFrom = kX + cell.x + cell.w;
    EXPECT_EQ(StrayPixels(shown, kX + cell.x, kY + cell.y, tensOnly, cell.h, tinted(3), kTolerance), 0);
    EXPECT_EQ(StrayPixels(shown, unitsFrom, kY + cell.y, kX + 8 + cell.x + cell.w - unitsFrom, cell.h, tinted(7),
                          kTolerance),
              0);

    hud.setNumber(kMark, 5);
    hud.update();
    shown = picture();
    EXPECT_EQ(StrayPixels(shown, kX + cell.x, kY + cell.y, tensOnly, cell.h, tinted(0), kTolerance), 0) << "05";
    EXPECT_EQ(StrayPixels(shown, unitsFrom, kY + cell.y, kX + 8 + cell.x + cell.w - unitsFrom, cell.h, tinted(5),
                          kTolerance),
              0);

    hud.hideHud();
    hud.update();
    EXPECT_EQ(Difference(bare, picture(), 0, 320).count, 0) << "hidden with the HUD";
    hud.showHud();
    hud.update();
    EXPECT_GT(Difference(bare, picture(), 0, 320).count, 0) << "back with the HUD";
    hud.setShown(kMark, false);
    hud.update();
    EXPECT_EQ(Difference(bare, picture(), 0, 320).count, 0);
}

// A hand cursor shown by showHandCursor draws cell 0 at its place; it shows only while it is
// both active and allowed, and each change takes effect at once.
TEST_F(BattleHudPictureTest, AHandCursorShowsWhileActiveAndAllowed)
{
    Battle2D& hud = makeHud();
    hud.update();
    const std::vector<u8> bare = picture();
    constexpr int kX = 240, kY = 120;
    const auto colour = menutool::CellColour(menutool::kSetCursor, 0, 0);
    const auto rect = menutool::CellExtent(menutool::kSetCursor, 0);
    const auto cellZeroAtItsPlace = [&](const std::vector<u8>& pic) {
        return WrongPixels(pic, kX + rect.x, kY + rect.y, rect.w, rect.h, colour) == 0 &&
               Difference(bare, pic, 0, 320).count > 0;
    };

    hud.placeHandCursor(6, kX, kY);
    hud.showHandCursor(6);
    EXPECT_TRUE(cellZeroAtItsPlace(picture()));
    hud.disallowHandCursor(6);
    EXPECT_EQ(Difference(bare, picture(), 0, 320).count, 0) << "active but not allowed";
    hud.setHandCursorActive(6, false);
    hud.allowHandCursor(6);
    EXPECT_EQ(Difference(bare, picture(), 0, 320).count, 0) << "allowed but not active";
    hud.setHandCursorActive(6, true);
    EXPECT_TRUE(cellZeroAtItsPlace(picture()));
    EXPECT_DEATH(hud.allowHandCursor(18), "index over.");
}

// The HUD-wide hiding and showing reach hand cursors 1 and 3 to 17 but never 0 and 2, which
// the command selector keeps for itself: each cursor's picture is looked for at its own place.
// The cursors stand still on cell 1, so no animation frame decides what is seen.
TEST_F(BattleHudPictureTest, TheHudHidesAndShowsEveryHandCursorButZeroAndTwo)
{
    Battle2D& hud = makeHud();
    hud.update();
    const std::vector<u8> bare = picture();
    const auto colour = menutool::CellColour(menutool::kSetCursor, 0, 1);
    const auto rect = menutool::CellExtent(menutool::kSetCursor, 1);
    const struct {
        u8 cursor;
        s32 x, y;
    } cursors[] = {{0, 40, 60}, {1, 120, 100}, {2, 200, 140}, {3, 280, 180}, {17, 360, 220}};
    const auto drawn = [&](const std::vector<u8>& pic) {
        std::string out;
        for (const auto& c : cursors) {
            const bool here = WrongPixels(pic, c.x + rect.x, c.y + rect.y, rect.w, rect.h, colour) == 0 &&
                              Difference(bare, pic, c.y + rect.y, c.y + rect.y + rect.h, c.x + rect.x,
                                         c.x + rect.x + rect.w)
                                      .count > 0;
            out += here ? '1' : '0';
        }
        return out;
    };
    for (const auto& c : cursors) {
        hud.placeHandCursor(c.cursor, c.x, c.y);
        hud.showHandCursorStill(c.cursor);
    }
    EXPECT_EQ(drawn(picture()), "11111");
    hud.hideHud();
    EXPECT_EQ(drawn(picture()), "10100") << "cursors 0 and 2 stay";
    hud.update();
    EXPECT_EQ(drawn(picture()), "10100") << "and stay at the HUD's next frame";
    hud.disallowHandCursor(0);
    hud.disallowHandCursor(2);
    hud.showHud();
    EXPECT_EQ(drawn(picture()), "01011") << "cursors 0 and 2 stay hidden";
}

// A new HUD makes the battle's text context current: no extra space across, one point between
// lines, colour 1, origin 9, the 12-point font on the second message canvas, text plane 3.
TEST_F(BattleHudPictureTest, InitializeMakesTheBattleTextContextCurrent)
{
    DGSTextContext before = DGSCurrentTextContext();
    before.hSpace = 3;
    before.vSpace = 4;
    before.colour = 5;
    before.origin = 0;
    before.font = msgSetup().fonts[2];
    before.canvas = msgSetup().canvases[0];
    before.priority = 1;
    DGSSetTextContext(&before);
    makeHud();
    const DGSTextContext ctx = DGSCurrentTextContext();
    EXPECT_EQ(ctx.hSpace, 0);
    EXPECT_EQ(ctx.vSpace, 1);
    EXPECT_EQ(ctx.colour, 1u);
    EXPECT_EQ(ctx.origin, 9u);
    EXPECT_EQ(ctx.font, msgSetup().fonts[0]);
    EXPECT_EQ(ctx.canvas, msgSetup().canvases[1]);
    EXPECT_EQ(ctx.priority, 3u);
}

}  // namespace

