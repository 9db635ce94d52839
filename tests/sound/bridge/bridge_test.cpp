// The bridge's slot life: requests, starts by name, fades, stops, heap levels and voices.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/port/alloc.h"
#include "sound/system/fenlib.h"
#include "tests/sound/bridge/bridge_test_support.h"

namespace {

using bridgetest::BridgeTest;

TEST_F(BridgeTest, MusicStartsAtTheNextUpdateAndASecondRequestIsRefused)
{
    EmuSndHandle a, b;
    EmuSndHandleInit(&a);
    EmuSndHandleInit(&b);
    EXPECT_TRUE(EmuSndArcPlayerStartSeq(&a, 1));
    EXPECT_FALSE(EmuSndArcPlayerStartSeq(&b, 2));  // the first is still pending
    EXPECT_TRUE(EmuSndHandleIsValid(&a));
    EXPECT_EQ(SlotOf(a).soundId, 0u);

    SndBridgeUpdate();
    EXPECT_STREQ(SlotOf(a).name, "BGM01");
    EXPECT_EQ(SlotOf(a).flags & SND_SLOT_PLAYING, SND_SLOT_PLAYING);
    EXPECT_EQ(fenlibGetStatus(SlotOf(a).soundId), 2);  // play runs at the next library tick
    Frame();
    EXPECT_EQ(fenlibGetStatus(SlotOf(a).soundId), 3);
    EXPECT_FALSE(EmuSndArcPlayerStartSeq(&b, 2));  // music is playing

    // Once the music is stopping, another may start.
    EmuSndPlayerStopSeq(&a, 30);
    EXPECT_FALSE(EmuSndHandleIsValid(&a));
    EXPECT_TRUE(EmuSndArcPlayerStartSeq(&b, 2));
}

TEST_F(BridgeTest, AtMostOneSoundEffectStartsPerFrame)
{
    EmuSndHandle h[3];
    const u32 archives[3] = {1, 2, 3};
    const u32 indices[3] = {5, 1, 7};
    for (int i = 0; i < 3; ++i) {
        EmuSndHandleInit(&h[i]);
        EmuSndArcPlayerStartSeqArc(&h[i], archives[i], indices[i]);
    }
    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        EXPECT_EQ(PlayingSlots(), frame);
    }
    EXPECT_STREQ(SlotOf(h[0]).name, "SE001_05");
    EXPECT_STREQ(SlotOf(h[1]).name, "SE002_01");
    EXPECT_STREQ(SlotOf(h[2]).name, "SE003_07");
    for (auto& x : h) EXPECT_TRUE(EmuSndHandleIsValid(&x));
}

TEST_F(BridgeTest, RepeatedShortSystemSoundInOneFrameIsDropped)
{
    EmuSndHandle first, second;
    EmuSndHandleInit(&first);
    EmuSndHandleInit(&second);
    EmuSndArcPlayerStartSeqArc(&first, 0, 2);
    EmuSndArcPlayerStartSeqArc(&second, 0, 2);
    SndBridgeUpdate();
    EXPECT_TRUE(EmuSndHandleIsValid(&first));
    EXPECT_EQ(SlotOf(first).flags, SND_SLOT_PLAYING | SND_SLOT_SE_ARCHIVE0);
    EXPECT_FALSE(EmuSndHandleIsValid(&second));
    EXPECT_EQ(SlotOf(second).request, 0u);
    EXPECT_EQ(SlotOf(second).flags, 0u);
}

TEST_F(BridgeTest, StopFadeLowersTheVolumeEachFrameThenStops)
{
    EmuSndHandle h;
    EmuSndHandleInit(&h);
    EmuSndArcPlayerStartSeqArc(&h, 1, 5);
    Frame();
    Frame();
    ASSERT_NE(SoundOf(h), nullptr);
    const u32 id = SlotOf(h).soundId;

    EmuSndPlayerStopSeq(&h, 60);
    EXPECT_EQ(h.volume, 127u);
    for (int frame = 1; frame <= 30; ++frame) Frame();
    // Frame 30 of 60 from 127: (30 × 127) / 60 = 63.
    EXPECT_FLOAT_EQ(KOVA::SoundManager::Find(id)->VolumeFade().target, 63.0f * 127.0f * (1.0f / 16129.0f));
    for (int frame = 31; frame <= 59; ++frame) Frame();
    EXPECT_EQ(SlotOf(h).request, 0u);
    EmuSndMain();  // frame 60 ends the fade with a stop request
    EXPECT_EQ(SlotOf(h).request, SND_REQUEST_STOP);
    SndBridgeUpdate();
    EXPECT_EQ(SlotOf(h).flags, 0u);
    Frame();
    EXPECT_EQ(fenlibGetStatus(id), 0);
}

