// The map view drawn offscreen over written navigation-map and place-list archives: in a
// town, its world field shown whole with the town's mark and, for a chosen place, that one
// world mark; in a dungeon, the party's floor with the floor marker beside its list entry,
// the party's icon and the floor's box, another floor when chosen, and the party's own map
// back at the panel's place, fogged as walked, when the view closes. Expected pixels come from
// the icons' world positions worked out here over the map's area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <array>
#include <string>
#include <vector>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "tests/support/gl_test_context.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "user/world/state/user/menu/mss_text.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/ds/heap/ds_heap.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/egs/message/msg_setup.h"
#include "tests/user/world/state/menu/text_items.h"
#include "tests/user/world/task/user/map2d/navi_fixture.h"
#include "tools/farsee/farsee_writer.h"
#include "tools/msd/msd_writer.h"
#include "user/menu/menu_sound.h"
#include "tests/user/world/state/menu/touch_frames.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/object/character_object.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"

namespace {

using Colour = std::array<u8, 4>;
using world::MSSFarsee;

constexpr Colour kField{200, 40, 40, 255};
constexpr Colour kFloor0{40, 180, 60, 255};
constexpr Colour kFloor1{60, 60, 200, 255};
constexpr Colour kFog{20, 20, 90, 255};
constexpr s32 kOne = 4096;

Colour Template(u32 entry, u32 cell)
{
    const auto c = orvtool::NaviTemplateColour(entry, cell);
    return {c[0], c[1], c[2], 255};
}

// Where a world position (whole units) falls in the whole view: the 256 × 192 picture at
// (2, 48), the area's centre in its middle.
std::array<int, 2> ViewPixel(int x, int z, int sizeX, int sizeZ)
{
    return {(x + sizeX / 2) * 256 / sizeX + 2, (z + sizeZ / 2) * 192 / sizeZ + 48};
}

void ExpectSquare(const std::vector<u8>& img, std::array<int, 2> at, const Colour& want, const std::string& what)
{
    for (int py = at[1] - 3; py < at[1] + 3; ++py)
        for (int px = at[0] - 3; px < at[0] + 3; ++px)
            ASSERT_LE(RgbDistance(GlTestContext::At(img, 480, px, py), want), 3) << what << " pixel " << px << "," << py;
}

// Every cell of the whole view's picture shows `want`, but for the squares around `icons`.
void ExpectWholePicture(const std::vector<u8>& img, const Colour& want, const std::vector<std::array<int, 2>>& icons)
{
    for (int cy = 0; cy < 24; ++cy)
        for (int cx = 0; cx < 32; ++cx) {
            const int px = 2 + cx * 8 + 4, py = 48 + cy * 8 + 4;
            const bool nearIcon = std::any_of(icons.begin(), icons.end(), [&](const std::array<int, 2>& i) {
                return std::abs(i[0] - px) < 12 && std::abs(i[1] - py) < 12;
            });
            if (nearIcon) continue;
            ASSERT_LE(RgbDistance(GlTestContext::At(img, 480, px, py), want), 3) << "cell " << cx << "," << cy;
        }
}

class FarseeViewTest : public navitest::NaviFixture {
protected:
    void SetUp() override
    {
        NaviFixture::SetUp();
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        OS_SetSkipDraw(0);
        Emu2dSetGlobalOffset(0, 0);
        Emu2dReleaseAllBgScreens();
        sys2d::Manager::instance().initialize(false);
        CTouchWidgetMng::instance().clear();
        menuSetSoundHook(&ignoreSound);
        DGSFadeReset();
        tree.put("morvo_farseeo.msd", msdtool::WriteMsd({{61001, {u"Cellar"}},
                                                          {61002, {u"Deep Cellar"}},
                                                          {61010, {u"Town"}},
                                                          {61011, {u"Woods"}}}));
        page_.setMenu(&host_);
        page_.setReturnPage(&host_.pages[world::MenuPageHost::kPageItem]);
        player_ = new object::PCObject("player", -1);
        host_.root.player = player_;
    }
    void TearDown() override
    {
        if (started_) page_.mssTerminate();
        host_.root.player = nullptr;
        object::deleteAllMapObjects();
        Emu2dReleaseAllBgScreens();
        map2d::setWorldMarkSuppress(false);
        NaviFixture::TearDown();
        sys2d::Manager::instance().initialize(false);
        CTouchWidgetMng::instance().clear();
        menuSetSoundHook(nullptr);
    }
    static void ignoreSound(u32, u32) {}

