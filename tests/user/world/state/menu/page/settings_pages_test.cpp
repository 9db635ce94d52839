// The configuration, formation and status pages with a fake host: the values the setting rows
// store, the pad's wrap rules over values and rows, what reaches the game block and when, the
// formation's switch and swaps, and the status sheet's stepping over the members.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/dgs/message/dgs_message_text.h"
#include "tools/msd/msd_writer.h"
#include "user/egs/message/msg_setup.h"
#include "sound/bridge/snd_bridge.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/user/menu/log_entries.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "tests/user/world/state/menu/menu_text_layer.h"
#include "tests/user/world/state/menu/page_camera_check.h"
#include "tests/user/world/state/menu/touch_frames.h"
#include "tests/user/world/state/menu/text_items.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/page/config/mss_config.h"
#include "user/world/state/user/menu/page/formation/mss_formation.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/page/status/mss_status.h"
#include "user/world/state/user/menu/page/status/status_sheet.h"

namespace {

using Sound = std::pair<u32, u32>;
std::vector<Sound> g_sounds;
void recordSound(u32 archive, u32 index) { g_sounds.emplace_back(archive, index); }

// One frame as the host runs it: the pad, the widget manager, then the page; `confirmed`
// stands in for a touch that the widget manager reports in this frame.
void frame(world::MenuSubState& page, u32 pad = 0, s32 confirmed = 0)
{
    frame::OS_SetPresentedPadWord(pad);
    ds::CPad::instance().update();
    CTouchWidgetMng::instance().update();
    if (confirmed) CTouchWidgetMng::instance().decidedId = confirmed;
    page.mssUpdate();
    SndBridgeUpdate();  // the sound layer's frame: the menu sounds asked for are dealt with
}
// A pad press: one frame held, one released.
void press(world::MenuSubState& page, u32 pad)
{
    frame(page, pad);
    frame(page);
}

class PageTest : public ::testing::Test {
protected:
    // The sound layer runs, so that the menu sounds asked for are started and let go.
    static void SetUpTestSuite() { SndBridgeInitialize(); }
    static void TearDownTestSuite() { SndBridgeTerminate(); }
    void SetUp() override
    {
        CTouchWidgetMng::instance().clear();
        ds::CHeap::initialize(0x10000);  // the formation page reports the application heap's free size
        ds::CPad::instance().initialize();
        frame::OS_SetPresentedPadWord(0);
        g_sounds.clear();
        menuSetSoundHook(&recordSound);
        gpGetGameParameter()->initialize();
    }
    void TearDown() override
    {
        menuSetSoundHook(nullptr);
        frame::OS_SetPresentedPadWord(0);
        CTouchWidgetMng::instance().clear();
    }
    menutest::FakeMenuHost host_;
};

// ---- the menu camera

// The configuration and formation pages show the party from preset 0 and let the menu camera
// go when they end; the status sheet uses preset 1 and leaves the camera to the host. On
// leaving, each gives the field camera its own state back, also on a second visit.
TEST_F(PageTest, EachPageShowsItsPresetAndGivesTheFieldCameraBack)
{
    world::MSSConfig config;
    world::MSSFormation formation;
    world::MSSStatus status;
    struct Case {
        const char* name;
        world::MenuSubState* page;
        s32 preset;
        bool released;
    };
    const Case cases[] = {{"configuration", &config, 0, true}, {"formation", &formation, 0, true}, {"status", &status, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int visit = 0; visit < 2; ++visit) {
            menutest::placeFieldCamera(host_);
            c.page->setMenu(&host_);
            c.page->mssInitialize();
            menutest::expectPresetView(c.preset);
            c.page->mssTerminate();
            menutest::expectFieldCameraBack(host_, c.released);
        }
    }
}

// ---- configuration

class ConfigTest : public PageTest {
protected:
    void open()
    {
        config_.setMenu(&host_);
        config_.mssInitialize();
        frame(config_);
        ASSERT_EQ(config_.phase(), world::MSSConfig::kRows);
        frame(config_);  // the rows' pad navigation takes over from this frame
    }
    void TearDown() override
    {
        config_.mssTerminate();
        PageTest::TearDown();
    }
    world::MSSConfig config_;
};

TEST_F(ConfigTest, VolumeLevelsStore0_42_84_127AndTheRowsBitsKeepTheirNeighbours)
{
    GameParameter& gp = *gpGetGameParameter();
    gp.setSetting(0, 0x70);  // bits 4-6 belong to no row
    gp.setSetting(1, 0);
    open();
    struct Case {
        u32 row, value, byte;
        u8 stored;
    };
    for (const Case& c : {Case{0, 0, 2, 0}, Case{0, 1, 2, 42}, Case{1, 2, 3, 84}, Case{2, 3, 4, 127}, Case{3, 1, 0, 0x71},
                          Case{4, 5, 0, 0x7B}, Case{5, 1, 0, 0xFB}, Case{3, 0, 0, 0xFA}, Case{6, 4, 1, 4}}) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " value " << c.value);
        frame(config_, 0, world::mssConfigButton(c.row, c.value));
        EXPECT_EQ(config_.setting(c.byte), c.stored);
        EXPECT_EQ(config_.focusedRow(), c.row);
        EXPECT_EQ(config_.rowValue(c.row), c.value);
        EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 3));
    }
    EXPECT_EQ(gp.getSetting(2), gpGetGameParameter()->getSetting(2)) << "the copy only";
    EXPECT_EQ(gp.getSetting(0), 0x70) << "nothing reaches the game block before the page is left";
}

TEST_F(ConfigTest, LeftAndRightWrapOverTheRowsValues)
{
    GameParameter& gp = *gpGetGameParameter();
    gp.setSetting(2, 0);           // volume level 0
    gp.setSetting(0, 5u << 1);     // speed: the last of six
    open();
    press(config_, ds::kPadLeft);  // level 0 wraps to 3
    frame(config_);
    EXPECT_EQ(config_.setting(2), 127);
    press(config_, ds::kPadRight);  // and 3 to 0
    frame(config_);
    EXPECT_EQ(config_.setting(2), 0);
    for (int i = 0; i < 4; ++i) {
        press(config_, ds::kPadDown);
        frame(config_);
    }
    ASSERT_EQ(config_.focusedRow(), 4u);
    press(config_, ds::kPadRight);  // the last speed wraps to the first
    frame(config_);
    EXPECT_EQ(config_.rowValue(4), 0u);
    press(config_, ds::kPadLeft);
    frame(config_);
    EXPECT_EQ(config_.rowValue(4), 5u);
}

// The pad steps a volume from ((byte + 1) x 3) / 127, which differs from the level shown
// ((byte + 42) x 3 / 127) for a byte the page did not write: 41 shows level 1 but steps from 0
// (RIGHT stores 42, LEFT wraps to 127); 125 shows 3 but steps from 2 (RIGHT stores 127). The
// steps' own thresholds: 42 and 83 step from 1, 84 and 125 from 2, 126 from 3.
TEST_F(ConfigTest, ThePadStepsAVolumeFromItsOwnLevelNotTheShownOne)
{
    const struct {
        u8 byte;
        u32 pad;
        u8 stored;
    } cases[] = {{41, ds::kPadRight, 42}, {41, ds::kPadLeft, 127}, {125, ds::kPadRight, 127},
                 {42, ds::kPadRight, 84},  {83, ds::kPadLeft, 0},   {84, ds::kPadLeft, 42},
                 {126, ds::kPadLeft, 84}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.byte) << " pad " << c.pad);
        gpGetGameParameter()->setSetting(2, c.byte);
        open();
        press(config_, c.pad);
        frame(config_);
        EXPECT_EQ(config_.setting(2), c.stored);
        config_.mssTerminate();
    }
}

// The arrows beside row 4's values (58 x 36 at x 144 and 394, 4 points below the row's top
// at 58 + 4 x 44) are pictures touch passes by: touching them leaves the value as it is, while
// a touch on one of the row's value buttons (32 wide from x 202) stores that value.
TEST_F(ConfigTest, RowFoursArrowsTakeNoTouchAndItsValueButtonsDo)
{
    gpGetGameParameter()->setSetting(0, 0);  // row 4: the first of six
    open();
    const s16 y = 58 + 4 * 44 + 4 + 18;
    const auto touch = [&](s16 x) {
        menutest::touchInput(true, x, y);
        config_.mssUpdate();
        menutest::touchInput(false, x, y);
        config_.mssUpdate();
        frame(config_);
    };
    struct Step {
        s16 x;
        u32 value;
    } steps[] = {{144 + 29, 0}, {394 + 29, 0}, {202 + 3 * 32 + 16, 3}, {144 + 1, 3}, {394 + 57, 3}};
    for (const Step& st : steps) {
        touch(st.x);
        EXPECT_EQ(config_.rowValue(4), st.value) << "x " << st.x;
    }
    menutest::resetTouchInput();
}

TEST_F(ConfigTest, DownFromRowSixFocusesTheHelpRowAtOnceAndDownFromItReturnsToRowZero)
{
    open();
    for (u32 row = 1; row <= 6; ++row) {
        press(config_, ds::kPadDown);
        frame(config_);
        EXPECT_EQ(config_.focusedRow(), row);
    }
    g_sounds.clear();
    frame(config_, ds::kPadDown);
    EXPECT_EQ(config_.focusedRow(), world::kConfigHelpRow);
    EXPECT_EQ(CTouchWidgetMng::instance().cursorTarget[0], world::kConfigWidgetHelpButton) << "rebuilt at once";
    ASSERT_FALSE(g_sounds.empty());
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 3));
    frame(config_);
    EXPECT_EQ(config_.phase(), world::MSSConfig::kRows) << "the help list opens only when pressed";
    press(config_, ds::kPadDown);
    frame(config_);
    EXPECT_EQ(config_.focusedRow(), 0u);
    press(config_, ds::kPadUp);
    frame(config_);
    EXPECT_EQ(config_.focusedRow(), world::kConfigHelpRow);
}