TEST_F(BridgeTest, VolumesCombinePlayerAndSlot)
{
    EmuSndHandle h;
    EmuSndHandleInit(&h);
    EmuSndArcPlayerStartSeqArc(&h, 1, 5);
    Frame();
    EmuSndPlayerSetPlayerVolume(1, 64);
    EmuSndPlayerSetVolume(&h, 100);
    Frame();
    EXPECT_FLOAT_EQ(SoundOf(h)->VolumeFade().target, 100.0f * 64.0f * (1.0f / 16129.0f));
    // A move over no frames applies at once rather than never.
    EmuSndPlayerMoveVolume(&h, 20, 0);
    Frame();
    EXPECT_FLOAT_EQ(SoundOf(h)->VolumeFade().target, 20.0f * 64.0f * (1.0f / 16129.0f));
}

TEST_F(BridgeTest, HeapRestoreStopsOnlySoundsStartedAfterTheLevel)
{
    static u8 memory[16];
    EmuSndHeap* heap = EmuSndHeapCreate(memory, 0x28800);
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(EmuSndHeapSaveState(heap), 2);

    EmuSndHandle older, a, b;
    EmuSndHandleInit(&older);
    EmuSndHandleInit(&a);
    EmuSndHandleInit(&b);
    EmuSndArcPlayerStartSeqArc(&older, 1, 5);
    Frame();
    EXPECT_EQ(EmuSndHeapSaveState(heap), 3);
    EmuSndArcPlayerStartSeqArc(&a, 2, 1);
    Frame();
    EmuSndArcPlayerStartSeqArc(&b, 3, 7);
    Frame();
    ASSERT_EQ(PlayingSlots(), 3);

    EmuSndHeapLoadState(heap, 2);
    EXPECT_TRUE(EmuSndHandleIsValid(&older));
    EXPECT_FALSE(EmuSndHandleIsValid(&a));
    EXPECT_FALSE(EmuSndHandleIsValid(&b));
    EXPECT_EQ(PlayingSlots(), 1);
    EmuSndHeapLoadState(heap, 99);  // outside the stack: nothing happens
    EmuSndHeapLoadState(heap, -3);
    EXPECT_TRUE(EmuSndHandleIsValid(&older));
    EmuSndHeapDestroy(heap);
}

TEST_F(BridgeTest, HeapClearKeepsArchiveZeroSounds)
{
    static u8 memory[16];
    EmuSndHeap* heap = EmuSndHeapCreate(memory, 0x28800);
    EmuSndHandle sys, other;
    EmuSndHandleInit(&sys);
    EmuSndHandleInit(&other);
    EmuSndArcPlayerStartSeqArc(&sys, 0, 0);
    Frame();
    EmuSndArcPlayerStartSeqArc(&other, 4, 0);
    Frame();
    EXPECT_EQ(EmuSndHeapClear(memory, heap), 1);
    Frame();
    EXPECT_TRUE(EmuSndHandleIsValid(&sys));
    EXPECT_FALSE(EmuSndHandleIsValid(&other));
    EmuSndHeapDestroy(heap);
}

