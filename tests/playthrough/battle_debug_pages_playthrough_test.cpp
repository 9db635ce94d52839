// A battle started from the lobby's battle test on the sample tree: the encounter script's
// first event puts the leader's message in the HUD's top window; UP+SELECT opens the debug
// menu over the paused battle, and the player goes down to "BATTLE", into it and into
// "CHARACTER" and "PLAYER_PARTY"; the chord closes the menu again, the battle is fought to its
// end by decide and the pages leave with it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "system/debug/dg_menu_system.h"
#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/run_debug.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"

namespace {

using part::DebugMenuPart;
using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;

// The entry index of a filled root slot by title, -1 when none.
s32 topEntry(const char* title)
{
    s32 entry = 0;
    for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) {
        const debug::IDGSubMenu* page = dgGetTopMenu(i);
        if (!page) continue;
        if (std::strcmp(page->name(), title) == 0) return entry;
        ++entry;
    }
    return -1;
}

TEST(BattleDebugPagesPlaythrough, TheScriptsMessageShowsAndTheBattlePagesOpenFromThePad)
{
    PlaySession session;
    const testing::AssertionResult started = playthrough::StartAtLobby(session);
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    EXPECT_EQ(topEntry("BATTLE"), -1) << "no battle pages outside a battle";

    // The lobby's battle test, decided on its first line.
    ASSERT_TRUE(playthrough::OpenBattleTestPage(session));
    ASSERT_TRUE(playthrough::Tap(session, "B"));
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
    // The sample encounter's event 0: "The slimes close ranks!" in the top window.
    const std::u16string leader = u"The slimes close ranks!";
    bool shown = false;
    for (int i = 0; i < 600 && !shown; ++i) {
        ASSERT_TRUE(session.step(1));
        const btl::BattleTopWindow& top = btl::Battle2D::instance()->topWindow;
        shown = top.state == btl::BattleTopWindow::kShown && std::u16string(top.text) == leader;
    }
    ASSERT_TRUE(shown) << "the script's message never reached the top window";
    btl::RunDebug* pages = btl::BattlePart::instance().debugPages();
    ASSERT_NE(pages, nullptr);
    EXPECT_TRUE(pages->hasPages());

    // UP+SELECT opens the menu and pauses the battle; down to "BATTLE" and into it.
    playthrough::PadScript chord;
    std::string error;
    const std::string open =
        "0\n" + std::to_string(session.frame()) + " UP SELECT\n" + std::to_string(session.frame() + 2) + "\n";
    ASSERT_TRUE(chord.parse(open, &error)) << error;
    session.setScript(chord);
    ASSERT_TRUE(session.step(4));
    ASSERT_TRUE(dgIsOpen());
    const s32 battle = topEntry("BATTLE");
    ASSERT_GE(battle, 0);
    debug::DGMenuSystem& menu = debug::DGMenuSystem::global();
    while (menu.cursor() < battle) ASSERT_TRUE(playthrough::Tap(session, "DOWN"));
    ASSERT_TRUE(playthrough::Tap(session, "B"));
    ASSERT_NE(menu.current(), nullptr);
    EXPECT_STREQ(menu.current()->name(), "BATTLE");
    // "CHARACTER" is its first entry, "PLAYER_PARTY" the first of that.
    ASSERT_TRUE(playthrough::Tap(session, "B"));
    ASSERT_NE(menu.current(), nullptr);
    EXPECT_STREQ(menu.current()->name(), "CHARACTER");
    ASSERT_TRUE(playthrough::Tap(session, "B"));
    ASSERT_NE(menu.current(), nullptr);
    EXPECT_STREQ(menu.current()->name(), "PLAYER_PARTY");
    EXPECT_EQ(session.partId(), kBattlePartId);

    // The chord again closes the menu; the battle runs on to its end and back to the lobby.
    const std::string close =
        "0\n" + std::to_string(session.frame()) + " UP SELECT\n" + std::to_string(session.frame() + 2) + "\n";
    ASSERT_TRUE(chord.parse(close, &error)) << error;
    session.setScript(chord);
    ASSERT_TRUE(session.step(4));
    ASSERT_FALSE(dgIsOpen());
    // The member fights: B decides Attack and its first target each turn until the battle is
    // won, and pages through the result and level-up pages back to the lobby.
    for (int i = 0; i < 1500 && gmGetCurrentPartId() == kBattlePartId; ++i) ASSERT_TRUE(playthrough::Tap(session, "B"));
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 120));
    EXPECT_EQ(btl::BattlePart::instance().debugPages(), nullptr);
    EXPECT_EQ(topEntry("BATTLE"), -1);
}

}  // namespace
