/*
 * Connects the track player to the sound layer and switches the sound memory between two layouts.
 * Both switches destroy the heaps and initialise the layer anew, so sound data loaded before is
 * gone afterwards.
 */
#include "user/part/main/wayfowlmenu/music/mp_sound.h"

#include <chrono>

namespace music {
namespace {

void tearDownHeaps()
{
    ds::snd::dssndClearHeapBgm();
    ds::snd::dssndClearHeapSe();
    ds::snd::dssndBgmHeap().destroy();
    ds::snd::dssndSeHeap().destroy();
}

}  // namespace

void MPDsSoundPort::play(s32 bgm)
{
    const u32 seq = static_cast<u32>(bgm);
    ds::snd::dssndPlayBgm(&handle_, &seq);
}

// The heap never pops below its base level, which holds the archive.
void MPDsSoundPort::popHeap() { ds::snd::dssndPopHeapBgm(); }

u32 MPDsSoundPort::nowSeconds()
{
    using namespace std::chrono;
    // A steady clock, so changing the system time does not disturb track lengths.
    return static_cast<u32>(duration_cast<seconds>(steady_clock::now().time_since_epoch()).count());
}

s32 mpSoundForMusic(const MPSoundMemory& m)
{
    tearDownHeaps();
    const ds::snd::SoundConfig config{m.memory, nullptr, ds::snd::kSoundMemorySize, 0, m.bgmArchive, m.seArchive};
    return ds::snd::dssndInit(&config);
}

s32 mpSoundNormal(const MPSoundMemory& m)
{
    tearDownHeaps();
    // Effects take the first kSeHeapSize bytes and music starts right behind them.
    const ds::snd::SoundConfig config{m.memory + ds::snd::kSeHeapSize, m.memory, ds::snd::kBgmHeapSize,
                                      ds::snd::kSeHeapSize, m.bgmArchive, m.seArchive};
    const s32 result = ds::snd::dssndInit(&config);
    // Effect set 0 went with the old heap and must be loaded again after the init.
    ds::snd::dssndLoadSe(0, 0);
    return result;
}

}  // namespace music
