// The engine's sound layer: music and sound-effect calls of the game, mapped onto the sound
// bridge. The handheld's sound archives are never loaded on the PC (their hooks are empty);
// what stays active is the play, volume, fade, pause and stop mapping, volume clamping and
// the heap levels, which stop every sound started after a level was pushed.
#pragma once

#include "platform/base/types.h"
#include "sound/bridge/snd_bridge.h"

namespace ds::snd {

// The layer's configuration (pointer-sized fields for the memory and the names).
struct SoundConfig {
    void* bgmHeapMemory;
    void* seHeapMemory;
    u32 bgmHeapSize;
    u32 seHeapSize;
    const char* bgmArchiveName;
    const char* seArchiveName;
};

// The game's sound memory: one block, sound effects in the first 0x28800 bytes.
constexpr u32 kSoundMemorySize = 0x81000;
constexpr u32 kSeHeapSize = 0x28800;
constexpr u32 kBgmHeapSize = kSoundMemorySize - kSeHeapSize;

class BgmHandle {
public:
    BgmHandle();
    EmuSndHandle handle;
    u32 paused;
    s32 seqNo;  // -1 none
};

class SeHandle {
public:
    SeHandle();
    EmuSndHandle handle;
};

class SoundHeap {
public:
    // True on failure (no memory, or the bridge heap cannot be made).
    bool create(void* memory, u32 size);
    void destroy();
    bool pushState();
    void popState();
    void clear();
    s32 level() const { return m_level; }
    void setLevel(s32 level) { m_level = level; }
    EmuSndHeap* bridgeHeap() const { return m_heap; }

private:
    EmuSndHeap* m_heap = nullptr;
    s32 m_level = 0;
};

class SoundArchive {
public:
    // 1 when the heap or name is missing; the handheld archive set-up always fails on the PC,
    // so the result is 1 there too.
    s32 initialize(const char* name, u32 flags, SoundHeap* heap);
    bool load(u32 type, u32 id);
    bool loadAsync(u32 type, u32 id);
    SoundHeap* heap() const { return m_heap; }

private:
    SoundHeap* m_heap = nullptr;
};

// Completion interface of the divided loader.
class SoundNotifyHandler {
public:
    virtual ~SoundNotifyHandler() = default;
    virtual void notify() = 0;
};

// One queued read: `size` bytes at `offset` of the emulated file into `destination`.
class SoundRequest {
public:
    virtual ~SoundRequest() = default;
    const void* file = nullptr;
    u32 fileSize = 0;
    void* destination = nullptr;
    u32 offset = 0;
    u32 size = 0;
    u32 id = 0;
    SoundNotifyHandler* handler = nullptr;
    u32 spare[2] = {0, 0};
};

// Reads queued requests in chunks of 10,240 bytes, one step per frame.
class SoundDivideLoader {
public:
    static constexpr int kQueueSize = 16;
    static constexpr u32 kChunkSize = 10240;

    static void initialize();
    static void destroy();
    // Copies the request into the queue; its id, or 0 when the queue is full.
    static u32 addRequest(const SoundRequest& request);
    static void update();
    static void clear();
    // True while a request is queued or current.
    static bool busy();
};

// Loads the remaining parts of a group once its first part is in (never queued on the PC).
class DSSoundNHLoadGroup : public SoundNotifyHandler {
public:
    void notify() override;
    SoundArchive* archive = nullptr;
    s32 group = -1;
};
DSSoundNHLoadGroup* dssndFindFreeLoadGroupHandler();

using LoadHook = void (*)(u32 id, u32 type);

// Set-up.
s32 dssndInit(const SoundConfig* config);
// The block the game gave its sound heaps, for code that places the heaps again.
void dssndSetMemoryRegion(void* memory, u32 size);
void* dssndMemoryRegion();
u32 dssndMemoryRegionSize();
void dssndDestroyLoader();
void dssndSetLoadHook(LoadHook hook);
void dssndSetBgmEnabled(bool enabled);
void dssndUpdate();
s32 dssndClampVolume(s32 volume);

// Heaps.
s32 dssndGetHeapLevelBgm();
s32 dssndGetHeapLevelSe();
void dssndRestoreHeapBgm(s32 level);
void dssndRestoreHeapSe(s32 level);
void dssndPopHeapBgm();
void dssndPopHeapSe();
s32 dssndPopHeapBgmTo(s32 level);
s32 dssndPopHeapSeTo(s32 level);
void dssndClearHeapBgm();
void dssndClearHeapSe();
SoundHeap& dssndBgmHeap();
SoundHeap& dssndSeHeap();

// Loading (archive data is never present on the PC).
bool dssndLoadBgm(u32 id, u32 type);
bool dssndLoadSe(u32 id, u32 type);
bool dssndLoadBgmAsync(u32 id, u32 type);
bool dssndLoadSeAsync(u32 id, u32 type);
// True while the divided loader is busy (despite the name).
bool dssndIsLoadIdleBgm();
bool dssndIsLoadIdleSe();
bool dssndIsLoaderIdle();
s32 dssndGetSeqBankNo(s32 seqNo);
void dssndGetBankInfo(s32 bankNo, void* out);
bool dssndPrepareStream(u32 id);

// Music.
void dssndPlayBgm(BgmHandle* handle, const u32* seqNo);
void dssndStopBgm(BgmHandle* handle, u32 frames);
void dssndStopNow(BgmHandle* handle);
bool dssndIsPlayingBgm(const BgmHandle* handle);
s32 dssndGetSeqNoBgm(const BgmHandle* handle);
void dssndSetVolumeBgm(BgmHandle* handle, s32 volume);
void dssndFadeBgm(BgmHandle* handle, s32 volume, u32 frames);
void dssndPauseBgm(BgmHandle* handle, bool pause);

// Sound effects.
bool dssndPlaySE(SeHandle* handle, u32 seqArc, u32 index, s32 volume);
bool dssndPlaySEFade(SeHandle* handle, u32 seqArc, u32 index, u32 frames, s32 volume);
void dssndStopSe(SeHandle* handle, u32 frames);
void dssndStopNowSe(SeHandle* handle);
bool dssndIsPlayingSe(const SeHandle* handle);
void dssndSetVolumeSe(SeHandle* handle, s32 volume);
void dssndFadeSe(SeHandle* handle, s32 volume, u32 frames);

}  // namespace ds::snd
