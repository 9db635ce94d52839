// Shared helpers of the sound library tests: captured log lines, a library brought up without
// an audio device (the mixer is driven by hand), and AKB images made with the AKB writer.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sound/mixer/core_system.h"
#include "sound/system/fenlib.h"
#include "sound/system/sound_system.h"
#include "tests/sound/file/sound_log_capture.h"
#include "tools/akb/akb_writer.h"

namespace soundtest {

using LogCapture = SoundLogCapture;

// A library started without an output: nothing renders unless RenderBlocks is called.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KOVA::SoundSystem::SetOutput(KOVA::SoundOutput::None);
        ASSERT_EQ(fenlibInitialize(), 0);
        log.clear();
    }
    void TearDown() override
    {
        if (KOVA::SoundSystem::IsInitialized()) fenlibRelease();
        KOVA::CoreSystem::ClearSources();
        KOVA::SoundSystem::SetOutput(KOVA::SoundOutput::Device);
    }
    static void RenderBlocks(int n)
    {
        for (int i = 0; i < n; ++i) KOVA::CoreSystem::Render();
    }
    // Creates a sound from an image kept alive by the fixture.
    u32 Create(const akbtool::Bytes& image)
    {
        images.push_back(image);
        u32 id = 0;
        EXPECT_EQ(fenlibCreateSound(&id, images.back().data(), static_cast<u32>(images.back().size())), 0);
        return id;
    }

    LogCapture log;
    std::vector<akbtool::Bytes> images;
};

// Mono 16-bit PCM at 32,000 Hz of `frames` samples of one value.
inline akbtool::AkbSound PcmSound(u32 frames, s16 value = 1000, u16 version = 3)
{
    akbtool::AkbSound s;
    s.version = version;
    s.material.format = 1;
    s.material.channels = 1;
    s.material.sampleRate = 32000;
    s.material.sampleCount = frames;
    s.material.payload = akbtool::PcmBytes(std::vector<s16>(frames, value));
    return s;
}

inline akbtool::Bytes PcmImage(u32 frames, s16 value = 1000, u16 version = 3)
{
    return akbtool::WriteAkb(PcmSound(frames, value, version));
}

}  // namespace soundtest
