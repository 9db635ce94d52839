// Full-screen transitions played frame by frame by their owner: setup(true), step() once a
// frame until it answers false, then finish(). SPBlurRotate whitens the picture while the
// background layer spins; SPMosaicNarrow darkens it and closes a window in from the sides.
#pragma once

#include "platform/base/types.h"

class ScreenPerformance {
public:
    static constexpr u32 kBufferCount = 6;
    static constexpr u32 kBufferBytes = 16384;
    // Buffers 0 and 1 come from the system heap when it has more than this free.
    static constexpr u32 kSystemHeapReserve = 16512;

    ScreenPerformance() = default;
    ScreenPerformance(const ScreenPerformance&) = delete;
    ScreenPerformance& operator=(const ScreenPerformance&) = delete;
    virtual ~ScreenPerformance();

    virtual void setup(bool allocate);
    // True = keep calling.
    virtual bool step() = 0;
    virtual void finish();

    u32 phase() const { return phase_; }
    u32 frame() const { return frame_; }
    void* buffer(u32 i) const { return buffers_[i]; }
    bool bufferFromSystemHeap(u32 i) const { return fromSystem_[i] != 0; }

protected:
    // The copies to and from the buffers have nothing to save on this platform.
    void saveScreens() {}
    void restoreScreens() {}

    void* buffers_[kBufferCount] = {};
    u8 fromSystem_[kBufferCount] = {};
    u32 phase_ = 0;
    u32 frame_ = 0;
};

class SPBlurRotate : public ScreenPerformance {
public:
    static constexpr u32 kRampFrames = 5;
    static constexpr u32 kRotateFrames = 33;
    static constexpr u32 kAngleStep = 5097;

    bool step() override;
    void finish() override;
    bool rampIn();
    bool rotate();

    // Set by the owner: the master brightness is left alone.
    u8 keepBrightness = 0;
};

class SPMosaicNarrow : public ScreenPerformance {
public:
    static constexpr u32 kDarkenFrames = 5;
    static constexpr u32 kCloseFrames = 16;

    void setup(bool allocate) override;
    bool step() override;
    void finish() override;

private:
    u16 savedBackdrop_ = 0;
};
