// The device layer over SDL's audio: the "mastering voice" is the right to use the default
// output device, the "source voice" is the opened device whose pulling callback plays the
// submitted buffers in order and reports each buffer's end from SDL's audio thread.
#include <SDL.h>

#include <atomic>
#include <cstring>
#include <mutex>

#include "sound/output/audio_engine.h"

namespace KOVA {
namespace {

// Calls must come in the order Create, CreateMasteringVoice, CreateSourceVoice, then
// StartSourceVoice, since each step is refused without the one before. Buffers pass through a ring
// guarded by m_queueMutex: SubmitSourceBuffer appends at the end, and Pull consumes from the head
// on SDL's audio thread.
class SdlAudioEngine final : public AudioEngine {
public:
    ~SdlAudioEngine() override { Destroy(); }

    bool Create(AudioEngineCallback* callback) override
    {
        // A second call keeps the callback given first and does not initialise SDL again, so one
        // SDL_QuitSubSystem in Destroy balances it.
        if (m_engine) return true;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        m_engine = true;
        m_engineCallback = callback;
        return true;
    }

    void Destroy() override
    {
        // The device is closed before the audio subsystem that owns it. Repeated calls are
        // harmless, which matters because the destructor calls this again.
        DestroySourceVoice();
        DestroyMasteringVoice();
        if (m_engine) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_engine = false;
    }

    bool HasEngine() const override { return m_engine; }

    int DeviceCount() override
    {
        if (!m_engine) return -1;
        // Drivers that cannot list devices (-1) still open the default one.
        const int n = SDL_GetNumAudioDevices(0);
        // A count of -1 becomes 1, while a true 0 is kept and means no device.
        return n < 0 ? 1 : n;
    }

    bool CreateMasteringVoice() override
    {
        m_master = m_engine;
        return m_master;
    }

    void DestroyMasteringVoice() override { m_master = false; }

    bool CreateSourceVoice(const AudioFormat& format, AudioVoiceCallback* callback) override
    {
        if (!m_master || m_device) return false;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(format.sampleRate);
        // The format's bitsPerSample is not read: submitted data must be signed 16-bit
        // little-endian. The 512 samples below are frames, so one request covers 16 ms at 32,000
        // Hz.
        want.format = AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(format.channels);
        want.samples = 512;
        want.callback = &SdlAudioEngine::AudioCallback;
        want.userdata = this;
        {
            std::lock_guard<std::mutex> lock(m_queueMutex);
            m_count = m_head = 0;
            m_headOffset = 0;
        }
        // Set before the device is opened, so it is in place when the audio thread first needs it.
        // SDL opens devices paused, and playback waits for StartSourceVoice.
        m_voiceCallback = callback;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the device plays.
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (m_device == 0) return false;
        m_started = false;
        m_failed = false;
        return true;
    }

    void DestroySourceVoice() override
    {
        // Closed without holding m_queueMutex: the audio thread may be waiting for that lock
        // inside Pull, and the close waits for that thread. The queue is emptied afterwards
        // because a last callback can still submit a buffer.
        if (m_device) SDL_CloseAudioDevice(m_device);  // joins SDL's audio thread
        m_device = 0;
        m_started = false;
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_count = m_head = 0;
        m_headOffset = 0;
    }

    bool HasSourceVoice() const override { return m_device != 0; }

    bool SubmitSourceBuffer(const void* data, u32 bytes) override
    {
        if (!m_device || !data || bytes == 0) return false;
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // With all 64 slots taken, the next index would wrap onto the head, the buffer being
        // played.
        if (m_count == kQueueSize) return false;
        // Only the pointer is stored. With the head at 62 and three buffers queued, the new one
        // goes to slot 65 % 64 = 1.
        m_queue[(m_head + m_count) % kQueueSize] = {static_cast<const u8*>(data), bytes};
        ++m_count;
        return true;
    }

    bool StartSourceVoice() override
    {
        if (!m_device) return false;
        SDL_PauseAudioDevice(m_device, 0);
        m_started = true;
        return true;
    }

    void Poll() override
    {
        // A device that stopped by itself was lost: the engine has failed.
        if (m_device && m_started && !m_failed && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_STOPPED) {
            m_failed = true;
            if (m_engineCallback) m_engineCallback->OnCriticalError();
        }
    }

private:
    static constexpr u32 kQueueSize = 64;

    struct Pending {
        const u8* data;
        u32 bytes;
    };

    static void SDLCALL AudioCallback(void* userdata, Uint8* stream, int len)
    {
        static_cast<SdlAudioEngine*>(userdata)->Pull(stream, static_cast<u32>(len));
    }

    // Fills one SDL request, crossing buffer ends as needed. A 2048-byte request over two
    // 1024-byte buffers makes two copies and two end reports; a buffer longer than the request
    // stays at the head, with m_headOffset marking where to resume.
    void Pull(u8* stream, u32 len)
    {
        while (len > 0) {
            const u8* src;
            u32 n;
            {
                std::lock_guard<std::mutex> lock(m_queueMutex);
                if (m_count == 0) break;
                const Pending& p = m_queue[m_head];
                n = p.bytes - m_headOffset < len ? p.bytes - m_headOffset : len;
                // The pointer stays usable after the lock is released because submitters only
                // append; while the device is open, only this function moves the head.
                src = p.data + m_headOffset;
            }
            std::memcpy(stream, src, n);
            stream += n;
            len -= n;
            bool ended = false;
            {
                std::lock_guard<std::mutex> lock(m_queueMutex);
                m_headOffset += n;
                if (m_headOffset >= m_queue[m_head].bytes) {
                    m_head = (m_head + 1) % kQueueSize;
                    --m_count;
                    m_headOffset = 0;
                    ended = true;
                }
            }
            // Outside the queue lock: the callback renders and submits the next buffer.
            if (ended && m_voiceCallback) m_voiceCallback->OnBufferEnd();
        }
        if (len > 0) std::memset(stream, 0, len);  // nothing queued: silence
    }

    bool m_engine = false;
    bool m_master = false;
    // Atomic because a buffer-end callback may submit from the audio thread, which reads this
    // while the main thread opens or closes the device.
    std::atomic<SDL_AudioDeviceID> m_device{0};
    bool m_started = false;
    bool m_failed = false;
    AudioEngineCallback* m_engineCallback = nullptr;
    AudioVoiceCallback* m_voiceCallback = nullptr;
    std::mutex m_queueMutex;
    Pending m_queue[kQueueSize] = {};
    u32 m_head = 0;
    u32 m_count = 0;
    u32 m_headOffset = 0;
};

}  // namespace

std::unique_ptr<AudioEngine> CreateSdlAudioEngine() { return std::make_unique<SdlAudioEngine>(); }

}  // namespace KOVA
