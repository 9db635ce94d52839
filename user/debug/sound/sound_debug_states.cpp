/*
 * Holds the steps of the sound tests as small states, plus the memory blocks under the sound
 * heaps. The start state schedules the main state, which turns the chosen test number into a list
 * of state names and puts the end state behind them. States reach the scheduler and blocks through
 * the context, and share the music and effect handles, so one state can pause music that a later
 * one resumes. Running a test uses up the main state: afterwards the part goes back to the lobby.
 */
#include "user/debug/sound/sound_debug_states.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "platform/port/alloc.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/framework/part/part_api.h"
#include "user/world/state/world_state_scheduler.h"

namespace part {

namespace {

constexpr const char* kSrc = "user\\part\\debug\\sound_debug_part";
constexpr s32 kLobbyPartId = 0;
constexpr s32 kPlayVolume = 100;
// The pair of blocks "loadasync se group" restarts the sound layer on.
constexpr u32 kAsyncSeHeap = 524288, kAsyncBgmHeap = 131072;
constexpr const char* kAsyncBgmArchive = "SOUND/BGM/sound_data.sdat";
constexpr const char* kAsyncSeArchive = "SOUND/SE/sound_data.sdat";

using world::WorldState;
using world::WorldStateContext;

u16 pressed() { return ds::CPad::instance().getTrigger(); }
// Uses the pad's repeat word, so holding LEFT or RIGHT keeps stepping through the tests, while
// pressed() reacts once per press.
u16 pulsed() { return ds::CPad::instance().getRepeat(); }

// The cast is unchecked, so these states may only run under a scheduler whose context is a
// SoundDebugContext, as doInitialize sets it.
SoundDebugContext& ctx(WorldStateContext* context)
{
    if (!context) OS_PanicHalt(kSrc, 476, "context is null!!");
    return *static_cast<SoundDebugContext*>(context);
}

void schedule(WorldStateContext* context, const char* name) { ctx(context).scheduler->wssAddSchedule(name); }

// A failed music load halts the program, because the states that follow would play data that is
// not there.
void loadMusicOrStop(u32 id, u32 type)
{
    if (!ds::snd::dssndLoadBgm(id, type)) OS_PanicHalt(kSrc, __LINE__, "load bgm failed. (%u, %u)", id, type);
}

// ---- the states

class Start : public WorldState {
public:
    u32 wsProcess(WorldStateContext* c) override
    {
        schedule(c, "sound_debug_main");
        wsSetFinished();
        return 0;
    }
};

class End : public WorldState {
public:
    u32 wsProcess(WorldStateContext*) override
    {
        gmRequestPart(kLobbyPartId);
        // Requesting the lobby does not end the part by itself; this code makes
        // SoundDebugPart::update mark it finished.
        return world::WorldStateScheduler::kEndPart;
    }
};

// The sequence each test type schedules before "sound_debug_end".
const char* const kTest0[] = {"bgm1_load_bank_seq", "bgm1_load_wavearc", "bgm1_play",           "bgm1_unload_wavearc",
                              "bgm2_play",          "bgm1_load_wavearc", "bgm1_restart",        "bgm1_unload_wavearc",
                              "bgm1_unload_bank_seq"};
const char* const kTest1[] = {"play_stream"};
const char* const kTest2[] = {"loadasync se group", "playasync se group"};
const char* const kTest3[] = {"async contin", "async contin play"};
const char* const kTest4[] = {"id query"};
// Pairs a name list with its length, as the lists differ in size.
struct Sequence {
    const char* const* names;
    u32 count;
};
// Indexed by the test type. The counts are written by hand, so adding a name to a list means
// raising its count here: test 0 has 9 names, tests 2 and 3 have 2.
constexpr Sequence kSequences[kSoundDebugTestTypes] = {
    {kTest0, 9}, {kTest1, 1}, {kTest2, 2}, {kTest3, 2}, {kTest4, 1}};

class Main : public WorldState {
public:
    u32 wsProcess(WorldStateContext* c) override
    {
        // Called only for its null check, so a missing context halts on the first frame rather
        // than at the first button press.
        ctx(c);
        s32& type = soundDebugTestType();
        // START is tested first and therefore wins over B when both are pressed in one frame.
        if (pressed() & ds::kPadStart) {
            schedule(c, "common fadeout process");
            schedule(c, "sound_debug_end");
            // The fade starts now; the scheduled fade-out state stands between it and the end
            // state.
            DGSFadeOut(true, true, false);
            wsSetFinished();
        } else if (pressed() & ds::kPadB) {
            const Sequence& s = kSequences[type];
            // Each name must match a registered one exactly, since names are the only link to the
            // states.
            for (u32 i = 0; i < s.count; ++i) schedule(c, s.names[i]);
            schedule(c, "sound_debug_end");
            wsSetFinished();
        } else if (pulsed() & ds::kPadLeft) {
            // Wraps within 0 to 4: LEFT from 0 gives 4, and RIGHT from 4 gives 0. This keeps the
            // index into kSequences in range.
            type = type == 0 ? kSoundDebugTestTypes - 1 : type - 1;
        } else if (pulsed() & ds::kPadRight) {
            type = type == kSoundDebugTestTypes - 1 ? 0 : type + 1;
        }
        return 0;
    }
};

// A state whose one frame does `step` and finishes.
template <void (*Step)()>
class OneStep : public WorldState {
public:
    u32 wsProcess(WorldStateContext*) override
    {
        Step();
        wsSetFinished();
        return 0;
    }
};

void stepLoadSe()
{
    // Unlike the music loads, a failure here is only printed and the sequence goes on.
    if (!ds::snd::dssndLoadSe(0, 0)) std::printf("load se failed.\n");
}
void stepUnloadSe() { ds::snd::dssndPopHeapSe(); }
void stepLoadBankSeq() { loadMusicOrStop(0, 3); }
void stepLoadWaveArc() { loadMusicOrStop(0, 6); }
// Serves both unload states. The call names no target, so what is released depends on the state's
// place in the sequence: the wave archive is loaded last and unloaded first.
void stepPopMusic() { ds::snd::dssndPopHeapBgm(); }

class Bgm1Play : public WorldState {
public:
    void wsInitialize(WorldStateContext*) override
    {
        const u32 seq = 0;
        ds::snd::dssndPlayBgm(&sdMusicHandle(1), &seq);
    }
    u32 wsProcess(WorldStateContext*) override
    {
        if (pressed() & ds::kPadB) {
            // Paused rather than stopped, so that "bgm1_restart" can resume the same handle later.
            // The next state in test 0 unloads the wave archive, so the pause has to come first.
            ds::snd::dssndPauseBgm(&sdMusicHandle(1), true);
            ds::snd::dssndUpdate();
            wsSetFinished();
        }
        return 0;
    }
};

class Bgm2Play : public WorldState {
public:
    void wsInitialize(WorldStateContext*) override
    {
        // Loads its own music before playing; wsFinalize pops it again, so the heap is back as it
        // was for the first music's reload.
        loadMusicOrStop(101, 0);
        const u32 seq = 1;
        ds::snd::dssndPlayBgm(&sdMusicHandle(2), &seq);
    }
    u32 wsProcess(WorldStateContext*) override
    {
        const u16 p = pressed();
        if (p & ds::kPadB) {
            // B leads to wsFinalize, which gives the music's memory back, so playback is stopped
            // at once. X and Y only pause and resume.
            ds::snd::dssndStopNow(&sdMusicHandle(2));
            ds::snd::dssndUpdate();
            wsSetFinished();
        } else if (p & ds::kPadX) {
            ds::snd::dssndPauseBgm(&sdMusicHandle(2), true);
        } else if (p & ds::kPadY) {
            ds::snd::dssndPauseBgm(&sdMusicHandle(2), false);
        }
        return 0;
    }
    void wsFinalize(WorldStateContext*) override { ds::snd::dssndPopHeapBgm(); }
};

class Bgm1Restart : public WorldState {
public:
    void wsInitialize(WorldStateContext*) override
    {
        // Relies on "bgm1_load_wavearc" having run just before, since the archive was unloaded
        // while this handle was paused.
        ds::snd::dssndPauseBgm(&sdMusicHandle(1), false);
        ds::snd::dssndSetVolumeBgm(&sdMusicHandle(1), kPlayVolume);
        ds::snd::dssndUpdate();
    }
    u32 wsProcess(WorldStateContext*) override
    {
        if (pressed() & ds::kPadB) wsSetFinished();
        return 0;
    }
};

// The handheld's stream playback, which does nothing on this platform.
class PlayStream : public WorldState {
public:
    void wsInitialize(WorldStateContext*) override { m_prepared = ds::snd::dssndPrepareStream(0); }
    u32 wsProcess(WorldStateContext*) override
    {
        const u16 p = pressed();
        if (p & ds::kPadB) m_playing = false;
        if (p & ds::kPadA) m_prepared = false;
        if (p & ds::kPadStart) wsSetFinished();
        return 0;
    }
    void wsFinalize(WorldStateContext*) override { m_prepared = m_playing = false; }

private:
    bool m_prepared = false;
    bool m_playing = false;
};

bool loaderBusy() { return ds::snd::SoundDivideLoader::busy(); }

// Test 2's first step: moves the sound layer to a larger effect heap, loads one group directly and
// another in the background, then plays from the second.
class LoadSeGroupAsync : public WorldState {
public:
    void wsInitialize(WorldStateContext* c) override
    {
        SoundDebugBlocks& blocks = *ctx(c).blocks;
        // Everything loaded on the earlier heaps is gone after this. The effect heap grows from
        // 196608 to 524288 bytes and the music heap shrinks from 393216 to 131072.
        if (!blocks.restart(kAsyncSeHeap, kAsyncBgmHeap, kAsyncBgmArchive, kAsyncSeArchive))
            OS_PanicHalt(kSrc, __LINE__, "sound heap allocation failed.");
        ds::snd::dssndLoadSe(0, 0);
        ds::snd::dssndLoadSeAsync(3, 0);
    }
    u32 wsProcess(WorldStateContext*) override
    {
        // Polled once per frame instead of blocking; playing group 3 earlier would use data still
        // being loaded.
        if (loaderBusy()) return 0;
        ds::snd::dssndPlaySE(&sdEffectHandle(), 3, 0, kPlayVolume);
        wsSetFinished();
        return 0;
    }
};

class WaitForB : public WorldState {
public:
    u32 wsProcess(WorldStateContext*) override
    {
        if (pressed() & ds::kPadB) wsSetFinished();
        return 0;
    }
};

class AsyncContinuous : public WorldState {
public:
    u32 wsProcess(WorldStateContext*) override
    {
        // With no load under way this finishes on its first frame.
        if (!loaderBusy()) wsSetFinished();
        return 0;
    }
};

class AsyncContinuousPlay : public WorldState {
public:
    u32 wsProcess(WorldStateContext*) override
    {
        ds::snd::dssndStopNowSe(&m_local);
        if (pressed() & ds::kPadY) wsSetFinished();
        return 0;
    }

private:
    ds::snd::SeHandle m_local;
};

// Reads the bank of music sequence 1 and its information (debug output only); never ends.
class IdQuery : public WorldState {
public:
    u32 wsProcess(WorldStateContext*) override
    {
        const s32 bank = ds::snd::dssndGetSeqBankNo(1);
        u8 info[64] = {};
        ds::snd::dssndGetBankInfo(bank, info);
        return 0;
    }
};

// The effect state that is made but never registered: it only finishes.
class SeState : public WorldState {
public:
    u32 wsProcess(WorldStateContext*) override
    {
        wsSetFinished();
        return 0;
    }
};

}  // namespace

// Position i here names the state that registered(i) returns, so both lists must change together,
// along with the count.
const char* const kSoundDebugStateNames[kSoundDebugRegisteredStates] = {
    "sound_debug_start",    "sound_debug_end",     "sound_debug_main",   "sound_debug_load_se",
    "sound_debug_unload_se", "bgm1_load_bank_seq", "bgm1_load_wavearc",  "bgm1_unload_bank_seq",
    "bgm1_unload_wavearc",  "bgm1_play",           "bgm2_play",          "bgm1_restart",
    "play_stream",          "loadasync se group",  "playasync se group", "async contin",
    "async contin play",    "id query"};

// One object owns every state, so the scheduler can hold plain pointers until sdDeleteStates. The
// member types are local to this file, which is why others see only a pointer and must create and
// delete through the functions below.
struct SoundDebugStates {
    Start start;
    End end;
    Main main;
    OneStep<stepLoadSe> loadSe;
    OneStep<stepUnloadSe> unloadSe;
    OneStep<stepLoadBankSeq> loadBankSeq;
    OneStep<stepLoadWaveArc> loadWaveArc;
    OneStep<stepPopMusic> unloadBankSeq;
    OneStep<stepPopMusic> unloadWaveArc;
    Bgm1Play bgm1Play;
    Bgm2Play bgm2Play;
    Bgm1Restart bgm1Restart;
    PlayStream playStream;
    LoadSeGroupAsync loadSeGroupAsync;
    WaitForB playSeGroupAsync;
    AsyncContinuous asyncContinuous;
    AsyncContinuousPlay asyncContinuousPlay;
    IdQuery idQuery;
    SeState se;

