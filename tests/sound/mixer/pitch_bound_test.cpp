// Random-pitch bounds from a hostile file, through the whole library on the silent output
// (its own thread renders): a bound the mixer cannot play is refused at creation with a
// warning; the fastest bound it takes plays, ends within its frames, and stopping never
// waits on a render that cannot end.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <thread>
#include <vector>

#include "sound/system/fenlib.h"
#include "sound/system/sound_system.h"
#include "tests/sound/file/sound_log_capture.h"
#include "tests/support/temp_dir.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;

namespace {

akbtool::Bytes RandomPitchPcm(f32 a, f32 b, u16 rate, u32 frames)
{
    akbtool::AkbSound s;
    s.randomPitch = true;
    s.randomPitchA = a;
    s.randomPitchB = b;
    s.material.format = 1;
    s.material.channels = 1;
    s.material.sampleRate = rate;
    s.material.sampleCount = frames;
    s.material.payload = akbtool::PcmBytes(std::vector<s16>(frames, 700));
    return akbtool::WriteAkb(s);
}

// Ticks the library until the sound is gone; false when it is still there after `limit`.
bool TickUntilGone(u32 id, std::chrono::milliseconds limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (fenlibGetStatus(id) != 0) {
        if (std::chrono::steady_clock::now() > until) return false;
        fenlibUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

TEST(PitchBounds, HostileRandomPitchBoundsAreRefusedAndTheFastestPlayableEnds)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    SoundSystem::SetOutput(SoundOutput::Device);
    SoundLogCapture log;
    ASSERT_EQ(fenlibInitialize(), 0);
    fenlibUpdate();
    ASSERT_TRUE(log.has("[warn]Start DummyOutput"));

    const f32 inf = std::numeric_limits<f32>::infinity();
    for (f32 bound : {4096.0f, 1e6f, 1e20f, -1.9e18f, inf, -inf, std::numeric_limits<f32>::quiet_NaN()}) {
        for (bool first : {true, false}) {
            const akbtool::Bytes image = first ? RandomPitchPcm(bound, 1.0f, 32000, 4000) : RandomPitchPcm(1.0f, bound, 32000, 4000);
            log.clear();
            u32 id = 0;
            EXPECT_EQ(fenlibCreateSound(&id, image.data(), static_cast<u32>(image.size())), -1) << bound;
            EXPECT_TRUE(log.has("[warn]AKB image refused: random pitch bounds out of range")) << bound;
        }
    }

    // Eight times the pitch on a 65,535 Hz file: over 16 frames of data per output frame.
    // Its 64,000 frames last about 122 ms.
    const akbtool::Bytes fast = RandomPitchPcm(8.0f, 8.0f, 65535, 64000);
    u32 fastId = 0;
    ASSERT_EQ(fenlibCreateSound(&fastId, fast.data(), static_cast<u32>(fast.size())), 0);
    ASSERT_EQ(fenlibPlay(fastId, 0, 0), 0);
    EXPECT_TRUE(TickUntilGone(fastId, std::chrono::seconds(5))) << "the sound did not end";

    // A long sound at the same pitch, stopped while it plays.
    const akbtool::Bytes longer = RandomPitchPcm(8.0f, 8.0f, 65535, 60u * 65535u);
    u32 longId = 0;
    ASSERT_EQ(fenlibCreateSound(&longId, longer.data(), static_cast<u32>(longer.size())), 0);
    ASSERT_EQ(fenlibPlay(longId, 0, 0), 0);
    for (int i = 0; i < 5; ++i) {
        fenlibUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(fenlibStop(longId, 0), 0);
    EXPECT_TRUE(TickUntilGone(longId, std::chrono::seconds(5))) << "the stop did not end the sound";
    fenlibRelease();
}
