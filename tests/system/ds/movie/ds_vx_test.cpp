// The movie codec glue as the movie part drives it: the context never initialises on the
// PC, the hooks guard their pointers, and the movie's vertical-blank handler swaps the
// sub screen's plane once per decoded frame.
#include <gtest/gtest.h>

#include <string>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/os/interrupt.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/movie/ds_vx_ds.h"
#include "system/ds/movie/ds_vx_heap.h"

namespace {

// Only the sound hook points at this counter. Blocks given back through the video hook go straight
// to the heap and are not counted.
int g_freed = 0;
void CountingFree(void* block)
{
    ++g_freed;
    ds::CHeap::free_app(block);
}

int g_gameVBlanks = 0;
void GameVBlank() { ++g_gameVBlanks; }

class VxTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The heap comes first because the four hooks installed below hand out and take back its
        // blocks.
        ds::CHeap::initialize(0x10000);
        g_pSoundAllocFunc = &ds::CHeap::alloc_app;
        g_pSoundFreeFunc = &CountingFree;
        g_pVideoAllocFunc = &ds::CHeap::alloc_app;
        g_pVideoFreeFunc = &ds::CHeap::free_app;
        g_freed = 0;
        ds::vx::resetDisplayState();
    }
    void TearDown() override
    {
        g_pSoundAllocFunc = nullptr;
        g_pSoundFreeFunc = nullptr;
        g_pVideoAllocFunc = nullptr;
        g_pVideoFreeFunc = nullptr;
        // A test may leave a vertical-blank handler installed, so the slot is emptied to keep one
        // test's handler from running in the next.
        OS_SetInterruptHandler(kIrqMaskVBlank, nullptr);
    }
};

class Part : public ds::MHDSNotifier {
public:
    void notify() override { ++calls; }
    int calls = 0;
};

TEST_F(VxTest, TheMoviePartsRunNeverPlaysAndLeavesNothingBehind)
{
    // The count is taken before createMovie, so the later checks are relative: one block more
    // while the context lives, and the same number again once it is destroyed.
    const s32 blocks = ds::CHeap::get_block_count_app();
    ds::vx::MovieContext* movie = ds::vx::createMovie();
    ASSERT_NE(movie, nullptr);
    EXPECT_FALSE(movie->initialized);
    EXPECT_EQ(movie->upperWork, nullptr);
    EXPECT_EQ(movie->notifier, nullptr);
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks + 1);

    Part part;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ds::vx::initMovie(movie, "/OPN_upper_stereo.vx", "/OPN_lower.vx", &part, true));
    const std::string out = testing::internal::GetCapturedStdout();
    // A search with rfind from position 0 can only match at the very start, so this asserts that
    // the output begins with the module prefix.
    EXPECT_EQ(out.rfind("ds_vx_ds ", 0), 0u) << out;
    EXPECT_NE(out.find(" : invalid console types!.\n"), std::string::npos) << out;
    EXPECT_FALSE(movie->initialized);

    // The refused initMovie left initialized false, so playing and finalising must both pass
    // without effect. The notifier was handed in, yet its count has to stay 0.
    ds::vx::playMovie(movie);
    ds::vx::finalizeMovie(movie);
    EXPECT_EQ(part.calls, 0);
    ds::vx::destroyMovie(movie);
    EXPECT_EQ(g_freed, 0);  // no work buffer was ever made
    EXPECT_EQ(ds::CHeap::get_block_count_app(), blocks);
    ds::vx::destroyMovie(nullptr);
}

