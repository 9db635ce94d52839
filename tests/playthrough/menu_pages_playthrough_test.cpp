// The field menu's pages on the sample tree, reached by the pad only: what each page shows
// once its lists are drawn (read from the shown picture) and how its cursors start.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/nitro/gfx2d/text_canvas.h"
#include "tests/playthrough/drawn_art.h"
#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/picture.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_frames.h"
#include "tools/orv-mkdata/sample_tree_pointers.h"
#include "user/character/player/player_party.h"
#include "user/framework/part/part_api.h"
#include "user/menu/touch_widget_mng.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/world/state/user/menu/mss_root.h"
#include "user/world/state/user/menu/page/save/mss_save.h"
#include "user/world/state/user/menu/ws_menu.h"

namespace {

using playthrough::worldState;

using part::WorldPart;
using playthrough::Picture;
using playthrough::PlaySession;

constexpr s32 kLogoPart = 1;
constexpr u64 kMenuKey = 300;

// Pixels of exactly one colour (0xRRGGBBAA) in a rectangle.
int countColour(const Picture& p, int x, int y, int w, int h, u32 colour)
{
    int n = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            const auto c = p.at(i, j);
            const u32 v = (u32{c[0]} << 24) | (u32{c[1]} << 16) | (u32{c[2]} << 8) | c[3];
            if (v == colour) ++n;
        }
    }
    return n;
}

// Pixels of light text (every channel at least 200: the text colour and its smoothed edges,
// not the frames' tints) in a rectangle.
int countLight(const Picture& p, int x, int y, int w, int h)
{
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const auto c = p.at(i, j);
            if (c[0] >= 200 && c[1] >= 200 && c[2] >= 200) ++n;
        }
    return n;
}

// A session on the sample tree walking in f01 (no battles) with the script's keys to come.
class MenuPagesPlaythrough : public ::testing::Test {
protected:
    // Starts the game and walks into the field; the test stops (skipped or failed) when the
    // game cannot start: callers return on IsSkipped() or HasFatalFailure().
    void begin(const char* keys)
    {
        playthrough::PadScript script;
        std::string error;
        ASSERT_TRUE(script.parse(keys, &error)) << error;
        playthrough::SetWorldStateNameSource(worldState);
        if (!session_.start(script)) {
            if (session_.displayMissing()) GTEST_SKIP() << session_.error();
            FAIL() << session_.error();
        }
        ASSERT_TRUE(session_.stepUntilPart(kLogoPart, 300));
        static const FixedVec3 start = {0, 0, 0};
        static const s32 facing[3] = {0, 0, 0};
        gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("f01"), 0);
        gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
        gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
        gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
        gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);
        gmRequestPart(WorldPart::kPartId);
        part::CompanyLogoPart::instance().setFinished(true);
        ASSERT_TRUE(session_.stepUntilPart(WorldPart::kPartId, 10));
        for (int i = 0; i < 100 && session_.worldStateName() != "world move"; ++i) ASSERT_TRUE(session_.step(1));
        ASSERT_EQ(session_.worldStateName(), "world move");
        ASSERT_LT(session_.frame(), kMenuKey);
    }
    bool stopped() const { return IsSkipped() || HasFatalFailure(); }
    // Steps to the frame (which must lie ahead).
    bool stepTo(u64 frame)
    {
        EXPECT_LT(session_.frame(), frame);
        return session_.frame() < frame && session_.step(frame - session_.frame());
    }
    world::WSMenu* menu() const
    {
        return static_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
    }
    // Steps until the page is the host's current page (at most limit frames).
    bool reachPage(world::MenuSubState* page, int limit)
    {
        world::WSMenu* m = menu();
        for (int i = 0; i < limit && m && m->currentPage() != page; ++i)
            if (!session_.step(1)) return false;
        return m && m->currentPage() == page;
    }
    // Beside a failed test: the picture it judged.
    void keepPicture(const Picture& p, const char* name)
    {
        if (!::testing::Test::HasFailure()) return;
        const std::filesystem::path path = playthrough::TestOutputDir() + "-" + name + ".png";
        std::filesystem::create_directories(path.parent_path());
        playthrough::SavePng(path.string(), p);
    }

    PlaySession session_;
};

