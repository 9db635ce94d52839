/*
 * Runs the script's music and sound-effect commands on handles that live in the world's sound
 * node, so a sound started by one command can be faded or stopped by a later one. Handlers read
 * their operands, stop on a fault, resolve the slot and call the sound layer. Music can be held
 * and resumed: setHalfWayBGM pauses it and pops a heap level, and setHalfWayBGMPlay loads the data
 * again before playing on. Asynchronous loads are paired with waitSoundLoad, which yields while
 * the loader is busy. The reset command tears down both heaps and rebuilds them inside the same
 * memory region.
 */
#include "user/event/cast/sound_commands.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/script/script_machine.h"
#include "sound/bridge/snd_bridge.h"
#include "system/ds/sound/ds_sound.h"
#include "user/event/cast/field_nodes.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/state/wsc_nodes.h"

namespace evt {
namespace {

constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr u32 kLoadSync = 0;
constexpr u32 kLoadResume = 2;
constexpr u32 kLoadRestart = 3;
constexpr s32 kHeapLevelBase = 1;
constexpr u32 kEventBattleBank = 0;
constexpr s32 kEventBattleFlag = 2;  // set when the field comes back from an event battle
constexpr u32 kResetBoth = 0, kResetBgm = 1, kResetSe = 2;

using ds::snd::BgmHandle;
using ds::snd::SeHandle;

// Null when there is no world root or no sound node; the handle lookups panic on that, while
// setBGMVolume does nothing.
world::WSCSound* findSoundNode()
{
    world::WorldStateContext* root = world::wscGetRoot();
    return root ? static_cast<world::WSCSound*>(root->wscFindNode("sound")) : nullptr;
}

BgmHandle& bgmHandle(u16 slot)
{
    // Tested before the node is looked up, so a bad slot panics even without a world. The returned
    // reference points into the node and must not outlive it.
    if (slot >= world::WSCSound::kHandleCount) ORV_PANIC(kSrc, "invalid slot");
    world::WSCSound* node = findSoundNode();
    if (node == nullptr) ORV_PANIC(kSrc, "invalid context");
    return node->bgm[slot];
}

SeHandle& seHandle(u32 slot)
{
    // The slot is unsigned, so a script's -1 arrives as 4294967295 and fails this same test.
    if (slot >= world::WSCSound::kHandleCount)
        ORV_PANIC(kSrc, "Failed assertion (WSC_SEHANDLE_NUM > slot) && (WSC_SEHANDLE_ERR < slot)");
    world::WSCSound* node = findSoundNode();
    if (node == nullptr) ORV_PANIC(kSrc, "invalid context");
    return node->se[slot];
}

void startBGM(VMContext& c)
{
    const u16 bgm = c.readU16();
    const u8 volume = c.readU8();
    const u16 frames = c.readU16();
    const u16 slot = c.readU16();
    c.readU16();
    if (c.faulted()) return;
    BgmHandle& h = bgmHandle(slot);
    // The play call takes the address of a 32-bit number, hence the copy of the 16-bit operand.
    const u32 seq = bgm;
    ds::snd::dssndPlayBgm(&h, &seq);
    // The fade comes after the start, because it acts on the music the handle now holds.
    ds::snd::dssndFadeBgm(&h, volume, morvoMusicFadeFrames(frames));
}

void stopBGM(VMContext& c)
{
    const u16 frames = c.readU16();
    const u16 slot = c.readU16();
    c.readU16();
    if (!c.faulted()) ds::snd::dssndStopBgm(&bgmHandle(slot), morvoMusicFadeFrames(frames));
}

void setBGMVolume(VMContext& c)
{
    const u16 volume = c.readU16();
    const u16 frames = c.readU16();
    const u16 slot = c.readU16();
    c.readU16();
    c.readU16();
    if (c.faulted()) return;
    if (slot >= world::WSCSound::kHandleCount) ORV_PANIC(kSrc, "invalid slot");
    // The frame count is passed on unchanged: 65535 is not turned into 30 here as it is in
    // startBGM.
    if (world::WSCSound* node = findSoundNode()) ds::snd::dssndFadeBgm(&node->bgm[slot], volume, frames);
}

void setHalfWayBGM(VMContext& c)
{
    const u16 slot = c.readU16();
    c.readU16();
    c.readU16();
    if (c.faulted()) return;
    BgmHandle& h = bgmHandle(slot);
    // Silence and pause come before the pop, so the music is no longer running when its heap level
    // goes. The handle's sequence number is what setHalfWayBGMPlay later uses to load the data
    // again.
    ds::snd::dssndFadeBgm(&h, 0, 0);
    ds::snd::dssndPauseBgm(&h, true);
    ds::snd::dssndPopHeapBgm();
}

void setHalfWayBGMPlay(VMContext& c)
{
    const u16 volume = c.readU16();
    const u16 frames = c.readU16();
    const u16 slot = c.readU16();
    c.readU16();
    c.readU16();
    if (c.faulted()) return;
    BgmHandle& h = bgmHandle(slot);
    // The data has to be back before the pause is lifted. A negative number means there is no
    // music to load for this handle.
    if (h.seqNo >= 0) ds::snd::dssndLoadBgm(static_cast<u32>(h.seqNo), kLoadResume);
    ds::snd::dssndPauseBgm(&h, false);
    ds::snd::dssndFadeBgm(&h, volume, morvoMusicFadeFrames(frames));
}

void setHalfWayBGMStart(VMContext& c)
{
    const u16 bgm = c.readU16();
    const u16 volume = c.readU16();
    const u16 frames = c.readU16();
    const u16 slot = c.readU16();
    if (c.faulted()) return;
    BgmHandle& h = bgmHandle(slot);
    // The same music goes on, unless the field comes back from an event battle.
    if (ds::snd::dssndGetSeqNoBgm(&h) == bgm && ds::snd::dssndIsPlayingBgm(&h) &&
        !FlagManager::isOn(kEventBattleBank, kEventBattleFlag))
        return;
    // Drops the heap levels above the base before loading, so levels left by earlier music do not
    // pile up.
    ds::snd::dssndPopHeapBgmTo(kHeapLevelBase);
    ds::snd::dssndLoadBgm(bgm, kLoadRestart);
    ds::snd::dssndLoadBgm(bgm, kLoadResume);
    // Ends whatever the handle still plays before it is used for the new start.
    ds::snd::dssndStopNow(&h);
    const u32 seq = bgm;
    ds::snd::dssndPlayBgm(&h, &seq);
    // The marker 65535 means no fade here, so the volume applies at once instead of over 30
    // frames.
    ds::snd::dssndFadeBgm(&h, volume, frames == kDefaultFadeMarker ? 0 : frames);
}

void setUpBGMData(VMContext& c)
{
    const u16 bgm = c.readU16();
    if (!c.faulted()) ds::snd::dssndLoadBgm(bgm, kLoadSync);
}

// No operand names the music: the top level goes, so loads and clean-ups have to nest.
void cleanUpBGMData(VMContext&) { ds::snd::dssndPopHeapBgm(); }

void setUpSEData(VMContext& c)
{
    const u16 se = c.readU16();
    if (!c.faulted()) ds::snd::dssndLoadSe(se, kLoadSync);
}

void cleanUpSEData(VMContext&) { ds::snd::dssndPopHeapSe(); }

void loadBGMAsync(VMContext& c)
{
    const u16 bgm = c.readU16();
    if (!c.faulted()) ds::snd::dssndLoadBgmAsync(bgm, kLoadSync);
}

void loadBGMAsyncType(VMContext& c)
{
    const u32 bgm = c.readU32();
    const s32 type = c.readS32();
    c.readU32();
    // Types -1 to 6 are accepted and others are ignored without a load. The later cast turns -1
    // into 4294967295.
    if (c.faulted() || type < kLoadTypeFirst || type > kLoadTypeLast) return;
    ds::snd::dssndLoadBgmAsync(bgm, static_cast<u32>(type));
}

void loadSEAsync(VMContext& c)
{
    const u16 se = c.readU16();
    if (!c.faulted()) ds::snd::dssndLoadSeAsync(se, kLoadSync);
}

// Meant to follow the asynchronous loads; it is run again until the loader is idle.
void waitSoundLoad(VMContext& c)
{
    if (ds::snd::SoundDivideLoader::busy()) c.yield();
}

// Order matters: check the sizes, empty the heaps, destroy them, then start the layer on the same
// memory.
void resetSoundSystem(VMContext& c)
{
    const u32 a = c.readU32();
    const u32 b = c.readU32();
    const u32 mode = c.readU32();
    c.readU32();
    if (c.faulted()) return;
    u8* memory = static_cast<u8*>(ds::snd::dssndMemoryRegion());
    // Heaps that would reach past the sound memory are refused; the layer stays as it was.
    if (memory == nullptr || !morvoSoundResetFits(a, b, mode, ds::snd::dssndMemoryRegionSize())) {
        std::printf("sound system reset refused: sizes %u and %u (mode %u) do not fit %u bytes\n", a, b, mode,
                    ds::snd::dssndMemoryRegionSize());
        return;
    }
    ds::snd::dssndClearHeapBgm();
    ds::snd::dssndClearHeapSe();
    ds::snd::dssndBgmHeap().destroy();
    ds::snd::dssndSeHeap().destroy();
    // SE heap first, BGM heap right after it. With a = 1000 and b = 2000 the SE heap takes bytes 0
    // to 999, and the BGM heap starts at 1000 with 6096 bytes, ending at 7096.
    ds::snd::SoundConfig config{memory + a, memory, b + kBgmHeapExtra, a, kBgmArchiveName, kSeArchiveName};
    // A single-heap mode blanks the other heap's memory, size and archive name. The BGM heap still
    // starts at offset a, even with no SE heap before it.
    if (mode == kResetBgm) {
        config.seHeapMemory = nullptr;
        config.seHeapSize = 0;
        config.seArchiveName = nullptr;
    } else if (mode == kResetSe) {
        config.bgmHeapMemory = nullptr;
        config.bgmHeapSize = 0;
        config.bgmArchiveName = nullptr;
    } else if (mode != kResetBoth) {
        // An unknown mode stops after the clearing, and the layer is not started again.
        return;
    }
    ds::snd::dssndInit(&config);
}

// A one-shot effect through a handle of its own, as menus play theirs: the start already
// requested still happens and the sound plays to its end.
void startSE(VMContext& c)
{
    const u16 archive = c.readU16();
    const u16 index = c.readU16();
    const u16 volume = c.readU16();
    c.readU16();  // pan: no panning on this platform
    if (c.faulted()) return;
    SeHandle handle;
    ds::snd::dssndPlaySE(&handle, archive, index, volume);
    ds::snd::dssndStopNowSe(&handle);
}

void startSEFade(VMContext& c)
{
    const u16 archive = c.readU16();
    const u16 index = c.readU16();
    c.readU16();
    const u16 volume = c.readU16();
    const u16 frames = c.readU16();
    if (c.faulted()) return;
    SeHandle handle;
    // The script gives volume before frames, but the call takes frames first.
    ds::snd::dssndPlaySEFade(&handle, archive, index, frames, volume);
    ds::snd::dssndStopNowSe(&handle);
}

void stopSE(VMContext& c)
{
    const u16 archive = c.readU16();
    const u16 index = c.readU16();
    const u16 frames = c.readU16();
    // Stops by archive and index, since startSE and startSEFade keep no handle that could be named
    // later.
    if (!c.faulted()) EmuSndPlayerStopSeqArcIndex(archive, index, frames);
}

void startSlotSE(VMContext& c)
{
    const u32 slot = c.readU32();
    const u32 archive = c.readU32();
    const u32 index = c.readU32();
    const u32 volume = c.readU32();
    c.readU32();
    // The handle belongs to the node, so stopSlotSE and fadeSlotSE can reach this sound through
    // the same slot number.
    if (!c.faulted()) ds::snd::dssndPlaySE(&seHandle(slot), archive, index, static_cast<s32>(volume));
}

void stopSlotSE(VMContext& c)
{
    const u32 slot = c.readU32();
    const u32 frames = c.readU32();
    if (!c.faulted()) ds::snd::dssndStopSe(&seHandle(slot), frames);
}

void fadeSlotSE(VMContext& c)
{
    const u32 slot = c.readU32();
    const u32 frames = c.readU32();
    const u32 volume = c.readU32();
    if (!c.faulted()) ds::snd::dssndFadeSe(&seHandle(slot), static_cast<s32>(volume), frames);
}

}  // namespace

u32 morvoMusicFadeFrames(u16 frames) { return frames == kDefaultFadeMarker ? kDefaultFadeFrames : frames; }

// Sums in 64 bits, since 32 bits could wrap: a = 4294967295 and b = 1 would give 4096 and seem to
// fit. An end equal to the region size still fits.
bool morvoSoundResetFits(u32 a, u32 b, u32 mode, u32 regionSize)
{
    const u64 se = a;
    const u64 bgmEnd = se + b + kBgmHeapExtra;
    switch (mode) {
    case kResetBoth:
    case kResetBgm: return bgmEnd <= regionSize;
    // The BGM heap is not created in this mode, so b does not count.
    case kResetSe: return se <= regionSize;
    default: return true;  // the heaps are only cleared
    }
}

void registerSoundCommands(CommandTable& t)
{
    t.rows[kOpStartBGM] = startBGM;
    t.rows[kOpStopBGM] = stopBGM;
    t.rows[kOpStartSE] = startSE;
    t.rows[kOpLoadBGMAsyncType] = loadBGMAsyncType;
    t.rows[kOpStartSEFade] = startSEFade;
    t.rows[kOpStopSE] = stopSE;
    t.rows[kOpSetUpBGMData] = setUpBGMData;
    t.rows[kOpCleanUpBGMData] = cleanUpBGMData;
    t.rows[kOpSetHalfWayBGM] = setHalfWayBGM;
    t.rows[kOpSetHalfWayBGMPlay] = setHalfWayBGMPlay;
    t.rows[kOpSetUpSEData] = setUpSEData;
    t.rows[kOpCleanUpSEData] = cleanUpSEData;
    t.rows[kOpSetBGMVolume] = setBGMVolume;
    t.rows[kOpSetHalfWayBGMStart] = setHalfWayBGMStart;
    t.rows[kOpStartSlotSE] = startSlotSE;
    t.rows[kOpStopSlotSE] = stopSlotSE;
    t.rows[kOpFadeSlotSE] = fadeSlotSE;
    t.rows[kOpResetSoundSystem] = resetSoundSystem;
    t.rows[kOpLoadSEAsync] = loadSEAsync;
    t.rows[kOpLoadBGMAsync] = loadBGMAsync;
    t.rows[kOpWaitSoundLoad] = waitSoundLoad;
}

}  // namespace evt
