// The developers' start on the sample tree: the program started at the debug lobby, the
// battle test chosen and a battle started from its page (the battle comes back to the
// lobby), then a map jump to the sample field. Pad input only.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/framework/part/part_api.h"
#include "user/main/game_main.h"
#include "user/part/main/world_part.h"

namespace {

using part::DebugMenuPart;
using part::WorldPart;
using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;

TEST(LobbyPlaythrough, BattleTestThenMapJumpToTheField)
{
    PlaySession session;
    const testing::AssertionResult started = playthrough::StartAtLobby(session);
    if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
    ASSERT_TRUE(started);
    kgs::dg::DGLobbySystemImp* lobby = DebugMenuPart::instance().lobby();
    ASSERT_NE(lobby, nullptr);
    EXPECT_STREQ(lobby->title(), "DEBUG LOBBY - ORVANE -");
    EXPECT_EQ(lobby->count(), DebugMenuPart::kEntryCount);

    // Down twice to "BATTLE TEST", into its page, and decide on its first line.
    ASSERT_TRUE(playthrough::OpenBattleTestPage(session));
    EXPECT_STREQ(lobby->entry(lobby->cursor()).name, "BATTLE TEST");
    ASSERT_TRUE(playthrough::Tap(session, "B"));
    EXPECT_TRUE(lobby->isDecided());
    EXPECT_EQ(lobby->chosenPart(), kBattlePartId);
    ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
    // The battle is fought to its end: the decide key chooses Fight and a monster for each
    // member whose gauge fills, then turns the result pages.
    for (int i = 0; i < 1500 && gmGetCurrentPartId() == kBattlePartId; ++i) ASSERT_TRUE(playthrough::Tap(session, "B"));
    ASSERT_TRUE(session.stepUntilPart(DebugMenuPart::kPartId, 120));
    EXPECT_EQ(gmGetPreviousPartId(), kBattlePartId);
    ASSERT_TRUE(session.step(20));

    // A fresh lobby: down six times to "MAP JUMP"; world f, map 01, room 00; decide.
    lobby = DebugMenuPart::instance().lobby();
    ASSERT_NE(lobby, nullptr);
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(playthrough::Tap(session, "DOWN"));
    ASSERT_EQ(lobby->cursor(), DebugMenuPart::kMapJump);
    ASSERT_TRUE(playthrough::Tap(session, "B"));
    ASSERT_EQ(lobby->mode(), kgs::dg::DGLobbySystemImp::kModePage);
    ASSERT_TRUE(playthrough::Tap(session, "RIGHT"));
    ASSERT_TRUE(playthrough::Tap(session, "RIGHT"));
    ASSERT_TRUE(playthrough::Tap(session, "DOWN"));
    ASSERT_TRUE(playthrough::Tap(session, "RIGHT"));
    ASSERT_TRUE(playthrough::Tap(session, "B"));
    EXPECT_EQ(lobby->chosenPart(), WorldPart::kPartId);
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 120));
    EXPECT_STREQ(WorldPart::instance().root().mapName, "f01");
    EXPECT_EQ(WorldPart::instance().root().position.x, 6 * 4096);
    EXPECT_EQ(WorldPart::instance().root().position.z, 5 * 4096);
    // The field runs on.
    ASSERT_TRUE(session.step(300));
    EXPECT_EQ(session.partId(), WorldPart::kPartId);
}

}  // namespace
