/*
 * Checks the two helpers the status display draws through. The gauge manager turns fixed-point
 * gauge and wait values into 56 units and switches one of three bars per party row; those tests
 * read the result back from the panels. The font manager turns grid cells and party rows into
 * pixel positions; its tests compare the log of a recording text writer, so the order of clears
 * and texts counts too. Bad indices and a zero limit are expected to halt the program, which the
 * death tests cover.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/battle/hud/window/recording_text.h"
#include "user/battle/battle_status/battle_status_bg_manager.h"
#include "user/battle/battle_status/battle_status_font_manager.h"
#include "user/battle/hud/sprites/hud_sprites.h"

namespace {

using btl::BattleStatusBgManager;
using btl::BattleStatusFontManager;

// 1.0 in fixed point with 12 fraction bits.
constexpr Fixed32 kOne = 4096;

// The value is fixed point while the limit is a whole number. With a limit of 56 one unit is
// exactly 1.0, so 112640 / 4096 = 27.5 sits right on the rounding edge.
TEST(StatusGaugeTest, ToUnitsRoundsHalfUpAndClamps)
{
    struct Row {
        Fixed32 value;
        s16 limit;
        s32 units;
    };
    const Row rows[] = {
        {10 * kOne, 10, 56},      // the whole wait
        {5 * kOne, 10, 28},
        {0, 10, 0},
        {-kOne, 10, 0},           // never below 0
        {20 * kOne, 10, 56},      // never above 56
        {112640, 56, 28},         // 27.5 units goes up
        {112639, 56, 27},         // just under the half stays
        {3 * kOne, 7, 24},        // 56 / 7 = 8 per unit
    };
    for (const Row& r : rows) {
        EXPECT_EQ(BattleStatusBgManager::toUnits(r.value, r.limit), r.units) << r.value << " of " << r.limit;
    }
    EXPECT_DEATH(BattleStatusBgManager::toUnits(kOne, 0), "Failed assertion max");
}

// Exact division would put 27.5 units at about 201143, so the edge at 201210 also pins the
// precision of the scaling. It fits a factor of 0.56 cut to 2293 / 4096: 201210 then gives just
// over 27.5 units and 201209 just under. A more precise formula would fail here.
TEST(StatusGaugeTest, ChargingUnitsOfTheGauge)
{
    EXPECT_EQ(BattleStatusBgManager::gaugeUnits(409600), 56);  // 100.0
    EXPECT_EQ(BattleStatusBgManager::gaugeUnits(204800), 28);  // 50.0
    EXPECT_EQ(BattleStatusBgManager::gaugeUnits(201210), 28);  // 27.5000x units: a half goes up
    EXPECT_EQ(BattleStatusBgManager::gaugeUnits(201209), 27);
    EXPECT_EQ(BattleStatusBgManager::gaugeUnits(0), 0);
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A full length of 100.0 makes a bar's scale read directly as a percentage.
        for (btl::BattlePartyPanel& p : panels) p.fullScaleX = 100 * kOne;
    }
    // The flags of a row's three bars: 0 is the charging bar, 1 the full one and 2 the waiting
    // one.
    std::vector<u32> on(s32 row) const { return {panels[row].barOn[0], panels[row].barOn[1], panels[row].barOn[2]}; }
    // A bar's length in percent.
    s32 percent(s32 row, s32 bar) const { return panels[row].bars[bar].scale[0] / kOne; }

    // Declared before the manager, which is built on this array; members are initialised in
    // declaration order.
    btl::BattlePartyPanel panels[5];
    BattleStatusBgManager gauges{panels};
};

TEST_F(PanelTest, ChargingBar)
{
    // Another bar is lit beforehand, so the test also shows that the update puts it out.
    panels[1].setBar(2, 40);
    gauges.updateAtbPanel(1, 409600, 0, 10 * kOne);
    EXPECT_EQ(on(1), (std::vector<u32>{0, 1, 0})) << "full: bar 1 at 100 %, bar 2 off";
    EXPECT_EQ(percent(1, 1), 100);

    panels[2].setBar(1, 100);
    gauges.updateAtbPanel(2, 204800, 0, 10 * kOne);
    EXPECT_EQ(on(2), (std::vector<u32>{1, 0, 0}));
    EXPECT_EQ(percent(2, 0), 50);

    // An empty gauge lights no bar at all, not a bar of length 0.
    gauges.updateAtbPanel(2, 0, 0, 10 * kOne);
    EXPECT_EQ(on(2), (std::vector<u32>{0, 0, 0}));
    EXPECT_TRUE(gauges.isReady()) << "the gauges have nothing to load";
}

// The charging bar rounds its 56 units at one half upward; only 56 whole units fill bar 1.
// A gauge of 406077 is 55.49.. units (bar 0 at 98 %), 406078 is 55.5 (full); 201209 is
// 27.49.. units (48 %), 201210 is 27.5 (28 units, 50 %).
TEST_F(PanelTest, ChargingBarRoundsAtOneHalf)
{
    struct Case {
        Fixed32 gauge;
        std::vector<u32> on;
        s32 bar, percent;
    };
    const Case cases[] = {
        {406077, {1, 0, 0}, 0, 98},
        {406078, {0, 1, 0}, 1, 100},
        {201209, {1, 0, 0}, 0, 48},
        {201210, {1, 0, 0}, 0, 50},
    };
    u8 row = 0;  // a fresh panel per case
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gauge);
        gauges.updateAtbPanel(row, c.gauge, 0, 10 * kOne);
        EXPECT_EQ(on(row), c.on);
        EXPECT_EQ(percent(row, c.bar), c.percent);
        ++row;
    }
}

// Any wait above 0 shows bar 2, even with a full gauge of 409600; its length is the wait left as a
// share of the limit.
TEST_F(PanelTest, WaitingBar)
{
    gauges.updateAtbPanel(3, 409600, 10 * kOne, 10 * kOne);
    EXPECT_EQ(on(3), (std::vector<u32>{0, 0, 1}));
    EXPECT_EQ(percent(3, 2), 100) << "wait equal to the limit";
    gauges.updateAtbPanel(3, 409600, 5 * kOne, 10 * kOne);
    EXPECT_EQ(percent(3, 2), 50);
    // 2048 is a limit of 0.5, which has no whole part to divide by.
    gauges.updateAtbPanel(4, 0, 1, 2048);
    EXPECT_EQ(percent(4, 2), 100) << "a wait limit under one unit has nothing left to wait";
    // A limit of 0 never reaches the unit conversion (which halts on it): the bar is full.
    panels[4].setBar(2, 30);
    // Bar 2 was just set to 30, so the 100 read below can only come from this call.
    gauges.updateAtbPanel(4, 409600, 3 * kOne, 0);
    EXPECT_EQ(on(4), (std::vector<u32>{0, 0, 1}));
    EXPECT_EQ(percent(4, 2), 100) << "a limit of 0";
}

class GridTest : public ::testing::Test {
protected:
    // Declared before the font manager, which is constructed with it.
    hudtest::RecordingText text;
    BattleStatusFontManager fonts{text};
};

TEST_F(GridTest, ColumnsAndRows)
{
    // Columns are 8 pixels wide. They start at 152, so column 27 is 152 + 27 * 8 = 368; with the
    // flag set they start at 16, so column 3 is 40.
    EXPECT_EQ(BattleStatusFontManager::columnX(0, false), 152);
    EXPECT_EQ(BattleStatusFontManager::columnX(27, false), 368);
    EXPECT_EQ(BattleStatusFontManager::columnX(3, true), 40);
    // The rows follow no even step, and some share a height (5 and 7 are both 274), so each one is
    // listed.
    const s32 ys[] = {236, 240, 256, 288, 304, 274, 290, 274, 290, 306, 272};
    for (s32 r = 0; r < 11; ++r) EXPECT_EQ(BattleStatusFontManager::rowY(r), ys[r]) << "row " << r;
    // Party rows are 18 pixels apart from 235; index 5 goes back to the first row's height.
    const s32 party[] = {235, 253, 271, 289, 307, 235};
    for (s32 r = 0; r < 6; ++r) EXPECT_EQ(BattleStatusFontManager::partyRowY(r), party[r]) << "party row " << r;
}

// Columns run from 0 to 27 and rows from 0 to 10. The expected texts are patterns matched against
// the halt message, so the two spaces after "top" matter.
TEST_F(GridTest, IndexChecksHalt)
{
    EXPECT_DEATH(fonts.drawStringAt(28, 0, u"a", 0, 1, false), "x is index over.");
    EXPECT_DEATH(fonts.drawMessageAt(0, 11, 5, 0, 1, true), "y is index over.");
    EXPECT_DEATH(fonts.clearGrid(28, 0, 0, 0, false), "left is index over.");
    EXPECT_DEATH(fonts.clearGrid(0, 11, 0, 0, false), "top  is index over.");
    EXPECT_DEATH(fonts.clearGrid(0, 0, 28, 0, false), "right is index over.");
    EXPECT_DEATH(fonts.clearGrid(0, 0, 0, 11, false), "bottom is index over.");
    EXPECT_DEATH(fonts.clearGrid(-1, 0, 0, 0, false), "left is index over.");
    // The last cell is still allowed. Both corners are included, so a single cell clears 8x16,
    // starting 8 pixels above the row's 272.
    fonts.clearGrid(27, 10, 27, 10, false);
    EXPECT_EQ(text.log, std::vector<std::string>{"clear 1 368,264 8x16"});
}

// Makes each drawing call once and compares the whole log, so an extra, missing or reordered call
// fails the test.
TEST_F(GridTest, RowTextsAndClears)
{
    fonts.drawHp(2, 1234, 5678, 3, true);
    fonts.drawMp(1, -1, 1, true, false, 0);
    // With the fifth argument set, the last one is drawn after a slash, giving 12 / 40, and the
    // text sits at 236, the height of grid row 0, not at the party row's 235.
    fonts.drawMp(0, 12, 1, true, true, 40);
    fonts.drawName(4, u"Ann", 1, true);
    fonts.drawCondition(3, 1);
    // Row 5 is no party row here: the text lands at 272, the height of grid row 10, and the clear
    // covers columns 2 to 14 there.
    fonts.drawCondition(5, 0);
    // Columns 2 to 14 are 13 cells, 104 pixels wide. Rows 5 and 6 lie at 274 and 290, so the clear
    // runs from 266 to 298.
    fonts.clearGrid(2, 5, 14, 6, false);
    fonts.clearGridArea(true, 16);
    fonts.clearPartyArea();
    fonts.drawResultLabels(true);
    const std::vector<std::string> expected = {
        "clear 1 240,271 72x16",
        "text 1234 at 260,271 font 0 colour 3",
        "text / at 264,271 font 0 colour 3",
        "text 5678 at 268,271 font 0 colour 3",
        "clear 1 312,253 32x16",
        "text ??? at 344,253 font 0 colour 1",
        "clear 1 324,236 80x16",
        "text 12 at 336,236 font 0 colour 1",
        "text / at 340,236 font 0 colour 1",
        "text 40 at 344,236 font 0 colour 1",
        "clear 1 160,307 48x16",
        "text Ann at 160,307 font 0 colour 1",
        "clear 1 172,289 65x8",
        "message 70303 at 172,289 font 0 colour 1",
        "clear 1 168,264 104x16",
        "message 70333 at 174,272 font 0 colour 1",
        "clear 1 168,266 104x32",
        "clear 1 16,240 368x64",
        "clear 1 152,218 232x102",
        "message 106 at 56,16 font 0 colour 1",
        "message 107 at 56,32 font 0 colour 1",
        "message 111 at 56,56 font 0 colour 1",
        "message 108 at 248,16 font 0 colour 1",
    };
    EXPECT_EQ(text.log, expected);
}

}  // namespace
