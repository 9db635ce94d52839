// The device layer under the audio output: one engine with one mastering voice (the device)
// and one source voice that plays submitted buffers of 16-bit PCM in order and reports each
// buffer's end on the device's thread. The output object drives it; tests give it fakes.
#pragma once

#include <memory>

#include "platform/base/types.h"

namespace KOVA {

struct AudioFormat {
    u32 sampleRate = 32000;
    u16 channels = 2;
    u16 bitsPerSample = 16;
};

// Called on the device's thread each time a submitted buffer has been played out.
class AudioVoiceCallback {
public:
    virtual ~AudioVoiceCallback() = default;
    virtual void OnBufferEnd() = 0;
};

// Called when the engine has failed (a lost device); only records the failure.
class AudioEngineCallback {
public:
    virtual ~AudioEngineCallback() = default;
    virtual void OnCriticalError() = 0;
};

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // Brings the engine up and registers the engine callback; false when it cannot.
    virtual bool Create(AudioEngineCallback* callback) = 0;
    // Tears down both voices and the engine.
    virtual void Destroy() = 0;
    virtual bool HasEngine() const = 0;
    // Number of output devices; negative when the engine cannot tell.
    virtual int DeviceCount() = 0;

    virtual bool CreateMasteringVoice() = 0;
    virtual void DestroyMasteringVoice() = 0;
    virtual bool CreateSourceVoice(const AudioFormat& format, AudioVoiceCallback* callback) = 0;
    // After this returns no buffer-end callback runs any more.
    virtual void DestroySourceVoice() = 0;
    virtual bool HasSourceVoice() const = 0;
    // Queues one buffer; the bytes must stay valid until its end is reported.
    virtual bool SubmitSourceBuffer(const void* data, u32 bytes) = 0;
    virtual bool StartSourceVoice() = 0;

    // Main thread, once per tick: reports a failure noticed since the last poll through the
    // engine callback (a device that stopped on its own).
    virtual void Poll() = 0;
};

// The engine over SDL's audio device (SDL_OpenAudioDevice with a pulling callback).
std::unique_ptr<AudioEngine> CreateSdlAudioEngine();

}  // namespace KOVA