// The rows are 44 points high and five are shown with the first: walking down, the list
// scrolls one row at a time from row 5 on so that the focused row is the last shown (at the
// help row as far as the list goes, 8 x 44 - 224); from the help row down to row 0 it goes
// back to the top at once.
TEST_F(ConfigTest, WalkingTheRowsScrollsTheListToKeepTheFocusedRowShown)
{
    open();
    const struct {
        u32 row;
        s32 top;
    } steps[] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 44}, {6, 88}, {7, 8 * 44 - 224}, {0, 0}};
    for (const auto& s : steps) {
        press(config_, ds::kPadDown);
        frame(config_);
        ASSERT_EQ(config_.focusedRow(), s.row);
        EXPECT_EQ(config_.listTop(), s.top) << "row " << s.row;
        EXPECT_EQ(CTouchWidgetMng::instance().listOffset, s.top) << "row " << s.row;
    }
}

// A row counts as scrolled out of the top once more than 13 of its 44 points are out of
// sight. The list is put 57 and then 58 points down by a touch on the scroll bar ((458, 58),
// 20 x 224; content 352 high): at 57 row 1 still counts as shown, so DOWN onto it leaves the
// list where it is and UP onto row 0 scrolls back one row (to 13); at 58 row 1 counts as gone
// and DOWN onto it scrolls back one row (to 14).
TEST_F(ConfigTest, ARowCountsAsScrolledOutOnceMoreThan13OfItsPointsAreOutOfSight)
{
    open();
    const auto touchBar = [&](s16 y) {
        menutest::touchInput(true, 468, y);
        config_.mssUpdate();
        menutest::touchInput(false, 0, 0);
        config_.mssUpdate();
        menutest::resetTouchInput();
    };
    touchBar(166);
    ASSERT_EQ(CTouchWidgetMng::instance().listOffset, 57);
    ASSERT_EQ(config_.focusedRow(), 0u);
    const struct {
        u32 pad, row;
        s32 top;
    } steps[] = {{ds::kPadDown, 1, 57}, {ds::kPadUp, 0, 13}};
    for (const auto& s : steps) {
        press(config_, s.pad);
        frame(config_);
        ASSERT_EQ(config_.focusedRow(), s.row);
        EXPECT_EQ(CTouchWidgetMng::instance().listOffset, s.top) << "row " << s.row;
    }
    touchBar(167);
    ASSERT_EQ(CTouchWidgetMng::instance().listOffset, 58);
    press(config_, ds::kPadDown);
    frame(config_);
    ASSERT_EQ(config_.focusedRow(), 1u);
    EXPECT_EQ(CTouchWidgetMng::instance().listOffset, 14);
}

TEST_F(ConfigTest, TheWindowColourActsAtOnceAndReachesTheGameBlockWhenTheCancelLeaves)
{
    GameParameter& gp = *gpGetGameParameter();
    gp.setSetting(1, 0x08 | 1);  // bit 3 belongs to no row
    open();
    frame(config_, 0, world::mssConfigButton(6, 4));
    ASSERT_FALSE(host_.calls.empty());
    EXPECT_EQ(menutest::LastOf(host_.calls), "colour 4");
    EXPECT_EQ(gp.getSetting(1), 0x09);
    frame(config_, 0, world::kConfigWidgetCancel);
    EXPECT_EQ(gp.getSetting(1), 0x0C);
    EXPECT_EQ(host_.from, &config_);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 2));
}

TEST_F(ConfigTest, TheHelpListOpensATopicAndCancelWalksBack)
{
    open();
    frame(config_, 0, world::kConfigWidgetHelpButton);
    EXPECT_EQ(config_.phase(), world::MSSConfig::kTopics);
    frame(config_, 0, world::kConfigWidgetValue + 6);
    EXPECT_EQ(config_.phase(), world::MSSConfig::kTopicText);
    EXPECT_EQ(config_.topic(), 6u);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 1));
    frame(config_, 0, world::kConfigWidgetCancel);
    EXPECT_EQ(config_.phase(), world::MSSConfig::kTopics);
    EXPECT_EQ(CTouchWidgetMng::instance().cursorTarget[0], world::kConfigWidgetValue + 6);
    frame(config_, 0, world::kConfigWidgetCancel);
    EXPECT_EQ(config_.phase(), world::MSSConfig::kRows);
    EXPECT_EQ(host_.from, nullptr);
}

// A help topic's list is as long as its text, measured with its lines 4 points apart, plus 48.
class ConfigTextTest : public ConfigTest {
protected:
    void SetUp() override
    {
        ConfigTest::SetUp();
        std::u16string longText;
        for (int i = 0; i < 30; ++i) longText += u"Line\n";
        text_.emplace(std::vector<msdtool::Message>{{50900, {u"Long topic"}},
                                                    {50901, {longText}},
                                                    {50912, {u"Topic"}},
                                                    {50913, {u"One\nTwo\nThree"}},
                                                    {50915, {u"Single"}},
                                                    {50759, {u"Music volume"}},
                                                    {50754, {u"Window colour"}}});
    }
    void TearDown() override
    {
        ConfigTest::TearDown();
        text_.reset();
    }
    std::optional<menutest::MenuTextLayer> text_;
};

TEST_F(ConfigTextTest, ATopicsListIsItsTextsHeightWithFourPointLineSpacingPlus48)
{
    open();
    frame(config_, 0, world::kConfigWidgetHelpButton);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopics);
    const DGSTextContext before = DGSCurrentTextContext();
    ASSERT_NE(before.font, nullptr);
    const s32 line = static_cast<s32>(Emu2dFontGetTextRect(&before.font->font, 0, 0, u"A").height);
    ASSERT_GT(line, 0);
    frame(config_, 0, world::kConfigWidgetValue + 6);  // three lines
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopicText);
    EXPECT_EQ(CTouchWidgetMng::instance().listContentHeight, 3 * line + 2 * 4 + 48);
    EXPECT_EQ(DGSCurrentTextContext().vSpace, before.vSpace) << "the spacing stays with the topic";
    frame(config_, 0, world::kConfigWidgetCancel);
    frame(config_, 0, world::kConfigWidgetValue + 7);  // one line
    frame(config_, 0, world::kConfigWidgetValue + 7);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopicText);
    EXPECT_EQ(CTouchWidgetMng::instance().listContentHeight, line + 48);
}

// The help list's titles from x 26, centred on 20 below each 40-point row's top (26 + 40 t);
// a topic's text from (12, 48).
TEST_F(ConfigTextTest, TheTopicTitlesAndATopicsTextStandAtTheirPlaces)
{
    open();
    frame(config_, 0, world::kConfigWidgetHelpButton);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopics);
    EXPECT_TRUE(menutest::findTextRunAt("Long topic", 26, 46));
    EXPECT_TRUE(menutest::findTextRunAt("Topic", 26, 26 + 40 * 6 + 20));
    frame(config_, 0, world::kConfigWidgetValue + 7);
    frame(config_, 0, world::kConfigWidgetValue + 7);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopicText);
    const auto text = menutest::findTextRun("Single");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->x, 12);
    EXPECT_EQ(text->y, 48);
}

// A help topic's text scrolls 20 points a frame while DOWN is held and back 20 while UP is
// held (both held: the two steps cancel). The topics are reached by the pad: UP from row 0 wraps to the help row, decide opens
// the list, decide shows topic 0.
TEST_F(ConfigTextTest, AHelpTopicsTextScrolls20PointsAFrameWhileUpOrDownIsHeld)
{
    open();
    press(config_, ds::kPadUp);
    frame(config_);
    ASSERT_EQ(config_.focusedRow(), 7u);
    press(config_, ds::kPadB);
    frame(config_);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopics);
    press(config_, ds::kPadB);
    frame(config_);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopicText);
    ASSERT_EQ(config_.topic(), 0u);
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    ASSERT_EQ(w.listOffset, 0);
    ASSERT_GT(w.listContentHeight, 256 + 3 * 20) << "a text long enough to scroll";
    const struct {
        u32 pad;
        s32 offset;
    } steps[] = {{ds::kPadDown, 20}, {ds::kPadDown, 40}, {ds::kPadDown, 60}, {ds::kPadUp, 40},
                 {ds::kPadDown | ds::kPadUp, 40}, {0, 40}};
    for (const auto& s : steps) {
        frame(config_, s.pad);
        EXPECT_EQ(w.listOffset, s.offset) << "pad " << s.pad;
    }
}

