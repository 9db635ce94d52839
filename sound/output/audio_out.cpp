/*
 * Keeps one source of render calls running: the device voice, through OnBufferEnd, or a timed
 * silent thread. Initialize picks the first of them but leaves a new voice unstarted until
 * StartVoice. After that, Update reads m_healthy and m_deviceState on each tick and switches
 * between the two, stopping one before starting the other. Failures only clear m_healthy, and the
 * rebuilding is left to Update.
 */
#include "sound/output/audio_out.h"

#include <cstring>

#include "platform/os/clock.h"
#include "sound/system/sound_log.h"

namespace KOVA {
namespace {

constexpr u32 kBlockFrames = 512;

// Milliseconds of the host counter, divided first so a nanosecond counter cannot overflow.
u64 NowMs()
{
    // A counter of 10,000,000 ticks per second gives 10,000 ticks per millisecond. A frequency
    // below 1000 gives zero here, and the check below then avoids dividing by it.
    const u64 perMs = os::PerformanceFrequency() / 1000;
    return perMs ? os::PerformanceCounter() / perMs : 0;
}

}  // namespace

CoreAudioOutXA2::CoreAudioOutXA2(std::unique_ptr<AudioEngine> engine) : m_engine(std::move(engine)) {}

CoreAudioOutXA2::~CoreAudioOutXA2() { Release(); }

AudioFormat CoreAudioOutXA2::Format() const { return AudioFormat{32000, 2, 16}; }

s8 CoreAudioOutXA2::Initialize(RenderCallback render)
{
    m_render = render;
    if (!m_engine || !m_engine->Create(this)) {
        // Without an engine nothing would ever render and started sounds would never end:
        // the silent output takes over for good.
        m_deviceState = AUDIO_DEVICE_RESTART_FAILED;
        StartDummyOutput();
        m_healthy = true;
        return -1;
    }
    if (m_engine->DeviceCount() <= 0) {
        Warn("[Error][SoundSystem::Initialize] AudioXA2::Initialize No AudioDevice!");
        m_deviceState = AUDIO_DEVICE_NONE;
        return 0;  // healthy stays clear: the next tick starts the silent output
    }
    m_deviceState = AUDIO_DEVICE_IN_USE;
    // A voice that cannot be made still returns 0, but m_healthy stays false, so the next Update
    // rebuilds the engine.
    if (!m_engine->CreateMasteringVoice()) return 0;
    if (!m_engine->CreateSourceVoice(Format(), this)) return 0;
    std::memset(m_silence, 0, sizeof m_silence);
    m_healthy = true;
    return 0;
}

s8 CoreAudioOutXA2::SubmitBuffer(const void* data, u32 bytes)
{
    // Without a voice the block is dropped and reported as accepted, so rendering driven by the
    // silent output does not see an error.
    if (!HasSourceVoice()) return 0;
    return m_engine->SubmitSourceBuffer(data, bytes) ? 0 : -1;
}

s8 CoreAudioOutXA2::StartVoice()
{
    if (!HasSourceVoice()) return -1;
    // The end of each silent buffer triggers a render call, which is what sets the chain of blocks
    // going. Two buffers leave one queued while the other's end is being handled. Each holds 1024
    // / 4 = 256 stereo frames, or 8 ms at 32,000 Hz.
    m_engine->SubmitSourceBuffer(m_silence, kSilenceBytes);
    m_engine->SubmitSourceBuffer(m_silence, kSilenceBytes);
    return m_engine->StartSourceVoice() ? 0 : -1;
}

s8 CoreAudioOutXA2::CreateVoices()
{
    if (!m_engine->CreateMasteringVoice()) return -1;
    if (!m_engine->CreateSourceVoice(Format(), this)) return -1;
    return 0;
}

s8 CoreAudioOutXA2::RecreateEngine()
{
    // Destroy also removes the voices, so CreateVoices has to follow a successful rebuild.
    m_engine->Destroy();
    return m_engine->Create(this) ? 0 : -1;
}

void CoreAudioOutXA2::Update()
{
    if (!HasEngine()) return;
    // The poll comes before the health check because it may call OnCriticalError, and the failure
    // is then handled in this same tick.
    m_engine->Poll();
    if (!m_healthy) {
        // Only one renderer at a time: a silent output still running is stopped first.
        if (DummyRunning()) StopDummyOutput();
        if (RecreateEngine() != 0) {
            StartDummyOutput();
            m_deviceState = AUDIO_DEVICE_RESTART_FAILED;
            m_healthy = true;
            return;
        }
        m_deviceState = m_engine->DeviceCount() >= 1 ? AUDIO_DEVICE_IN_USE : AUDIO_DEVICE_NONE;
        if (m_deviceState != AUDIO_DEVICE_IN_USE) {
            StartDummyOutput();
            // Marking the output healthy stops the full rebuild from repeating each tick; with
            // state AUDIO_DEVICE_NONE, later ticks take the device check below instead.
            m_healthy = true;
            return;
        }
        if (CreateVoices() != 0) {
            StartDummyOutput();
            m_deviceState = AUDIO_DEVICE_RESTART_FAILED;
            m_healthy = true;
            return;
        }
        StartVoice();
        m_healthy = true;
        Warn("Restart XA2Output");
        return;
    }
    // The engine is still up here, so only the voices are made. If that fails, the state stays
    // AUDIO_DEVICE_NONE and the next tick tries again.
    if (m_deviceState == AUDIO_DEVICE_NONE && m_engine->DeviceCount() >= 1) {
        StopDummyOutput();
        if (CreateVoices() != 0) {
            StartDummyOutput();
            m_healthy = true;
            return;
        }
        StartVoice();
        m_deviceState = AUDIO_DEVICE_IN_USE;
        m_healthy = true;
        Warn("Restart XA2Output");
    }
}

s8 CoreAudioOutXA2::StartDummyOutput()
{
    if (m_dummyThread.joinable()) {
        Warn("DummyOut thread already invoked");
        return -1;
    }
    // Cleared before the start, or the new thread could see the old stop request and leave its
    // loop at once.
    m_stopDummy = 0;
    if (!m_dummyThread.start([this] { DummyOutThread(); }, "DummyOut")) {
        m_stopDummy = 1;
        Warn("DummyOutThread Create failed!!");
        return -1;
    }
    Warn("Start DummyOutput");
    return 0;
}

void CoreAudioOutXA2::StopDummyOutput()
{
    if (!m_dummyThread.joinable()) return;
    Warn("Stop DummyOutput");
    m_stopDummy = 1;
    // The join lets a render in progress finish, so the caller can start the voice without two
    // threads rendering.
    m_dummyThread.join();
}

void CoreAudioOutXA2::DummyOutThread()
{
    u64 previous = NowMs();
    const s64 framesPerMs = static_cast<s64>(static_cast<f32>(Format().sampleRate) / 1000.0f);
    s64 owed = 0;
    while (!m_stopDummy.load()) {
        const u64 now = NowMs();
        owed += static_cast<s64>(now - previous) * framesPerMs;
        previous = now;
        if (owed > static_cast<s64>(kBlockFrames)) {
            // Renders while more than 512 frames are owed, leaving 1 to 512. At 32 frames per ms,
            // 16 ms owes 512 and renders nothing; 48 ms owes 1536, giving 1023 / 512 + 1 = 2
            // blocks and leaving 512.
            const s64 blocks = (owed - (kBlockFrames + 1)) / kBlockFrames + 1;
            owed -= static_cast<s64>(kBlockFrames) * blocks;
            for (s64 i = 0; i < blocks; ++i)
                if (m_render) m_render();
        }
        os::SleepMs(16);
    }
}

void CoreAudioOutXA2::Release()
{
    StopDummyOutput();
    if (m_engine) m_engine->Destroy();
}

void CoreAudioOutXA2::OnBufferEnd()
{
    if (m_render) m_render();
}

void CoreAudioOutXA2::OnCriticalError()
{
    Warn("[xa2]ERROR!");
    m_healthy = false;
}

}  // namespace KOVA
