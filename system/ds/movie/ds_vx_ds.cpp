#include "system/ds/movie/ds_vx_ds.h"

#include <cstdio>
#include <new>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/os/interrupt.h"
#include "system/ds/movie/ds_vx_heap.h"

namespace ds::vx {
namespace {

constexpr const char* kSource = "ds_vx_ds";

// The handheld's codec runs only on the handheld; this platform never reports it.
bool ConsoleIsHandheld() { return false; }

OSIrqHandler g_savedVBlank = nullptr;
bool g_swapPending = false;
bool g_showingObj = false;  // sub screen shows BG2 first, then OBJ, alternating

void FreeWork(void*& block, u32& size)
{
    if (block) {
        soundFree(block);
    }
    block = nullptr;
    size = 0;
}

}  // namespace

MovieContext* createMovie()
{
    void* memory = AppHeapAllocThunk(sizeof(MovieContext));
    return new (memory) MovieContext{};
}

void destroyMovie(MovieContext* movie)
{
    if (!movie) {
        return;
    }
    // Buffers that were never made (the codec never started) are not handed to the hook,
    // whose null check is fatal.
    FreeWork(movie->upperWork, movie->upperWorkSize);
    FreeWork(movie->lowerWork, movie->lowerWorkSize);
    movie->~MovieContext();
    AppHeapFreeThunk(movie);
}

bool initMovie(MovieContext* movie, const char* upperPath, const char* lowerPath,
               MHDSNotifier* notifier, bool stereo)
{
    if (movie->initialized) {
        std::printf("%s %d : was already initialized.\n", kSource, __LINE__);
        return false;
    }
    if (!upperPath || !lowerPath) {
        std::printf("%s %d : invalid input file path.", kSource, __LINE__);
        return false;
    }
    if (!ConsoleIsHandheld()) {
        std::printf("%s %d : invalid console types!.\n", kSource, __LINE__);
        return false;
    }
    // Unreachable on this platform: the codec that would open the two streams is absent.
    static_cast<void>(notifier);
    static_cast<void>(stereo);
    return false;
}

void playMovie(MovieContext* movie)
{
    // The codec's decode loop; without the codec one pass does nothing.
    static_cast<void>(movie);
}

void requestStop(MovieContext* movie) { movie->playing = false; }

void finalizeMovie(MovieContext* movie)
{
    if (!movie->initialized) {
        return;
    }
    FS_CloseFileHandle(&movie->upperFile);
    FS_CloseFileHandle(&movie->lowerFile);
    FreeWork(movie->upperWork, movie->upperWorkSize);
    FreeWork(movie->lowerWork, movie->lowerWorkSize);
    movie->initialized = false;
}

void displaySetup()
{
    g_savedVBlank = OS_GetInterruptHandler(kIrqMaskVBlank);
    OS_SetInterruptHandler(kIrqMaskVBlank, &onMovieVBlank);
}

void displayEnd() { OS_SetInterruptHandler(kIrqMaskVBlank, g_savedVBlank); }

void onMovieVBlank()
{
    if (g_swapPending) {
        return;
    }
    g_swapPending = true;
    g_showingObj = !g_showingObj;
    GX_SetSubVisiblePlanes(g_showingObj ? GX_PLANEMASK_OBJ : GX_PLANEMASK_BG2);
}

void onFrameShown() { g_swapPending = false; }

void resetDisplayState()
{
    g_swapPending = false;
    g_showingObj = false;
}

}  // namespace ds::vx