// The focused row's help on the upper screen, from x 24 and centred on line 40. The value
// buttons stand where a touch finds them once the list has scrolled them into view: row 5's
// second button spans x 302 to 441 (154 + 148, 140 wide), row 6's second x 202 to 249.
TEST_F(ConfigTextTest, TheRowsHelpIsCentredOnLine40AndTouchFindsTheValueButtonsAtTheirPlaces)
{
    open();
    const auto help = menutest::findTextRun("Music volume");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->engine, 0);
    EXPECT_EQ(help->x, 24);
    EXPECT_EQ(help->y + help->height / 2, 40);
    EXPECT_EQ(menutest::seenAt(*help), std::make_pair(help->x, help->y)) << "the help moves with no band";
    for (int i = 0; i < 6; ++i) {
        press(config_, ds::kPadDown);
        frame(config_);
    }
    ASSERT_EQ(config_.focusedRow(), 6u);
    EXPECT_TRUE(menutest::findTextRun("Window colour")) << "the help follows the focused row";
    const s32 top = CTouchWidgetMng::instance().listOffset;
    ASSERT_EQ(top, 88);
    const auto tap = [&](s16 x, s16 y) {
        menutest::touchInput(true, x, y);
        config_.mssUpdate();
        menutest::touchInput(false, 0, 0);
        config_.mssUpdate();
    };
    const u8 before = config_.setting(0);
    ASSERT_EQ(before & 0x80, 0) << "row 5 starts at its first value";
    tap(441, static_cast<s16>(58 + 44 * 5 + 4 + 18 - top));
    EXPECT_EQ(config_.setting(0) & 0x80, 0x80) << "row 5's second button reaches x 441";
    ASSERT_EQ(config_.setting(1) & 7, 0) << "row 6 starts at its first value";
    tap(202, static_cast<s16>(58 + 44 * 6 + 4 + 18 - top));
    EXPECT_EQ(config_.setting(1) & 7, 1) << "row 6's second button starts at x 202";
    menutest::resetTouchInput();
}

// Each row's value buttons with their cells and places (4 points below the row's top, 36 high,
// on the list's content), the current value's button marked; and the help of each focused row
// at (24, 40) as DOWN walks from row 0 to the help row: 50759, 50760, 50761, 50750, 50751, 50755,
// 50754, 50733.
TEST_F(ConfigTest, EachRowsValueButtonsAndHelpStandAtTheirPlaces)
{
    const u32 helps[8] = {50759, 50760, 50761, 50750, 50751, 50755, 50754, 50733};
    std::vector<msdtool::Message> texts;
    for (u32 k = 0; k < 8; ++k)
        texts.push_back({helps[k], {u"Help" + std::u16string(1, static_cast<char16_t>(u'0' + k))}});
    const menutest::MenuTextLayer text(texts);
    gpGetGameParameter()->setSetting(0, 0x0B);  // row 3 on its second value, row 4 on its sixth
    gpGetGameParameter()->setSetting(1, 2);     // row 6 on its third
    gpGetGameParameter()->setSetting(2, 84);    // row 0 on its third level
    gpGetGameParameter()->setSetting(3, 0);     // row 1 on its first
    open();
    const struct {
        u32 row;
        std::vector<s32> cells;
        s32 x0, step, width;
        u32 current;
    } rows[] = {
        {0, {50724, 50734, 50735, 50736}, 154, 76, 60, 2},
        {1, {50724, 50734, 50735, 50736}, 154, 76, 60, 0},
        {3, {50705, 50706}, 154, 148, 140, 1},
        {4, {50713, 50714, 50715, 50716, 50717, 50720}, 202, 32, 32, 5},
        {5, {50725, 50724}, 154, 148, 140, 0},
        {6, {50713, 50714, 50715, 50716, 50717, 50720}, 154, 48, 48, 2},
    };
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    for (const auto& r : rows) {
        for (u32 v = 0; v < r.cells.size(); ++v) {
            SCOPED_TRACE(testing::Message() << "row " << r.row << " value " << v);
            const CTouchWidget* b = w.findWidget(world::mssConfigButton(r.row, v));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->labelMsg, r.cells[v]);
            EXPECT_EQ(b->x, r.x0 + r.step * static_cast<s32>(v));
            EXPECT_EQ(b->y, 58 + 44 * static_cast<s32>(r.row) + 4);
            EXPECT_EQ(b->width, r.width);
            EXPECT_EQ(b->height, 36);
            EXPECT_EQ((b->flags & 0x2800) == 0x2800, v == r.current);
        }
        EXPECT_EQ(w.findWidget(world::mssConfigButton(r.row, static_cast<u32>(r.cells.size()))) != nullptr, r.row == 4)
            << "row " << r.row << " has no further button (row 4: its arrow)";
    }
    for (u32 k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(config_.focusedRow(), k);
        const std::string text = "Help" + std::string(1, static_cast<char>('0' + k));
        EXPECT_TRUE(menutest::findTextRunAt(text, 24, 40));
        for (u32 other = 0; other < 8; ++other) {
            if (other != k) {
                EXPECT_FALSE(menutest::findTextRunAt("Help" + std::string(1, static_cast<char>('0' + other)), 24, 40));
            }
        }
        press(config_, ds::kPadDown);
        frame(config_);
    }
}

// A touch on (x, y) held for one frame and let go on the next, when the widget under it is
// confirmed; then one plain frame.
void tapConfig(world::MenuSubState& page, s16 x, s16 y)
{
    menutest::touchInput(true, x, y);
    page.mssUpdate();
    menutest::touchInput(false, 0, 0);
    page.mssUpdate();
    menutest::resetTouchInput();
    SndBridgeUpdate();
}

// A volume row's value button sets that row's own sound player (row 0 player 0, row 1 player
// 1, row 2 player 2) at once; the buttons take touches up to their edges: row 0's second
// from x 230, row 1's fourth to x 441, row 2's third down to y 185 (58 + 2 x 44 + 4 + 35).
TEST_F(ConfigTest, EachVolumeRowSetsItsOwnSoundPlayerAtOnce)
{
    GameParameter& gp = *gpGetGameParameter();
    for (u32 b = 2; b <= 4; ++b) gp.setSetting(b, 0);
    open();
    for (u32 player = 0; player < 3; ++player) EmuSndPlayerSetPlayerVolume(player, 0);
    const struct {
        s16 x, y;
        u32 row;
        u8 stored;
    } taps[] = {{230, 58 + 4, 0, 42}, {441, 58 + 44 + 4 + 18, 1, 127}, {154 + 2 * 76, 58 + 88 + 4 + 35, 2, 84}};
    u32 expected[3] = {0, 0, 0};
    for (const auto& t : taps) {
        SCOPED_TRACE(t.row);
        tapConfig(config_, t.x, t.y);
        ASSERT_EQ(config_.setting(2 + t.row), t.stored);
        expected[t.row] = t.stored;
        for (u32 player = 0; player < 3; ++player) EXPECT_EQ(SndBridgeGetPlayerVolume(player), expected[player]) << player;
    }
}

// The page makes the first member the host's selected one on entry.
TEST_F(ConfigTest, EnteringSelectsTheFirstMember)
{
    host_.member = 3;
    open();
    EXPECT_EQ(host_.member, 0u);
}

// The help row's button (x 2 to 457 on the row, 44 high) opens the topic list with the confirm
// sound; a topic opens its text with the confirm sound; cancel goes back a step at a time with
// the back sound each. The title shows 50006 on the rows, 50733 over the topics and the
// topic's title over its text, whose frame is 260 high from y 24.
TEST_F(ConfigTest, TheHelpRowsButtonOpensTheTopicsUpToItsEdgeAndEachStepBackSounds)
{
    open();
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    ASSERT_NE(w.findWidget(world::kConfigWidgetTitle), nullptr);
    EXPECT_EQ(w.findWidget(world::kConfigWidgetTitle)->labelMsg, 50006);
    press(config_, ds::kPadUp);  // row 0 up wraps to the help row
    frame(config_);
    ASSERT_EQ(config_.focusedRow(), world::kConfigHelpRow);
    const s32 top = w.listOffset;
    ASSERT_EQ(top, 8 * 44 - 224);
    g_sounds.clear();
    tapConfig(config_, 457, static_cast<s16>(58 + 7 * 44 + 22 - top));
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopics);
    EXPECT_EQ(w.findWidget(world::kConfigWidgetTitle)->labelMsg, 50733);
    tapConfig(config_, 100, 26 + 3 * 40 + 20);  // topic 3: hovered, then chosen
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopicText);
    EXPECT_EQ(config_.topic(), 3u);
    EXPECT_EQ(w.findWidget(world::kConfigWidgetTitle)->labelMsg, 50906);
    const CTouchWidget* frameWidget = w.findWidget(world::kConfigWidgetHelp);
    ASSERT_NE(frameWidget, nullptr);
    EXPECT_EQ(frameWidget->y, 24);
    EXPECT_EQ(frameWidget->height, 260);
    press(config_, ds::kPadA);  // cancel
    EXPECT_EQ(config_.phase(), world::MSSConfig::kTopics);
    press(config_, ds::kPadA);
    EXPECT_EQ(config_.phase(), world::MSSConfig::kRows);
    EXPECT_EQ(g_sounds, (std::vector<Sound>{{0, 1}, {0, 1}, {0, 2}, {0, 2}}));
}

