// A voice binds one material of a playing sound to a decoder (a transfer chosen by the
// material's audio format) and a mixer source, keeps the source's two-buffer queue filled
// and reports the end of the data. The sound instance owns it from its start to its
// destruction.
#pragma once

#include "platform/base/types.h"

namespace KOVA {

class SoundImpl;

class Voice {
public:
    // `material` is the material header inside the sound's image; `materialSize` is the number
    // of image bytes from it to the end of the image.
    Voice(SoundImpl* owner, const void* material, u32 materialSize);
    virtual ~Voice();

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
};

}  // namespace KOVA
