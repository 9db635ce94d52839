// The battle's lower screen over a whole battle on the sample tree, played by pad: the lobby's
// battle test is decided on its first line, and the decide key chooses Fight and a monster for
// each member whose gauge fills (each choice passes through the target view). Checkpoint, in
// every frame that shows the party rows after the first target choice: every party row shows
// its member's HP as "current/maximum" from x 240 and its MP ending at x 344, and no other text
// stands in the status area (x 152-384, y 218-320) outside the rows' lines. While a monster is
// being chosen, the target view names it at its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/nitro/gfx2d/text_canvas.h"
#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"
#include "user/state/battle/battle_result.h"

namespace {

using part::DebugMenuPart;
using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;
constexpr s32 kRows = 5;
// Party row r's line: y = 226 + 9 x {1, 3, 5, 7, 9}[r].
constexpr int kRowY[kRows] = {235, 253, 271, 289, 307};
constexpr int kAreaLeft = 152, kAreaTop = 218, kAreaRight = 384, kAreaBottom = 320;
constexpr int kHpX = 240, kHpLead = 12, kMpX = 312, kMpRight = 344;
constexpr int kLineSlack = 3;  // a glyph's centre and its shadow's lie within this of the line
// The target view's name: text grid column 1 (x 152 + 8), row 1 (centred on y 240).
constexpr int kNameX = 160, kNameY = 240;
constexpr s32 kTargetViewLayout = 1;

bool isDigits(const std::string& s)
{
    if (s.empty()) return false;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

struct Checkpoint {
    bool targetSeen = false;  // a target choice has been shown
    std::set<std::string> targetNames;  // the lines shown at the target view's name place
    int checked = 0;          // party-row frames checked after it
    std::string firstFault;   // the first fault found, with its frame
};

// The texts of the status area on canvas 1 (shadows left out), split by what they stand on.
void checkFrame(const PlaySession& session, Checkpoint& c)
{
    if (gmGetCurrentPartId() != kBattlePartId || !c.firstFault.empty()) return;
    btl::BattleRun* run = btl::BattlePart::instance().run();
    btl::BattleStatus2DMng* status = btl::BattleStatus2DMng::instance();
    if (!run || !status || !status->enabled) return;
    const s32 mode = status->lastSelectorMode;
    if (mode == 1 || mode == 6) c.targetSeen = true;
    if ((mode == 1 || mode == 6) && status->layoutMode == kTargetViewLayout) {
        // The glyphs on the name's line from the area's left edge, in the order they stand.
        std::vector<std::pair<int, std::string>> glyphs;
        const u32 shadow = Emu2dTextColour(2);
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
            if (it->engine != 1 || it->colour == shadow) continue;
            const int cy = it->y + it->height / 2;
            if (it->x < kAreaLeft || it->x >= kAreaRight || cy < kNameY - kLineSlack || cy > kNameY + kLineSlack) continue;
            glyphs.emplace_back(it->x, it->text);
        }
        std::sort(glyphs.begin(), glyphs.end());
        std::string line;
        for (const auto& g : glyphs) line += g.second;
        if (!glyphs.empty()) c.targetNames.insert(std::to_string(glyphs.front().first) + ":" + line);
    }
    if (!c.targetSeen || status->layoutMode != 0) return;

    std::string hp[kRows], mp[kRows], stale;
    const u32 shadow = Emu2dTextColour(2);
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine != 1 || it->colour == shadow) continue;
        const int cx = it->x + static_cast<int>(it->width) / 2, cy = it->y + it->height / 2;
        if (cx < kAreaLeft || cx >= kAreaRight || cy < kAreaTop || cy >= kAreaBottom) continue;
        int row = -1;
        for (int r = 0; r < kRows; ++r) {
            if (run->characters.partySlot(r) && cy >= kRowY[r] - kLineSlack && cy <= kRowY[r] + kLineSlack) row = r;
        }
        if (row < 0) {
            stale += it->text + "@" + std::to_string(cx) + "," + std::to_string(cy) + " ";
            continue;
        }
        const bool numeric = it->text.size() == 1 && ((it->text[0] >= '0' && it->text[0] <= '9') || it->text[0] == '/');
        // The current HP ends at 260, so four digits begin left of 240.
        if (numeric && cx >= kHpX - kHpLead && cx < kMpX) hp[row] += it->text;
        if (cx >= kMpX && it->x + static_cast<int>(it->width) <= kMpRight) mp[row] += it->text;
    }
    std::string fault = stale.empty() ? "" : "stale text " + stale;
    for (int r = 0; r < kRows; ++r) {
        const btl::BaseBattleCharacter* f = run->characters.partySlot(r);
        if (!f || !f->active) continue;
        const size_t slash = hp[r].find('/');
        const std::string max = slash == std::string::npos ? "" : hp[r].substr(slash + 1);
        if (slash == std::string::npos || !isDigits(hp[r].substr(0, slash)) || max != std::to_string(f->hp.maximum)) {
            fault += "row " + std::to_string(r) + " HP '" + hp[r] + "' ";
        }
        if (!isDigits(mp[r]) && mp[r] != "???") fault += "row " + std::to_string(r) + " MP '" + mp[r] + "' ";
    }
    ++c.checked;
    if (!fault.empty()) c.firstFault = "frame " + std::to_string(session.frame()) + ": " + fault;
}

TEST(BattleStatusPlaythrough, PartyRowsKeepTheirNumbersAndNoTargetTextStays)
{
    PlaySession session;
    const testing::AssertionResult started = playthrough::StartAtLobby(session);
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    ASSERT_TRUE(playthrough::OpenBattleTestPage(session));
    ASSERT_TRUE(playthrough::Tap(session, "B"));

    Checkpoint c;
    session.setFrameObserver([&](const PlaySession& s) { checkFrame(s, c); });
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
    bool saved = false;
    for (int i = 0; i < 3000 && gmGetCurrentPartId() == kBattlePartId; ++i) {
        ASSERT_TRUE(playthrough::Tap(session, "B"));
        // The shown picture of the first checked frame, kept for a look.
        if (!saved && c.checked > 0) saved = session.saveShownFrame((session.home() / "battle_status.png").string());
    }
    session.setFrameObserver(nullptr);
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 120));

    EXPECT_TRUE(c.targetSeen) << "no target choice was shown";
    // Each choice of a monster names it at the name's place, from the record's name message:
    // the lobby's party holds a slime and a hornet, and both are chosen before the battle is won.
    std::string names;
    for (const std::string& n : c.targetNames) names += "'" + n + "' ";
    EXPECT_TRUE(c.targetNames.count(std::to_string(kNameX) + ":Slime")) << "names shown: " << names;
    EXPECT_TRUE(c.targetNames.count(std::to_string(kNameX) + ":Hornet")) << "names shown: " << names;
    EXPECT_GT(c.checked, 0) << "no party-row frame after a target choice";
    EXPECT_EQ(c.firstFault, "");
    EXPECT_EQ(LastBattleResult, 0u) << "won";
    std::printf("battle status: %d party-row frames checked\n", c.checked);
}

}  // namespace
