// The engine's sound calls on the PC: set-up, heap levels, archive loads (empty hooks) and
// the music and sound-effect handles, all mapped onto the sound bridge.
#include "system/ds/sound/ds_sound.h"

#include <cstdint>

#include "platform/base/do_nothing.h"
#include "platform/base/panic.h"

namespace ds::snd {
namespace {

// dssndInit points each archive at the heap of its own pair. These are file-level objects, so the
// stored pointers stay valid for the whole run.
SoundHeap g_bgmHeap;
SoundHeap g_seHeap;
SoundArchive g_bgmArchive;
SoundArchive g_seArchive;
// Called for music loads only; sound-effect loads go straight to their archive.
LoadHook g_loadHook = nullptr;
// Checked only when music starts, so clearing it does not stop music that is already playing.
bool g_bgmEnabled = true;

void CallLoadHook(u32 id, u32 type)
{
    if (g_loadHook) g_loadHook(id, type);
}

}  // namespace

BgmHandle::BgmHandle() : handle{0, 127}, paused(0), seqNo(-1) {}
SeHandle::SeHandle() : handle{0, 127} {}

// A good heap starts at level 1, the floor that popState() keeps. On failure the level is not
// touched.
bool SoundHeap::create(void* memory, u32 size)
{
    if (!memory) return true;
    m_heap = EmuSndHeapCreate(memory, size);
    if (!m_heap) return true;
    m_level = 1;
    return false;
}

void SoundHeap::destroy()
{
    EmuSndHeapDestroy(m_heap);
    m_heap = nullptr;
    m_level = 0;
}

// The new level is whatever number the bridge gives for the saved state, not a count kept here.
// The result is true in every case.
bool SoundHeap::pushState()
{
    m_level = EmuSndHeapSaveState(m_heap);
    return true;
}

// Steps down one level and reloads that state: from level 3 it loads state 2. At level 1 the
// number stays and state 1 is loaded again, so sounds started since then still end.
void SoundHeap::popState()
{
    if (m_level > 1) --m_level;
    EmuSndHeapLoadState(m_heap, m_level);
}

void SoundHeap::clear()
{
    if (m_level > 0) m_level = 0;
}

// Both paths return 1, so the result says nothing about which one ran. What counts is the stored
// heap: without it load() refuses every request.
s32 SoundArchive::initialize(const char* name, u32 flags, SoundHeap* heap)
{
    (void)flags;
    if (!heap || !name) return 1;
    m_heap = heap;
    return 1;  // the handheld archive set-up has nothing to open on the PC
}

// No sound data is read here. A successful load pushes one heap level, so callers that load must
// later pop or restore the level. Without a heap, or with a type of 7 or more, nothing is pushed.
bool SoundArchive::load(u32 type, u32 id)
{
    if (!m_heap || type >= 7) return false;
    if (type == 0) EmuSndHeapClear(reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)), m_heap->bridgeHeap());
    return m_heap->pushState();
}

bool SoundArchive::loadAsync(u32 type, u32 id)
{
    // Every asynchronous type needs the handheld archive's file information, which the PC
    // never has; the others are not asynchronous at all.
    DoNothing(type, id);
    return false;
}

// Clearing the archive is what hands the handler back to the pool, because
// dssndFindFreeLoadGroupHandler() takes a null archive to mean free.
void DSSoundNHLoadGroup::notify()
{
    if (!archive || group < 0) return;
    // The group's remaining parts would load here; the handheld loader is empty on the PC.
    archive = nullptr;
    group = -1;
}

// The handler is not marked as taken here. The caller must set its archive before asking again, or
// the same one comes back. With all eight in use the program halts.
DSSoundNHLoadGroup* dssndFindFreeLoadGroupHandler()
{
    static DSSoundNHLoadGroup pool[8];
    for (DSSoundNHLoadGroup& h : pool)
        if (!h.archive) return &h;
    OS_PanicHalt("dssnd", __LINE__, "Failed assertion 0");
}

namespace {
void* g_memoryRegion = nullptr;
u32 g_memoryRegionSize = 0;
}  // namespace