// The items page: X opens the menu, decide on the first command opens the page. Once its
// list is drawn the title bar (0, 0, 480 x 24) still carries the page's title in the label
// colour, and the title widget is the page's own (the page change's sliding frame, 192 x 64
// at the top right in the sample's layout, is gone).
TEST_F(MenuPagesPlaythrough, TheItemsPageKeepsItsTitleAfterItsListIsDrawn)
{
    begin("0\n300 X\n301\n340 B\n341\n");
    if (stopped()) return;
    ASSERT_TRUE(stepTo(305));
    world::WSMenu* m = menu();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(reachPage(m->pages().item, 120));
    ASSERT_TRUE(session_.step(20));  // the list stands and the help line is written
    const Picture shown = session_.shownFrame();
    const u32 label = Emu2dTextColour(1);
    EXPECT_GT(countColour(shown, 200, 2, 80, 20, label), 0) << "no title text in the title bar";
    const CTouchWidget* title = CTouchWidgetMng::instance().findWidget(7);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, 0);
    EXPECT_EQ(title->y, 0);
    EXPECT_EQ(title->width, 480);
    EXPECT_EQ(title->height, 24);
    // Left and right halves of the bar's lower edge are painted alike: no frame stands over it.
    for (int x : {300, 400, 470}) EXPECT_EQ(shown.at(x, 22), shown.at(100, 22)) << "x " << x;
    keepPicture(shown, "items");
}

// The equipment page, chosen for the sample party's one member: X opens the menu, two downs
// reach "Equipment", decide asks for a member with the cursor on the first place, where the
// sample's only member stands, and decide at once opens the page for it. Once its lists are
// drawn the title bar still carries the page's title.
TEST_F(MenuPagesPlaythrough, TheEquipmentPageOpensForTheOnlyMemberAndKeepsItsTitle)
{
    begin("0\n300 X\n301\n330 DOWN\n331\n334 DOWN\n335\n340 B\n341\n350 B\n351\n");
    if (stopped()) return;
    ASSERT_TRUE(stepTo(344));
    world::WSMenu* m = menu();
    ASSERT_NE(m, nullptr);
    auto* root = static_cast<world::MSSRoot*>(m->pages().root);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kRootWidgetMemberRow)
        << "the member cursor starts on the first place";
    ASSERT_TRUE(pl::PlayerParty::instance().getMember(0)->isActive()) << "the sample's member stands first";
    ASSERT_TRUE(reachPage(m->pages().equipment, 120)) << "root phase " << root->phase();
    ASSERT_TRUE(session_.step(20));
    const Picture shown = session_.shownFrame();
    const u32 text = Emu2dTextColour(1);
    EXPECT_GT(countColour(shown, 200, 2, 80, 20, text), 0) << "no title text in the title bar";
    // The three tabs' labels ((8, 284), (136, 284), (264, 284), 120 x 36), the first slot's
    // label left of its row (58, 122) and the panel's first label at (176, 32).
    const struct {
        const char* what;
        int x, y, w, h;
    } labels[] = {{"equip tab", 8, 284, 120, 36},  {"optimum tab", 136, 284, 120, 36}, {"remove tab", 264, 284, 120, 36},
                  {"first slot", 24, 122, 34, 32}, {"panel label", 176, 30, 64, 10}};
    for (const auto& l : labels) EXPECT_GT(countLight(shown, l.x, l.y, l.w, l.h), 0) << l.what;
    // The panel's five left-hand values stand on rows 8 points apart, not over each other:
    // each row band (x 200-272, y 32 + 8r, 8 high) holds text of its own.
    for (int r = 0; r < 5; ++r) EXPECT_GT(countLight(shown, 200, 32 + 8 * r, 72, 8), 0) << "value row " << r;
    keepPicture(shown, "equipment");
}