    void writePlaces(const std::vector<orvtool::FarseeDungeonDesc>& dungeons, const std::vector<u8>& field1)
    {
        const std::vector<u8> fields[3] = {orvtool::WriteFarseePlaceList('f', 0, {}), field1,
                                           orvtool::WriteFarseePlaceList('f', 2, {})};
        tree.put("FARSEE.dat", orvtool::WriteFarseeArchive(
                                   dungeons, fields, orvtool::WriteFarseeTownTable({{0, 1, 12 * kOne, -8 * kOne}})));
    }
    void start()
    {
        page_.mssInitialize();
        started_ = true;
    }
    // The screen as the frame draws it: by BG priority the BGs, the widgets' frames, the
    // sprites and the texts.
    static std::vector<u8> draw()
    {
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        sys2d::Manager::instance().draw(0);
        return gl.Read();
    }

    menutest::FakeMenuHost host_;
    MSSFarsee page_;
    object::PCObject* player_ = nullptr;
    bool started_ = false;
};

// Town t00 lies on field 1 at (12, -8); the field's two world marks wait for flags 20 and 21.
TEST_F(FarseeViewTest, ATownShowsItsFieldWholeWithTheTownsMarkAndOneChosenWorldMark)
{
    auto archive = standardArchive();
    orvtool::NaviWorldDesc w;
    w.area = {512, 384, 0, 0};
    w.recordCount = 2;
    w.records[0] = {40, -30, 0, 20};   // mark 1: world place type 0 (icon 10, cell 2)
    w.records[1] = {-100, 60, 1, 21};  // mark 2: world place type 1 (icon 11, cell 0)
    archive.maps["field_01_00"].placement = orvtool::WriteNaviWorld(w);
    archive.maps["field_01_00"].picture = orvtool::MakeNaviPicture(kField[0], kField[1], kField[2]);
    open(archive);
    map2d::loadFieldTemplates();
    writePlaces({}, orvtool::WriteFarseePlaceList('f', 1, {{1, 61010}, {2, 61011}}));
    evt::FlagManager::set(0, 20);
    evt::FlagManager::set(0, 21);
    host_.root.wscSetMapName("t00_00");
    prepare("t00_00");
    start();

    const auto town = ViewPixel(12, -8, 512, 384);  // (136, 140)
    const auto mark1 = ViewPixel(40, -30, 512, 384);
    const auto mark2 = ViewPixel(-100, 60, 512, 384);
    EXPECT_TRUE(map2d::isExpanded());
    EXPECT_EQ(page_.selected(), MSSFarsee::kNoneSelected);
    {
        const std::vector<u8> img = draw();
        ExpectWholePicture(img, kField, {town});
        ExpectSquare(img, town, Template(924, 0), "town mark");
        ExpectSquare(img, mark1, kField, "mark 1 hidden");
        ExpectSquare(img, mark2, kField, "mark 2 hidden");
        // No floor marker by the list on a world field.
        EXPECT_GT(RgbDistance(GlTestContext::At(img, 480, 448, 24), Template(923, 0)), 30);
    }
    // The second place is the second mark created; then the first place, the first mark.
    page_.onActivated(MSSFarsee::kWidgetEntry + 1);
    EXPECT_EQ(page_.selected(), 1);
    {
        const std::vector<u8> img = draw();
        ExpectSquare(img, mark2, Template(927, 0), "mark 2");
        ExpectSquare(img, mark1, kField, "mark 1 still hidden");
        ExpectSquare(img, town, Template(924, 0), "town mark");
    }
    page_.onActivated(MSSFarsee::kWidgetEntry + 0);
    {
        const std::vector<u8> img = draw();
        ExpectSquare(img, mark1, Template(927, 2), "mark 1");
        ExpectSquare(img, mark2, kField, "mark 2 hidden again");
    }
    // A mark whose flag is off stays hidden even when chosen.
    evt::FlagManager::clear(0, 21);
    page_.onActivated(MSSFarsee::kWidgetEntry + 1);
    ExpectSquare(draw(), mark2, kField, "mark 2 without its flag");
}

// On a world field (here a town's) the view opens with no entry chosen and no cursor on the
// list; the first touch on a place chooses it and brings the cursor.
TEST_F(FarseeViewTest, AWorldFieldOpensWithNoCursorOnTheList)
{
    auto archive = standardArchive();
    orvtool::NaviWorldDesc w;
    w.area = {512, 384, 0, 0};
    w.recordCount = 1;
    w.records[0] = {40, -30, 0, 20};
    archive.maps["field_01_00"].placement = orvtool::WriteNaviWorld(w);
    archive.maps["field_01_00"].picture = orvtool::MakeNaviPicture(kField[0], kField[1], kField[2]);
    open(archive);
    map2d::loadFieldTemplates();
    writePlaces({}, orvtool::WriteFarseePlaceList('f', 1, {{1, 61010}}));
    evt::FlagManager::set(0, 20);
    host_.root.wscSetMapName("t00_00");
    prepare("t00_00");
    start();
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    EXPECT_EQ(page_.selected(), MSSFarsee::kNoneSelected);
    EXPECT_EQ(widgets.findWidget(MSSFarsee::kWidgetCursor), nullptr) << "no cursor on the list";
    EXPECT_EQ(widgets.getFocusedId(), 0);
    page_.onActivated(MSSFarsee::kWidgetEntry);
    EXPECT_EQ(page_.selected(), 0);
    EXPECT_EQ(widgets.getFocusedId(), MSSFarsee::kWidgetEntry);
}

// The place list on the real text layer: each name in the small font from x 286, centred on
// its line 22 + 40 i, moving with the list's scroll; leaving gives the text context its main
// font back.
TEST_F(FarseeViewTest, ThePlaceNamesStandInTheSmallFontCentredOnTheirLinesAndScrollWithTheList)
{
    Emu2dFreeAllTextItems();
    DGSMessageInitialize();
    msgSetupClear();
    msgLoadFonts();
    msgCreateCanvases();
    auto archive = standardArchive();
    orvtool::NaviWorldDesc w;
    w.area = {512, 384, 0, 0};
    archive.maps["field_01_00"].placement = orvtool::WriteNaviWorld(w);
    archive.maps["field_01_00"].picture = orvtool::MakeNaviPicture(kField[0], kField[1], kField[2]);
    open(archive);
    map2d::loadFieldTemplates();
    writePlaces({}, orvtool::WriteFarseePlaceList('f', 1, {{1, 61010}, {2, 61011}}));
    host_.root.wscSetMapName("t00_00");
    prepare("t00_00");
    start();
    ASSERT_NE(msgSetup().fonts[world::kMssSmallFont], nullptr);
    const s32 small = static_cast<s32>(msgSetup().fonts[world::kMssSmallFont]->font.size);
    const struct {
        const char* name;
        s32 line;
    } cases[] = {{"Town", 22}, {"Woods", 62}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = menutest::findTextRun(c.name);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->engine, 1);
        EXPECT_EQ(r->x, 286);
        EXPECT_EQ(r->height, small) << "the small font";
        EXPECT_EQ(r->y + r->height / 2, c.line);
        EXPECT_NE(r->flags & EMU2D_TEXT_CLIP_BAND_V, 0u);
    }
    page_.mssTerminate();
    started_ = false;
    EXPECT_EQ(DGSCurrentTextContext().font, msgSetup().fonts[0]) << "the main font back when the page ends";
    msgReleaseCanvases();
    while (auto* font = static_cast<DGSFont*>(FndGetNextListObject(DGSFontList(), nullptr))) {
        FndRemoveListObject(DGSFontList(), font);
        ds::CHeap::free_app(font);
    }
    msgSetupClear();
    Emu2dFreeAllTextItems();
}

