// The victory's result panel as the player sees it on the sample tree: the lobby's battle
// played with the pad, and the sub screen's text read from the real text layer once the money
// has rolled in and the experience stands beside its label. Each number stands once, at its
// window's place ((136, 16) money won, (136, 32) the party's money, (296, 16) the experience,
// from the result origin, the line's middle on that height), beside the label of its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "tests/support/playthrough/play_session.h"
#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/result/message_result_text.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"

namespace {

using part::DebugMenuPart;
using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;
constexpr s32 kGlyphGap = 4;  // glyphs of one text stand closer than this

// A run of text on one line as the layer holds it: its glyph or line items joined.
struct Segment {
    s32 x, right, centreY;
    std::string text;
};

// The sub screen's text in the main colour (shadows left out), joined into segments.
std::vector<Segment> Segments(u8 engine)
{
    std::vector<const Emu2dTextItem*> items;
    for (const Emu2dTextItem* t = Emu2dFirstTextItem(); t; t = t->next) {
        if (t->engine == engine && t->colour == Emu2dTextColour(btl::MessageResultText::kColour) && !t->text.empty())
            items.push_back(t);
    }
    std::sort(items.begin(), items.end(), [](const Emu2dTextItem* a, const Emu2dTextItem* b) {
        return a->y != b->y ? a->y < b->y : a->x < b->x;
    });
    std::vector<Segment> out;
    for (const Emu2dTextItem* t : items) {
        const s32 centre = t->y + t->height / 2;
        if (!out.empty() && out.back().centreY == centre && t->x >= out.back().right &&
            t->x - out.back().right < kGlyphGap) {
            out.back().text += t->text;
            out.back().right = t->x + static_cast<s32>(t->width);
            continue;
        }
        out.push_back({t->x, t->x + static_cast<s32>(t->width), centre, t->text});
    }
    return out;
}

bool IsNumber(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

void tap(PlaySession& session, const std::string& buttons)
{
    playthrough::PadScript script;
    std::string error;
    const std::string now = std::to_string(session.frame());
    ASSERT_TRUE(script.parse("0\n" + now + " " + buttons + "\n" + std::to_string(session.frame() + 1) + "\n", &error))
        << error;
    session.setScript(script);
    ASSERT_TRUE(session.step(3));
}

struct Panel {
    bool taken = false;
    std::vector<Segment> segments;
    u32 won = 0, total = 0, share = 0;
    s32 originY = 0;
};

TEST(ResultPanelPlaythrough, EachNumberStandsOnceBesideItsLabel)
{
    gmSetStartAtLobby(true);
    PlaySession session;
    playthrough::PadScript idle;
    if (!session.start(idle)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 3000));
    ASSERT_TRUE(session.step(20));
    tap(session, "DOWN");
    tap(session, "DOWN");
    ASSERT_EQ(DebugMenuPart::instance().lobby()->cursor(), DebugMenuPart::kBattleTest);
    tap(session, "B");
    tap(session, "B");
    Panel panel;
    session.setFrameObserver([&](const PlaySession&) {
        btl::BattleRun* run = btl::BattlePart::instance().run();
        if (!run || panel.taken || run->ending.win.step != btl::BattleWin::kExperienceRoll) return;
        panel.taken = true;
        panel.segments = Segments(1);
        panel.won = run->endingStage.moneyWon();
        panel.total = run->endingStage.partyMoney();
        panel.share = run->endingStage.experienceShare();
        panel.originY = run->endingStage.resultOriginY();
    });
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
    for (int i = 0; i < 1500 && gmGetCurrentPartId() == kBattlePartId && !panel.taken; ++i) tap(session, "B");
    session.setFrameObserver(nullptr);
    ASSERT_TRUE(panel.taken);
    if (std::getenv("ORV_DUMP_RESULT_PANEL")) {
        for (const Segment& s : panel.segments) std::printf("(%d..%d, %d) '%s'\n", s.x, s.right, s.centreY, s.text.c_str());
    }
    ASSERT_GT(panel.won, 0u);
    ASSERT_GT(panel.share, 0u);
    ASSERT_NE(panel.won, panel.share) << "the sample's rewards tell the numbers apart";

    // Every number on the panel, where it stands.
    struct Expected {
        std::string text;
        s32 x, y;
        const char* label;
    };
    const Expected expected[] = {
        {std::to_string(panel.won), 136, panel.originY + 16, "Gil won"},
        {std::to_string(panel.total), 136, panel.originY + 32, "Gil"},
        {std::to_string(panel.share), 296, panel.originY + 16, "Exp."},
    };
    std::vector<const Segment*> numbers;
    for (const Segment& s : panel.segments) {
        if (IsNumber(s.text)) numbers.push_back(&s);
    }
    EXPECT_EQ(numbers.size(), 3u) << "no number twice, none astray";
    for (const Expected& e : expected) {
        const auto at = std::find_if(numbers.begin(), numbers.end(), [&](const Segment* s) {
            return s->x == e.x && std::abs(s->centreY - e.y) <= 1;
        });
        ASSERT_NE(at, numbers.end()) << e.label;
        EXPECT_EQ((*at)->text, e.text) << e.label;
        // The label of that row stands to its left on the same line.
        const auto label = std::find_if(panel.segments.begin(), panel.segments.end(), [&](const Segment& s) {
            return s.text == e.label && s.right <= e.x && std::abs(s.centreY - e.y) <= 2;
        });
        EXPECT_NE(label, panel.segments.end()) << e.label;
    }
}

// The party's one member one point short of its next level when the battle begins: once the experience
// has rolled in, its level rises and the lower screen's status display leaves the result panel
// (mode 3) for the level-up panel (mode 4), a frame of 480 x 120 from the screen's top left.
TEST(ResultPanelPlaythrough, ALevelUpOpensTheFourHundredEightyByOneHundredTwentyPanel)
{
    gmSetStartAtLobby(true);
    PlaySession session;
    playthrough::PadScript idle;
    if (!session.start(idle)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 3000));
    ASSERT_TRUE(session.step(20));
    tap(session, "DOWN");
    tap(session, "DOWN");
    ASSERT_EQ(DebugMenuPart::instance().lobby()->cursor(), DebugMenuPart::kBattleTest);
    tap(session, "B");
    tap(session, "B");