// Each list keeps its scroll while the page steps in and out: the topic list comes back from a
// topic's text where it was scrolled to, with the cursor and the light on that topic, and the
// rows come back from the topics where they were (the help row last shown). A touch held on a
// topic moves the cursor and the light there before it is let go.
TEST_F(ConfigTest, TheListsKeepTheirScrollAndTheHeldTopicTakesTheCursor)
{
    open();
    press(config_, ds::kPadUp);
    frame(config_);
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const s32 rowsTop = w.listOffset;
    ASSERT_EQ(rowsTop, 8 * 44 - 224);
    press(config_, ds::kPadB);  // decide on the help row
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopics);
    // The topic list scrolled by a touch on its scroll bar ((458, 26), 20 x 256).
    menutest::touchInput(true, 468, 26 + 250);
    config_.mssUpdate();
    menutest::touchInput(false, 0, 0);
    config_.mssUpdate();
    menutest::resetTouchInput();
    const s32 topicsTop = w.listOffset;
    ASSERT_GT(topicsTop, 40) << "scrolled";
    const s16 y8 = static_cast<s16>(26 + 8 * 40 + 20 - topicsTop);
    menutest::touchInput(true, 100, y8);
    config_.mssUpdate();
    EXPECT_EQ(w.cursorTarget[0], world::kConfigWidgetValue + 8) << "the held topic takes the cursor";
    ASSERT_NE(w.findWidget(world::kConfigWidgetValue + 8), nullptr);
    EXPECT_NE(w.findWidget(world::kConfigWidgetValue + 8)->flags & kTwHighlighted, 0u);
    EXPECT_EQ(w.findWidget(world::kConfigWidgetValue + 0)->flags & kTwHighlighted, 0u);
    menutest::touchInput(false, 0, 0);
    config_.mssUpdate();
    menutest::resetTouchInput();
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopicText);
    ASSERT_EQ(config_.topic(), 8u);
    press(config_, ds::kPadA);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopics);
    EXPECT_EQ(w.listOffset, topicsTop);
    EXPECT_EQ(w.cursorTarget[0], world::kConfigWidgetValue + 8);
    EXPECT_NE(w.findWidget(world::kConfigWidgetValue + 8)->flags & kTwHighlighted, 0u);
    press(config_, ds::kPadA);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kRows);
    EXPECT_EQ(w.listOffset, rowsTop);
    EXPECT_EQ(w.cursorTarget[0], world::kConfigWidgetHelpButton);
}

// The help list's titles and a topic's text move with their lists. The topic list, 400 high
// (ten rows of 40), scrolled to its end by a touch at the foot of its bar, stands at 400 - 256:
// topic 6's title, centred on 26 + 40 x 6 + 20, is seen 144 higher and topic 0's is out of
// sight. A topic's text scrolled 20 by DOWN shows its first line at 28 instead of 48.
TEST_F(ConfigTextTest, TheTopicTitlesAndATopicsTextAreSeenWhereTheirListsScrolledThem)
{
    open();
    press(config_, ds::kPadUp);
    frame(config_);
    press(config_, ds::kPadB);  // the help row
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopics);
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const auto title0 = menutest::findTextRun("Long topic");
    ASSERT_TRUE(title0);
    EXPECT_EQ(menutest::seenAt(*title0), std::make_pair(26, title0->y));
    tapConfig(config_, 468, 26 + 250);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopics);
    EXPECT_EQ(w.listOffset, 400 - 256);
    const auto title6 = menutest::findTextRun("Topic");
    ASSERT_TRUE(title6);
    const auto seen6 = menutest::seenAt(*title6);
    ASSERT_TRUE(seen6) << "topic 6 is in sight";
    EXPECT_EQ(seen6->first, 26);
    EXPECT_EQ(seen6->second + title6->height / 2, 26 + 40 * 6 + 20 - 144);
    const auto gone = menutest::findTextRun("Long topic");
    ASSERT_TRUE(gone);
    EXPECT_FALSE(menutest::seenAt(*gone)) << "topic 0 is scrolled out of sight";

    press(config_, ds::kPadA);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kRows);
    press(config_, ds::kPadB);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopics);
    tapConfig(config_, 100, 26 + 20);  // topic 0
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopicText);
    ASSERT_EQ(config_.topic(), 0u);
    const auto firstLine = [] {
        const std::vector<menutest::TextRun> lines = menutest::findTextRuns("Line");
        return lines.empty() ? std::optional<menutest::TextRun>() : lines.front();
    };
    ASSERT_TRUE(firstLine());
    EXPECT_EQ(menutest::seenAt(*firstLine()), std::make_pair(12, 48));
    frame(config_);  // the text's pad hook is in place from the next frame
    frame(config_, ds::kPadDown);
    ASSERT_EQ(w.listOffset, 20);
    EXPECT_EQ(menutest::seenAt(*firstLine()), std::make_pair(12, 28));
}

// Opening the help list from the rows starts again at topic 0 with the list at its top, even
// after a topic further down was read from a scrolled list.
TEST_F(ConfigTextTest, TheHelpListOpensOnTopicZeroAtItsTopEachTime)
{
    open();
    press(config_, ds::kPadUp);
    frame(config_);
    press(config_, ds::kPadB);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopics);
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    tapConfig(config_, 468, 26 + 250);
    ASSERT_EQ(w.listOffset, 144);
    tapConfig(config_, 100, static_cast<s16>(26 + 8 * 40 + 20 - 144));  // topic 8
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopicText);
    ASSERT_EQ(config_.topic(), 8u);
    press(config_, ds::kPadA);
    press(config_, ds::kPadA);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kRows);
    press(config_, ds::kPadB);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopics);
    EXPECT_EQ(config_.topic(), 0u);
    EXPECT_EQ(w.listOffset, 0);
    EXPECT_EQ(w.cursorTarget[0], world::kConfigWidgetValue + 0);
    ASSERT_NE(w.findWidget(world::kConfigWidgetValue + 0), nullptr);
    EXPECT_NE(w.findWidget(world::kConfigWidgetValue + 0)->flags & kTwHighlighted, 0u);
    EXPECT_EQ(w.findWidget(world::kConfigWidgetValue + 8)->flags & kTwHighlighted, 0u);
    const auto title0 = menutest::findTextRun("Long topic");
    ASSERT_TRUE(title0);
    const auto seen = menutest::seenAt(*title0);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->second + title0->height / 2, 46);
    press(config_, ds::kPadB);  // decide: the topic under the cursor
    EXPECT_EQ(config_.phase(), world::MSSConfig::kTopicText);
    EXPECT_EQ(config_.topic(), 0u);
}

// LEFT and RIGHT are read before UP and DOWN: pressed in the same frame as one of them, the
// value steps and the focus stays on its row.
TEST_F(ConfigTest, LeftOrRightWithUpOrDownStepsTheValueAndKeepsTheRow)
{
    gpGetGameParameter()->setSetting(2, 0);
    open();
    const struct {
        u32 pad;
        u8 stored;
    } steps[] = {{ds::kPadLeft | ds::kPadDown, 127}, {ds::kPadRight | ds::kPadUp, 0}, {ds::kPadRight | ds::kPadDown, 42}};
    for (const auto& st : steps) {
        press(config_, st.pad);
        frame(config_);
        EXPECT_EQ(config_.focusedRow(), 0u) << st.pad;
        EXPECT_EQ(config_.setting(2), st.stored) << st.pad;
    }
}

// UP and DOWN over the setting rows store the focused row's current value as a touch on its
// button would: each move sounds (0, 3), and moving onto a volume row sets that row's sound
// player to the row's volume at once.
TEST_F(ConfigTest, EachMoveOverTheRowsSoundsAndAVolumeRowSetsItsPlayerWhenReached)
{
    GameParameter& gp = *gpGetGameParameter();
    gp.setSetting(2, 42);
    gp.setSetting(3, 84);
    gp.setSetting(4, 127);
    open();
    for (u32 player = 0; player < 3; ++player) EmuSndPlayerSetPlayerVolume(player, 0);
    const struct {
        u32 pad, row;
        u32 volumes[3];
    } steps[] = {{ds::kPadDown, 1, {0, 84, 0}}, {ds::kPadDown, 2, {0, 84, 127}}, {ds::kPadDown, 3, {0, 84, 127}},
                 {ds::kPadUp, 2, {0, 84, 127}}, {ds::kPadUp, 1, {0, 84, 127}}, {ds::kPadUp, 0, {42, 84, 127}}};
    for (const auto& st : steps) {
        SCOPED_TRACE(st.row);
        g_sounds.clear();
        press(config_, st.pad);
        frame(config_);
        ASSERT_EQ(config_.focusedRow(), st.row);
        EXPECT_EQ(g_sounds, (std::vector<Sound>{{0, 3}}));
        for (u32 player = 0; player < 3; ++player) EXPECT_EQ(SndBridgeGetPlayerVolume(player), st.volumes[player]) << player;
    }
    EXPECT_EQ(config_.setting(2), 42);
    EXPECT_EQ(config_.setting(3), 84);
    EXPECT_EQ(config_.setting(4), 127);
}

// A volume row marks the button of the level ((byte + 42) x 3) / 127, at each threshold: 0
// shows level 0 and 1 level 1; 42 level 1 and 43 level 2; 84 level 2 and 85 level 3.
TEST_F(ConfigTest, AVolumeRowMarksItsShownLevelAtEachThreshold)
{
    const struct {
        u8 bytes[3];
        u32 levels[3];
    } cases[] = {{{0, 1, 42}, {0, 1, 1}}, {{43, 84, 85}, {2, 2, 3}}};
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    for (const auto& c : cases) {
        for (u32 row = 0; row < 3; ++row) gpGetGameParameter()->setSetting(2 + row, c.bytes[row]);
        open();
        for (u32 row = 0; row < 3; ++row) {
            SCOPED_TRACE(testing::Message() << "byte " << int(c.bytes[row]));
            for (u32 v = 0; v < 4; ++v) {
                const CTouchWidget* b = w.findWidget(world::mssConfigButton(row, v));
                ASSERT_NE(b, nullptr);
                EXPECT_EQ((b->flags & 0x2800) == 0x2800, v == c.levels[row]) << "level " << v;
            }
        }
        config_.mssTerminate();
    }
}

