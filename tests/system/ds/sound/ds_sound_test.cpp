// The engine sound layer: handles, clamped volumes, fades and heap levels over the bridge.
#include <vector>

#include <gtest/gtest.h>

#include "system/ds/sound/ds_sound.h"
#include "tests/sound/bridge/bridge_test_support.h"

namespace {

using namespace ds::snd;

// Each test starts with a freshly initialised sound layer on top of the bridge fixture. GameFrame
// stands for one frame of the game loop, and the tests call it wherever a request needs a frame to
// take effect.
class DsSoundTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        // Both heaps share one buffer: the sound effect heap takes the first kSeHeapSize bytes and
        // the music heap starts right behind it.
        SoundConfig config{memory + kSeHeapSize, memory, kBgmHeapSize, kSeHeapSize, "SOUND/BGM/sound_data.sdat",
                           "SOUND/SE/sound_data.sdat"};
        ASSERT_EQ(dssndInit(&config), 0);
    }
    void TearDown() override
    {
        // The load hook and the music switch are global and would carry over into the next test.
        // The heaps and the loader are taken down before the bridge beneath them.
        dssndSetLoadHook(nullptr);
        dssndSetBgmEnabled(true);
        dssndBgmHeap().destroy();
        dssndSeHeap().destroy();
        dssndDestroyLoader();
        BridgeTest::TearDown();
    }
    static void GameFrame()
    {
        // The engine layer is updated before the bridge, and the tests rely on this order when
        // they check a result after a single frame.
        dssndUpdate();
        SndBridgeUpdate();
    }
    // The storage is static, so it outlives the fixture object that gtest creates anew for every
    // test.
    static u8 memory[kSoundMemorySize];
};
u8 DsSoundTest::memory[kSoundMemorySize];

TEST_F(DsSoundTest, InitWithoutConfigurationFails)
{
    // SetUp has already initialised the layer, so this checks that a null configuration is
    // answered with 1 and that both heaps still stand at their base level 1.
    EXPECT_EQ(dssndInit(nullptr), 1);
    EXPECT_EQ(dssndGetHeapLevelBgm(), 1);
    EXPECT_EQ(dssndGetHeapLevelSe(), 1);
}

TEST_F(DsSoundTest, PlayBgmOnAPlayingHandleKeepsItsMusic)
{
    BgmHandle h;
    EXPECT_EQ(dssndGetSeqNoBgm(&h), -1);
    const u32 first = 1, second = 2;
    dssndPlayBgm(&h, &first);
    GameFrame();
    EXPECT_TRUE(dssndIsPlayingBgm(&h));
    EXPECT_EQ(dssndGetSeqNoBgm(&h), 1);
    // The handle is already playing sequence 1, so this request is dropped. Number and bridge slot
    // both still name the first piece a frame later.
    dssndPlayBgm(&h, &second);
    GameFrame();
    EXPECT_EQ(dssndGetSeqNoBgm(&h), 1);
    EXPECT_STREQ(SlotOf(h.handle).name, "BGM01");

    BgmHandle other;
    dssndPlayBgm(&other, &second);  // refused while music plays
    EXPECT_EQ(other.seqNo, -1);

    // The sequence number falls back to -1 at once, while the playing state is checked only after
    // the next frame.
    dssndStopBgm(&h, 0);
    EXPECT_EQ(dssndGetSeqNoBgm(&h), -1);
    GameFrame();
    EXPECT_FALSE(dssndIsPlayingBgm(&h));
}

TEST_F(DsSoundTest, VolumesAreClamped)
{
    struct Case {
        s32 given;
        // The cases cover both sides of the range 0 to 127: 300 comes down to 127, -5 comes up to
        // 0, and the two limits pass unchanged.
        u32 expected;
    } cases[] = {{300, 127}, {-5, 0}, {64, 64}, {127, 127}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        SeHandle h;
        EXPECT_TRUE(dssndPlaySE(&h, 1, 5, c.given));
        EXPECT_EQ(SlotOf(h.handle).volume, c.expected);
        // Each case stops its sound and runs a frame before the handle goes out of scope, so no
        // sound is left over when the next case plays.
        dssndStopNowSe(&h);
        GameFrame();
    }
    EXPECT_EQ(dssndClampVolume(128), 127);
}

TEST_F(DsSoundTest, MusicFadeRunsOverFrames)
{
    BgmHandle h;
    const u32 music = 2;
    dssndPlayBgm(&h, &music);
    GameFrame();
    GameFrame();
    dssndFadeBgm(&h, 27, 10);  // from 127 to 27 over ten frames
    for (int i = 0; i < 7; ++i) GameFrame();
    // Seven frames of ten: (3 × 127 + 27 × 7) / 10 = 57.
    EXPECT_FLOAT_EQ(SoundOf(h.handle)->VolumeFade().target, 57.0f * 127.0f * (1.0f / 16129.0f));
    for (int i = 0; i < 3; ++i) GameFrame();
    // After ten of ten frames the level is (0 × 127 + 27 × 10) / 10 = 27. The bridge gets it as 27
    // × 127 / 127², about 0.213. The fade lowers the volume only, so the music still counts as
    // playing.
    EXPECT_FLOAT_EQ(SoundOf(h.handle)->VolumeFade().target, 27.0f * 127.0f * (1.0f / 16129.0f));
    EXPECT_TRUE(dssndIsPlayingBgm(&h));
}

