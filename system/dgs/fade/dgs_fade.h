// Master-brightness fades of the two screens. The running part calls DGSFadeUpdate once per
// frame; each active record steps its brightness toward its target and writes it to its screen.
#pragma once

#include "platform/base/types.h"

namespace dgs {

struct BrightnessFade {
    u8 active = 0;
    u32 frameCount = 0;
    u32 frameCounter = 0;
    u32 mode = 0;   // 1 fade in, 0 fade out
    u32 white = 0;  // fade-out target: non-zero +16 (white), 0 -16 (black)
    s16 current = 0;  // -16..16, 0 = normal
    s16 start = 0;

    void fadeIn(u32 frames);
    void fadeOut(u32 frames, bool white);
    // One frame of the fade (does nothing when inactive).
    void step();
    bool isFadedIn() const { return current == 0; }
    bool isFadedOut() const { return current == 16 || current == -16; }
};

// The two records: 0 main screen, 1 sub screen.
BrightnessFade& FadeRecord(u32 screen);

}  // namespace dgs

inline constexpr u32 kDGSFadeFrames = 15;

// For each chosen screen: fade in over 15 frames from the current brightness.
void DGSFadeIn(bool main, bool sub);
// For each chosen screen: fade out over 15 frames to white or black.
void DGSFadeOut(bool main, bool sub, bool white);
// Once per frame: steps every active fade and writes its brightness to its screen.
void DGSFadeUpdate();
// Writes both current brightnesses to their screens.
void DGSFadeApply();
// The record's start takes its current value and the current value is read back from the screen.
void DGSFadeSyncMain();
void DGSFadeSyncSub();
// Both records back to inactive at brightness 0 (start-up and tests).
void DGSFadeReset();