// Dungeon d01: floors 0 and 1 (both walked a little), each with one box; the party stands on
// floor 1 at (20, -40).
class FarseeDungeonTest : public FarseeViewTest {
protected:
    void SetUp() override
    {
        FarseeViewTest::SetUp();
        auto archive = standardArchive();
        const struct {
            const char* name;
            Colour colour;
            s16 boxX, boxZ;
        } floors[] = {{"d01_00", kFloor0, -50, 30}, {"d01_01", kFloor1, 60, 20}};
        for (const auto& f : floors) {
            orvtool::NaviDungeonDesc d;
            d.area = navitest::Area();
            d.saveVisits = 1;
            d.boxCount = 1;
            d.boxes[0] = {f.boxX, f.boxZ, 40};
            auto& m = archive.maps[f.name];
            m.placement = orvtool::WriteNaviDungeon(d);
            m.cells = orvtool::WriteNaviCellTable(navitest::AllCells(768));
            m.picture = orvtool::MakeNaviPicture(f.colour[0], f.colour[1], f.colour[2]);
        }
        archive.smallFog = orvtool::MakeNaviPicture(kFog[0], kFog[1], kFog[2]);
        open(archive);
        map2d::loadDungeonTemplates();
        writePlaces({{"d01.bbd", orvtool::WriteFarseePlaceList('d', 1, {{0, 61001}, {1, 61002}})}},
                    orvtool::WriteFarseePlaceList('f', 1, {}));
        // Floor 0 was walked on another visit: one cell of its saved row.
        gpGetNaviMapRow(static_cast<u32>(map2d::saveMapNumber("d01_00")))[0] = 0x01;
        host_.root.wscSetMapName("d01_01");
        player_->moSetPosition({20 * kOne, 0, -40 * kOne});
        map_ = prepare("d01_01");
        map_->visit(4, 3);
    }
    map2d::NaviMap* map_ = nullptr;
};

