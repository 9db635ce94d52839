/*
 * Starts the sound library's parts in order, ticks them and shuts them down. Initialize builds the
 * mixer core first and the managers after it; Update measures the time since the previous tick and
 * hands it to the categories, the sounds and the master fade. Release runs that same Update until
 * the sound list is empty, and only then releases the managers and the audio. The flag and the
 * clock values are plain variables without a lock.
 */
#include "sound/system/sound_system.h"

#include "platform/os/clock.h"
#include "sound/system/action_manager.h"
#include "sound/system/category.h"
#include "sound/system/core_access.h"
#include "sound/system/delegate_manager.h"
#include "sound/system/sound_log.h"
#include "sound/system/sound_manager.h"

namespace KOVA {
namespace {

bool g_initialized = false;
SoundOutput g_output = SoundOutput::Device;
u64 g_frequency = 0;
u64 g_previousMs = 0;
u64 (*g_timeSource)() = nullptr;

}  // namespace

// Counter / (frequency / 1000): the counter times 1000 would overflow 64 bits after some
// months of uptime with a nanosecond counter.
u64 SoundSystem::CurrentTimeMs()
{
    if (g_timeSource) return g_timeSource();
    if (g_frequency == 0) return 0;
    const u64 counter = os::PerformanceCounter();
    // At 24,000,000 counts per second perMs is 24,000, so a counter of 48,000,000 reads as 2000
    // ms.
    const u64 perMs = g_frequency / 1000;
    // Below 1000 counts per second perMs is 0 and cannot be a divisor. Multiplying first works
    // here: 250 counts at 100 per second give 2500 ms.
    if (perMs == 0) return counter * 1000 / g_frequency;
    return counter / perMs;
}

void SoundSystem::SetTimeSourceForTests(u64 (*source)()) { g_timeSource = source; }

bool SoundSystem::IsInitialized() { return g_initialized; }
void SoundSystem::SetOutput(SoundOutput output) { g_output = output; }
SoundOutput SoundSystem::GetOutput() { return g_output; }

s8 SoundSystem::Initialize()
{
    if (g_initialized) {
        Warn("ignore call SoundSystem::Initialize. SoundSystem already initialized");
        return -1;
    }
    Print("fenlibapi lib ver 14.7.7.A");
    g_frequency = os::PerformanceFrequency();
    g_previousMs = 0;
    g_initialized = false;

    // No allocation hooks are given to libogg: the system's libogg fixes its allocator when
    // it is built and has no way to replace it at run time, so its failures stay unreported.

    if (CoreInitialize(2) < 0) {
        Warn("[Error][SoundSystem::Initialize] CoreSystem::Initialize failed");
        return -1;
    }
    if (DelegateManager::Initialize() < 0) {
        Warn("DelegateManager::Initialize failed");
        return -1;
    }
    if (ActionManager::Initialize() < 0) {
        Warn("ActionManager::Initialize failed");
        return -1;
    }
    SoundManager::Initialize();
    CategoryConfig config{};
    if (CategoryManager::Initialize(config) < 0) {
        Warn("CategoryManager::Initialize failed");
        return -1;
    }
    // Read after the set-up steps, so the first Update does not count start-up time as elapsed.
    g_previousMs = CurrentTimeMs();
    g_initialized = true;
    return 0;
}

void SoundSystem::Update()
{
    const u64 now = CurrentTimeMs();
    // Unsigned subtraction of the low 32 bits stays right across a wrap: 0x00000010 - 0xFFFFFFF0
    // gives 32 ms.
    const u32 elapsed = static_cast<u32>(now) - static_cast<u32>(g_previousMs);
    g_previousMs = now;
    // Queued actions run first, so what they change is already in place when the categories and
    // sounds are advanced in the same tick.
    ActionManager::Update();
    CategoryManager::Update(static_cast<f32>(elapsed));
    SoundManager::Update(elapsed);
    CoreAdvanceMasterFade(elapsed);
    CoreUpdateOutput();
}

s8 SoundSystem::Release()
{
    if (!g_initialized) {
        Warn("ignore call SoundSystem::Release. SoundSystem not initialized");
        return -1;
    }
    Print("SoundSystem::Release...");
    Print("action clear...");
    // Must come before the drain: its Update calls execute queued actions, and a play left in the
    // queue could start a new sound.
    ActionManager::Clear();
    Print("success");

    Print("exist sounds stop... ");
    // StopAll finishes or stops the sounds and Update deletes the finished ones. A sound whose
    // voice cannot be destroyed yet stays counted and causes another pass; the sleep gives other
    // threads time to let go of it.
    while (SoundManager::Count() > 0) {
        Print("stop all");
        SoundManager::StopAll(0);
        os::SleepMs(10);
        Print("update");
        Update();
    }
    Print("success");

    g_initialized = false;

    Print("CategoryManager::Release...");
    CategoryManager::Release();
    Print("success");
    Print("ActionManager::Release...");
    ActionManager::Release();
    Print("success");
    Print("DelegateManager::Release...");
    DelegateManager::Release();
    Print("success");
    Print("SoundManager::Release...");
    // This frees only the node array and deletes no sounds, which is why the loop above had to
    // empty the list first.
    SoundManager::Release();
    Print("success");
    Print("Audio::Release...");
    CoreAudioRelease();
    Print("success");
    Print("SoundSystem::Release success");
    return 0;
}

}  // namespace KOVA