TEST_F(DsSoundTest, GroupLoadOfSoundEffectsStopsAllButArchiveZero)
{
    SeHandle sys, other;
    // The second argument picks the archive: this sound comes from archive 0 and the other one
    // from archive 4.
    dssndPlaySE(&sys, 0, 0, 127);
    GameFrame();
    dssndPlaySE(&other, 4, 0, 127);
    GameFrame();
    ASSERT_TRUE(dssndIsPlayingSe(&sys));
    ASSERT_TRUE(dssndIsPlayingSe(&other));

    // A successful load pushes one heap level, from 1 to 2. The sound of archive 4 is gone after
    // the next frame, while the one of archive 0 plays on.
    EXPECT_TRUE(dssndLoadSe(0, 0));
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);
    GameFrame();
    EXPECT_TRUE(dssndIsPlayingSe(&sys));
    EXPECT_FALSE(dssndIsPlayingSe(&other));
    // A load that fails must not leave a level behind, so the count stays at 2.
    EXPECT_FALSE(dssndLoadSe(0, 7));
    EXPECT_EQ(dssndGetHeapLevelSe(), 2);
}

TEST_F(DsSoundTest, PoppingToALevelStopsTheSoundsStartedAfterIt)
{
    SeHandle before;
    dssndPlaySE(&before, 1, 5, 127);
    GameFrame();
    // Three loads raise the level from 1 to 4. The sound played before them belongs to level 1,
    // and the two played after them start at level 4.
    for (u32 type = 1; type <= 3; ++type) EXPECT_TRUE(dssndLoadSe(0, type));
    EXPECT_EQ(dssndGetHeapLevelSe(), 4);
    SeHandle after1, after2;
    dssndPlaySE(&after1, 2, 1, 127);
    GameFrame();
    dssndPlaySE(&after2, 3, 7, 127);
    GameFrame();

    // The call answers the level it ended on. Going back to 1 drops levels 2 to 4, and with them
    // the sounds started above level 1.
    EXPECT_EQ(dssndPopHeapSeTo(1), 1);
    EXPECT_TRUE(dssndIsPlayingSe(&before));
    EXPECT_FALSE(dssndIsPlayingSe(&after1));
    EXPECT_FALSE(dssndIsPlayingSe(&after2));
    EXPECT_EQ(dssndPopHeapSeTo(0), 1);  // never below 1
}

TEST_F(DsSoundTest, MusicLoadsCallTheHookAndAsyncLoadsAlwaysFail)
{
    // The hook is a lambda without captures and can reach this list only because it is static. A
    // static list also survives a repeated run, hence the clear.
    static std::vector<std::pair<u32, u32>> calls;
    calls.clear();
    dssndSetLoadHook([](u32 id, u32 type) { calls.emplace_back(id, type); });
    EXPECT_TRUE(dssndLoadBgm(12, 4));
    EXPECT_EQ(dssndGetHeapLevelBgm(), 2);
    // Every asynchronous load is refused, but the music ones still report to the hook. One entry
    // from dssndLoadBgm and nine from this loop make the ten checked below.
    for (u32 type = 0; type < 9; ++type) {
        EXPECT_FALSE(dssndLoadBgmAsync(3, type));
        EXPECT_FALSE(dssndLoadSeAsync(3, type));
    }
    ASSERT_EQ(calls.size(), 10u);
    EXPECT_EQ(calls[0], (std::pair<u32, u32>{12, 4}));
    EXPECT_FALSE(dssndIsLoaderIdle());  // nothing queued: the loader is not busy
    EXPECT_EQ(dssndGetSeqBankNo(5), -1);
    EXPECT_FALSE(dssndPrepareStream(1));
}

class CountingHandler : public SoundNotifyHandler {
public:
    void notify() override { ++count; }
    int count = 0;
};

