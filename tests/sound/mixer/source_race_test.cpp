// Sounds ended on the library's thread while the audio thread mixes. A source is deleted by
// the mixer core only after its owner's Destroy has let go of both its locks; before that
// fix the core could delete a source (its locks included) that Destroy still held, which
// ThreadSanitizer reports on every run of this test.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "sound/mixer/core_source.h"
#include "sound/mixer/core_system.h"

using namespace KOVA;

TEST(SourceRace, EndingManySoundsWhileTheAudioThreadMixes)
{
    ASSERT_EQ(CoreSystem::Initialize(2, CORE_OUTPUT_NONE), 0);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        while (!stop.load()) {
            CoreSystem::Render();
            blocks.fetch_add(1);
        }
    });

    const std::vector<s16> data(512, 1000);
    for (int i = 0; i < 3000; ++i) {
        CoreSource* s = nullptr;
        ASSERT_EQ(CoreSystem::CreateSource(&s, i % 2 ? 22050 : 32000, 1 + i % 2, nullptr), 0);
        ASSERT_EQ(s->SubmitBuffer(data.data(), 1024), 0);
        ASSERT_EQ(s->Start(), 0);
        // Some end at once, some after the mix has had them for a while.
        if (i % 3 == 0) std::this_thread::yield();
        s->Destroy();
    }
    // Let the mix catch at least one pass with sources in flight before stopping it.
    while (blocks.load() < 2) std::this_thread::yield();
    stop.store(true);
    audio.join();

    // Every source was released by its owner, so the next pass deletes them all.
    CoreSystem::MixSources();
    EXPECT_EQ(CoreSystem::SourceCount(), 0);
    Audio::Release();
}
