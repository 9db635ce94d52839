/*
 * Shows a coloured quad in alternating on and off phases counted in draw calls. A set call stores
 * the phase lengths and the total and restarts the counters; draw then advances them, flips the
 * phase and hands the quad to the base class while it is on.
 */
#include "system/dgs/fade/dgs_screen_flash.h"

namespace dgs {

ScreenFlash::ScreenFlash() { reset(); }

void ScreenFlash::reset()
{
    flags = kFlagSet;
    onFrames = offFrames = phaseCounter = frameCounter = 0;
    totalFrames = 0;
    const s16 tl[2] = {0, 0};
    const s16 br[2] = {256, 191};
    setRect(tl, br);
    depth = 900 * 4096;
    setColour(0x7FFF);
    alpha = 31;
}

void ScreenFlash::setColour(u32 colour)
{
    const u16 c = static_cast<u16>(colour);
    setColors(c, c, c, c);
}

void ScreenFlash::setFlash(s16 frames, u8 period, u32 colour)
{
    if (frames < kEndless || period == 0) return;
    totalFrames = frames;
    frameCounter = 0;
    onFrames = offFrames = period;
    phaseCounter = 0;
    flags = kFlagSet | kFlagActive | kFlagOn;
    setColour(colour);
}

void ScreenFlash::setBlink(u8 count, u32 on, u32 off, u32 colour)
{
    onFrames = on;
    offFrames = off;
    const u64 total = (static_cast<u64>(on) + off) * count;
    totalFrames = total > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<s32>(total);
    phaseCounter = 0;
    frameCounter = 0;
    flags = kFlagSet | kFlagActive | kFlagOn;
    setColour(colour);
}

void ScreenFlash::draw()
{
    if (!(flags & kFlagActive)) return;
    ++phaseCounter;
    if (flags & kFlagOn) {
        if (phaseCounter > onFrames) {
            flags &= ~kFlagOn;
            // The flipping frame already counts as the first of the new phase, hence 1 and not 0.
            phaseCounter = 1;
        }
    } else if (phaseCounter > offFrames) {
        flags |= kFlagOn;
        phaseCounter = 1;
    }
    if (totalFrames != kEndless) {
        ++frameCounter;
        // With 3 on, 2 off and count 2 the total is 10: draw 11 turns the phase on again, but this
        // clears it before the quad is drawn.
        if (frameCounter > static_cast<u32>(totalFrames)) flags &= ~(kFlagActive | kFlagOn);
    }
    if (flags & kFlagOn) PrimitiveQuadDraw::draw();
}

}  // namespace dgs
