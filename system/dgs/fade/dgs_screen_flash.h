// A blinking coloured quad over the screen, used by the battle display: a render object of the
// scene that shows its quad in the on phase of each period, for a number of frames or endlessly.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys2d/ds_sys2d_quad.h"

namespace dgs {

class ScreenFlash : public sys2d::PrimitiveQuadDraw {
public:
    enum : u32 { kFlagSet = 0x1, kFlagActive = 0x2, kFlagOn = 0x4 };
    static constexpr s32 kEndless = -1;

    ScreenFlash();

    // Frames below -1 or period 0 leave the flash unchanged; -1 flashes endlessly.
    void setFlash(s16 frames, u8 period, u32 colour);
    // count periods of onFrames shown and offFrames hidden, then stop.
    void setBlink(u8 count, u32 onFrames, u32 offFrames, u32 colour);
    void reset();
    // Once per frame as a render object of the scene: advances the phase and draws the quad in
    // the on phase.
    void draw() override;

    bool isActive() const { return (flags & kFlagActive) != 0; }

    u32 flags = 0;
    // Counts are kept wider than the handheld's 16 bits so that long blinks neither wrap to a
    // negative total nor turn endless.
    u32 onFrames = 0;
    u32 offFrames = 0;
    u32 phaseCounter = 0;
    s32 totalFrames = 0;  // kEndless: no end
    u32 frameCounter = 0;

private:
    void setColour(u32 colour);
};

}  // namespace dgs
