// The battle part's own end, as the program started at the debug lobby plays it: while the
// battle runs, the result word reads -1 and the frame rate is 15. Once the battle halts, both
// screens fade to black over 15 frames and the part asks for the next part in the frame the
// fade reaches black; a battle ended without the fade (a script, or the summon of encounter
// 902) asks in the frame of the halt. The teardown leaves the entry record at its reset values,
// the result word as the battle left it and the frame rate back at 30.
#include <gtest/gtest.h>

#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/system/ds_system.h"
#include "tests/playthrough/lobby_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "user/battle/part/battle_part_impl.h"
#include "user/battle/part/battle_run.h"
#include "user/framework/part/part_api.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/battle/battle_result.h"

namespace {

using btl::BattleOutsideData;
using playthrough::PlaySession;

constexpr s32 kBattlePartId = 8;
constexpr s32 kDebugLobbyPartId = 0;
constexpr u32 kNoResult = 0xFFFFFFFFu;

// The battle part has asked for its successor (or has already been left).
bool partLeft() { return btl::BattlePart::instance().isFinished() || gmGetCurrentPartId() != kBattlePartId; }

// The program at the debug lobby, its battle test begun with a stale result word, and stepped
// into the main phase; the entry record then holds values an event could have written.
class BattlePartEndLobby : public ::testing::Test {
protected:
    void SetUp() override
    {
        const testing::AssertionResult started = playthrough::StartAtLobby(session);
        if (!started && session.displayMissing()) GTEST_SKIP() << session.error();
        ASSERT_TRUE(started);
        LastBattleResult = 2;
        ASSERT_TRUE(playthrough::OpenBattleTestPage(session));
        ASSERT_TRUE(playthrough::Tap(session, "B"));
        ASSERT_TRUE(session.stepUntilPart(kBattlePartId, 120));
        for (int i = 0; i < 600; ++i) {
            run = btl::BattlePart::instance().run();
            if (run && run->system.currentPhase() == btl::BattleSystem::kMain) break;
            ASSERT_TRUE(session.step(1));
        }
        ASSERT_NE(run, nullptr);
        ASSERT_EQ(run->system.currentPhase(), btl::BattleSystem::kMain);
        BattleOutsideData& entry = BattleOutsideData::instance();
        entry.returnPart = BattleOutsideData::kPartCutscene;
        entry.setFlag(BattleOutsideData::kFlagRestart);
        entry.clearFlag(BattleOutsideData::kFlagStopBgm);
        entry.openingKind = BattleOutsideData::kOpeningSurprise;
        entry.battleMap = 5;
    }

    // After the part was left: the record is back at its reset values.
    static void expectEntryReset()
    {
        const BattleOutsideData& entry = BattleOutsideData::instance();
        EXPECT_EQ(entry.returnPart, 6u);
        EXPECT_TRUE(entry.isFlag(BattleOutsideData::kFlagChangeFanfare));
        EXPECT_TRUE(entry.isFlag(BattleOutsideData::kFlagStopBgm));
        EXPECT_FALSE(entry.isFlag(BattleOutsideData::kFlagRestart));
        EXPECT_EQ(entry.openingKind, 0u);
        EXPECT_EQ(entry.battleMap, 1u);
        EXPECT_EQ(entry.encounterId, 1u);
    }

    PlaySession session;
    btl::BattleRun* run = nullptr;
};

TEST_F(BattlePartEndLobby, AHaltedBattleFadesBothScreensToBlackOverFifteenFramesThenLeaves)
{
    // While the battle runs: no result yet, 15 frames per second.
    EXPECT_EQ(LastBattleResult, kNoResult);
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 15u);

    run->system.halt();
    ASSERT_TRUE(session.step(1));  // the part sees the halt and starts its end fade
    for (u32 screen = 0; screen < 2; ++screen) {
        const dgs::BrightnessFade& fade = dgs::FadeRecord(screen);
        EXPECT_EQ(fade.active, 1u) << screen;
        EXPECT_EQ(fade.mode, 0u) << screen;   // out
        EXPECT_EQ(fade.white, 0u) << screen;  // to black
        EXPECT_EQ(fade.frameCount, 15u) << screen;
    }
    EXPECT_FALSE(partLeft());

    int frames = 0;
    while (!partLeft() && frames < 60) {
        // Not before both screens are black.
        EXPECT_FALSE(dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut()) << frames;
        ASSERT_TRUE(session.step(1));
        ++frames;
    }
    EXPECT_EQ(frames, 15);
    EXPECT_EQ(dgs::FadeRecord(0).current, -16);
    EXPECT_EQ(dgs::FadeRecord(1).current, -16);
    EXPECT_EQ(gmGetNextPartId(), kDebugLobbyPartId);

    ASSERT_TRUE(session.stepUntilPart(kDebugLobbyPartId, 10));
    expectEntryReset();
    EXPECT_EQ(LastBattleResult, kNoResult);  // halted without a result, and kept
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 30u);  // the lobby runs at 30 again
}

TEST_F(BattlePartEndLobby, ABattleEndedWithoutTheFadeLeavesInTheFrameOfItsHalt)
{
    run->system.haltWithoutFade();
    ASSERT_TRUE(session.step(1));
    EXPECT_TRUE(partLeft());
    EXPECT_EQ(gmGetNextPartId(), kDebugLobbyPartId);
    for (u32 screen = 0; screen < 2; ++screen) {
        EXPECT_EQ(dgs::FadeRecord(screen).active, 0u) << screen;
        EXPECT_EQ(dgs::FadeRecord(screen).current, 0) << screen;
    }
    ASSERT_TRUE(session.stepUntilPart(kDebugLobbyPartId, 10));
    expectEntryReset();
}

}  // namespace
