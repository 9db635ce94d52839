/*
 * Takes the sound system apart, gives the movie codec the app heap, and rebuilds the sound
 * afterwards. The first update plays and finalises the movie and starts the fade; later updates
 * wait for both screens and then request the part given to setNextPart. doUninitialize builds the
 * sound heaps in a new buffer, which outlives the part and is freed on the next entry.
 */
#include "user/part/main/movie_part.h"

#include "platform/base/debug_output.h"
#include "platform/port/alloc.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/movie/ds_vx_heap.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "user/framework/front/heap_report.h"
#include "user/framework/part/part_api.h"

namespace movie {

namespace {

// A new press of START, SELECT, A, B, X, Y, L or R skips the handheld movie.
constexpr u16 kSkipButtons = 0x0F0F;

void SetCodecHooks(VxAllocFunc alloc, VxFreeFunc release)
{
    g_pVideoAllocFunc = alloc;
    g_pSoundAllocFunc = alloc;
    g_pVideoFreeFunc = release;
    g_pSoundFreeFunc = release;
}

void* AppAlloc(u32 size) { return ds::CHeap::alloc_app(size); }
void AppFree(void* block) { ds::CHeap::free_app(block); }

}  // namespace

MoviePart& MoviePart::instance()
{
    static MoviePart part;
    return part;
}

MoviePart::~MoviePart()
{
    // Covers a player that doUninitialize has not destroyed; that method nulls the pointer, so the
    // player is not destroyed twice.
    if (m_player) ds::vx::destroyMovie(m_player);
}

void MoviePart::doInitialize()
{
    ++m_entries;
    m_appFreeAtStart = ds::CHeap::get_free_size_app();
    m_sysFreeAtStart = ds::CHeap::get_free_size_sys();
    OS_OutputDebugFormat("- MoviePart::doInitialize().\n");
    part::PrintHeapSizes(m_entries, m_appFreeAtStart, m_sysFreeAtStart);
    ds::CSystem::instance().setSleepEnabled(false);
    TexDivideLoader::instance().tdlCancelAll();
    partSelectOverlay(&ds::COverlayTable::instance(), kOverlaySlot);
    SetCodecHooks(&AppAlloc, &AppFree);

    // The codec takes the whole sound memory while it plays.
    ds::snd::dssndPopHeapSe();
    ds::snd::dssndPopHeapSe();
    ds::snd::dssndPopHeapBgm();
    ds::snd::dssndPopHeapBgm();
    ds::snd::dssndSeHeap().destroy();
    ds::snd::dssndBgmHeap().destroy();
    // The buffer from the previous run holds the sound heaps, so it is freed only after both have
    // been destroyed. On the first entry it is null.
    if (m_soundBuffer) {
        OS_Free(m_soundBuffer);
        m_soundBuffer = nullptr;
    }

    ds::vx::displaySetup();
    m_player = ds::vx::createMovie();
    // Fails on this platform with a console line: nothing plays and the part fades out.
    ds::vx::initMovie(m_player, kUpperMovie, kLowerMovie, this, true);
    dgs::FadeRecord(0).fadeIn(0);
    dgs::FadeRecord(1).fadeIn(0);
    m_started = false;
    m_ending = 0;
}

void MoviePart::update()
{
    // m_started confines playback to one update; every later call only checks the fade.
    if (!m_started) {
        m_started = true;
        ds::vx::playMovie(m_player);
        ds::vx::finalizeMovie(m_player);
        ds::vx::displayEnd();
        m_ending = 1;
        DGSFadeOut(true, true, true);
        return;
    }
    if (dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut()) {
        // m_nextPart starts as 0, so setNextPart has to be called before the fade completes, or
        // part 0 is requested.
        gmRequestPart(static_cast<s32>(m_nextPart));
        setFinished(true);
    }
}

void MoviePart::notify()
{
    DGSFadeUpdate();
    // Both devices are sampled before the test below, so it sees the presses of this frame.
    ds::CPad::instance().update();
    ds::CTouchPanel::instance().update();
    const bool touched = (ds::CTouchPanel::instance().m_flags & ds::CTouchPanel::FLAG_NEW_PRESS) != 0;
    if ((ds::CPad::instance().getTrigger() & kSkipButtons) != 0 || touched) ds::vx::requestStop(m_player);
}

void MoviePart::doUninitialize()
{
    if (m_player) {
        ds::vx::requestStop(m_player);
        ds::vx::destroyMovie(m_player);
        m_player = nullptr;
    }
    // The hooks go only after the player is destroyed, so that its memory can still be returned
    // through AppFree.
    SetCodecHooks(nullptr, nullptr);

    m_soundBuffer = OS_Alloc(kSoundBufferSize);
    u8* memory = static_cast<u8*>(m_soundBuffer);
    // Effects take offsets 0 to 165887 and music starts at 165888; adding its 362496 bytes reaches
    // 528384, which is 0x81000, the buffer's full size.
    m_soundConfig = {memory + kSeHeapSize, memory, kBgmHeapSize, kSeHeapSize, kBgmArchive, kSeArchive};
    ds::snd::dssndDestroyLoader();
    ds::snd::dssndInit(&m_soundConfig);
    ds::snd::dssndLoadSe(0, 0);
    ds::CSystem::instance().setSleepEnabled(true);
    m_ending = 0;
    OS_OutputDebugFormat("- MoviePart::doUninitialize().\n");
    part::PrintHeapChange(m_appFreeAtStart, ds::CHeap::get_free_size_app(), m_sysFreeAtStart,
                          ds::CHeap::get_free_size_sys());
}

}  // namespace movie