// A null block forces the size to 0, so a non-zero size implies that there is a block.
void dssndSetMemoryRegion(void* memory, u32 size)
{
    g_memoryRegion = memory;
    g_memoryRegionSize = memory ? size : 0;
}
void* dssndMemoryRegion() { return g_memoryRegion; }
u32 dssndMemoryRegionSize() { return g_memoryRegionSize; }

// The bridge is initialized first because creating the heaps already calls into it. The result is
// 1 only for a null configuration; it is 0 even when a heap or archive was left out.
s32 dssndInit(const SoundConfig* config)
{
    if (!config) return 1;
    SndBridgeInitialize();
    // Memory and name are needed together. If either is missing, the archive keeps no heap and its
    // loads return false.
    if (config->bgmHeapMemory && config->bgmArchiveName) {
        g_bgmHeap.create(config->bgmHeapMemory, config->bgmHeapSize);
        g_bgmArchive.initialize(config->bgmArchiveName, 0, &g_bgmHeap);
    }
    if (config->seHeapMemory && config->seArchiveName) {
        g_seHeap.create(config->seHeapMemory, config->seHeapSize);
        g_seArchive.initialize(config->seArchiveName, 0, &g_seHeap);
    }
    SoundDivideLoader::initialize();
    return 0;
}

void dssndDestroyLoader() { SoundDivideLoader::destroy(); }
void dssndSetLoadHook(LoadHook hook) { g_loadHook = hook; }
void dssndSetBgmEnabled(bool enabled) { g_bgmEnabled = enabled; }

// Meant to run once per frame: each call advances the bridge and then gives the divided loader
// exactly one step.
void dssndUpdate()
{
    EmuSndMain();
    SoundDivideLoader::update();
}

// Clamping happens on the signed value, before callers cast it to unsigned: -5 becomes 0 and 200
// becomes 127. Cast first, -5 would turn into a huge volume.
s32 dssndClampVolume(s32 volume)
{
    if (volume > 127) return 127;
    if (volume < 0) return 0;
    return volume;
}

SoundHeap& dssndBgmHeap() { return g_bgmHeap; }
SoundHeap& dssndSeHeap() { return g_seHeap; }

s32 dssndGetHeapLevelBgm() { return g_bgmHeap.level(); }
s32 dssndGetHeapLevelSe() { return g_seHeap.level(); }

// Jumps straight to the given level without the floor or the single steps of popState(). Pass a
// level read earlier with dssndGetHeapLevelBgm().
void dssndRestoreHeapBgm(s32 level)
{
    g_bgmHeap.setLevel(level);
    EmuSndHeapLoadState(g_bgmHeap.bridgeHeap(), level);
}

void dssndRestoreHeapSe(s32 level)
{
    g_seHeap.setLevel(level);
    EmuSndHeapLoadState(g_seHeap.bridgeHeap(), level);
}

void dssndPopHeapBgm() { g_bgmHeap.popState(); }
void dssndPopHeapSe() { g_seHeap.popState(); }

namespace {
// Popping never goes below level 1, so a lower target ends the loop there.
s32 PopTo(SoundHeap& heap, s32 level)
{
    while (heap.level() > level && heap.level() > 1) heap.popState();
    return heap.level();
}
}  // namespace

// Returns the level reached. From level 4 a target of 2 pops twice and gives 2, a target of 0 ends
// at 1, and a target of 5 pops nothing and gives 4.
s32 dssndPopHeapBgmTo(s32 level) { return PopTo(g_bgmHeap, level); }
s32 dssndPopHeapSeTo(s32 level) { return PopTo(g_seHeap, level); }
void dssndClearHeapBgm() { g_bgmHeap.clear(); }
void dssndClearHeapSe() { g_seHeap.clear(); }

// The hook runs before the load and hears of it even if the load then fails. Note the swapped
// order: id first here, type first in the archive.
bool dssndLoadBgm(u32 id, u32 type)
{
    CallLoadHook(id, type);
    return g_bgmArchive.load(type, id);
}

bool dssndLoadSe(u32 id, u32 type) { return g_seArchive.load(type, id); }

bool dssndLoadBgmAsync(u32 id, u32 type)
{
    CallLoadHook(id, type);
    return g_bgmArchive.loadAsync(type, id);
}

bool dssndLoadSeAsync(u32 id, u32 type) { return g_seArchive.loadAsync(type, id); }

