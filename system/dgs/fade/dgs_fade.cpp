/*
 * Moves the master brightness of two screens toward normal, white or black, one step a frame. The
 * fade calls only arm a record; DGSFadeUpdate then steps it and writes the result to its screen
 * until the record goes inactive. The sync calls read a screen's brightness back into its record.
 */
#include "system/dgs/fade/dgs_fade.h"

#include "platform/nitro/gfx2d/gx_state.h"

namespace {

dgs::BrightnessFade g_fades[2];

void Write(u32 screen)
{
    if (screen == 0) GX_SetMainBrightness(g_fades[0].current);
    else GX_SetSubBrightness(g_fades[1].current);
}

}  // namespace

namespace dgs {

BrightnessFade& FadeRecord(u32 screen) { return g_fades[screen != 0 ? 1 : 0]; }

void BrightnessFade::fadeIn(u32 frames)
{
    active = 1;
    mode = 1;
    frameCount = frames;
    frameCounter = 0;
    start = current;
}

void BrightnessFade::fadeOut(u32 frames, bool toWhite)
{
    active = 1;
    mode = 0;
    white = toWhite ? 1 : 0;
    frameCount = frames;
    frameCounter = 0;
    start = current;
}

// Works the brightness out afresh from start and the elapsed fraction t (4096 is 1.0), so rounding
// does not build up. Fading in over 15 frames from -16, the first step has t = 273 and gives -15;
// the fifteenth has t = 4096 and gives 0.
void BrightnessFade::step()
{
    if (!active) return;
    const s64 count = frameCount == 0 ? 1 : frameCount;
    // A fade short of its target at its frame count goes on at the same rate (t past 1.0).
    const s64 t = frameCounter == frameCount ? 4096 : ((static_cast<s64>(frameCounter) + 1) << 12) / count;
    ++frameCounter;
    if (mode == 1) {
        current = static_cast<s16>(start - (start * t) / 4096);
        if (current == 0) active = 0;
    } else {
        // The full 16 is scaled by t, not the gap to the target: over 15 frames, white is reached
        // from 8 at the eighth step, but from -16 only at the thirtieth.
        const s64 target = white ? 16 : -16;
        s64 value = start + (target * t) / 4096;
        if (white && value >= 16) {
            value = 16;
            active = 0;
        } else if (!white && value <= -16) {
            value = -16;
            active = 0;
        }
        current = static_cast<s16>(value);
    }
}

}  // namespace dgs

void DGSFadeIn(bool main, bool sub)
{
    if (main) g_fades[0].fadeIn(kDGSFadeFrames);
    if (sub) g_fades[1].fadeIn(kDGSFadeFrames);
}

void DGSFadeOut(bool main, bool sub, bool white)
{
    if (main) g_fades[0].fadeOut(kDGSFadeFrames, white);
    if (sub) g_fades[1].fadeOut(kDGSFadeFrames, white);
}

void DGSFadeUpdate()
{
    for (u32 screen = 0; screen < 2; ++screen) {
        if (!g_fades[screen].active) continue;
        g_fades[screen].step();
        Write(screen);
    }
}

void DGSFadeApply()
{
    Write(0);
    Write(1);
}

void DGSFadeSyncMain()
{
    g_fades[0].start = g_fades[0].current;
    g_fades[0].current = static_cast<s16>(GX_GetMainBrightness());
}

void DGSFadeSyncSub()
{
    g_fades[1].start = g_fades[1].current;
    g_fades[1].current = static_cast<s16>(GX_GetSubBrightness());
}

void DGSFadeReset()
{
    g_fades[0] = {};
    g_fades[1] = {};
}
