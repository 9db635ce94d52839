// The bridge between the engine's sequence-player calls and the sound library. Engine calls
// only record requests in a table of 32 slots; once per frame SndBridgeUpdate turns them into
// sound names ("BGM%.2d", "SE%.3d_%.2d", voice names), loads the AKB files from the data tree
// and plays them; EmuSndMain runs fades and notices finished sounds. Main thread only.
#pragma once

#include "platform/base/types.h"

// A caller-owned handle on one slot. The slot belongs to the handle while its handle id
// equals `id`.
struct EmuSndHandle {
    u32 id;      // 0 none
    u32 volume;  // 0-127
};

// The bridge's object for one engine sound heap: saved handle-id counters per level.
struct EmuSndHeap;

constexpr int kSndBridgeSlotCount = 32;

// Slot flags.
enum : u32 {
    SND_SLOT_PLAYING = 0x2,
    SND_SLOT_STOPPING = 0x4,
    SND_SLOT_PAUSED = 0x8,
    SND_SLOT_RESTORE_MARK = 0x80,
    SND_SLOT_SE_ARCHIVE0 = 0x100,
};

// The players that group the slots.
enum : u32 {
    SND_PLAYER_MUSIC = 0,
    SND_PLAYER_EFFECTS = 1,
    SND_PLAYER_OTHER_VOICES = 2,
};

// What SndVoiceGetStatus reports.
enum : s32 {
    SND_VOICE_IDLE = 1,  // idle, or the slot no longer belongs to the handle
    SND_VOICE_BUSY = 2,  // playing, or a request is pending
};

// Slot requests.
enum : u32 {
    SND_REQUEST_STOP = 0x1000000,
    SND_REQUEST_BGM = 0x2000000,
    SND_REQUEST_SE = 0x3000000,
};

struct SndBridgeSlot {
    void* image;
    u32 imageSize;
    u32 soundId;
    char name[64];
    u32 handleId;
    u32 flags;
    u32 savedFlags;
    u32 request;
    u32 volume;
    u32 player;  // 0 music, 1 sound effects, 2 other voices
    u32 fadeFrames;
    u32 fadeFrame;
    u32 fadeFrom;
    u32 fadeTo;
};

// Set-up and shut-down.
void SndBridgeInitialize();
void SndBridgeTerminate();
// Per game frame (and while the game is suspended): the library tick and the requests.
void SndBridgeUpdate();
// Per frame from the engine sound layer: fades and finished sounds.
void EmuSndMain();
void SndBridgeSuspendAll(bool suspend);

// Handles and players.
void EmuSndHandleInit(EmuSndHandle* handle);
bool EmuSndArcPlayerStartSeq(EmuSndHandle* handle, u32 musicNo);
bool EmuSndArcPlayerStartSeqArc(EmuSndHandle* handle, u32 archive, u32 index);
bool EmuSndHandleIsValid(const EmuSndHandle* handle);
void EmuSndHandleReleaseSeq(EmuSndHandle* handle);
void EmuSndPlayerSetVolume(EmuSndHandle* handle, u32 volume);
void EmuSndPlayerMoveVolume(EmuSndHandle* handle, u32 target, u32 frames);
void EmuSndPlayerStopSeq(EmuSndHandle* handle, u32 frames);
void EmuSndPlayerStopSeqByPlayerNo(u32 player, u32 frames);
void EmuSndPlayerStopBgm(u32 frames);
void EmuSndPlayerStopSeqArcIndex(u32 archive, u32 index, u32 frames);
void EmuSndPlayerStopSeqAll();
void EmuSndPlayerPause(EmuSndHandle* handle, bool pause);
void EmuSndPlayerPauseAll(bool pause);
void EmuSndPlayerSetPlayerVolume(u32 player, u32 volume);

// Heaps: levels that let the engine stop every sound started after a point.
EmuSndHeap* EmuSndHeapCreate(void* memory, u32 size);
void EmuSndHeapDestroy(EmuSndHeap* heap);
s32 EmuSndHeapSaveState(EmuSndHeap* heap);
void EmuSndHeapLoadState(EmuSndHeap* heap, s32 level);
s32 EmuSndHeapClear(void* memory, EmuSndHeap* heap);

// Voice handles used by effects and events. Names are relative sound names such as
// "voice/ev001"; names with "..", a leading separator or a backslash are refused.
EmuSndHandle* SndVoiceCreate();
bool SndVoicePlay(EmuSndHandle* handle, const char* name);
void SndVoiceSetVolume(EmuSndHandle* handle, f32 volume);
s32 SndVoiceGetStatus(const EmuSndHandle* handle);
void SndVoiceDestroy(EmuSndHandle* handle);

// Read access for tests and diagnostics.
const SndBridgeSlot* SndBridgeGetSlot(int index);
u32 SndBridgeGetPlayerVolume(u32 player);