// A topic's text scrolls as far as its end: held DOWN stops with the list at its total (the
// text's height + 48) less the 256 shown; held UP stops at the top.
TEST_F(ConfigTextTest, ATopicsTextScrollsToItsEndAndBackToItsTop)
{
    open();
    press(config_, ds::kPadUp);
    frame(config_);
    press(config_, ds::kPadB);
    press(config_, ds::kPadB);  // topic 0, thirty lines
    frame(config_);
    ASSERT_EQ(config_.phase(), world::MSSConfig::kTopicText);
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    ASSERT_GT(w.listContentHeight, 256);
    for (int i = 0; i < 60; ++i) frame(config_, ds::kPadDown);
    EXPECT_EQ(w.listOffset, w.listContentHeight - 256);
    for (int i = 0; i < 60; ++i) frame(config_, ds::kPadUp);
    EXPECT_EQ(w.listOffset, 0);
}

// Row 4's arrows beside its values: the left one (cell 50709) at (144, row top + 4), the right
// one (cell 50707) at (394, row top + 4), both 58 x 36.
TEST_F(ConfigTest, RowFoursArrowsShowTheirCellsAtTheirPlaces)
{
    open();
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const struct {
        u32 slot;
        s32 cell, x;
    } arrows[] = {{6, 50709, 144}, {7, 50707, 394}};
    for (const auto& a : arrows) {
        SCOPED_TRACE(a.slot);
        const CTouchWidget* arrow = w.findWidget(world::mssConfigButton(4, a.slot));
        ASSERT_NE(arrow, nullptr);
        EXPECT_EQ(arrow->labelMsg, a.cell);
        EXPECT_EQ(arrow->x, a.x);
        EXPECT_EQ(arrow->y, 58 + 4 * 44 + 4);
        EXPECT_EQ(arrow->width, 58);
        EXPECT_EQ(arrow->height, 36);
    }
}

// ---- formation

class FormationTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        for (s32 order = 0; order < 5; ++order) party.placeAt(static_cast<u32>(-1), order);
        party.placeAt(0, 0);
        party.getPlayer(0)->setActive(true);
        party.placeAt(2, 1);
        party.getPlayer(2)->setActive(true);
        formation_.setMenu(&host_);
        formation_.mssInitialize();
        frame(formation_);
        ASSERT_EQ(formation_.phase(), world::MSSFormation::kChooseFirst);
    }
    void TearDown() override
    {
        formation_.mssTerminate();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        for (s32 order = 0; order < 5; ++order) party.placeAt(static_cast<u32>(-1), order);
        PageTest::TearDown();
    }
    static s32 at(u8 order)
    {
        pl::Player* p = pl::PlayerParty::instance().getMember(order);
        return p ? p->getCharacterId() : -1;
    }
    // A touch held on (x, y) for one frame: the widget under it is the hovered one.
    void touchDown(s16 x, s16 y)
    {
        menutest::touchInput(true, x, y);
        formation_.mssUpdate();
    }
    // The touch let go: the widget it was pressed on is confirmed.
    void letGo()
    {
        menutest::touchInput(false, 0, 0);
        formation_.mssUpdate();
        menutest::resetTouchInput();
    }
    void tap(s16 x, s16 y)
    {
        touchDown(x, y);
        letGo();
    }
    // The cancel key pressed and let go.
    void cancelKey()
    {
        menutest::touchInput(false, 0, 0, ds::kPadA);
        formation_.mssUpdate();
        menutest::touchInput(false, 0, 0);
        formation_.mssUpdate();
        menutest::resetTouchInput();
    }
    // The page left and entered again, up to its first choice.
    void reopen()
    {
        formation_.mssTerminate();
        formation_.mssInitialize();
        frame(formation_);
        ASSERT_EQ(formation_.phase(), world::MSSFormation::kChooseFirst);
    }
    static s32 row(u32 order) { return world::kFormationWidgetRow + static_cast<s32>(order); }
    // The rows that are lit.
    static std::vector<s32> litRows()
    {
        std::vector<s32> ids;
        for (u32 i = 0; i < 5; ++i) {
            const CTouchWidget* r = CTouchWidgetMng::instance().findWidget(row(i));
            if (r && (r->flags & kTwHighlighted)) ids.push_back(row(i));
        }
        return ids;
    }
    world::MSSFormation formation_;
};

// Where the commands and the rows take a touch: the switch at (288, 0) and the order command
// at (288, 38), both 192 x 36; row i from (2, 2 + 56 i), 284 x 56. A tap on the switch flips the
// formation, one on the order command puts the cursor on the first order's row; a touch held
// on a row puts the cursor and the light there and makes it the first order, and letting go
// chooses it (the marker on it). A point outside each does none of these. Members at orders 0
// and 1.
TEST_F(FormationTest, TheCommandsAndRowsTakeTouchesUpToTheirEdges)
{
    enum What { kNothing, kSwitch, kOrder, kRow };
    const struct {
        s16 x, y;
        What what;
        u32 order;
    } cases[] = {{288, 0, kSwitch, 0},  {479, 35, kSwitch, 0},  {287, 0, kNothing, 0},  {400, 36, kNothing, 0},
                 {288, 38, kOrder, 0},  {479, 73, kOrder, 0},  {400, 74, kNothing, 0}, {2, 2, kRow, 0},
                 {285, 57, kRow, 0},    {2, 58, kRow, 1},      {285, 281, kRow, 4},    {1, 30, kNothing, 0},
                 {286, 30, kNothing, 0}, {100, 282, kNothing, 0}, {150, 170, kRow, 3}};
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        reopen();
        const u8 formation = gpGetGameParameter()->getFormation();
        g_sounds.clear();
        touchDown(c.x, c.y);
        if (c.what == kRow) {
            EXPECT_EQ(w.cursorTarget[0], row(c.order));
            EXPECT_EQ(litRows(), std::vector<s32>{row(c.order)});
            EXPECT_EQ(formation_.firstOrder(), c.order);
            EXPECT_TRUE(g_sounds.empty());
        }
        letGo();
        EXPECT_EQ(gpGetGameParameter()->getFormation(), c.what == kSwitch ? formation ^ 1 : formation);
        const s32 phase = c.what == kRow ? world::MSSFormation::kChooseSecond : world::MSSFormation::kChooseFirst;
        EXPECT_EQ(formation_.phase(), phase);
        EXPECT_EQ(w.findWidget(world::kFormationWidgetMarker) != nullptr, c.what == kRow);
        if (c.what == kRow) {
            EXPECT_EQ(w.cursorTarget[world::kFormationWidgetMarker - 1], row(c.order));
        }
        const s32 cursor = c.what == kSwitch || c.what == kNothing ? world::kFormationWidgetSwitch : row(c.order);
        EXPECT_EQ(w.cursorTarget[0], cursor);
        const std::vector<Sound> expected = c.what == kNothing ? std::vector<Sound>{} : std::vector<Sound>{{0, 1}};
        EXPECT_EQ(g_sounds, expected);
    }
}

