// The C entry points over the whole library: ids, statuses, queued commands, shut-down, and
// what reaches the mixer's output buffer.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "sound/mixer/core_system.h"
#include "sound/mixer/sound_impl.h"
#include "sound/system/action_manager.h"
#include "sound/system/sound_manager.h"
#include "sound/system/sound_system.h"
#include "tests/sound/system/sound_test_support.h"

namespace {

using soundtest::LibraryTest;
using soundtest::PcmImage;

class SoundLibraryTest : public LibraryTest {};

TEST_F(SoundLibraryTest, InitialiseAndReleaseAreRefusedOutOfTurn)
{
    EXPECT_EQ(fenlibInitialize(), -1);
    EXPECT_TRUE(log.contains("[warn]ignore call SoundSystem::Initialize. SoundSystem already initialized"));
    EXPECT_TRUE(KOVA::SoundSystem::IsInitialized());
    EXPECT_EQ(fenlibRelease(), 0);
    log.clear();
    EXPECT_EQ(fenlibRelease(), -1);
    EXPECT_TRUE(log.contains("[warn]ignore call SoundSystem::Release. SoundSystem not initialized"));
}

TEST_F(SoundLibraryTest, IdsCarrySerialAndSlotAndCommandsWaitForTheTick)
{
    const u32 a = Create(PcmImage(64000));
    const u32 b = Create(PcmImage(64000));
    EXPECT_EQ(a & 0xFFFF, 0u);
    EXPECT_EQ(b & 0xFFFF, 1u);
    EXPECT_EQ((b >> 16), (a >> 16) + 1);
    EXPECT_EQ(fenlibGetStatus(a), 2);  // ready

    EXPECT_EQ(fenlibPlay(a, 0, 0), 0);
    EXPECT_EQ(fenlibGetStatus(a), 2);  // still ready: nothing runs before the tick
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(a), 3);
    EXPECT_EQ(fenlibGetStatus(b), 2);

    fenlibPause(a, 0);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(a), 4);
    fenlibResume(a, 0);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(a), 3);
}

TEST_F(SoundLibraryTest, CommandsForAnOlderSoundInAReusedSlotAreIgnored)
{
    const u32 old = Create(PcmImage(64000));
    fenlibStop(old, 0);  // never played: finishes at once and goes at the tick
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(old), 0);

    const u32 fresh = Create(PcmImage(64000));
    ASSERT_EQ(fresh & 0xFFFF, old & 0xFFFF);
    ASSERT_NE(fresh, old);
    fenlibPlay(old, 0, 0);
    fenlibStop(old, 0);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(fresh), 2);  // untouched by the stale commands
    EXPECT_EQ(fenlibGetStatus(old), 0);
}

TEST_F(SoundLibraryTest, ASoundPlaysToItsEndAndIsDestroyedInThatTick)
{
    const u32 id = Create(PcmImage(2500));
    fenlibPlay(id, 0, 0);
    fenlibUpdate();
    ASSERT_EQ(fenlibGetStatus(id), 3);
    // 2,500 frames at the output rate take five 512-frame blocks, plus one to notice.
    RenderBlocks(8);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 0);
    EXPECT_EQ(KOVA::SoundManager::Count(), 0);
}

TEST_F(SoundLibraryTest, VolumeCommandReachesTheRenderedSamples)
{
    // Mono data spread on two outputs at 1/sqrt(2), then the volume of the command.
    const u32 id = Create(PcmImage(32000, 10000));
    fenlibSetVolume(id, 0.5f, 0);
    fenlibPlay(id, 0, 0);
    fenlibUpdate();
    const int index = KOVA::CoreSystem::NextOutputIndex();
    RenderBlocks(1);
    const s16* out = KOVA::CoreSystem::OutputBuffer(index);
    ASSERT_NE(out, nullptr);
    const f32 gain = 0.5f * 0.70710677f / 32767.0f;
    const s16 expected = static_cast<s16>(static_cast<f32>(10000) * gain * 32767.0f);
    EXPECT_NEAR(out[0], expected, 1);
    EXPECT_NEAR(out[1], expected, 1);
    EXPECT_NEAR(out[1023], expected, 1);
}