TEST_F(BridgeTest, VoicePlayStopsTheHandlesPreviousVoiceAndRefusesUnsafeNames)
{
    EmuSndHandle* v = SndVoiceCreate();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(SndVoiceGetStatus(v), 1);
    ASSERT_TRUE(SndVoicePlay(v, "voice/ev001"));
    EXPECT_EQ(SlotOf(*v).player, 1u);
    EXPECT_EQ(SndVoiceGetStatus(v), 2);
    const u32 firstId = v->id;
    const u32 firstSound = SlotOf(*v).soundId;
    Frame();

    ASSERT_TRUE(SndVoicePlay(v, "voice/c001"));
    EXPECT_NE(v->id, firstId);
    EXPECT_EQ(SlotOf(*v).player, 2u);
    EXPECT_EQ(SndBridgeGetSlot(static_cast<int>(firstId & 31))->flags, 0u);
    Frame();
    Frame();
    EXPECT_EQ(fenlibGetStatus(firstSound), 0);  // the first voice was stopped

    const std::string longName = "voice/" + std::string(70, 'x');
    for (const char* bad : {"../secret", "voice/../../etc/passwd", "/abs/path", "voice\\ev001", longName.c_str(), ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(SndVoicePlay(v, bad));
        EXPECT_EQ(SndVoiceGetStatus(v), 1);
    }
    SndVoiceSetVolume(v, 2.0f);
    EXPECT_EQ(v->volume, 127u);
    SndVoiceDestroy(v);
}

TEST_F(BridgeTest, MissingFileLeavesTheSlotIdle)
{
    EmuSndHandle h;
    EmuSndHandleInit(&h);
    EmuSndArcPlayerStartSeqArc(&h, 7, 7);
    EXPECT_TRUE(EmuSndHandleIsValid(&h));
    Frame();
    EXPECT_FALSE(EmuSndHandleIsValid(&h));
    EXPECT_EQ(PlayingSlots(), 0);
}

// A missing file is passed over in silence; an empty or damaged one names the sound.
TEST_F(BridgeTest, EmptyOrDamagedFileLeavesTheSlotIdleWithOneLine)
{
    bridgetest::WriteFile(root / "files" / "SOUND" / "SE" / "SE007_07.akb", {});
    bridgetest::WriteFile(root / "files" / "SOUND" / "SE" / "SE008_08.akb", {'n', 'o', 't', ' ', 'a', 'k', 'b'});
    const struct {
        u32 archive;
        const char* line;
    } cases[] = {{7, "sound file of SE007_07 is empty, not played\n"}, {8, "sound file of SE008_08 is damaged, not played\n"}};
    for (const auto& c : cases) {
        EmuSndHandle h;
        EmuSndHandleInit(&h);
        testing::internal::CaptureStderr();
        EmuSndArcPlayerStartSeqArc(&h, c.archive, c.archive);
        Frame();
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::EndsWith(c.line));
        EXPECT_FALSE(EmuSndHandleIsValid(&h));
        EXPECT_EQ(PlayingSlots(), 0);
    }
}

TEST_F(BridgeTest, FinishedSoundFreesItsSlotAndItsImage)
{
    EmuSndHandle h;
    const u32 id = StartSoundEffect(&h, 9, 9);
    ASSERT_EQ(fenlibGetStatus(id), 3);
    for (int i = 0; i < 10; ++i) KOVA::CoreSystem::Render();
    Frame();  // the library destroys the finished sound
    Frame();  // the bridge notices and frees the slot
    EXPECT_FALSE(EmuSndHandleIsValid(&h));
    Frame();  // and releases the image (a leak would show under the sanitizer)
    EXPECT_EQ(SlotOf(h).image, nullptr);
}

TEST_F(BridgeTest, GamePauseHoldsAndResumeOfAnUnpausedSlotRestarts)
{
    EmuSndHandle h;
    const u32 id = StartMusic(&h, 1);
    EmuSndPlayerPause(&h, true);
    EXPECT_EQ(SlotOf(h).flags & SND_SLOT_PAUSED, SND_SLOT_PAUSED);
    for (int i = 0; i < 31; ++i) Frame();  // a poll frame passes: the game's pause holds
    EXPECT_EQ(fenlibGetStatus(id), 4);
    EmuSndPlayerPause(&h, false);
    Frame();
    EXPECT_EQ(fenlibGetStatus(id), 3);
    EXPECT_EQ(SlotOf(h).soundId, id);

    EmuSndPlayerPause(&h, false);  // not paused: starts again from the beginning
    EXPECT_NE(SlotOf(h).soundId, id);
    EXPECT_STREQ(SlotOf(h).name, "BGM01");
}