    struct Seen {
        bool primed = false;
        u8 level = 0;
        s32 resultMode = -1;
        bool levelUpTaken = false;
        s32 levelUpMode = -1;
        bool frameShown = false;
        s32 x = -1, y = -1, width = -1, height = -1;
    } seen;
    session.setFrameObserver([&](const PlaySession&) {
        btl::BattleRun* run = btl::BattlePart::instance().run();
        if (!run) return;
        const btl::BattleWin& win = run->ending.win;
        if (!seen.primed) {
            pl::Player* leader = nullptr;
            for (u8 order = 0; order < 5 && !leader; ++order) {
                pl::Player* p = pl::PlayerParty::instance().getMember(order);
                if (p && p->isActive()) leader = p;
            }
            if (!leader) return;
            seen.primed = true;
            seen.level = leader->getLevel();
            leader->getExp() = pl::PlayerParty::instance().getExpTable()[seen.level] - 1;
        }
        btl::BattleStatus2DMng* status = btl::BattleStatus2DMng::instance();
        if (!status) return;
        if (win.step == btl::BattleWin::kExperienceRoll) seen.resultMode = status->layoutMode;
        if (seen.levelUpTaken || win.step != btl::BattleWin::kLevelUpWait) return;
        seen.levelUpTaken = true;
        seen.levelUpMode = status->layoutMode;
        const btl::Battle2D* hud = btl::Battle2D::instance();
        if (hud && hud->statusFrameBuilt) {
            if (const Emu2dDrawCallback* frame = hud->statusFrame.drawItem()) {
                seen.frameShown = true;
                seen.x = frame->x;
                seen.y = frame->y;
                seen.width = frame->width;
                seen.height = frame->height;
            }
        }
    });
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
    for (int i = 0; i < 1500 && gmGetCurrentPartId() == kBattlePartId && !seen.levelUpTaken; ++i) tap(session, "B");
    session.setFrameObserver(nullptr);
    ASSERT_TRUE(seen.primed);
    ASSERT_TRUE(seen.levelUpTaken) << "no level-up";
    EXPECT_EQ(seen.resultMode, 3) << "the result panel before it";
    EXPECT_EQ(seen.levelUpMode, 4);
    ASSERT_TRUE(seen.frameShown);
    EXPECT_EQ(seen.x, 0);
    EXPECT_EQ(seen.y, 0);
    EXPECT_EQ(seen.width, 480);
    EXPECT_EQ(seen.height, 120);
}

// A victory that wins an item (the debug switches' drop override names the first monster's
// first drop slot, the sample's potion): once the money has rolled, the item's line shows the
// name its item record gives, "Potion", at the third window's place (136, 56) from the result
// origin, beside the item line's label. The record's name message number is above 32767, so
// it is read as the unsigned 16-bit number it is.
TEST(ResultPanelPlaythrough, TheWonItemsLineShowsTheNameFromItsItemRecord)
{
    gmSetStartAtLobby(true);
    PlaySession session;
    playthrough::PadScript idle;
    if (!session.start(idle)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 3000));
    ASSERT_TRUE(session.step(20));
    tap(session, "DOWN");
    tap(session, "DOWN");
    ASSERT_EQ(DebugMenuPart::instance().lobby()->cursor(), DebugMenuPart::kBattleTest);
    tap(session, "B");
    btl::FlagBits32& switches = btl::FlagBits32::instance();
    switches.dropOverrideMonster = 0;
    switches.dropOverrideSlot = 0;
    tap(session, "B");
    Panel panel;
    s32 itemDrop = -1;
    session.setFrameObserver([&](const PlaySession&) {
        btl::BattleRun* run = btl::BattlePart::instance().run();
        if (!run || panel.taken || run->ending.win.step != btl::BattleWin::kExperienceRoll) return;
        panel.taken = true;
        panel.segments = Segments(1);
        panel.originY = run->endingStage.resultOriginY();
        itemDrop = run->ending.win.itemDrop;
    });
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
    for (int i = 0; i < 1500 && gmGetCurrentPartId() == kBattlePartId && !panel.taken; ++i) tap(session, "B");
    session.setFrameObserver(nullptr);
    switches.dropOverrideMonster = -1;
    switches.dropOverrideSlot = -1;
    ASSERT_TRUE(panel.taken);
    if (std::getenv("ORV_DUMP_RESULT_PANEL")) {
        for (const Segment& s : panel.segments) std::printf("(%d..%d, %d) '%s'\n", s.x, s.right, s.centreY, s.text.c_str());
    }
    EXPECT_EQ(itemDrop, 1);
    const s32 lineY = panel.originY + 56;
    const auto name = std::find_if(panel.segments.begin(), panel.segments.end(), [&](const Segment& s) {
        return s.x == 136 && std::abs(s.centreY - lineY) <= 1;
    });
    ASSERT_NE(name, panel.segments.end()) << "nothing at the item's place";
    EXPECT_EQ(name->text, "Potion");
    const auto label = std::find_if(panel.segments.begin(), panel.segments.end(), [&](const Segment& s) {
        return s.text == "Spoils" && s.right <= 136 && std::abs(s.centreY - lineY) <= 2;
    });
    EXPECT_NE(label, panel.segments.end()) << "the item line's label";
}

}  // namespace