TEST_F(DsSoundTest, DivideLoaderReadsInChunksAndNotifiesOnce)
{
    std::vector<u8> file(25000);
    // The pattern repeats every 256 bytes. Offset 3000 leaves a remainder of 184, so a copy that
    // ignored the offset would not match.
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<u8>(i * 7);
    // The filler differs from the zeroes of a fresh vector, so a stretch that was never written
    // stands out in the comparison.
    std::vector<u8> dest(20000, 0xEE);
    CountingHandler handler;
    SoundRequest r;
    r.file = file.data();
    r.fileSize = static_cast<u32>(file.size());
    r.destination = dest.data();
    r.offset = 3000;
    r.size = 20000;
    r.handler = &handler;
    EXPECT_EQ(SoundDivideLoader::addRequest(r), 1u);
    EXPECT_TRUE(dssndIsLoadIdleSe());  // busy
    // pick, start, two chunk reads (10,240 + 9,760), then the notify step
    for (int step = 0; step < 4; ++step) SoundDivideLoader::update();
    EXPECT_EQ(handler.count, 0);
    SoundDivideLoader::update();
    EXPECT_EQ(handler.count, 1);
    EXPECT_FALSE(SoundDivideLoader::busy());
    for (size_t i = 0; i < dest.size(); ++i) ASSERT_EQ(dest[i], file[3000 + i]) << i;

    // No update runs between these calls, so nothing leaves the queue, and the request after the
    // last free place is refused with 0.
    for (int i = 0; i < SoundDivideLoader::kQueueSize; ++i) EXPECT_NE(SoundDivideLoader::addRequest(r), 0u);
    EXPECT_EQ(SoundDivideLoader::addRequest(r), 0u);
    // The queued requests point at the local file, destination and handler, so they have to be
    // dropped before those go out of scope.
    SoundDivideLoader::clear();
}

TEST_F(DsSoundTest, MusicSwitchedOffStartsNothing)
{
    BgmHandle h;
    const u32 music = 1;
    // A play request made while music is switched off leaves no trace in the handle: its number
    // stays -1. The same handle works normally once the switch is on again.
    dssndSetBgmEnabled(false);
    dssndPlayBgm(&h, &music);
    GameFrame();
    EXPECT_FALSE(dssndIsPlayingBgm(&h));
    EXPECT_EQ(dssndGetSeqNoBgm(&h), -1);
    dssndSetBgmEnabled(true);
    dssndPlayBgm(&h, &music);
    GameFrame();
    EXPECT_TRUE(dssndIsPlayingBgm(&h));
    EXPECT_EQ(dssndGetSeqNoBgm(&h), 1);
    dssndStopBgm(&h, 0);
    GameFrame();
}

TEST_F(DsSoundTest, ArchiveKeepsTheHeapItWasGiven)
{
    SoundArchive archive;
    // The return value is 1 in all three calls here, so it does not tell whether a heap was kept.
    // Only heap() shows that, and it stays null when either the path or the heap is missing.
    EXPECT_EQ(archive.initialize("SOUND/SE/sound_data.sdat", 0, nullptr), 1);
    EXPECT_EQ(archive.heap(), nullptr);
    EXPECT_FALSE(archive.load(1, 4)) << "no heap to push a level on";
    EXPECT_EQ(archive.initialize(nullptr, 0, &dssndSeHeap()), 1);
    EXPECT_EQ(archive.heap(), nullptr);
    EXPECT_EQ(archive.initialize("SOUND/SE/sound_data.sdat", 0, &dssndSeHeap()), 1);
    EXPECT_EQ(archive.heap(), &dssndSeHeap());
    // The level is read first and compared relatively, so the check does not depend on what was
    // loaded before.
    const s32 level = dssndGetHeapLevelSe();
    EXPECT_TRUE(archive.load(1, 4));
    EXPECT_EQ(dssndGetHeapLevelSe(), level + 1);
}

// The group-load handlers: the first unbound one of eight is handed out, and a notify
// unbinds a handler bound to an archive and a group.
TEST_F(DsSoundTest, GroupLoadHandlersComeFromAPoolOfEight)
{
    SoundArchive archive;
    DSSoundNHLoadGroup* handlers[8] = {};
    for (int i = 0; i < 8; ++i) {
        handlers[i] = dssndFindFreeLoadGroupHandler();
        ASSERT_NE(handlers[i], nullptr);
        EXPECT_EQ(handlers[i]->archive, nullptr);
        EXPECT_EQ(handlers[i]->group, -1);
        if (i > 0) {
            EXPECT_EQ(handlers[i], handlers[i - 1] + 1) << "the next free one in pool order";
        }
        // Finding a handler does not reserve it. Storing an archive marks it as taken, and without
        // that the next search would hand out the same one.
        handlers[i]->archive = &archive;
        handlers[i]->group = i;
    }
    EXPECT_EXIT(dssndFindFreeLoadGroupHandler(), testing::ExitedWithCode(1), "Failed assertion 0");

    handlers[5]->notify();
    EXPECT_EQ(handlers[5]->archive, nullptr);
    EXPECT_EQ(handlers[5]->group, -1);
    // Handlers 5 and 2 are both free now, and the search returns 2 because it goes by position in
    // the pool and not by time of release.
    handlers[2]->notify();
    EXPECT_EQ(dssndFindFreeLoadGroupHandler(), handlers[2]) << "the first unbound one";

    handlers[3]->group = -1;  // bound to an archive, but no group
    handlers[3]->notify();
    EXPECT_EQ(handlers[3]->archive, &archive);
    // The pool outlives this test, so no handler may keep the address of the local archive.
    // Handler 0 still has group 0 at this point and is found all the same: the archive pointer
    // alone decides whether a handler is free.
    for (DSSoundNHLoadGroup* h : handlers) h->archive = nullptr;
    EXPECT_EQ(dssndFindFreeLoadGroupHandler(), handlers[0]);
}

}  // namespace
