/*
 * Sums the listed sources into one float block, converts it to 16-bit samples and hands it to the
 * audio output. The output gets Render as its callback; Render calls MixSources, then clamps,
 * converts, submits and flips between two output buffers. The state is shared in g_core: one lock
 * guards the list links, another the master fade, and none the buffers, so the output has to be
 * stopped before they are freed. Until InitializeCore has made the buffers, rendering returns at
 * once.
 */
#include "sound/mixer/core_system.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/os/clock.h"
#include "platform/os/sync.h"
#include "sound/mixer/core_source.h"
#include "sound/output/audio_out.h"
#include "sound/system/sound_log.h"

namespace KOVA {
namespace {

// A node of the source list.
struct SourceNode : Object {
    SourceNode* prev = nullptr;
    SourceNode* next = nullptr;
    CoreSource* source = nullptr;
};

// A null render pointer marks an uninitialized core. The links and count are guarded by
// SourceListLock, master by MasterLock.
struct CoreState {
    s32 rate = CoreSystem::kSampleRate;
    s32 channels = 0;
    f32* render = nullptr;
    s16* output[2] = {nullptr, nullptr};
    int next = 0;
    CoreAudioOutXA2* out = nullptr;
    SourceNode* head = nullptr;
    SourceNode* tail = nullptr;
    s32 count = 0;
    FadeValue master;
};

CoreState g_core;
// The master fade's value, published by whoever changes the fade (under its lock) so that
// every source of every block reads it without taking that lock.
std::atomic<f32> g_masterValue{0.0f};

// The source-list lock, made before first use and alive until exit.
os::CriticalSection& SourceListLock()
{
    static os::CriticalSection lock;
    return lock;
}

std::mutex& MasterLock()
{
    static std::mutex lock;
    return lock;
}

// Counts samples, not frames or bytes: 512 * 2 = 1024 for stereo. It reads g_core.channels, so
// that has to be set before the buffers are sized.
u32 SampleCount() { return CoreSystem::kBlockFrames * static_cast<u32>(g_core.channels); }

void FreeBuffers()
{
    delete[] g_core.render;
    delete[] g_core.output[0];
    delete[] g_core.output[1];
    g_core.render = nullptr;
    g_core.output[0] = g_core.output[1] = nullptr;
}

s8 InitializeCore(u32 channels, bool withOutput, std::unique_ptr<AudioEngine> engine)
{
    // A repeated call first stops the old output, since its callback could otherwise render into
    // buffers that are about to be freed.
    if (g_core.out) {
        g_core.out->Release();
        delete g_core.out;
        g_core.out = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(MasterLock());
        g_core.master = FadeValue{};
        g_core.master.start = 0.0f;
        g_core.master.target = 1.0f;
        // With a duration of 0 the fade's Value is its target, so 1.0 is published here although
        // start is 0.
        g_masterValue.store(g_core.master.Value(), std::memory_order_relaxed);
    }
    g_core.rate = CoreSystem::kSampleRate;
    g_core.channels = static_cast<s32>(channels);
    g_core.next = 0;

    FreeBuffers();
    g_core.render = new (std::nothrow) f32[SampleCount()];
    if (!g_core.render) {
        Warn("CoreAPI create render buffer failed!! heap memory insufficient");
        return -1;
    }
    for (s16*& buffer : g_core.output) {
        buffer = new (std::nothrow) s16[SampleCount()];
        if (!buffer) {
            Warn("CoreAPI create output buffer failed!! heap memory insufficient");
            return -1;
        }
        std::memset(buffer, 0, SampleCount() * sizeof(s16));
    }
    std::memset(g_core.render, 0, SampleCount() * sizeof(f32));

    if (!withOutput) return 0;
    g_core.out = new (std::nothrow) CoreAudioOutXA2(std::move(engine));
    if (!g_core.out) return 0;  // the core runs without output
    // Comes last because the callback needs the channel count and all three buffers in place.
    g_core.out->Initialize(&CoreSystem::Render);
    if (g_core.out->HasSourceVoice()) g_core.out->StartVoice();
    return 0;
}

// Sources still listed at exit are destroyed once the output has stopped rendering.
struct ExitHandler {
    // The locks are made first so that they outlive this handler.
    ExitHandler()
    {
        SourceListLock();
        MasterLock();
    }
    ~ExitHandler()
    {
        if (g_core.out) g_core.out->Release();
        CoreSystem::ClearSources();
    }
} g_exitHandler;

}  // namespace

s8 CoreSystem::Initialize(u32 channels, CoreOutputMode mode)
{
    return InitializeCore(channels, mode == CORE_OUTPUT_DEVICE, mode == CORE_OUTPUT_DEVICE ? CreateSdlAudioEngine() : nullptr);
}

s8 CoreSystem::Initialize(u32 channels, std::unique_ptr<AudioEngine> engine)
{
    return InitializeCore(channels, true, std::move(engine));
}

// The lock covers only the links, not the rendering, so AppendSource need not wait for a whole
// block. The current node stays valid between locks: appends only add behind the tail, and
// ClearSources requires a stopped output.
void CoreSystem::MixSources()
{
    if (!g_core.render) return;
    std::memset(g_core.render, 0, SampleCount() * sizeof(f32));
    // 512 frames of 4-byte floats are 2048 bytes per channel, so 2 << 11 gives 4096 for stereo.
    const u32 bytes = static_cast<u32>(g_core.channels) << 11;
    SourceNode* node;
    {
        os::ScopedLock lock(SourceListLock());
        node = g_core.head;
    }
    while (node) {
        CoreSource* source = node->source;
        // Deleted only once its owner's Destroy has let go of it; a source marked destroyed
        // but not yet released renders nothing and waits for the next pass.
        if (source->Released()) {
            delete source;
            SourceNode* next;
            {
                os::ScopedLock lock(SourceListLock());
                // Read under the lock, as an append may set it up to this moment.
                next = node->next;
                if (node->prev) node->prev->next = node->next;
                else g_core.head = node->next;
                if (node->next) node->next->prev = node->prev;
                else g_core.tail = node->prev;
                --g_core.count;
            }
            delete node;
            node = next;
            continue;
        }
        source->Render(g_core.render, bytes);
        // Held to the end of the loop body; a node that AppendSource links before this point is
        // still rendered in this pass.
        os::ScopedLock lock(SourceListLock());
        node = node->next;
    }
}

void CoreSystem::Render()
{
    if (!g_core.render) return;
    MixSources();
    s16* out = g_core.output[g_core.next];
    f32* mix = g_core.render;
    const u32 n = SampleCount();
    for (u32 i = 0; i < n; ++i) {
        // A volume that is not a number (from a damaged file) must not reach the conversion.
        // The sources mix in sample units: clamping to +-32767 is clamping the [-1, 1] value.
        const f32 v = std::isnan(mix[i]) ? 0.0f : std::clamp(mix[i], -32767.0f, 32767.0f);
        // A sum of 40000 is clamped to 32767, leaving 1.0 in the render buffer and 32767 in the
        // output; -1.7 becomes -1 there. -32768 is never written.
        mix[i] = v / 32767.0f;
        out[i] = static_cast<s16>(v);  // truncation toward zero
    }
    if (g_core.out && g_core.out->HasSourceVoice())
        g_core.out->SubmitBuffer(out, static_cast<u32>(g_core.channels) << 10);
    // The block just submitted is left alone by the next Render and overwritten by the one after
    // it.
    g_core.next ^= 1;
}

s8 CoreSystem::CreateSource(CoreSource** out, u32 rate, s32 channels, ICoreSourceCallback* callback)
{
    CoreSource* source = new (std::nothrow) CoreSource;
    if (!source) {
        Warn("Create CoreSource failed!! heap memory insufficient");
        return -1;
    }
    // Initialized before it is listed, because the audio thread may render it as soon as it is
    // linked. After success the list owns the source, and the caller ends it with Destroy, not
    // delete.
    if (source->Initialize(rate, channels, callback) != 0) {
        delete source;
        return -1;
    }
    if (AppendSource(source) != 0) {
        Warn("CoreSource list append failed!");
        delete source;
        return -1;
    }
    *out = source;
    return 0;
}

s8 CoreSystem::AppendSource(CoreSource* source)
{
    SourceNode* node = new (std::nothrow) SourceNode;
    if (!node) {
        Warn("create list node failed!! heap memory insufficient");
        return -1;
    }
    node->source = source;
    os::ScopedLock lock(SourceListLock());
    node->prev = g_core.tail;
    if (g_core.tail) g_core.tail->next = node;
    else g_core.head = node;
    g_core.tail = node;
    ++g_core.count;
    return 0;
}

void CoreSystem::ClearSources()
{
    os::ScopedLock lock(SourceListLock());
    SourceNode* node = g_core.head;
    while (node) {
        SourceNode* next = node->next;
        delete node->source;
        delete node;
        node = next;
    }
    g_core.head = g_core.tail = nullptr;
    g_core.count = 0;
}

s32 CoreSystem::SourceCount()
{
    os::ScopedLock lock(SourceListLock());
    return g_core.count;
}

f32 CoreSystem::GetMasterVolume() { return g_masterValue.load(std::memory_order_relaxed); }

const FadeValue& CoreSystem::MasterFade() { return g_core.master; }

void CoreSystem::AdvanceMasterFade(s32 ms)
{
    std::lock_guard<std::mutex> lock(MasterLock());
    g_core.master.Advance(ms);
    g_masterValue.store(g_core.master.Value(), std::memory_order_relaxed);
}

void CoreSystem::StartMasterFade(s32 durationMs, f32 target)
{
    std::lock_guard<std::mutex> lock(MasterLock());
    g_core.master.Start(durationMs, target);
    // Published at once because a duration of 0 jumps straight to the target, while a longer fade
    // starts from the present value.
    g_masterValue.store(g_core.master.Value(), std::memory_order_relaxed);
}

u64 CoreSystem::GetTimeMs()
{
    // Divided first, so that a nanosecond counter cannot overflow the product.
    const u64 perMs = os::PerformanceFrequency() / 1000;
    // At 10,000,000 ticks a second perMs is 10,000, and a count of 25,000,000 gives 2500 ms. A
    // frequency below 1000 makes perMs 0 and the result 0.
    return perMs ? os::PerformanceCounter() / perMs : 0;
}

CoreAudioOutXA2* CoreSystem::Output() { return g_core.out; }
s32 CoreSystem::Channels() { return g_core.channels; }
s32 CoreSystem::SampleRate() { return g_core.rate; }
bool CoreSystem::Initialized() { return g_core.render != nullptr; }
const f32* CoreSystem::RenderBuffer() { return g_core.render; }
const s16* CoreSystem::OutputBuffer(int index) { return g_core.output[index & 1]; }
int CoreSystem::NextOutputIndex() { return g_core.next; }

void Audio::Release()
{
    // The output goes first because its callback writes the buffers freed below. Sources stay in
    // the list.
    if (g_core.out) {
        g_core.out->Release();  // stops the silent output, closes the device
        delete g_core.out;
        g_core.out = nullptr;
    }
    FreeBuffers();
}

}  // namespace KOVA
