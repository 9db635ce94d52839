// The sound debug part reached through the lobby's TEST PARTS page on the sample tree: LEFT
// and RIGHT wrap the test type, B runs a test's states in their order (waiting states move on
// with the button they wait for), START leaves, the type is kept for the next visit, and the
// sound heaps are back on the game's own memory once the part has gone. Of the keys of one
// frame START comes first, then B, then LEFT and RIGHT.
#include "tests/support/game_run.h"

#include <string>
#include <vector>

#include "platform/glyph/glyph_atlas.h"

#include "system/ds/sound/ds_sound.h"
#include "user/debug/lobby/debug_menu_part.h"
#include "user/debug/sound/sound_debug_part.h"
#include "user/debug/sound/sound_player_part.h"
#include "user/main/game_main.h"

namespace {

using part::DebugMenuPart;
using part::SoundDebugPart;

class SoundDebugRunTest : public orvtest::GameRunTest {
protected:
    static constexpr u32 kB = 0x0002, kStart = 0x0008, kRight = 0x0010, kLeft = 0x0020, kDown = 0x0080;

    static void tap(u32 pad)
    {
        step(pad);
        step(0);
    }
    static std::string state()
    {
        const world::WorldState* s = SoundDebugPart::instance().scheduler().wssGetCurrentState();
        return s ? s->wsGetString() : "";
    }
    // From the lobby into the part, up to its test menu.
    static void enterFromLobby()
    {
        ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 600));
        for (int i = 0; i < 20; ++i) step();
        for (int i = 0; i < 4; ++i) tap(kDown);  // TEST PARTS
        tap(kB);
        for (int i = 0; i < 3; ++i) tap(kDown);  // SOUND DEBUG PART
        tap(kB);
        ASSERT_TRUE(runUntilPart(SoundDebugPart::kPartId, 60));
        ASSERT_TRUE(runUntil([] { return state() == "sound_debug_main"; }, 60)) << state();
    }
    // From the lobby the part has just gone back to, into the part again, up to its test menu.
    static void reenter()
    {
        for (int i = 0; i < 20; ++i) step();
        gmRequestPart(SoundDebugPart::kPartId);
        DebugMenuPart::instance().setFinished(true);
        ASSERT_TRUE(runUntilPart(SoundDebugPart::kPartId, 5));
        ASSERT_TRUE(runUntil([] { return state() == "sound_debug_main"; }, 60));
    }
    // Runs the chosen test with B and records each state it passes through; a waiting state
    // gets its button (`press` by name) once it has run a frame. Ends in the lobby.
    static std::vector<std::string> runTest(const std::vector<std::pair<std::string, u32>>& press)
    {
        std::vector<std::string> seen{state()};
        step(kB);
        int sameFrames = 0;
        for (int frame = 0; frame < 200 && gmGetCurrentPartId() == SoundDebugPart::kPartId; ++frame) {
            const std::string now = state();
            if (now != seen.back()) {
                seen.push_back(now);
                sameFrames = 0;
            }
            u32 pad = 0;
            if (++sameFrames >= 2)
                for (const auto& [name, button] : press)
                    if (name == now) pad = button;
            step(pad);
        }
        return seen;
    }
    static bool heapsOnGameMemory()
    {
        return ds::snd::dssndBgmHeap().bridgeHeap() && ds::snd::dssndSeHeap().bridgeHeap() &&
               !SoundDebugPart::instance().blocks().se && !SoundDebugPart::instance().blocks().bgm;
    }
};