// A round of the page by touch and the cancel key, each step with its sound. Members at orders
// 0 (character 0) and 1 (character 2).
TEST_F(FormationTest, ARoundOfChoicesWithItsCursorMarkerLightAndSounds)
{
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const auto rowY = [](u32 order) { return static_cast<s16>(2 + 56 * order + 20); };
    const auto sounds = [&](auto action) {
        g_sounds.clear();
        action();
        return g_sounds;
    };
    constexpr u32 kMarker = world::kFormationWidgetMarker - 1;

    // The order command: the cursor and the light on the first order's row (order 0).
    EXPECT_EQ(sounds([&] { tap(400, 50); }), (std::vector<Sound>{{0, 1}}));
    EXPECT_EQ(w.cursorTarget[0], row(0));
    EXPECT_EQ(litRows(), std::vector<s32>{row(0)});
    // Cancel from a row: back on the order command, no row lit, the page stays.
    EXPECT_EQ(sounds([&] { cancelKey(); }), (std::vector<Sound>{{0, 2}}));
    EXPECT_EQ(w.cursorTarget[0], world::kFormationWidgetOrder);
    EXPECT_TRUE(litRows().empty());
    EXPECT_EQ(host_.from, nullptr);

    // Order 2 chosen: the marker stands on it 2 points right of and below where the cursor is.
    touchDown(100, rowY(2));
    const CTouchWidget* cursor = w.findWidget(world::kFormationWidgetCursor);
    ASSERT_NE(cursor, nullptr);
    const s32 cursorX = cursor->x, cursorY = cursor->y;
    EXPECT_EQ(sounds([&] { letGo(); }), (std::vector<Sound>{{0, 1}}));
    ASSERT_EQ(formation_.phase(), world::MSSFormation::kChooseSecond);
    const CTouchWidget* marker = w.findWidget(world::kFormationWidgetMarker);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(w.cursorTarget[kMarker], row(2));
    EXPECT_EQ(marker->x, cursorX + 2);
    EXPECT_EQ(marker->y, cursorY + 2);
    EXPECT_NE(marker->flags & kTwDim, 0u);
    EXPECT_EQ(marker->flags & ~static_cast<u32>(kTwListMember), static_cast<u32>(kTwCursor | kTwDim))
        << "a dimmed cursor and nothing more";

    // The second choice: the touched row takes the cursor and the light, the marker stays.
    touchDown(100, rowY(4));
    EXPECT_EQ(w.cursorTarget[0], row(4));
    EXPECT_EQ(litRows(), std::vector<s32>{row(4)});
    EXPECT_EQ(w.cursorTarget[kMarker], row(2));
    // Two empty places: refused, still choosing the second.
    EXPECT_EQ(sounds([&] { letGo(); }), (std::vector<Sound>{{0, 0}}));
    EXPECT_EQ(formation_.phase(), world::MSSFormation::kChooseSecond);
    EXPECT_NE(w.findWidget(world::kFormationWidgetMarker), nullptr);
    // Cancel: the marker goes, the first choice again.
    EXPECT_EQ(sounds([&] { cancelKey(); }), (std::vector<Sound>{{0, 2}}));
    EXPECT_EQ(formation_.phase(), world::MSSFormation::kChooseFirst);
    EXPECT_EQ(w.findWidget(world::kFormationWidgetMarker), nullptr);

    // Order 1's member into the empty order 4: order 4 becomes the first order, lit, no marker.
    tap(100, rowY(1));
    EXPECT_EQ(sounds([&] { tap(100, rowY(4)); }), (std::vector<Sound>{{0, 1}}));
    EXPECT_EQ(at(4), 2);
    EXPECT_EQ(at(1), -1);
    EXPECT_EQ(at(0), 0);
    EXPECT_EQ(formation_.phase(), world::MSSFormation::kChooseFirst);
    EXPECT_EQ(formation_.firstOrder(), 4u);
    EXPECT_EQ(w.cursorTarget[0], row(4));
    EXPECT_EQ(litRows(), std::vector<s32>{row(4)});
    EXPECT_EQ(w.findWidget(world::kFormationWidgetMarker), nullptr);
    // Cancel from the row, then the order command: the cursor comes back to order 4's row.
    cancelKey();
    EXPECT_EQ(w.cursorTarget[0], world::kFormationWidgetOrder);
    tap(400, 50);
    EXPECT_EQ(w.cursorTarget[0], row(4));
    // On the commands cancel leaves the page, with the same sound.
    cancelKey();
    EXPECT_EQ(sounds([&] { cancelKey(); }), (std::vector<Sound>{{0, 2}}));
    EXPECT_EQ(host_.from, &formation_);
}

// The page reports the application heap's free size on entry and both sizes on leaving; the
// "Different" line is left out while the size is the same (the platform's heap reports one
// constant free size, so it is always the same here).
TEST_F(FormationTest, TheHeapReportOnEntryAndOnLeaving)
{
    const std::string bar = "=========================\n";
    formation_.mssTerminate();
    testing::internal::CaptureStdout();
    formation_.mssInitialize();
    const std::string entry = testing::internal::GetCapturedStdout();
    const std::string size = std::to_string(ds::CHeap::get_free_size_app());
    EXPECT_EQ(entry, bar + "MSSFormation / mssInitialize().\n FREE : " + size + "\n" + bar);
    testing::internal::CaptureStdout();
    formation_.mssTerminate();
    const std::string exit = testing::internal::GetCapturedStdout();
    EXPECT_EQ(exit,
              bar + "MSSFormation / mssTerminate().\n Prev FREE : " + size + "\n Aftr FREE : " + size + "\n" + bar);
    formation_.mssInitialize();  // the fixture ends the page again
}

// Each present member's condition icons stand on its row from (58, row line + 32), 12 points
// apart, made from the host's icon sprite; a swap draws them on the member's new row.
TEST_F(FormationTest, EachRowShowsItsMembersConditionIcons)
{
    sys2d::Sprite3d iconTemplate;
    host_.iconTemplate = &iconTemplate;
    pl::Player* p = pl::PlayerParty::instance().getMember(1);
    ASSERT_NE(p, nullptr);
    p->getConditions().set(4);
    p->getConditions().set(33);
    reopen();
    const auto expectIcons = [](u32 order) {
        SCOPED_TRACE(order);
        world::MainConditionIcons& icons = world::MSSPartyStatusMainPlane::instance().icons(order);
        ASSERT_EQ(icons.shown(), 2u);
        const s32 line = 11 + 56 * static_cast<s32>(order) + 32;
        for (u32 k = 0; k < 2; ++k) {
            const sys2d::Sprite& s = icons.sprite(k);
            EXPECT_EQ(s.position[0], (58 + 12 * static_cast<s32>(k)) << 12) << k;
            EXPECT_EQ(s.position[1], line << 12) << k;
            EXPECT_EQ(s.flags & sys2d::SPRITE_HIDDEN, 0u) << k;
        }
    };
    expectIcons(1);
    EXPECT_EQ(world::MSSPartyStatusMainPlane::instance().icons(0).shown(), 0u);
    tap(100, 2 + 56 * 1 + 20);
    tap(100, 2 + 56 * 3 + 20);
    ASSERT_EQ(at(3), 2);
    expectIcons(3);
    p->getConditions().clearAll();
    formation_.mssTerminate();
    host_.iconTemplate = nullptr;
    formation_.mssInitialize();  // the fixture ends the page again
}

TEST_F(FormationTest, AMemberSwappedWithAnEmptyPlaceMovesThere)
{
    frame(formation_, 0, world::kFormationWidgetOrder);
    frame(formation_, 0, world::kFormationWidgetRow + 0);
    EXPECT_EQ(formation_.phase(), world::MSSFormation::kChooseSecond);
    frame(formation_, 0, world::kFormationWidgetRow + 3);
    EXPECT_EQ(at(0), -1);
    EXPECT_EQ(at(1), 2);
    EXPECT_EQ(at(3), 0);
    EXPECT_EQ(formation_.phase(), world::MSSFormation::kChooseFirst);
    EXPECT_EQ(formation_.firstOrder(), 3u);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 1));
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kFormationWidgetMarker), nullptr);
}

TEST_F(FormationTest, TheSameRowTwiceOrTwoEmptyPlacesAreRefused)
{
    frame(formation_, 0, world::kFormationWidgetRow + 1);
    frame(formation_, 0, world::kFormationWidgetRow + 1);
    EXPECT_EQ(formation_.phase(), world::MSSFormation::kChooseSecond);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 0));
    frame(formation_, 0, world::kFormationWidgetCancel);
    EXPECT_EQ(formation_.phase(), world::MSSFormation::kChooseFirst);
    frame(formation_, 0, world::kFormationWidgetRow + 2);
    frame(formation_, 0, world::kFormationWidgetRow + 4);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 0));
    EXPECT_EQ(at(0), 0);
    EXPECT_EQ(at(1), 2);
}

TEST_F(FormationTest, TheSwitchFlipsTheFormationAndCancelLeavesFromTheCommands)
{
    const u8 before = gpGetGameParameter()->getFormation();
    frame(formation_, 0, world::kFormationWidgetSwitch);
    EXPECT_EQ(gpGetGameParameter()->getFormation(), before ^ 1);
    frame(formation_, 0, world::kFormationWidgetOrder);
    EXPECT_EQ(CTouchWidgetMng::instance().cursorTarget[0], world::kFormationWidgetRow);
    frame(formation_, 0, world::kFormationWidgetCancel);  // from a row: back to the order command
    EXPECT_EQ(host_.from, nullptr);
    EXPECT_EQ(CTouchWidgetMng::instance().cursorTarget[0], world::kFormationWidgetOrder);
    frame(formation_, 0, world::kFormationWidgetCancel);
    EXPECT_EQ(host_.from, &formation_);
}

// On the two commands UP and DOWN each move the cursor to the other command; decide on the
// order command puts it on the first row, where the pad walks the rows.
TEST_F(FormationTest, UpAndDownMoveBetweenTheTwoCommandsAndDecideReachesTheRows)
{
    frame(formation_);  // the commands' pad hook is in place from the next frame
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    ASSERT_EQ(w.cursorTarget[0], world::kFormationWidgetSwitch);
    const struct {
        u32 key;
        s32 to;
    } steps[] = {{ds::kPadDown, world::kFormationWidgetOrder},
                 {ds::kPadDown, world::kFormationWidgetSwitch},
                 {ds::kPadUp, world::kFormationWidgetOrder},
                 {ds::kPadUp, world::kFormationWidgetSwitch},
                 {ds::kPadDown, world::kFormationWidgetOrder}};
    for (const auto& s : steps) {
        press(formation_, s.key);
        EXPECT_EQ(w.cursorTarget[0], s.to) << s.key;
    }
    const u8 before = gpGetGameParameter()->getFormation();
    press(formation_, ds::kPadB);
    frame(formation_);
    EXPECT_EQ(gpGetGameParameter()->getFormation(), before) << "the switch was not chosen";
    EXPECT_EQ(w.cursorTarget[0], world::kFormationWidgetRow);
    press(formation_, ds::kPadDown);
    frame(formation_);
    EXPECT_EQ(w.cursorTarget[0], world::kFormationWidgetRow + 1);
}