// Fades in time: a play with a fade-in rises from silence to the full level and a stop with
// a fade-out falls back to silence and ends the sound; the rendered level never jumps back.
TEST_F(SoundLibraryTest, PlayAndStopFadesShapeTheRenderedLevel)
{
    const u32 id = Create(PcmImage(320000, 10000));
    const s16 full = static_cast<s16>(10000 * 0.70710677f);  // mono on two outputs
    // The left sample of one block rendered after an update, every 4 ms of the library's
    // clock, which the test steps itself so that a busy machine cannot thin the samples.
    static u64 now = 1000;
    KOVA::SoundSystem::SetTimeSourceForTests([] { return now; });
    auto levels = [&](int ms, auto&& keepGoing) {
        std::vector<s16> out;
        for (int t = 0; t < ms && keepGoing(); t += 4) {
            fenlibUpdate();
            const int index = KOVA::CoreSystem::NextOutputIndex();
            RenderBlocks(1);
            out.push_back(KOVA::CoreSystem::OutputBuffer(index)[0]);
            now += 4;
        }
        return out;
    };
    fenlibUpdate();  // the library's clock starts here, not at its start-up
    fenlibPlay(id, 300, 0);
    const std::vector<s16> rise = levels(600, [] { return true; });
    ASSERT_GT(rise.size(), 10u);
    EXPECT_LT(rise.front(), full * 3 / 4) << "the fade-in starts low";
    EXPECT_NEAR(rise.back(), full, 1) << "and ends at the full level";
    for (std::size_t i = 1; i < rise.size(); ++i) ASSERT_GE(rise[i] + 1, rise[i - 1]) << i;
    int between = 0;
    for (s16 v : rise) between += v > full / 10 && v < full * 9 / 10;
    EXPECT_GE(between, 2) << "intermediate levels on the way up";

    fenlibStop(id, 100);
    const std::vector<s16> fall = levels(1000, [&] { return fenlibGetStatus(id) != 0; });
    ASSERT_GT(fall.size(), 5u);
    for (std::size_t i = 1; i < fall.size(); ++i) ASSERT_LE(fall[i], fall[i - 1] + 1) << i;
    EXPECT_EQ(fall.back(), 0);
    EXPECT_EQ(fenlibGetStatus(id), 0) << "the fade-out ends the sound";
    KOVA::SoundSystem::SetTimeSourceForTests(nullptr);
}

TEST_F(SoundLibraryTest, PausedSoundRendersSilence)
{
    const u32 id = Create(PcmImage(32000, 10000));
    fenlibPlay(id, 0, 0);
    fenlibPause(id, 0);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 4);
    const int index = KOVA::CoreSystem::NextOutputIndex();
    RenderBlocks(1);
    const s16* out = KOVA::CoreSystem::OutputBuffer(index);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(SoundLibraryTest, BadImagesAreRefusedAtCreation)
{
    akbtool::Bytes image = PcmImage(1000);
    u32 id = 77;
    // Cut short: the payload runs past the bytes given.
    EXPECT_EQ(fenlibCreateSound(&id, image.data(), static_cast<u32>(image.size() / 2)), -1);
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(log.contains("[warn]SoundManager::CreateSound OnMemorySound initialize failed"));
    EXPECT_EQ(fenlibCreateSound(&id, nullptr, 0), -1);
    EXPECT_EQ(KOVA::SoundManager::Count(), 0);
}

TEST_F(SoundLibraryTest, ReleaseStopsPlayingSoundsAndDropsQueuedCommands)
{
    const u32 a = Create(PcmImage(320000));
    const u32 b = Create(PcmImage(320000));
    fenlibPlay(a, 0, 0);
    fenlibPlay(b, 0, 0);
    fenlibUpdate();
    ASSERT_EQ(fenlibGetStatus(a), 3);
    fenlibSetVolume(a, 0.1f, 0);  // queued, never executed
    log.clear();
    EXPECT_EQ(fenlibRelease(), 0);
    const auto lines = log.lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "SoundSystem::Release...");
    EXPECT_EQ(lines[1], "action clear...");
    EXPECT_EQ(lines[3], "exist sounds stop... ");
    EXPECT_EQ(lines[4], "stop all");
    EXPECT_EQ(lines.back(), "SoundSystem::Release success");
    EXPECT_EQ(KOVA::SoundManager::Count(), 0);
    EXPECT_FALSE(KOVA::SoundSystem::IsInitialized());
}

TEST_F(SoundLibraryTest, StopAllFinishesUnstartedSoundsAtOnce)
{
    const u32 id = Create(PcmImage(1000));
    KOVA::SoundManager::StopAll(0);
    EXPECT_EQ(fenlibGetStatus(id), 5);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 0);
}

TEST_F(SoundLibraryTest, ListDoublesAtThe33rdSoundAndKeepsIds)
{
    std::vector<u32> ids;
    for (int i = 0; i < 33; ++i) ids.push_back(Create(PcmImage(100)));
    EXPECT_EQ(KOVA::SoundManager::List().Capacity(), 64);
    for (int i = 0; i < 33; ++i) {
        EXPECT_EQ(ids[i] & 0xFFFF, static_cast<u32>(i));
        EXPECT_EQ(fenlibGetStatus(ids[i]), 2) << i;
    }
}

TEST_F(SoundLibraryTest, SerialWrapsToOneNeverZero)
{
    KOVA::SoundManager::SetSerialForTest(65534);
    const u32 a = Create(PcmImage(100));
    const u32 b = Create(PcmImage(100));
    EXPECT_EQ(a >> 16, 65535u);
    EXPECT_EQ(b >> 16, 1u);
}

TEST_F(SoundLibraryTest, StatusMapsEveryManagerState)
{
    // Created (1) -> 2, playing (3) -> 3, finished (5) -> 5.
    const u32 id = Create(PcmImage(64000));
    KOVA::SoundImpl* s = KOVA::SoundManager::Find(id);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(fenlibGetStatus(id), 2);
    s->SetState(KOVA::SOUND_FINISHED);
    EXPECT_EQ(fenlibGetStatus(id), 5);
    s->SetState(KOVA::SOUND_NOT_READY);
    EXPECT_EQ(fenlibGetStatus(id), 0);
    s->SetState(KOVA::SOUND_FINISH_WAITING);
    EXPECT_EQ(fenlibGetStatus(id), 3);
    s->SetState(KOVA::SOUND_READY);
}

}  // namespace