TEST_F(FarseeDungeonTest, ThePartysFloorWithMarkerPlayerAndBoxThenAnotherFloorThenTheFieldsMapBack)
{
    map2d::setWorldMarkSuppress(true);
    start();
    ASSERT_EQ(page_.places().listed.size(), 2u);
    EXPECT_EQ(page_.selected(), 1);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), MSSFarsee::kWidgetEntry + 1);
    EXPECT_FALSE(map2d::isWorldMarkSuppressed());
    const auto player = ViewPixel(20, -40, 256, 192);  // (150, 104)
    const auto box1 = ViewPixel(60, 20, 256, 192);
    const auto box0 = ViewPixel(-50, 30, 256, 192);
    {
        const std::vector<u8> img = draw();
        // Shown whole: no fog even far from the walked cells.
        ExpectWholePicture(img, kFloor1, {player, box1});
        ExpectSquare(img, player, Template(924, 0), "party");
        ExpectSquare(img, box1, Template(616, 1), "floor 1's box");
        // The floor marker beside entry 1 of the list.
        ExpectSquare(img, {448, 24 + 40 * 1}, Template(923, 0), "floor marker");
        ASSERT_NE(page_.floorMarker(), nullptr);
        EXPECT_EQ(page_.floorMarker()->position[0], 448 * kOne);
        EXPECT_EQ(page_.floorMarker()->position[1], (24 + 40 * 1) * kOne);
        EXPECT_GT(RgbDistance(GlTestContext::At(img, 480, 448, 24), Template(923, 0)), 30) << "no marker beside entry 0";
    }
    // Floor 0: its picture and box, no party.
    page_.onActivated(MSSFarsee::kWidgetEntry + 0);
    EXPECT_EQ(page_.selected(), 0);
    {
        const std::vector<u8> img = draw();
        ExpectWholePicture(img, kFloor0, {box0});
        ExpectSquare(img, box0, Template(616, 1), "floor 0's box");
        ExpectSquare(img, player, kFloor0, "no party on floor 0");
    }

    // Cancel: the screens fade out, the party's map comes back and the items page through
    // the bridge.
    page_.onActivated(MSSFarsee::kWidgetCancel);
    for (int i = 0; i < 40 && host_.bridgedTo == nullptr; ++i) {
        DGSFadeUpdate();
        page_.mssUpdate();
    }
    ASSERT_EQ(host_.bridgedTo, &host_.pages[world::MenuPageHost::kPageItem]);
    EXPECT_FALSE(map2d::isExpanded());
    EXPECT_TRUE(map2d::isWorldMarkSuppressed()) << "a dungeon's suppression comes back";
    EXPECT_EQ(map_->visitsFrozen, 0);
    EXPECT_EQ(map_->positionKnown, 0);
    {
        const std::vector<u8> img = draw();
        // At the panel's place (112, 48): the walked cells show the floor, the others fog.
        ExpectSquare(img, {112 + 4 * 8 + 4, 48 + 3 * 8 + 4}, kFloor1, "walked cell");
        ExpectSquare(img, {112 + 16 * 8 + 4, 48 + 15 * 8 + 4}, kFog, "unwalked cell");
    }
    page_.mssTerminate();
    started_ = false;
    EXPECT_EQ(page_.floorMarker(), nullptr);
}