// The save page's confirmation: decide on the first slot asks "Save to this file?" with Yes
// and No and the cursor shown on No; left moves the shown cursor to Yes (the pictures around
// both buttons change), and decide there saves.
TEST_F(MenuPagesPlaythrough, TheSaveQuestionShowsItsCursorAndSavesOnYes)
{
    // Eight downs reach "Save", the ninth row.
    std::string keys = "0\n300 X\n301\n";
    for (int i = 0; i < 8; ++i) keys += std::to_string(340 + 2 * i) + " DOWN\n" + std::to_string(341 + 2 * i) + "\n";
    keys += "360 B\n361\n460 B\n461\n490 LEFT\n491\n520 B\n521\n";
    begin(keys.c_str());
    if (stopped()) return;
    ASSERT_TRUE(stepTo(305));
    world::WSMenu* m = menu();
    ASSERT_NE(m, nullptr);
    auto* save = static_cast<world::MSSSave*>(m->pages().save);
    ASSERT_TRUE(reachPage(save, 120));
    ASSERT_TRUE(stepTo(458));
    EXPECT_EQ(save->phase(), world::MSSSave::kChoose);
    const Picture listed = session_.shownFrame();
    ASSERT_TRUE(stepTo(480));
    ASSERT_EQ(save->phase(), world::MSSSave::kAskSave);
    const Picture onNo = session_.shownFrame();
    ASSERT_TRUE(stepTo(510));
    ASSERT_EQ(save->phase(), world::MSSSave::kAskSave);
    const Picture onYes = session_.shownFrame();
    // The buttons stand at (100, 176) and (260, 176), 120 x 36; the cursor points at the one
    // it is on from its left half.
    EXPECT_NE(onNo.crop(240, 160, 140, 68), onYes.crop(240, 160, 140, 68)) << "the cursor never stood on No";
    EXPECT_NE(onNo.crop(80, 160, 140, 68), onYes.crop(80, 160, 140, 68)) << "the cursor never reached Yes";
    ASSERT_TRUE(stepTo(522));
    for (int i = 0; i < 30 && save->phase() == world::MSSSave::kSaving; ++i) ASSERT_TRUE(session_.step(1));
    EXPECT_EQ(save->saveOutcome(), 1u) << "decide on Yes saves";
    EXPECT_EQ(save->phase(), world::MSSSave::kReport);
    keepPicture(listed, "save-list");
    keepPicture(onNo, "save-no");
    keepPicture(onYes, "save-yes");
}

// The keys that reach root row `row` (downs two frames apart from 340) and decide on it at 360;
// `member`: a second decide at 370 chooses the member on the first place, where the cursor
// starts.
std::string rowKeys(int row, bool member)
{
    std::string keys = "0\n300 X\n301\n";
    for (int i = 0; i < row; ++i) keys += std::to_string(340 + 2 * i) + " DOWN\n" + std::to_string(341 + 2 * i) + "\n";
    keys += "360 B\n361\n";
    if (member) keys += "370 B\n371\n";
    return keys;
}

// The status page for the sample's member (fifth row): the title and, beside the five
// equipment rows (from (258, 158), 20 apart), each slot's label centred at x 226.
TEST_F(MenuPagesPlaythrough, TheStatusPageShowsItsTitleAndSlotLabels)
{
    const std::string keys = rowKeys(4, true);
    begin(keys.c_str());
    if (stopped()) return;
    ASSERT_TRUE(stepTo(365));
    world::WSMenu* m = menu();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(reachPage(m->pages().status, 120));
    ASSERT_TRUE(session_.step(20));
    const Picture shown = session_.shownFrame();
    const u32 text = Emu2dTextColour(1);
    EXPECT_GT(countColour(shown, 180, 2, 120, 20, text), 0) << "no title";
    for (int k = 0; k < 5; ++k) EXPECT_GT(countColour(shown, 196, 158 + 20 * k, 60, 20, text), 0) << "slot label " << k;
    keepPicture(shown, "status");
}