bool dssndIsLoadIdleBgm() { return SoundDivideLoader::busy(); }
bool dssndIsLoadIdleSe() { return SoundDivideLoader::busy(); }
bool dssndIsLoaderIdle() { return SoundDivideLoader::busy(); }

s32 dssndGetSeqBankNo(s32 seqNo)
{
    DoNothing(seqNo);
    return -1;
}

void dssndGetBankInfo(s32 bankNo, void* out) { DoNothing(bankNo, out); }

bool dssndPrepareStream(u32 id)
{
    DoNothing(id);
    return false;
}

// A handle that is still valid is left alone, so a new piece needs the old one stopped first. If
// the bridge cannot start the sequence, the number is stored as -1.
void dssndPlayBgm(BgmHandle* handle, const u32* seqNo)
{
    if (!g_bgmEnabled || EmuSndHandleIsValid(&handle->handle)) return;
    handle->seqNo = EmuSndArcPlayerStartSeq(&handle->handle, *seqNo) ? static_cast<s32>(*seqNo) : -1;
}

// The number is cleared at once, whatever the frame count, so dssndGetSeqNoBgm() gives -1 from
// this call until the next start.
void dssndStopBgm(BgmHandle* handle, u32 frames)
{
    EmuSndPlayerStopSeq(&handle->handle, frames);
    handle->seqNo = -1;
}

// The stored number stays; dssndGetSeqNoBgm() hides it by checking the handle first.
void dssndStopNow(BgmHandle* handle)
{
    if (EmuSndHandleIsValid(&handle->handle)) EmuSndHandleReleaseSeq(&handle->handle);
}

bool dssndIsPlayingBgm(const BgmHandle* handle) { return EmuSndHandleIsValid(&handle->handle); }

s32 dssndGetSeqNoBgm(const BgmHandle* handle) { return EmuSndHandleIsValid(&handle->handle) ? handle->seqNo : -1; }

void dssndSetVolumeBgm(BgmHandle* handle, s32 volume)
{
    EmuSndPlayerSetVolume(&handle->handle, static_cast<u32>(dssndClampVolume(volume)));
}

void dssndFadeBgm(BgmHandle* handle, s32 volume, u32 frames)
{
    EmuSndPlayerMoveVolume(&handle->handle, static_cast<u32>(dssndClampVolume(volume)), frames);
}

void dssndPauseBgm(BgmHandle* handle, bool pause)
{
    handle->paused = pause ? 1 : 0;
    EmuSndPlayerPause(&handle->handle, pause);
}

// Unlike music, an effect starts even if its handle is in use, and the music switch has no say.
// The volume comes after the start because it is applied through the handle. The result is true
// whatever the bridge reports.
bool dssndPlaySE(SeHandle* handle, u32 seqArc, u32 index, s32 volume)
{
    EmuSndArcPlayerStartSeqArc(&handle->handle, seqArc, index);
    EmuSndPlayerSetVolume(&handle->handle, static_cast<u32>(dssndClampVolume(volume)));
    return true;
}

bool dssndPlaySEFade(SeHandle* handle, u32 seqArc, u32 index, u32 frames, s32 volume)
{
    EmuSndArcPlayerStartSeqArc(&handle->handle, seqArc, index);
    EmuSndPlayerMoveVolume(&handle->handle, static_cast<u32>(dssndClampVolume(volume)), frames);
    return true;
}

void dssndStopSe(SeHandle* handle, u32 frames) { EmuSndPlayerStopSeq(&handle->handle, frames); }

void dssndStopNowSe(SeHandle* handle)
{
    if (EmuSndHandleIsValid(&handle->handle)) EmuSndHandleReleaseSeq(&handle->handle);
}

bool dssndIsPlayingSe(const SeHandle* handle) { return EmuSndHandleIsValid(&handle->handle); }

void dssndSetVolumeSe(SeHandle* handle, s32 volume)
{
    EmuSndPlayerSetVolume(&handle->handle, static_cast<u32>(dssndClampVolume(volume)));
}

void dssndFadeSe(SeHandle* handle, s32 volume, u32 frames)
{
    EmuSndPlayerMoveVolume(&handle->handle, static_cast<u32>(dssndClampVolume(volume)), frames);
}

}  // namespace ds::snd