    WorldState* registered(u32 i)
    {
        WorldState* const all[kSoundDebugRegisteredStates] = {
            &start,        &end,        &main,        &loadSe,      &unloadSe,         &loadBankSeq,
            &loadWaveArc,  &unloadBankSeq, &unloadWaveArc, &bgm1Play, &bgm2Play,       &bgm1Restart,
            &playStream,   &loadSeGroupAsync, &playSeGroupAsync, &asyncContinuous, &asyncContinuousPlay, &idQuery};
        return all[i];
    }
};

SoundDebugStates* sdCreateStates() { return new SoundDebugStates; }
void sdDeleteStates(SoundDebugStates* states) { delete states; }

void sdRegisterStates(SoundDebugStates* states, world::WorldStateScheduler& scheduler)
{
    // The scheduler receives addresses inside the states object and must be cleared before that
    // object is deleted.
    for (u32 i = 0; i < kSoundDebugRegisteredStates; ++i) scheduler.wssRegisterState(kSoundDebugStateNames[i], states->registered(i));
}

// Returned by reference so the main state can change it in place; being static, the choice
// outlives a visit to the part.
s32& soundDebugTestType()
{
    static s32 type = 0;
    return type;
}

// Only 2 selects the second handle; any other number gives the first.
ds::snd::BgmHandle& sdMusicHandle(s32 which)
{
    static ds::snd::BgmHandle handles[2];
    return handles[which == 2 ? 1 : 0];
}

ds::snd::SeHandle& sdEffectHandle()
{
    static ds::snd::SeHandle handle;
    return handle;
}

// ---- the blocks under the sound heaps

namespace {
// Clears what the heaps hold, then destroys the heaps themselves. Both must happen before the
// blocks beneath them are freed.
void tearDownHeaps()
{
    ds::snd::dssndClearHeapBgm();
    ds::snd::dssndClearHeapSe();
    ds::snd::dssndBgmHeap().destroy();
    ds::snd::dssndSeHeap().destroy();
}
}  // namespace

bool SoundDebugBlocks::restart(u32 newSeSize, u32 newBgmSize, const char* bgmArchive, const char* seArchive)
{
    // The old heaps still sit in the old blocks, so they go first. Freeing before allocating also
    // means both pairs never need to fit in memory at once.
    tearDownHeaps();
    OS_Free(se);
    OS_Free(bgm);
    se = OS_Alloc(newSeSize);
    bgm = OS_Alloc(newBgmSize);
    seSize = se ? newSeSize : 0;
    bgmSize = bgm ? newBgmSize : 0;
    // On failure the sound layer is left without heaps. A block that was obtained stays in its
    // member, to be freed by the next restart or by release.
    if (!se || !bgm) return false;
    const ds::snd::SoundConfig config{bgm, se, bgmSize, seSize, bgmArchive, seArchive};
    ds::snd::dssndInit(&config);
    return true;
}

void SoundDebugBlocks::release()
{
    tearDownHeaps();
    // The heaps go back on the game's own block before the part's pair is freed, so the sound
    // layer never keeps memory that is gone.
    if (u8* memory = static_cast<u8*>(ds::snd::dssndMemoryRegion())) {
        // The game's region is split in two: effects take the first kSeHeapSize bytes and music
        // starts right behind them. The config lists music first, hence the offset in its first
        // field.
        const ds::snd::SoundConfig config{memory + ds::snd::kSeHeapSize, memory, ds::snd::kBgmHeapSize,
                                          ds::snd::kSeHeapSize, kAsyncBgmArchive, kAsyncSeArchive};
        ds::snd::dssndInit(&config);
        ds::snd::dssndLoadSe(0, 0);
    }
    OS_Free(se);
    OS_Free(bgm);
    // Cleared so that a later restart does not free the same blocks twice.
    se = bgm = nullptr;
    seSize = bgmSize = 0;
}

}  // namespace part
