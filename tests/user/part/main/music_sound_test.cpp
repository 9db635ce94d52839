// The music player on the engine sound layer: the sound memory given to music and back, and
// the player's fade-out and heap levels on a real handle.
#include <gtest/gtest.h>

#include "system/ds/sound/ds_sound.h"
#include "tests/sound/bridge/bridge_test_support.h"
#include "user/state/param/game_parameter.h"
#include "user/part/main/wayfowlmenu/music/mp_options.h"
#include "user/part/main/wayfowlmenu/music/mp_playback.h"
#include "user/part/main/wayfowlmenu/music/mp_sound.h"

namespace {

using namespace ds::snd;

class MusicSoundTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // Needs the bridge from the base SetUp. Each test thus starts with the normal split, with
        // both a music and an effect heap.
        ASSERT_EQ(music::mpSoundNormal(sound), 0);
    }
    void TearDown() override
    {
        // The heaps and the loader go before the base class takes down the bridge they were built
        // on.
        dssndBgmHeap().destroy();
        dssndSeHeap().destroy();
        dssndDestroyLoader();
        BridgeTest::TearDown();
    }
    // One frame of sound: the engine layer is updated first, then the bridge under it.
    static void GameFrame()
    {
        dssndUpdate();
        SndBridgeUpdate();
    }
    // Static, so the one block serves every test of the fixture and outlasts the heaps laid out in
    // it.
    static u8 memory[kSoundMemorySize];
    music::MPSoundMemory sound{memory, "SOUND/BGM/sound_data.sdat", "SOUND/SE/sound_data.sdat"};
};
u8 MusicSoundTest::memory[kSoundMemorySize];

TEST_F(MusicSoundTest, MusicTakesTheWholeMemoryAndGivesItBack)
{
    ASSERT_EQ(music::mpSoundForMusic(sound), 0);
    EXPECT_EQ(dssndBgmHeap().bridgeHeap() != nullptr, true);
    EXPECT_EQ(dssndSeHeap().bridgeHeap(), nullptr);  // no effect heap while the player runs
    EXPECT_EQ(dssndGetHeapLevelBgm(), 1);
    ASSERT_EQ(music::mpSoundNormal(sound), 0);
    EXPECT_NE(dssndSeHeap().bridgeHeap(), nullptr);
    // Back at level 1, the same as in music mode, so the switch leaves no extra level behind.
    EXPECT_EQ(dssndGetHeapLevelBgm(), 1);
    EXPECT_GE(dssndGetHeapLevelSe(), 1);
}

TEST_F(MusicSoundTest, StoppedTrackFadesAndItsLevelIsPopped)
{
    // The player points to the port and the playback to the player, so they are declared in that
    // order and destroyed in reverse.
    music::MPDsSoundPort port;
    music::MPBgmPlayer player(&port);
    music::MPPlayback playback(&player, {{1, 10}, {2, 10}}, 0);
    playback.choose(0);
    // Three steps bring a chosen track to playing: it is queued, then started, then played.
    for (int i = 0; i < 3; ++i) {
        playback.step();
        GameFrame();
    }
    ASSERT_TRUE(port.isPlaying());
    EXPECT_EQ(dssndGetSeqNoBgm(&port.handle()), 1);
    // The base level plus the one pushed for the track.
    EXPECT_EQ(dssndGetHeapLevelBgm(), 2);
    playback.stopPressed();
    // Forty frames leave room for the 15-frame fade and for the player to pop its level
    // afterwards.
    for (int i = 0; i < 40; ++i) {
        playback.step();
        GameFrame();
    }
    EXPECT_FALSE(port.isPlaying());
    EXPECT_EQ(dssndGetHeapLevelBgm(), 1);
    // The level has already been popped, so release() must not take the base level too.
    player.release();
    EXPECT_EQ(dssndGetHeapLevelBgm(), 1);
}

TEST(MusicOptionsTest, KeptInTheSaveDataBesideOtherBits)
{
    GameParameter* gp = gpGetGameParameter();
    gp->setSetting(music::kMusicSettingIndex, 0x80);
    // 0x40 is not an option bit and must be dropped, while the 0x80 already in the setting must
    // survive.
    music::mpSaveOptions(music::kMPOptionRepeat | 0x40);
    EXPECT_EQ(gp->getSetting(music::kMusicSettingIndex), 0x80 | music::kMPOptionRepeat);
    EXPECT_EQ(music::mpLoadOptions(), music::kMPOptionRepeat);
    music::mpSaveOptions(music::kMPOptionAll);
    EXPECT_EQ(music::mpLoadOptions(), music::kMPOptionAll);
    // The game parameter is shared, so the setting is cleared for later tests.
    gp->setSetting(music::kMusicSettingIndex, 0);
}

}  // namespace
