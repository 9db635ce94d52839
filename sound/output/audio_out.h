// The audio output: plays the mixer's 512-frame blocks of 16-bit stereo at 32,000 Hz on the
// audio device, two buffers in flight; every buffer end asks the mixer for the next block.
// Without a device, or when the device cannot be brought back after a failure, a silent
// output thread asks for blocks at the real-time rate so that sounds still advance and end.
// Update (main thread, once per library tick) rebuilds the output after a failure and moves
// between the device and the silent output as a device goes or comes.
#pragma once

#include <atomic>
#include <memory>

#include "platform/base/types.h"
#include "platform/os/thread.h"
#include "sound/file/kova_object.h"
#include "sound/output/audio_engine.h"

namespace KOVA {

using RenderCallback = void (*)();

// Device states.
enum AudioDeviceState : s32 {
    AUDIO_DEVICE_NONE = 0,            // no device: silent output, polling for one
    AUDIO_DEVICE_IN_USE = 1,
    AUDIO_DEVICE_RESTART_FAILED = 2,  // silent output for good
};

class CoreAudioOutXA2 : public AudioVoiceCallback, public AudioEngineCallback, public Object {
public:
    static constexpr u32 kSilenceBytes = 1024;

    explicit CoreAudioOutXA2(std::unique_ptr<AudioEngine> engine);
    ~CoreAudioOutXA2() override;

    // Brings up the engine and the voices (AudioXA2::Initialize). Without an engine at all
    // the silent output starts at once and stays (device state 2), so that sounds still end.
    s8 Initialize(RenderCallback render);
    // Submits one buffer when a source voice exists (-1 when refused); else 0.
    s8 SubmitBuffer(const void* data, u32 bytes);
    // Primes two silence buffers and starts the voice; -1 without a source voice.
    s8 StartVoice();
    s8 CreateVoices();
    s8 RecreateEngine();
    // Main thread, once per library tick, only while the engine exists.
    void Update();
    s8 StartDummyOutput();
    void StopDummyOutput();
    // Stops the silent output and tears down the voices and the engine.
    void Release();

    void OnBufferEnd() override;
    void OnCriticalError() override;

    bool HasEngine() const { return m_engine && m_engine->HasEngine(); }
    bool HasSourceVoice() const { return m_engine && m_engine->HasSourceVoice(); }
    bool Healthy() const { return m_healthy.load(); }
    s32 DeviceState() const { return m_deviceState; }
    bool DummyRunning() const { return m_dummyThread.joinable(); }
    AudioFormat Format() const;

private:
    void DummyOutThread();

    std::unique_ptr<AudioEngine> m_engine;
    RenderCallback m_render = nullptr;
    u8 m_silence[kSilenceBytes] = {};
    std::atomic<bool> m_healthy{false};  // written by the engine's thread on failure
    s32 m_deviceState = AUDIO_DEVICE_NONE;
    std::atomic<s32> m_stopDummy{1};
    os::Thread m_dummyThread;
};

}  // namespace KOVA
