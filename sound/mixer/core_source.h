// A mixer source: at most two queued buffers of interleaved 16-bit PCM, resampled by linear
// interpolation to the output rate and added, scaled by volume and a pan gain matrix, into
// the mixer's float buffer. The library thread controls it; the audio thread renders it; the
// state lock and the render lock keep the two apart.
#pragma once

#include <atomic>

#include "platform/base/types.h"
#include "platform/os/sync.h"
#include "sound/file/kova_object.h"

namespace KOVA {

// Told each time the source leaves a finished buffer (on the audio thread, inside the
// source's render lock); may submit the next buffer.
class ICoreSourceCallback {
public:
    virtual ~ICoreSourceCallback() = default;
    virtual void OnBufferEnd() = 0;
};

enum CoreSourceState : s32 {
    CORE_SOURCE_UNINITIALISED = 0,
    CORE_SOURCE_INITIALISED = 1,
    CORE_SOURCE_PAUSED = 2,
    CORE_SOURCE_PLAYING = 3,
    CORE_SOURCE_DESTROYED = 4,
};

class ICoreSource {
public:
    virtual ~ICoreSource() = default;
    virtual s32 GetQueuedBufferCount() = 0;
    virtual s8 Start() = 0;
    virtual s8 Pause() = 0;
    virtual void Destroy() = 0;
    virtual s8 SetVolume(f32 volume) = 0;
    virtual s8 SetFrequencyRatio(f32 ratio) = 0;
    virtual s8 SetPan(f32 pan) = 0;
    virtual s8 SubmitBuffer(const s16* data, u32 bytes) = 0;
};

class CoreSource : public ICoreSource, public Object {
public:
    CoreSource() = default;
    ~CoreSource() override = default;

    // Once, by the mixer core. Channels above 2 (or below 1) and a zero rate are refused.
    s8 Initialize(u32 rate, s32 channels, ICoreSourceCallback* callback);

    s32 GetQueuedBufferCount() override;
    s8 Start() override;
    s8 Pause() override;
    // Marks the source destroyed; once this returns it is never rendered again. The mixer
    // core deletes it on its next pass, and only after this call has let go of both locks
    // (Released): the caller must not touch the source after calling it.
    void Destroy() override;
    // True once Destroy has finished with the source: the mixer core's cue to delete it.
    bool Released() const;
    s8 SetVolume(f32 volume) override;
    s8 SetFrequencyRatio(f32 ratio) override;
    s8 SetPan(f32 pan) override;
    // Refused when the state is 0 or 4, two buffers are queued, or bytes is not a whole
    // number of frames.
    s8 SubmitBuffer(const s16* data, u32 bytes) override;

    // Adds this source into the interleaved float mix of `bytes` bytes (audio thread).
    void Render(f32* mix, u32 bytes);

    s32 State();
    f32 Volume() const { return m_volume.load(std::memory_order_relaxed); }
    f32 FrequencyRatio() const { return m_ratio.load(std::memory_order_relaxed); }
    f32 Gain(int i) const { return m_gain[i].load(std::memory_order_relaxed); }
    // The fraction of the way from the frame before the read position to the one after.
    f32 Position() const;

private:
    struct Slot {
        const s16* data = nullptr;
        u32 bytes = 0;
    };

    void LoadFrame(const s16*& read, s32 index);
    // Leaves a finished buffer for the next queued one (telling the callback) and fills the
    // history from it; false when nothing is queued to play.
    bool NextBuffer(const s16*& read);
    // Mixes n output frames whose advances all stay inside the current buffer, for C source
    // channels on O outputs.
    template <s32 C, s32 O>
    void MixRun(f32* out, u32 n, const s16*& read, const f32* g, u64 step);
    // The gain matrix for the source's channels: a mono source on a mono output passes
    // through; a source whose channel count differs from the output's is spread by the two
    // gains; otherwise each channel goes to its own output.
    void SetGains(f32 left, f32 right);

    os::CriticalSection m_stateLock;
    os::CriticalSection m_renderLock;
    s32 m_state = CORE_SOURCE_UNINITIALISED;
    ICoreSourceCallback* m_callback = nullptr;
    u8 m_firstBuffer = 1;
    u32 m_rate = 0;
    s32 m_channels = 0;
    s32 m_queued = 0;
    s32 m_current = 0;
    s32 m_framesLeft = 0;
    s32 m_historyFill = 0;
    u32 m_fraction = 0;  // the read position between the two history frames, in 1/2^32
    Slot m_slots[2];
    s16 m_history[2][2] = {};  // [channel][0: before, 1: after the read position]
    // Plain values set on the library thread and read by the renderer without a lock.
    std::atomic<f32> m_volume{1.0f};
    std::atomic<f32> m_ratio{1.0f};
    std::atomic<f32> m_gain[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    std::atomic<bool> m_released{false};
};

}  // namespace KOVA