TEST_F(SoundDebugRunTest, TestTypesWrapRunInOrderAndLeaveTheSoundOnTheGamesMemory)
{
    gmSetStartAtLobby(true);
    enterFromLobby();
    s32& type = part::soundDebugTestType();
    ASSERT_EQ(type, 0);
    // The part's own heaps: 393,216 bytes of music and 196,608 of effects.
    EXPECT_EQ(SoundDebugPart::instance().blocks().bgmSize, 393216u);
    EXPECT_EQ(SoundDebugPart::instance().blocks().seSize, 196608u);
    tap(kLeft);
    EXPECT_EQ(type, 4);
    tap(kRight);
    EXPECT_EQ(type, 0);
    tap(kLeft);
    tap(kLeft);
    EXPECT_EQ(type, 3);
    tap(kRight);
    tap(kRight);
    EXPECT_EQ(type, 0);

    // TEST 0: the music states in their order; B moves the waiting ones on.
    const std::vector<std::string> test0 = runTest({{"bgm1_play", kB}, {"bgm2_play", kB}, {"bgm1_restart", kB}});
    const std::vector<std::string> want0 = {"sound_debug_main",    "bgm1_load_bank_seq", "bgm1_load_wavearc",
                                            "bgm1_play",           "bgm1_unload_wavearc", "bgm2_play",
                                            "bgm1_load_wavearc",   "bgm1_restart",        "bgm1_unload_wavearc",
                                            "bgm1_unload_bank_seq", "sound_debug_end"};
    EXPECT_EQ(test0, want0);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 10));
    EXPECT_TRUE(heapsOnGameMemory());

    // TEST 2 on the next visit: the sound layer restarted on a new pair of blocks, the effect
    // played once the loader is idle, B to end; the type was kept.
    ASSERT_NO_FATAL_FAILURE(reenter());
    EXPECT_EQ(type, 0);
    tap(kRight);
    tap(kRight);
    u32 restartedSe = 0, restartedBgm = 0;
    tap(kB | kLeft);  // B runs TEST 2; LEFT of the same frame does not change the type
    EXPECT_EQ(type, 2);
    ASSERT_TRUE(runUntil([] { return state() == "playasync se group"; }, 10)) << state();
    restartedSe = SoundDebugPart::instance().blocks().seSize;
    restartedBgm = SoundDebugPart::instance().blocks().bgmSize;
    EXPECT_EQ(restartedSe, 524288u);
    EXPECT_EQ(restartedBgm, 131072u);
    step();
    tap(kB);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 10));
    EXPECT_TRUE(heapsOnGameMemory());
    EXPECT_EQ(type, 2);

    // START from the test menu: a fade-out, then the lobby.
    ASSERT_NO_FATAL_FAILURE(reenter());
    tap(kStart | kB | kRight);  // START alone counts: no test runs and the type stays
    EXPECT_EQ(state(), "common fadeout process");
    EXPECT_EQ(type, 2);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 40));
    EXPECT_TRUE(heapsOnGameMemory());
    gmSetStartAtLobby(false);
}

// The other tests and the two effect states no type schedules: each waiting state moves on
// only with its own key, "id query" never ends (a soft reset leaves it), and the part prints
// the running state's name and the test type at cells (1, 1) and (1, 2) of its grid.
TEST_F(SoundDebugRunTest, EachWaitingStateEndsOnlyWithItsOwnKey)
{
    static constexpr u32 kA = 0x0001, kX = 0x0400, kY = 0x0800;
    gmSetStartAtLobby(true);
    enterFromLobby();
    s32& type = part::soundDebugTestType();
    while (type != 1) tap(kRight);
    // The grid as the text layer draws it: 12-point cells, white on black.
    const auto grid = [](const std::string& name, const std::string& typeLine) {
        GlTestContext::Shared().BeginFrame();
        OS_DrawText(name.c_str(), 12, 12, 0xFFFFFFFF, 12);
        OS_DrawText(typeLine.c_str(), 12, 24, 0xFFFFFFFF, 12);
        return GlTestContext::Shared().Read();
    };
    step();
    EXPECT_EQ(GlTestContext::Shared().Read(), grid("sound_debug_main", "test type[ 1 ]"));

    // TEST 1: B and A leave the stream state running; START ends it.
    tap(kB);
    ASSERT_EQ(state(), "play_stream");
    for (u32 key : {kB, kA, kY, kX}) {
        tap(key);
        EXPECT_EQ(state(), "play_stream") << key;
    }
    tap(kStart);
    EXPECT_EQ(state(), "sound_debug_end");
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 10));

    // TEST 3: the loader is idle, so "async contin" ends at once; "async contin play" waits for Y.
    ASSERT_NO_FATAL_FAILURE(reenter());
    tap(kRight);
    tap(kRight);
    ASSERT_EQ(type, 3);
    step(kB);
    EXPECT_EQ(state(), "async contin");
    step();
    EXPECT_EQ(state(), "async contin play");
    for (u32 key : {kB, kA, kStart, kX}) {
        tap(key);
        EXPECT_EQ(state(), "async contin play") << key;
    }
    tap(kY);
    EXPECT_EQ(state(), "sound_debug_end");
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 10));

    // The effect load and pop states each take one frame (a load pushes the effect heap's
    // level, the pop takes it back); TEST 4's query then holds the part until a soft reset.
    ASSERT_NO_FATAL_FAILURE(reenter());
    tap(kRight);
    ASSERT_EQ(type, 4);
    SoundDebugPart::instance().scheduler().wssAddSchedule("sound_debug_load_se");
    SoundDebugPart::instance().scheduler().wssAddSchedule("sound_debug_unload_se");
    const s32 level = ds::snd::dssndGetHeapLevelSe();
    step(kB);
    EXPECT_EQ(state(), "sound_debug_load_se");
    step();
    EXPECT_EQ(state(), "sound_debug_unload_se");
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), level + 1);
    step();
    EXPECT_EQ(state(), "id query");
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), level);
    for (u32 key : {kB, kA, kStart, kY, kX}) {
        tap(key);
        EXPECT_EQ(state(), "id query") << key;
    }
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(state(), "id query");
    EXPECT_EQ(GlTestContext::Shared().Read(), grid("id query", "test type[ 4 ]"));
    step(0x030C);  // L + R + START + SELECT
    ASSERT_TRUE(runUntil([] { return gmGetCurrentPartId() != SoundDebugPart::kPartId; }, 10));
    EXPECT_TRUE(heapsOnGameMemory());
    step();
    gmSetStartAtLobby(false);
}