// Each row's member stands at x 6 or 14, the rows alternating, the formation deciding which
// of them stands out (6 + 8 x ((formation + order) & 1)), one point above its row's line
// (11 + 56 x order); switching the formation moves each member to the other column.
TEST_F(FormationTest, TheMembersSpritesAlternateByFormationAndRow)
{
    sys2d::Sprite3d pool[world::kMssPoolSprites] = {};
    world::mssSetupSpritePool(pool);
    frame(formation_, 0, world::kFormationWidgetSwitch);  // rows drawn again over the pool
    frame(formation_, 0, world::kFormationWidgetSwitch);  // and back
    const u32 formation = gpGetGameParameter()->getFormation();
    const auto x = [&](u32 f, u32 order) { return (6 + 8 * static_cast<s32>((f + order) & 1)) << 12; };
    EXPECT_EQ(pool[0].position[0], x(formation, 0));
    EXPECT_EQ(pool[0].position[1], (11 - 1) << 12);
    EXPECT_EQ(pool[2].position[0], x(formation, 1));
    EXPECT_EQ(pool[2].position[1], (11 + 56 - 1) << 12);
    frame(formation_, 0, world::kFormationWidgetSwitch);
    ASSERT_NE(gpGetGameParameter()->getFormation(), formation);
    EXPECT_EQ(pool[0].position[0], x(formation + 1, 0));
    EXPECT_EQ(pool[2].position[0], x(formation + 1, 1));
    world::mssForgetSpritePool(pool);
}

// Each present member's row on the real text layer: the name and level block from
// (58, 11 + 56 x order), its level label 16 lower, and the HP label from (162, that line);
// seen there, tied to no band (the page has no sliding pages).
TEST_F(FormationTest, EachRowsLevelAndHpStandAtTheirPlaces)
{
    const menutest::MenuTextLayer text({{50401, {u"Lv"}}, {50410, {u"HP"}}});
    frame(formation_, 0, world::kFormationWidgetSwitch);  // the rows drawn again, now with text
    frame(formation_, 0, world::kFormationWidgetSwitch);
    for (u32 order : {0u, 1u}) {
        SCOPED_TRACE(order);
        const s32 y = 11 + 56 * static_cast<s32>(order);
        bool hpThere = false, levelThere = false;
        for (const menutest::TextRun& r : menutest::findTextRuns("HP"))
            hpThere |= r.x == 162 && r.y == y && menutest::seenAt(r) == std::make_pair(162, y);
        for (const menutest::TextRun& r : menutest::findTextRuns("Lv"))
            levelThere |= r.x == 58 && r.y == y + 16 && menutest::seenAt(r) == std::make_pair(58, y + 16);
        EXPECT_TRUE(hpThere);
        EXPECT_TRUE(levelThere);
    }
}

}  // namespace

namespace {

// ---- status

class StatusTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        for (s32 order = 0; order < 5; ++order) party.placeAt(static_cast<u32>(-1), order);
        for (auto [id, order] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{5, 3}}) {
            party.placeAt(static_cast<u32>(id), order);
            party.getPlayer(static_cast<u32>(id))->setActive(true);
        }
        host_.member = 0x20000 + 2;  // the root page chose the member at order 2
        status_.setMenu(&host_);
        status_.mssInitialize();
        frame(status_);
        ASSERT_EQ(status_.phase(), world::MSSStatus::kInput);
        frame(status_);  // L and R step from this frame
    }
    void TearDown() override
    {
        pl::PlayerParty& party = pl::PlayerParty::instance();
        for (s32 order = 0; order < 5; ++order) party.placeAt(static_cast<u32>(-1), order);
        PageTest::TearDown();
    }
    world::MSSStatus status_;
};

// The sheet clears the screen colour plane at once and switches it on; leaving switches it off.
TEST_F(StatusTest, TheScreenColourPlaneIsClearedAndOnWhileTheSheetShows)
{
    dgs::ScreenColorPlane& plane = dgs::ColorPlane(world::kMenuColourPlane);
    status_.mssTerminate();
    EXPECT_EQ(plane.flags & dgs::ScreenColorPlane::kFlagEnabled, 0u);
    plane.alpha = 20;
    for (u16& c : plane.colors) c = 0x7FFF;
    status_.mssInitialize();
    EXPECT_NE(plane.flags & dgs::ScreenColorPlane::kFlagEnabled, 0u);
    plane.update();  // the next frame of the planes
    EXPECT_EQ(plane.alpha, 0);
    for (u16 c : plane.colors) EXPECT_EQ(c, 0u);
}

TEST_F(StatusTest, LAndRStepOverThePresentMembersWrappingAndLeavingSelectsTheLastShown)
{
    EXPECT_EQ(status_.member(), 2u);
    press(status_, ds::kPadR);
    EXPECT_EQ(status_.member(), 3u);
    press(status_, ds::kPadR);  // past the last present member: the first
    EXPECT_EQ(status_.member(), 0u);
    press(status_, ds::kPadL);  // and back over the end
    EXPECT_EQ(status_.member(), 3u);
    press(status_, ds::kPadL);
    EXPECT_EQ(status_.member(), 2u) << "the empty place 1 is skipped going down too";
    press(status_, ds::kPadL);
    EXPECT_EQ(status_.member(), 0u);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 3));
    frame(status_, 0, world::kStatusWidgetPage);
    EXPECT_EQ(status_.sheetPage(), world::MSSStatus::kPageAbilities);
    frame(status_, 0, world::kStatusWidgetCancel);
    EXPECT_EQ(host_.from, &status_);
    status_.mssTerminate();
    EXPECT_EQ(host_.member, 0u);
}

// The page button turns the sheet with the cursor sound, cancel leaves with the back sound, and
// the host is given the member shown last (order 3, one R from the opened order 2), as a plain
// order.
TEST_F(StatusTest, ThePageButtonAndCancelSoundsAndTheMemberShownLastGoesToTheHost)
{
    press(status_, ds::kPadR);
    ASSERT_EQ(status_.member(), 3u);
    g_sounds.clear();
    frame(status_, 0, world::kStatusWidgetPage);
    EXPECT_EQ(status_.sheetPage(), world::MSSStatus::kPageAbilities);
    EXPECT_EQ(g_sounds, (std::vector<Sound>{{0, 3}}));
    g_sounds.clear();
    frame(status_, 0, world::kStatusWidgetCancel);
    EXPECT_EQ(host_.from, &status_);
    EXPECT_EQ(g_sounds, (std::vector<Sound>{{0, 2}}));
    status_.mssTerminate();
    EXPECT_EQ(host_.member, 3u);
}

// The sheet's header on the real text layer, for the member at order 2 (character 2): the name
// from (72, 40) with its level label 16 lower and the level 40 points right of it; the HP and
// MP column from x 336 (values ending at 400, maxima from 412, MP 16 lower); the character's
// own title (message 51000 + character id) from (192, 40).
TEST_F(StatusTest, TheSheetsHeaderStandsAtItsPlaces)
{
    const menutest::MenuTextLayer text(
        {{50401, {u"Lv"}}, {50410, {u"HP"}}, {50411, {u"MP"}}, {51001, {u"Archer"}}, {51002, {u"Sage"}}});
    pl::Player* p = pl::PlayerParty::instance().getPlayer(2);
    const u8 level = p->getRecord()->level;
    const CurMaxValue hp = p->getHp(), mp = p->getMp();
    p->getRecord()->level = 37;
    p->getHp().current = 480;
    p->getHp().maximum = 960;
    p->getMp().current = 55;
    p->getMp().maximum = 71;
    frame(status_, 0, world::kStatusWidgetPage);  // the sheet drawn again, now with text
    const struct {
        const char* text;
        s32 edge;
        bool right;
        s32 top;
    } cases[] = {{"Lv", 72, false, 56},   {"37", 112, false, 56}, {"Sage", 192, false, 40}, {"HP", 336, false, 40},
                 {"480", 400, true, 40},  {"960", 412, false, 40}, {"MP", 336, false, 56}, {"55", 400, true, 56},
                 {"71", 412, false, 56}};
    for (const auto& c : cases) {
        bool found = false;
        for (const menutest::TextRun& r : menutest::findTextRuns(c.text))
            found |= (c.right ? r.x + r.width : r.x) == c.edge && r.y == c.top;
        EXPECT_TRUE(found) << c.text << " at " << c.edge << "," << c.top;
    }
    EXPECT_TRUE(menutest::findTextRuns("Archer").empty());
    p->getRecord()->level = level;
    p->getHp() = hp;
    p->getMp() = mp;
}