std::vector<u32> g_farseeSounds;
void recordFarseeSound(u32, u32 index) { g_farseeSounds.push_back(index); }

// The list's entries are 40 high from y 2: a touch at y 41 is entry 0's, at 42 entry 1's. A
// touch on another entry chooses it with the cursor sound; on the chosen entry, nothing.
TEST_F(FarseeDungeonTest, TouchesChooseTheEntryUnderThemFromY2InStepsOf40)
{
    menuSetSoundHook(&recordFarseeSound);
    g_farseeSounds.clear();
    start();
    for (int i = 0; i < 20 && page_.phase() != MSSFarsee::kInput; ++i) {
        DGSFadeUpdate();
        page_.mssUpdate();
    }
    ASSERT_EQ(page_.phase(), MSSFarsee::kInput);
    ASSERT_EQ(page_.selected(), 1);
    const auto tap = [&](s16 y) {
        menutest::touchInput(true, 300, y);
        page_.mssUpdate();
        menutest::touchInput(false, 0, 0);
        page_.mssUpdate();
    };
    tap(42);
    EXPECT_EQ(page_.selected(), 1);
    EXPECT_EQ(g_farseeSounds, (std::vector<u32>{})) << "the chosen entry again: nothing";
    tap(41);
    EXPECT_EQ(page_.selected(), 0);
    EXPECT_EQ(g_farseeSounds, (std::vector<u32>{3u}));
    tap(42);
    EXPECT_EQ(page_.selected(), 1);
    menutest::resetTouchInput();
}

// The list scrolls over 40 points a listed place from y 2, 280 of them in view, beside its
// scroll bar at (458, 2), 20 x 280.
TEST_F(FarseeDungeonTest, TheListsContentIsFortyPointsAPlace)
{
    start();
    ASSERT_EQ(page_.places().listed.size(), 2u);
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    EXPECT_EQ(w.listContentHeight, 80);
    const auto* bar = w.findWidget(MSSFarsee::kWidgetScroll);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->x, 458);
    EXPECT_EQ(bar->y, 2);
    EXPECT_EQ(bar->width, 20);
    EXPECT_EQ(bar->height, 280);
}

// Cancel plays the cancel sound and waits for the screens to go dark.
TEST_F(FarseeDungeonTest, CancelPlaysTheCancelSoundAndWaitsForTheDark)
{
    menuSetSoundHook(&recordFarseeSound);
    g_farseeSounds.clear();
    start();
    for (int i = 0; i < 20 && page_.phase() != MSSFarsee::kInput; ++i) {
        DGSFadeUpdate();
        page_.mssUpdate();
    }
    ASSERT_EQ(page_.phase(), MSSFarsee::kInput);
    menutest::touchInput(false, 0, 0, ds::kPadA);
    page_.mssUpdate();
    menutest::touchInput(false, 0, 0);
    page_.mssUpdate();
    EXPECT_EQ(page_.phase(), MSSFarsee::kWaitFadeOut);
    EXPECT_EQ(g_farseeSounds, (std::vector<u32>{2u}));
    menutest::resetTouchInput();
}

// The place list's frame stands at (260, 0), 220 x 284; the map's at (0, 44), 260 x 196; the
// entries at (262, 2 + 40 i), 196 x 40.
TEST_F(FarseeDungeonTest, TheListAndMapFramesStandAtTheirPlaces)
{
    start();
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const struct {
        s32 id, x, y, width, height;
    } frames[] = {{MSSFarsee::kWidgetList, 260, 0, 220, 284},
                  {MSSFarsee::kWidgetMap, 0, 44, 260, 196},
                  {MSSFarsee::kWidgetEntry, 262, 2, 196, 40},
                  {MSSFarsee::kWidgetEntry + 1, 262, 42, 196, 40}};
    for (const auto& f : frames) {
        const auto* widget = w.findWidget(f.id);
        ASSERT_NE(widget, nullptr) << f.id;
        EXPECT_EQ(widget->x, f.x) << f.id;
        EXPECT_EQ(widget->y, f.y) << f.id;
        EXPECT_EQ(widget->width, f.width) << f.id;
        EXPECT_EQ(widget->height, f.height) << f.id;
    }
}