// The configuration page (seventh row): each setting row's label at the left (2, 58 + 44 r,
// 140 x 44) and row 4's six values between its arrows (x 202 + 32 i, 32 wide).
TEST_F(MenuPagesPlaythrough, TheConfigurationPageShowsItsLabelsAndValues)
{
    const std::string keys = rowKeys(6, false);
    begin(keys.c_str());
    if (stopped()) return;
    ASSERT_TRUE(stepTo(365));
    world::WSMenu* m = menu();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(reachPage(m->pages().config, 120));
    ASSERT_TRUE(session_.step(20));
    const Picture shown = session_.shownFrame();
    // The first row's label shares its place with the cursor: its right half is read.
    for (int r = 0; r < 5; ++r) EXPECT_GT(countLight(shown, 40, 58 + 44 * r, 102, 44), 0) << "row label " << r;
    for (int i = 0; i < 6; ++i) EXPECT_GT(countLight(shown, 202 + 32 * i, 58 + 44 * 4 + 4, 32, 36), 0) << "row 4 value " << i;

    // The sample's drawn frames at the page's places: the help window (0, 24) 480 x 32 in the
    // window border, row 0's label (2, 58) 140 x 44 in the rows' frame, and the cursor on it
    // (24 points in, at its middle: the icon about (26, 80)).
    using orvtool::FrameLook;
    using orvtool::ScrollPiece;
    EXPECT_TRUE(drawnart::Shown(shown, orvtool::FramePicture(FrameLook::kBorder, 480, 32), 0, 24)) << "help border";
    EXPECT_TRUE(drawnart::Shown(shown, orvtool::FramePicture(FrameLook::kRow, 140, 44), 2, 58)) << "row 0's frame";
    constexpr int kHalfIcon = orvtool::kPointerSize / 2;
    EXPECT_TRUE(drawnart::Shown(shown, orvtool::PointerPicture(orvtool::Pointer::kCursor), 26 - kHalfIcon, 80 - kHalfIcon))
        << "the cursor on row 0";
    // The scroll bar (458, 58) 20 x 224, its pieces 18 wide from x 459: the up end pale (the
    // list at its top), the down end gold (rows below), between them the groove, and the thumb
    // (one point further right) over the groove's first 224 x 204 / 352 points.
    constexpr int kBarX = 459, kBarTop = 58, kBarBottom = 58 + 224, kEnd = orvtool::kScrollEnd;
    constexpr int kGrooveTop = kBarTop + kEnd, kGroove = 224 - 2 * kEnd;
    constexpr int kThumb = 224 - (8 * 44 - 224) * kGroove / (8 * 44) - 2 * kEnd, kCap = orvtool::kScrollThumbCap;
    const auto piece = [](ScrollPiece p) { return orvtool::ScrollBarPiece(p); };
    EXPECT_TRUE(drawnart::Shown(shown, piece(ScrollPiece::kUpEnd), kBarX, kBarTop)) << "the pale up end";
    EXPECT_TRUE(drawnart::Shown(shown, piece(ScrollPiece::kDownEndLit), kBarX, kBarBottom - kEnd)) << "the gold down end";
    EXPECT_TRUE(drawnart::Shown(shown, piece(ScrollPiece::kThumbTop), kBarX + 1, kGrooveTop)) << "the thumb's top";
    EXPECT_TRUE(drawnart::RowShown(shown, piece(ScrollPiece::kThumb), 0, kBarX + 1, kGrooveTop + kCap,
                                   kGrooveTop + kThumb - kCap))
        << "the thumb";
    EXPECT_TRUE(drawnart::Shown(shown, piece(ScrollPiece::kThumbBottom), kBarX + 1, kGrooveTop + kThumb - kCap))
        << "the thumb's bottom";
    EXPECT_TRUE(drawnart::RowShown(shown, piece(ScrollPiece::kGroove), 0, kBarX, kGrooveTop + kThumb, kBarBottom - kEnd))
        << "the groove below the thumb";
    keepPicture(shown, "configuration");
}

// The abilities page for the sample's member (fourth row) shows its page arrows at the member
// panel's ends: (0, 24) and (448, 24), 32 x 48, each icon about its widget's middle.
TEST_F(MenuPagesPlaythrough, TheAbilitiesPageShowsItsPageArrows)
{
    const std::string keys = rowKeys(3, true);
    begin(keys.c_str());
    if (stopped()) return;
    ASSERT_TRUE(stepTo(365));
    world::WSMenu* m = menu();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(reachPage(m->pages().ability, 120));
    ASSERT_TRUE(session_.step(20));
    const Picture shown = session_.shownFrame();
    constexpr int kHalfIcon = orvtool::kPointerSize / 2, kMiddleY = 24 + 48 / 2;
    EXPECT_TRUE(drawnart::Shown(shown, orvtool::PointerPicture(orvtool::Pointer::kArrowLeft), 16 - kHalfIcon,
                                kMiddleY - kHalfIcon))
        << "the left arrow";
    EXPECT_TRUE(drawnart::Shown(shown, orvtool::PointerPicture(orvtool::Pointer::kArrowRight), 448 + 16 - kHalfIcon,
                                kMiddleY - kHalfIcon))
        << "the right arrow";
    keepPicture(shown, "abilities");
}

}  // namespace
