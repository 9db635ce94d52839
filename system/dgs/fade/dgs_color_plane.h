// Three full-screen colour planes drawn as 3D quads, with fading colour and alpha. Scenes that
// use them call DGSColorPlaneInitAll and draw them while drawing their 3D scene; the running
// part calls DGSColorPlaneUpdateAll once per frame.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace dgs {

class ScreenColorPlane {
public:
    enum : u32 { kFlagEnabled = 0x1, kFlagVisible = 0x2 };
    static constexpr u32 kPolygonId = 50;

    // Visible but not enabled, alpha 0, white corners, no fades; depth as given.
    void init(Fixed32 depth);
    void setEnable(bool enable);
    void setVisible(bool visible);
    void fadeAlpha(u32 frames, s32 alpha);
    void fadeColor(u32 frames, u16 rgb555);
    // One frame of the running fades (only while enabled).
    void update();
    // Draws the plane over the whole single-screen space (enabled, visible and alpha >= 1).
    void draw() const;

    u32 flags = 0;
    u32 polygonId = 0;
    Fixed32 depth = 0;
    u32 alphaFrames = 0;
    u32 colorFrames = 0;
    u32 alphaCounter = 0;
    u32 colorCounter = 0;
    s32 alpha = 0;  // 0-31
    u16 colors[4] = {};
    s32 startAlpha = 0;
    u16 startColors[4] = {};
    s32 targetAlpha = 0;
    u16 targetColors[4] = {};
    s32 colorFadeState = 0;  // 1 running
    s32 alphaFadeState = 0;  // 1 running
};

// Planes 0-2.
ScreenColorPlane& ColorPlane(u32 index);

}  // namespace dgs

inline constexpr u32 kDGSColorPlaneCount = 3;

// Initialises the three planes with depths 1024.0, 900.0 and -1020.0.
void DGSColorPlaneInitAll();
// Once per frame: update of the three planes.
void DGSColorPlaneUpdateAll();