// The sound test from the lobby's TEST PARTS page: its rows as the text layer draws them, each
// frame printing the rows before it takes the frame's keys, and A on the music row playing and
// going back to the lobby.
class SoundTestRunTest : public SoundDebugRunTest {
protected:
    static constexpr u32 kA = 0x0001, kUp = 0x0040;
    // The title on row 0 and the two rows on rows 2 and 3, white 12-point cells on black.
    static std::vector<u8> expectedRows(const std::string& music, const std::string& effect)
    {
        GlTestContext::Shared().BeginFrame();
        const auto row = [](u32 line, const std::string& text) {
            OS_DrawText(text.c_str(), 0, static_cast<s32>(line * 12), 0xFFFFFFFF, 12);
        };
        row(0, "SOUND TEST");
        row(2, music);
        row(3, effect);
        return GlTestContext::Shared().Read();
    }
    static bool shows(const std::string& music, const std::string& effect)
    {
        const std::vector<u8> shown = GlTestContext::Shared().Read();
        return shown == expectedRows(music, effect);
    }
};

TEST_F(SoundTestRunTest, RowsPrintBeforeTheKeysAndAOnMusicGoesBackToTheLobby)
{
    gmSetStartAtLobby(true);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 600));
    for (int i = 0; i < 20; ++i) step();
    for (int i = 0; i < 4; ++i) tap(kDown);  // TEST PARTS
    tap(kB);
    for (int i = 0; i < 12; ++i) tap(kDown);  // SOUND_PLAYER
    tap(kB);
    ASSERT_TRUE(runUntilPart(part::SoundPlayerPart::kPartId, 60));
    for (int i = 0; i < 20; ++i) step();
    EXPECT_TRUE(shows("> BGM :00", "  SE  :>000   00"));

    // RIGHT: the frame shows the number it began with, the next one the new number.
    step(kRight);
    EXPECT_TRUE(shows("> BGM :00", "  SE  :>000   00"));
    step();
    EXPECT_TRUE(shows("> BGM :01", "  SE  :>000   00"));
    // DOWN with RIGHT: the music number moves on, then the cursor goes to the effect row.
    step(kDown | kRight);
    step();
    EXPECT_TRUE(shows("  BGM :02", "> SE  :>000   00"));
    step(kLeft);
    step();
    EXPECT_TRUE(shows("  BGM :02", "> SE  :>-001   00"));
    tap(kUp);
    EXPECT_TRUE(shows("> BGM :02", "  SE  :>-001   00"));

    // A on the music row: the screens fade out and the lobby comes back.
    tap(kA);
    EXPECT_EQ(gmGetCurrentPartId(), part::SoundPlayerPart::kPartId);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 40));
    gmSetStartAtLobby(false);
}

// A on the effect row plays the chosen archive and index at volume 127 (and leaves too).
TEST_F(SoundTestRunTest, AOnTheEffectRowPlaysTheChosenArchiveAndIndex)
{
    static constexpr u32 kR = 0x0100;
    SndBridgeInitialize();  // the suite before this one stopped the bridge when it ended
    gmSetStartAtLobby(true);
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 600));
    for (int i = 0; i < 20; ++i) step();
    for (int i = 0; i < 4; ++i) tap(kDown);  // TEST PARTS
    tap(kB);
    for (int i = 0; i < 12; ++i) tap(kDown);  // SOUND_PLAYER
    tap(kB);
    ASSERT_TRUE(runUntilPart(part::SoundPlayerPart::kPartId, 60));
    for (int i = 0; i < 20; ++i) step();
    tap(kDown);
    for (int i = 0; i < 3; ++i) tap(kRight);
    tap(kR);
    for (int i = 0; i < 7; ++i) tap(kRight);
    EXPECT_TRUE(shows("  BGM :00", "> SE  : 003  >07"));
    const auto playing = [](const char* name) {
        for (int i = 0; i < kSndBridgeSlotCount; ++i) {
            const SndBridgeSlot* slot = SndBridgeGetSlot(i);
            if (slot && std::string(slot->name) == name && slot->volume == 127) return true;
        }
        return false;
    };
    EXPECT_FALSE(playing("SE003_07"));
    tap(kA);
    EXPECT_TRUE(playing("SE003_07"));
    EXPECT_FALSE(playing("BGM00"));
    ASSERT_TRUE(runUntilPart(DebugMenuPart::kPartId, 40));
    gmSetStartAtLobby(false);
}

}  // namespace