// L and R act with the pad's repeat: held past the repeat delay they step again. Present
// members at orders 0, 2 and 3, the sheet opened on order 2.
TEST_F(StatusTest, LAndRHeldKeepSteppingWithThePadsRepeat)
{
    const u32 held = ds::CPad::instance().getRepeatDelay() + 1;
    const struct {
        u32 key, after;  // the member after the press and its repeat
    } cases[] = {{ds::kPadL, 3}, {ds::kPadR, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        g_sounds.clear();
        for (u32 f = 0; f < held; ++f) frame(status_, c.key);
        frame(status_);
        EXPECT_EQ(status_.member(), c.after);
        EXPECT_EQ(g_sounds, (std::vector<Sound>{{0, 3}, {0, 3}})) << "two steps";
    }
}

// Each redraw of the sheet keeps L and R working on the very next frame: after the page
// button (touched at (8, 284), 120 x 36) and after each step, the next frame's key steps at
// once. Present members at orders 0, 2 and 3, the sheet opened on order 2.
TEST_F(StatusTest, LAndRActOnTheFrameRightAfterARedraw)
{
    menutest::touchInput(true, 68, 302);
    status_.mssUpdate();
    menutest::touchInput(false, 0, 0);
    status_.mssUpdate();
    menutest::resetTouchInput();
    ASSERT_EQ(status_.sheetPage(), world::MSSStatus::kPageAbilities);
    const struct {
        u32 key, member;
    } steps[] = {{ds::kPadR, 3}, {ds::kPadL, 2}, {ds::kPadR, 3}, {ds::kPadL, 2}};  // alternating: each a new press
    for (const auto& s : steps) {
        frame(status_, s.key);  // no frame between: each key follows the last redraw
        EXPECT_EQ(status_.member(), s.member) << "key " << s.key;
    }
}

// On the abilities page the learned list scrolls 10 points a frame while DOWN is held and
// back 10 while UP is held; on the parameters page the keys scroll nothing. The page button
// at (8, 284), 120 x 36, is touched.
TEST_F(StatusTest, OnTheAbilitiesPageTheLearnedListScrolls10PointsAFrame)
{
    pl::Player* p = pl::PlayerParty::instance().getMember(2);
    ASSERT_NE(p, nullptr);
    // Abilities 1 to 20 learned, as a save holds them: 20 rows of 20 points, 400 high.
    for (u32 id = 1; id <= 20; ++id) p->getRecord()->abilityFlags[id / 8] |= static_cast<u8>(1u << (id % 8));
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    frame(status_, ds::kPadDown);
    frame(status_, ds::kPadDown);
    EXPECT_EQ(w.listOffset, 0) << "the parameters page has no list";
    frame(status_);
    menutest::touchInput(true, 68, 302);
    status_.mssUpdate();
    menutest::touchInput(false, 0, 0);
    status_.mssUpdate();
    menutest::resetTouchInput();
    ASSERT_EQ(status_.sheetPage(), world::MSSStatus::kPageAbilities);
    ASSERT_EQ(w.listContentHeight, 400);
    ASSERT_EQ(w.listOffset, 0);
    const struct {
        u32 pad;
        s32 offset;
    } steps[] = {{ds::kPadDown, 10}, {ds::kPadDown, 20}, {ds::kPadDown, 30}, {ds::kPadUp, 20}, {0, 20}};
    for (const auto& s : steps) {
        frame(status_, s.pad);
        EXPECT_EQ(w.listOffset, s.offset) << "pad " << s.pad;
    }
}

// The status sheet on the real text layer. Page 0: the eleven labels from x 24 on the lines
// 80 + 16 k (8 lower from the sixth row on) with their values right-aligned at 168, the
// experience labels at (192, 80) and (192, 96) with their values right-aligned at 456, and the
// five slot labels centred on x 226 at 162 + 20 k. Page 1: the headings centred on (128, 86),
// (128, 142) and (352, 86).
TEST_F(StatusTest, TheSheetsLabelsValuesAndHeadingsStandAtTheirPlaces)
{
    std::vector<msdtool::Message> messages = {{50451, {u"Exp"}}, {50402, {u"Next"}}, {50453, {u"Aut"}},
                                              {50450, {u"Cmd"}}, {50452, {u"Eqp"}}};
    for (u32 k = 0; k < 11; ++k) messages.push_back({50420 + k, {std::u16string(u"S") + static_cast<char16_t>(u'a' + k)}});
    for (u32 k = 0; k < 5; ++k) messages.push_back({50204 + k, {std::u16string(u"Q") + static_cast<char16_t>(u'0' + k)}});
    const menutest::MenuTextLayer text(messages);
    const auto at = [](const std::string& text, s32 x, s32 y, bool right) {
        for (const menutest::TextRun& r : menutest::findTextRuns(text))
            if ((right ? r.x + r.width : r.x) == x && r.y == y) return true;
        return false;
    };
    const auto centredAt = [](const std::string& text, s32 x, s32 y) {
        for (const menutest::TextRun& r : menutest::findTextRuns(text))
            if (r.x == x - (r.width + 1) / 2 && r.y == y) return true;
        return false;
    };
    frame(status_, 0, world::kStatusWidgetPage);
    EXPECT_TRUE(centredAt("Aut", 128, 86));
    EXPECT_TRUE(centredAt("Cmd", 128, 142));
    EXPECT_TRUE(centredAt("Eqp", 352, 86));
    frame(status_, 0, world::kStatusWidgetPage);
    pl::Player* p = pl::PlayerParty::instance().getMember(2);
    ASSERT_NE(p, nullptr);
    const world::StatusSheet sheet = world::mssStatusSheet(*p);
    for (u32 k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        const s32 y = 80 + 16 * static_cast<s32>(k) + (k >= 5 ? 8 : 0);
        EXPECT_TRUE(at(std::string("S") + static_cast<char>('a' + k), 24, y, false));
        EXPECT_TRUE(at(std::to_string(sheet.values[k]), 168, y, true));
    }
    EXPECT_TRUE(at("Exp", 192, 80, false));
    EXPECT_TRUE(at("Next", 192, 96, false));
    EXPECT_TRUE(at(std::to_string(sheet.exp), 456, 80, true));
    EXPECT_TRUE(at(std::to_string(sheet.expToNext), 456, 96, true));
    for (u32 k = 0; k < 5; ++k)
        EXPECT_TRUE(centredAt(std::string("Q") + static_cast<char>('0' + k), 226, 158 + 20 * static_cast<s32>(k) + 4)) << k;
}

// The sheet's frames: the title bar (cell 50005, plane 3, flags 8), the sheet, the page button
// naming the other page, and the two member arrows, each at its place and size.
TEST_F(StatusTest, TheSheetsFramesStandAtTheirPlacesAndSizes)
{
    struct Row {
        s32 id, x, y, width, height, plane, cell;
        u32 flags;
    };
    const auto check = [](const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.id);
            const CTouchWidget* w = CTouchWidgetMng::instance().findWidget(r.id);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->x, r.x);
            EXPECT_EQ(w->y, r.y);
            EXPECT_EQ(w->width, r.width);
            EXPECT_EQ(w->height, r.height);
            EXPECT_EQ(w->bgPriority, r.plane);
            EXPECT_EQ(w->labelMsg, r.cell);
            EXPECT_EQ(w->flags, r.flags);
        }
    };
    check({{world::kStatusWidgetTitle, 0, 0, 480, 24, 3, 50005, 8},
           {world::kStatusWidgetSheet, 0, 24, 480, 260, 0, 0, 3},
           {world::kStatusWidgetPage, 8, 284, 120, 36, 0, 50011, 1},
           {world::kStatusWidgetPrevious, 0, 24, 24, 260, 0, 0, 5},
           {world::kStatusWidgetNext, 456, 24, 24, 260, 0, 0, 6}});
    frame(status_, 0, world::kStatusWidgetPage);
    ASSERT_EQ(status_.sheetPage(), world::MSSStatus::kPageAbilities);
    check({{world::kStatusWidgetTitle, 0, 0, 480, 24, 3, 50005, 8},
           {world::kStatusWidgetPage, 8, 284, 120, 36, 0, 50005, 1}});
}

// The abilities page's boxes and rows: the three boxes on plane 2, the heading and entry rows
// 204 wide and 20 high under the left headings (the command rows stepping 20 from 158), the
// right heading's row, and the list's scroll bar at (434, 102), 20 x 160.
TEST_F(StatusTest, TheAbilitiesPagesBoxesRowsAndScrollBarStandAtTheirPlaces)
{
    frame(status_, 0, world::kStatusWidgetPage);
    ASSERT_EQ(status_.sheetPage(), world::MSSStatus::kPageAbilities);
    struct Box {
        s32 id, x, y, width, height, plane;
    };
    std::vector<Box> boxes = {{10, 24, 80, 208, 44, 2},      {11, 24, 136, 208, 124, 2},   {12, 248, 80, 208, 184, 2},
                              {0x10000, 26, 82, 204, 20, 0}, {0x10001, 26, 102, 204, 20, 0}, {0x20000, 250, 82, 204, 20, 0},
                              {15, 434, 102, 20, 160, 0}};
    for (s32 k = 0; k < 5; ++k) boxes.push_back({0x10003 + k, 26, 158 + 20 * k, 204, 20, 0});
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.id);
        const CTouchWidget* w = CTouchWidgetMng::instance().findWidget(b.id);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->x, b.x);
        EXPECT_EQ(w->y, b.y);
        EXPECT_EQ(w->width, b.width);
        EXPECT_EQ(w->height, b.height);
        EXPECT_EQ(w->bgPriority, b.plane);
    }
    const CTouchWidget* support = CTouchWidgetMng::instance().findWidget(0x10002);
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->x, 26);
    EXPECT_EQ(support->y, 138);
}

// The member's portrait on the sheet stands at (24, 34), shown and flipped upside down; the
// same portrait stays flipped when the sheet turns to its other page.
TEST_F(StatusTest, TheMembersPortraitStandsAt24_34FlippedVertically)
{
    sys2d::Sprite3d pool[world::kMssPoolSprites] = {};
    world::mssSetupSpritePool(pool);
    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page);
        frame(status_, 0, world::kStatusWidgetPage);  // the sheet drawn again over the pool
        const sys2d::Sprite3d& portrait = pool[2];     // the member at order 2
        EXPECT_EQ(portrait.position[0], 24 << 12);
        EXPECT_EQ(portrait.position[1], 34 << 12);
        EXPECT_EQ(portrait.flipV, 1);
        EXPECT_EQ(portrait.flags & sys2d::SPRITE_HIDDEN, 0u);
    }
    world::mssForgetSpritePool(pool);
}

}  // namespace
