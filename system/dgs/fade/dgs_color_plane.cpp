/*
 * Fades the screen through three coloured quads that cover it. DGSColorPlaneInitAll sets the
 * planes up, fadeAlpha and fadeColor record a start and a target, and each update moves the
 * current values one step along. draw() emits the quad from those values, but only for a plane
 * that is enabled, visible and has an alpha of at least 1.
 */
#include "system/dgs/fade/dgs_color_plane.h"

#include "platform/nitro/gfx3d/geo3d.h"

namespace {

dgs::ScreenColorPlane g_planes[kDGSColorPlaneCount];

constexpr Fixed32 kOne = 4096;
constexpr Fixed16 kOne16 = 4096;

// (target - start) scaled by t (20.12), rounded, 20.12 result.
s32 Lerp(s32 start, s32 target, Fixed32 t)
{
    // Widened to 64 bits so the product cannot overflow. The last shift rounds down: from 0 to 31
    // at t = 2048 (one half) gives 15.5, returned as 15.
    const s64 delta = static_cast<s64>(target - start) << 12;
    return start + static_cast<s32>(((delta * t + 2048) >> 12) >> 12);
}

u16 LerpColour(u16 from, u16 to, Fixed32 t)
{
    u32 out = 0;
    // Each 5-bit channel is blended on its own, at shifts 0, 5 and 10; bit 15 of the result stays
    // 0.
    for (u32 shift = 0; shift <= 10; shift += 5) {
        const s64 a = (from >> shift) & 31, b = (to >> shift) & 31;
        const s64 c = a + (((b - a) * 4096 * t + 2048) >> 24);
        // Taken modulo 256 and packed back as the 5-bit field.
        out |= (static_cast<u32>(c & 0xFF) & 31) << shift;
    }
    return static_cast<u16>(out);
}

}  // namespace

namespace dgs {

// An index out of range falls back to plane 0 instead of reading past the array.
ScreenColorPlane& ColorPlane(u32 index) { return g_planes[index < kDGSColorPlaneCount ? index : 0]; }

void ScreenColorPlane::init(Fixed32 z)
{
    *this = ScreenColorPlane{};
    // Visible but not enabled: the plane neither updates nor draws until setEnable(true).
    flags = kFlagVisible;
    polygonId = kPolygonId;
    depth = z;
    for (u32 i = 0; i < 4; ++i) colors[i] = startColors[i] = targetColors[i] = 0x7FFF;
    // Fade states: -1 none started since init, 1 running, 0 finished.
    colorFadeState = -1;
    alphaFadeState = -1;
}

void ScreenColorPlane::setEnable(bool enable) { flags = enable ? (flags | kFlagEnabled) : (flags & ~kFlagEnabled); }

void ScreenColorPlane::setVisible(bool visible)
{
    flags = visible ? (flags | kFlagVisible) : (flags & ~kFlagVisible);
}

void ScreenColorPlane::fadeAlpha(u32 frames, s32 target)
{
    alphaFrames = frames;
    // Starting from the current alpha lets a new fade take over from a running one without a jump.
    startAlpha = alpha;
    targetAlpha = target;
    alphaCounter = 0;
    alphaFadeState = 1;
}

void ScreenColorPlane::fadeColor(u32 frames, u16 rgb555)
{
    colorFrames = frames;
    for (u32 i = 0; i < 4; ++i) {
        startColors[i] = colors[i];
        targetColors[i] = rgb555;
    }
    colorCounter = 0;
    colorFadeState = 1;
}

void ScreenColorPlane::update()
{
    // A disabled plane keeps its counters, so a running fade pauses and later resumes where it
    // stopped.
    if (!(flags & kFlagEnabled)) return;
    if (alphaFadeState == 1) {
        ++alphaCounter;
        // From 0 to 31 in 4 frames, alpha reads 7, 15, 23, then 31. A length of 0 goes straight to
        // the target on the first update and never reaches the division.
        if (alphaCounter < alphaFrames) {
            const Fixed32 t = FixedDiv(static_cast<Fixed32>(alphaCounter << 12), static_cast<Fixed32>(alphaFrames << 12));
            alpha = Lerp(startAlpha, targetAlpha, t);
        } else {
            alpha = targetAlpha;
            alphaFadeState = 0;
        }
    }
    if (colorFadeState == 1) {
        ++colorCounter;
        if (colorCounter >= colorFrames) {
            for (u32 i = 0; i < 4; ++i) colors[i] = targetColors[i];
            colorFadeState = 0;
        } else {
            const Fixed32 t = FixedDiv(static_cast<Fixed32>(colorCounter << 12), static_cast<Fixed32>(colorFrames << 12));
            for (u32 i = 0; i < 4; ++i) colors[i] = LerpColour(startColors[i], targetColors[i], t);
        }
    }
}

void ScreenColorPlane::draw() const
{
    if ((flags & (kFlagEnabled | kFlagVisible)) != (kFlagEnabled | kFlagVisible) || alpha < 1) return;
    Geo3dPushMatrix();
    Geo3dOrthoW(0, 192 * kOne, 0, 256 * kOne, -1024 * kOne, 1024 * kOne, 1024 * kOne, nullptr);
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    Geo3dIdentity();
    Geo3dTranslate(0, 0, depth);
    // Stretches the unit square below to 256 x 192, the extent of the projection.
    Geo3dScale(256 * kOne, 192 * kOne, 0);
    Geo3dPolygonAttr(0, 0, 1, polygonId, static_cast<u32>(alpha), 0);
    Geo3dTexImageParam(0, 0, 0, 0, 0, 0, 0, nullptr);
    // Corners have to follow the outline of the quad, so the colours are sent in the order 0, 1,
    // 3, 2.
    Geo3dBegin(GEO3D_PRIM_QUADS);
    Geo3dColor(colors[0]);
    Geo3dVertex(0, kOne16, 0);
    Geo3dColor(colors[1]);
    Geo3dVertex(0, 0, 0);
    Geo3dColor(colors[3]);
    Geo3dVertex(kOne16, 0, 0);
    Geo3dColor(colors[2]);
    Geo3dVertex(kOne16, kOne16, 0);
    Geo3dEnd();
    Geo3dPopMatrix(1);
}

}  // namespace dgs

void DGSColorPlaneInitAll()
{
    // The three depths stay within the -1024 to 1024 range that draw() projects.
    g_planes[0].init(1024 * 4096);
    g_planes[1].init(900 * 4096);
    g_planes[2].init(-1020 * 4096);
}

void DGSColorPlaneUpdateAll()
{
    for (dgs::ScreenColorPlane& plane : g_planes) plane.update();
}