// The list takes no input until both screens are bright: with the lower screen's fade in
// still running after the upper one's has ended, the page keeps waiting.
TEST_F(FarseeDungeonTest, TheListWaitsUntilBothScreensAreBright)
{
    dgs::FadeRecord(0).current = -16;
    dgs::FadeRecord(1).current = -16;
    start();
    dgs::FadeRecord(1).fadeIn(30);  // the lower screen slower than the upper one
    for (int f = 0; f < 15; ++f) {
        DGSFadeUpdate();
        page_.mssUpdate();
    }
    ASSERT_TRUE(dgs::FadeRecord(0).isFadedIn());
    ASSERT_FALSE(dgs::FadeRecord(1).isFadedIn());
    page_.mssUpdate();
    EXPECT_EQ(page_.phase(), MSSFarsee::kWaitFadeIn) << "the lower screen is still dim";
    for (int f = 0; f < 15 && !dgs::FadeRecord(1).isFadedIn(); ++f) DGSFadeUpdate();
    ASSERT_TRUE(dgs::FadeRecord(1).isFadedIn());
    page_.mssUpdate();
    EXPECT_EQ(page_.phase(), MSSFarsee::kInput);
    DGSFadeReset();
}

// Cancel darkens both screens over 15 frames.
TEST_F(FarseeDungeonTest, CancelDarkensBothScreensOverFifteenFrames)
{
    start();
    for (int i = 0; i < 20 && page_.phase() != MSSFarsee::kInput; ++i) {
        DGSFadeUpdate();
        page_.mssUpdate();
    }
    ASSERT_EQ(page_.phase(), MSSFarsee::kInput);
    page_.onActivated(MSSFarsee::kWidgetCancel);
    for (int f = 0; f < 14; ++f) DGSFadeUpdate();
    EXPECT_FALSE(dgs::FadeRecord(0).isFadedOut());
    EXPECT_FALSE(dgs::FadeRecord(1).isFadedOut());
    DGSFadeUpdate();
    EXPECT_TRUE(dgs::FadeRecord(0).isFadedOut()) << "the upper screen";
    EXPECT_TRUE(dgs::FadeRecord(1).isFadedOut()) << "the lower screen";
    DGSFadeReset();
}

// Opened where the party's floor is not on the list, the view chooses nothing: the cursor
// stands on the first entry and the floor marker stays hidden.
TEST_F(FarseeDungeonTest, APartyOnAnUnlistedFloorGetsNoMarkerAndTheCursorOnTheFirstEntry)
{
    host_.root.wscSetMapName("d01_05");
    start();
    ASSERT_EQ(page_.places().listed.size(), 2u);
    EXPECT_EQ(page_.selected(), MSSFarsee::kNoneSelected);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), MSSFarsee::kWidgetEntry);
    ASSERT_NE(page_.floorMarker(), nullptr);
    EXPECT_NE(page_.floorMarker()->flags & sys2d::SPRITE_HIDDEN, 0u) << "no marker";
    page_.mssTerminate();
    started_ = false;
}

// After cancel the page goes on as soon as either screen is dark: here the lower screen is made
// slower, and the upper one's darkness is enough.
TEST_F(FarseeDungeonTest, AfterCancelEitherDarkScreenIsEnough)
{
    start();
    for (int i = 0; i < 20 && page_.phase() != MSSFarsee::kInput; ++i) {
        DGSFadeUpdate();
        page_.mssUpdate();
    }
    ASSERT_EQ(page_.phase(), MSSFarsee::kInput);
    page_.onActivated(MSSFarsee::kWidgetCancel);
    dgs::FadeRecord(1).fadeOut(30, false);
    for (int f = 0; f < 15; ++f) DGSFadeUpdate();
    ASSERT_TRUE(dgs::FadeRecord(0).isFadedOut());
    ASSERT_FALSE(dgs::FadeRecord(1).isFadedOut());
    page_.mssUpdate();
    EXPECT_EQ(page_.phase(), MSSFarsee::kRestore);
    DGSFadeReset();
}

}  // namespace
