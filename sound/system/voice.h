// A voice binds one material of a playing sound to a decoder (a transfer chosen by the
// material's audio format) and a mixer source, keeps the source's two-buffer queue filled
// and reports the end of the data. The sound instance owns it from its start to its
// destruction.
#pragma once

#include <atomic>

#include "platform/base/types.h"
#include "sound/file/kova_object.h"
#include "sound/mixer/core_source.h"

namespace KOVA {

class SoundImpl;
class Transfer;

class Voice : public Object, public ICoreSourceCallback {
public:
    // `material` is a material header of a checked image; `available` is the number of image
    // bytes from it that belong to the material (its payload ends there).
    Voice(SoundImpl* owner, const void* material, u32 available);
    ~Voice() override;

    // Creates the transfer and the mixer source. -1 (and finished) on any failure.
    virtual s8 Initialize(bool streaming, u32 startMs);
    // Queues the first two buffers and starts the source.
    virtual s8 Start();
    // Finishes the voice and pauses its source.
    virtual void Stop();
    virtual void SetVolume(f32 volume);
    virtual void SetFrequencyRatio(f32 ratio);
    virtual void SetPan(f32 pan);
    virtual void Pause();
    virtual void Resume();
    virtual void Update(u32 elapsedMs);
    virtual bool IsFinished() const;

    // Audio thread: refills the source after it finished a buffer.
    void OnBufferEnd() override;

    CoreSource* Source() const { return m_source; }
    Transfer* GetTransfer() const { return m_transfer; }
    const void* Material() const { return m_material; }
    SoundImpl* Owner() const { return m_owner; }

private:
    // Fills one buffer from the transfer and queues it; notes a decoder error.
    void FillOne();

    SoundImpl* m_owner;
    const void* m_material;
    u32 m_available;
    CoreSource* m_source = nullptr;
    Transfer* m_transfer = nullptr;
    // Written by the library thread (stop) and the audio thread (end of data).
    std::atomic<u8> m_finished{0};
    std::atomic<bool> m_decodeError{false};
};

}  // namespace KOVA
