// The battle's windows and panels on the sample tree, played by pad from the lobby's battle
// test (decide on its first line, then decide for every choice). Checkpoints:
// - once the member's gauge is full, its active-time panel (row r at (390, 236 + 18 r)) shows
//   the sample's drawn plate and the charged bar whole from 4 points right and 3 down of it;
// - the top message window (0, 0) 480 x 16 that names the member's Defend lets the stage show
//   through: the battle's windows are drawn at translucency 15 of 31 (alpha 123 of 255), so
//   each point of its fill is the stage's colour of the frame before it opened taken 123/255 of
//   the way to the fill's colour (style 12 of the frame painter: colour 3 of the window colour
//   set at its left and right edges, colour 2 at its middle).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "tests/playthrough/drawn_art.h"
#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/pad_driver.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_battle_art.h"
#include "tools/orv-mkdata/sample_tree_battle_commands.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/framework/part/part_api.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"

namespace {

using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;
constexpr s32 kTopWindowWidget = 35;
constexpr int kPanelX = 390, kPanelY = 236, kPanelRowStep = 18;
// The charged bar: bar 1 of the panel, drawn with cell 2.
constexpr s32 kChargedBar = 1;
constexpr u32 kChargedCell = 2;
// Window alpha 15 x 255 / 31, truncated.
constexpr int kWindowAlpha = 123;
// Window colour set 0, colours 2 and 3.
constexpr std::array<int, 3> kMiddle{0x72, 0x75, 0xC1}, kEdge{0x21, 0x22, 0x3A};
constexpr int kTopWidth = 480;
// Columns clear of the action's name, which stands about the window's middle.
constexpr int kColumns[] = {8, 40, 90, 130, 350, 390, 440, 472};
constexpr int kRows[] = {2, 8, 13};
constexpr int kBlendSlack = 8;

bool inBattle() { return gmGetCurrentPartId() == kBattlePartId; }
btl::Battle2D* hud() { return inBattle() && btl::BattlePart::instance().run() ? btl::Battle2D::instance() : nullptr; }

bool shown(const sys2d::Sprite& s) { return (s.flags & sys2d::SPRITE_HIDDEN) == 0; }

// The fill of the top window at column x: colour 3 at both edges, colour 2 at the middle,
// each channel straight between them.
std::array<int, 3> topFill(int x)
{
    const double half = kTopWidth / 2.0, c = x + 0.5;
    const double t = c <= half ? c / half : (kTopWidth - c) / half;
    std::array<int, 3> f{};
    for (int i = 0; i < 3; ++i) f[i] = static_cast<int>(kEdge[i] + (kMiddle[i] - kEdge[i]) * t + 0.5);
    return f;
}

TEST(BattleWindowsPlaythrough, PanelsAreDrawnAndTheTopWindowLetsTheStageThrough)
{
    PlaySession session;
    const testing::AssertionResult started = playthrough::StartAtLobby(session);
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    ASSERT_TRUE(playthrough::OpenBattleTestPage(session));
    ASSERT_TRUE(playthrough::Tap(session, "B"));
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
    // The lobby's setting names no colour set of the six; the windows take set 0.
    ASSERT_EQ(bwGetColourSet(), 0u) << "the battle's window colour set";

    // The member's gauge fills: its row's panel (the one row of the lobby's party) shows the
    // charged bar whole.
    playthrough::PadDriver pad{session};
    s32 row = -1;
    ASSERT_TRUE(pad.waitUntil(
        [&row] {
            btl::Battle2D* h = hud();
            for (s32 r = 0; h && r < btl::Battle2D::kPanels; ++r) {
                const btl::BattlePartyPanel& p = h->atbPanel[r];
                if (shown(p.frame) && p.barOn[kChargedBar] && shown(p.bars[kChargedBar]) &&
                    p.bars[kChargedBar].scale[0] == p.fullScaleX)
                    row = r;
            }
            return row >= 0;
        },
        1200))
        << "the member's gauge did not fill";
    const int panelY = kPanelY + kPanelRowStep * row;
    ASSERT_TRUE(session.step(1));
    const playthrough::Picture panel = session.shownFrame();
    session.saveShownFrame((session.home() / "battle_panel.png").string());
    const lettering::Picture plate = orvtool::PanelPiece(0);
    EXPECT_TRUE(drawnart::Shown(panel, plate, kPanelX, panelY, 0, orvtool::kPanelBarY)) << "the plate above the bar";
    EXPECT_TRUE(drawnart::Shown(panel, plate, kPanelX, panelY, orvtool::kPanelBarY + orvtool::kPanelBarHeight,
                                orvtool::kPanelHeight))
        << "the plate below the bar";
    EXPECT_TRUE(drawnart::Shown(panel, orvtool::PanelPiece(kChargedCell), kPanelX + orvtool::kPanelBarX,
                                panelY + orvtool::kPanelBarY))
        << "the charged bar";

    // Decide until the top window opens: the picture of the frame before it and of the first
    // frame that shows it.
    playthrough::Picture before, opened;
    bool seen = false;
    session.setFrameObserver([&](const PlaySession& s) {
        if (seen || !hud()) return;
        if (CTouchWidgetMng::instance().findWidget(kTopWindowWidget) == nullptr) {
            before = s.shownFrame();
            return;
        }
        opened = s.shownFrame();
        seen = true;
    });
    for (int i = 0; i < 600 && !seen && inBattle(); ++i) {
        // Defend, whose name the top window shows: down the command list to it, then decide.
        btl::BattleRun* r = btl::BattlePart::instance().run();
        const btl::BattleSelectList& list = btl::Battle2D::instance()->lists.list;
        const bool choosing = r && r->commands.takesInput() && r->commands.choosingMode() == 0;
        const bool onDefend =
            list.idAt(btl::Battle2D::instance()->lists.selectIndex) == static_cast<s32>(orvtool::kSampleDefend);
        ASSERT_TRUE(playthrough::Tap(session, choosing && !onDefend ? "DOWN" : "B"));
    }
    session.setFrameObserver(nullptr);
    ASSERT_TRUE(seen) << "the top window did not open";
    ASSERT_GT(before.width, 0);
    playthrough::SavePng((session.home() / "battle_top_window.png").string(), opened);

    int far = 0;  // points where an opaque fill would differ from the blend beyond the slack
    int wrong = 0;
    std::string first;
    for (int y : kRows)
        for (int x : kColumns) {
            const std::array<int, 3> fill = topFill(x);
            const auto stage = before.at(x, y), got = opened.at(x, y);
            for (int i = 0; i < 3; ++i) {
                const int want = stage[i] + (fill[i] - stage[i]) * kWindowAlpha / 255;
                if (std::abs(got[i] - want) > kBlendSlack && wrong++ == 0)
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") channel " + std::to_string(i) +
                            ": shown " + std::to_string(got[i]) + ", stage " + std::to_string(stage[i]) + ", fill " +
                            std::to_string(fill[i]) + ", blend " + std::to_string(want);
                if (std::abs(fill[i] - want) > 2 * kBlendSlack) ++far;
            }
        }
    EXPECT_EQ(wrong, 0) << "points off the blend, the first " << first;
    EXPECT_GT(far, 0) << "no point tells a translucent window from an opaque one";
}

}  // namespace