TEST_F(BridgeTest, LibraryPauseTheGameDidNotAskForIsUndoneAtThePoll)
{
    EmuSndHandle h;
    const u32 id = StartMusic(&h, 1);
    fenlibPause(id, 0);
    Frame();
    ASSERT_EQ(fenlibGetStatus(id), 4);
    int frames = 0;
    while (fenlibGetStatus(id) == 4 && frames < 40) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(fenlibGetStatus(id), 3);
    EXPECT_LE(frames, 31);
}

TEST_F(BridgeTest, StopsByPlayerAndByArchiveIndexTouchOnlyTheirSlots)
{
    EmuSndHandle music, se1, se2;
    EmuSndHandleInit(&music);
    EmuSndHandleInit(&se1);
    EmuSndHandleInit(&se2);
    EmuSndArcPlayerStartSeq(&music, 1);
    EmuSndArcPlayerStartSeqArc(&se1, 1, 5);
    Frame();
    EmuSndArcPlayerStartSeqArc(&se2, 2, 1);
    Frame();

    EmuSndPlayerStopSeqArcIndex(1, 5, 0);
    Frame();
    EXPECT_TRUE(EmuSndHandleIsValid(&music));
    EXPECT_FALSE(EmuSndHandleIsValid(&se1));
    EXPECT_TRUE(EmuSndHandleIsValid(&se2));

    EmuSndPlayerStopBgm(10);
    EXPECT_FALSE(EmuSndHandleIsValid(&music));  // stopping
    EXPECT_TRUE(EmuSndHandleIsValid(&se2));
    for (int i = 0; i < 11; ++i) Frame();
    EXPECT_EQ(SlotOf(music).flags, 0u);

    EmuSndPlayerStopSeqAll();
    Frame();
    EXPECT_EQ(PlayingSlots(), 0);
}

TEST_F(BridgeTest, SuspendPausesAndResumeRestoresEverySlot)
{
    EmuSndHandle h;
    const u32 id = StartSoundEffect(&h, 1, 5);
    const u32 flags = SlotOf(h).flags;
    SndBridgeSuspendAll(true);
    SndBridgeUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 4);
    SndBridgeSuspendAll(false);
    SndBridgeUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 3);
    EXPECT_EQ(SlotOf(h).flags, flags);
}

TEST_F(BridgeTest, AllSlotsBusyStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // The child ends without destructors: its scratch tree goes first (nothing is
            // loaded before the slots run out).
            std::filesystem::remove_all(root);
            EmuSndHandle h[33];
            for (auto& x : h) {
                EmuSndHandleInit(&x);
                EmuSndArcPlayerStartSeqArc(&x, 1, 5);
            }
        },
        ::testing::ExitedWithCode(1), "Failed assertion 0");
}

// With the audio device (SDL's dummy driver, or the silent output without any device) time
// passes by itself and sounds end without the game touching them.
class DeviceBridgeTest : public BridgeTest {
protected:
    DeviceBridgeTest()
    {
        output = KOVA::SoundOutput::Device;
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);  // keep a developer's speakers quiet
    }
};

TEST_F(DeviceBridgeTest, ShortSoundFinishesOnItsOwnAndFreesItsSlot)
{
    EXPECT_TRUE(PlaysToItsEnd(9, 9, 16));
}

}  // namespace

namespace {

// No audio device at all: the output renders silently on its own thread, so sounds still end
// and their slots come back.
class NoDeviceBridgeTest : public BridgeTest {
protected:
    NoDeviceBridgeTest() { output = KOVA::SoundOutput::Device; }
    ScopedEnv driver{"SDL_AUDIODRIVER", "orv_no_such_driver"};
};

TEST_F(NoDeviceBridgeTest, SoundsStillFinishAndSlotsNeverRunOut)
{
    // More sounds than slots, one after another: each must end for the next to find a slot.
    for (int round = 0; round < 34; ++round) {
        ASSERT_TRUE(PlaysToItsEnd(9, 9, 4)) << "round " << round;
    }
}

}  // namespace