TEST_F(VxTest, InitialiseRefusals)
{
    ds::vx::MovieContext* movie = ds::vx::createMovie();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ds::vx::initMovie(movie, nullptr, "/OPN_lower.vx", nullptr, false));
    EXPECT_FALSE(ds::vx::initMovie(movie, "/OPN_upper_stereo.vx", nullptr, nullptr, false));
    std::string out = testing::internal::GetCapturedStdout();
    // The searched text joins the end of one message to the prefix of the next. It is found only
    // if both refusals printed and nothing stands between them.
    EXPECT_NE(out.find(" : invalid input file path.ds_vx_ds "), std::string::npos) << out;
    EXPECT_EQ(out.find('\n'), std::string::npos) << out;  // this line has no line end

    // The flag is set by hand because initMovie does not succeed in this environment. Both paths
    // are given this time, so the refusal can only come from the flag.
    movie->initialized = true;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ds::vx::initMovie(movie, "/a.vx", "/b.vx", nullptr, false));
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(" : was already initialized.\n"), std::string::npos) << out;

    // Finalising an initialised context releases its buffers through the sound hook.
    movie->upperWork = ds::vx::soundAlloc(64);
    movie->upperWorkSize = 64;
    movie->lowerWork = ds::vx::soundAlloc(32);
    movie->lowerWorkSize = 32;
    // Both work buffers came from soundAlloc, so finalising sends two blocks through CountingFree
    // and clears the pointers and sizes. That is what makes the repeated call harmless: the count
    // stays at 2.
    ds::vx::finalizeMovie(movie);
    EXPECT_EQ(g_freed, 2);
    EXPECT_FALSE(movie->initialized);
    EXPECT_EQ(movie->upperWork, nullptr);
    EXPECT_EQ(movie->lowerWorkSize, 0u);
    ds::vx::finalizeMovie(movie);  // no longer initialised: nothing
    EXPECT_EQ(g_freed, 2);

    movie->playing = true;
    ds::vx::requestStop(movie);
    EXPECT_FALSE(movie->playing);
    ds::vx::destroyMovie(movie);
}

TEST_F(VxTest, HookChecksAreFatal)
{
    // EXPECT_EXIT runs its statement in a child process. The exit happens there, and this process
    // goes on with the next check.
    g_pSoundAllocFunc = nullptr;
    EXPECT_EXIT(ds::vx::soundAlloc(16), testing::ExitedWithCode(1),
                "Pointer must not be NULL \\(g_pSoundAllocFunc\\)");
    // The address only has to be non-null. The missing hook is reported before anything could try
    // to free this stack variable.
    int block = 0;
    EXPECT_EXIT(ds::vx::soundFree(nullptr), testing::ExitedWithCode(1),
                "Pointer must not be NULL \\(p_mem\\)");
    g_pSoundFreeFunc = nullptr;
    EXPECT_EXIT(ds::vx::soundFree(&block), testing::ExitedWithCode(1),
                "Pointer must not be NULL \\(g_pSoundFreeFunc\\)");
}

TEST_F(VxTest, TheMoviesVBlankHandlerReplacesTheGamesWhileItPlays)
{
    OS_SetInterruptHandler(kIrqMaskVBlank, &GameVBlank);
    // All five plane bits start set, so a result with a single bit proves that the handler
    // replaced the whole mask and did not just add to it.
    GX_SetSubVisiblePlanes(0x1F);
    ds::vx::displaySetup();
    OSIrqHandler handler = OS_GetInterruptHandler(kIrqMaskVBlank);
    ASSERT_EQ(handler, &ds::vx::onMovieVBlank);

    // One swap per decoded frame: later blanks wait for the next frame.
    g_gameVBlanks = 0;
    // The first blank after displaySetup swaps to the object plane and the second changes nothing.
    // onFrameShown then permits one more swap, which brings up BG2.
    handler();
    EXPECT_EQ(GX_GetSubVisiblePlanes(), static_cast<PlaneMask>(GX_PLANEMASK_OBJ));
    handler();
    EXPECT_EQ(GX_GetSubVisiblePlanes(), static_cast<PlaneMask>(GX_PLANEMASK_OBJ));
    ds::vx::onFrameShown();
    handler();
    EXPECT_EQ(GX_GetSubVisiblePlanes(), static_cast<PlaneMask>(GX_PLANEMASK_BG2));
    EXPECT_EQ(g_gameVBlanks, 0);  // the engine's blanking work does not run meanwhile

    // Ending the display must put back the handler that was installed before displaySetup, or the
    // game's own blanking work would stay cut off after the movie.
    ds::vx::displayEnd();
    EXPECT_EQ(OS_GetInterruptHandler(kIrqMaskVBlank), &GameVBlank);
}

}  // namespace
