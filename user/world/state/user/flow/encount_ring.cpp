/*
 * Animates a burst of growing rings together with a swing of the camera's field of view.
 * initialize() has to come before start(), since it clears the camera and the phase that start()
 * sets. From then on each update() advances the counters and moves through phases 1 to 4, and the
 * end of the white fade gives kPhaseFinished. draw() changes no members: it goes by the flags and
 * the ring count that update() left.
 */
#include "user/world/state/user/flow/encount_ring.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/panic.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/math/angle.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/flow/encount_ring";
constexpr s32 kMinSpeed = -250;
constexpr s32 kMinAngle = 50;
constexpr u16 kWhite = 0x7FFF;
constexpr u32 kRingAlpha = 8;
constexpr u32 kRingPolygonId = 63;
constexpr s32 kDepth = 1020 * 4096;
constexpr s32 kModeProjection = 0, kModePositionVector = 2, kModeTexture = 3;
constexpr s32 kQuads = GEO3D_PRIM_QUADS;
constexpr u32 kCullNone = GEO3D_CULL_NONE;
}  // namespace

Encount::~Encount() { delete[] textureData; }

void Encount::initialize()
{
    loading = 0;
    camera = nullptr;
    // Frees the texture of an earlier run, so initialize() can be called again on the same object.
    delete[] textureData;
    textureData = nullptr;
    centreX = 128;
    centreY = 96;
    counter = 0;
    ringCount = 0;
    flags = kFlagSetUp;
    phase = 0;
    const u32 size = ds::g_File.getFileSize(kTextureFile);
    if (size == 0) ORV_PANIC(kSrc, "[Encount::initialize()] not found ring.ntxp");
    textureData = new (std::nothrow) u8[size];
    if (!textureData) ORV_PANIC(kSrc, "_pTexData allocation failed.\n");
    textureSize = size;
    if (!ds::g_File.loadFile(textureData, kTextureFile)) ORV_PANIC(kSrc, "[Encount::initialize()] ring.ntxp read failed");
}

void Encount::onLoaded(u32)
{
    loading = 0;
}

void Encount::start(s32 kind_, ds::sys3d::CCamera* camera_, u8 screenX, u8 screenY)
{
    // Stored as an offset from the screen's middle, where the projection in draw() has its origin:
    // 128, 96 becomes 0, 0.
    centreX = static_cast<s16>(screenX - 128);
    centreY = static_cast<s16>(screenY - 96);
    kind = kind_;
    camera = camera_;
    phase = 1;
    Fixed32 s = 0, c = 0;
    if (camera) camera->getFovy(&s, &c);
    // The swing starts from the camera's present view, turned from sine and cosine back into an
    // angle.
    angle = startAngle = AngleAtan(FixedDiv(s, c));
}

void Encount::update()
{
    if (!camera || phase < 1 || phase > 4) return;
    ++counter;
    ringCount += 2;
    switch (phase) {
    case 1:
        // The second update ends this phase. The ring count returns to 0 so that the burst starts
        // with no rings.
        if (counter >= 2) {
            flags |= kFlagRings;
            counter = 0;
            ringCount = 0;
            duration = tuning[3];
            phase = 2;
        }
        break;
    case 2:
        if (counter == 5) {
            flags |= kFlagFovSwing;
            speed = tuning[0];
            accel = tuning[1];
            duration = tuning[3];
        }
        // With the default tuning, speed has gone from -174 to -230 by the twelfth update. Then
        // 230 * 1024 = 235520, and 235520 / 4096 truncates to 57, so the angle starts to grow
        // again while accel still takes 8 off per update.
        if (counter >= duration) {
            // A quarter of the speed, reversed: the Fixed32 product, then truncated.
            const s32 product = static_cast<s32>((static_cast<s64>(speed) * 4096 * -tuning[2] + 2048) >> 12);
            speed = product / 4096;
            counter = 0;
            phase = 3;
        }
        break;
    case 3:
        if (counter >= tuning[4]) {
            dgs::FadeRecord(0).fadeOut(static_cast<u32>(tuning[5]), true);
            counter = 0;
            phase = 4;
        }
        break;
    case 4:
        if (dgs::FadeRecord(0).isFadedOut()) phase = kPhaseFinished;
        break;
    }
    if (flags & kFlagFovSwing) {
        speed = std::max(speed + accel, kMinSpeed);
        angle = std::max(angle + speed, kMinAngle);
        // The sine is kept above 0 because a perspective projection divides by it.
        const s32 s = std::clamp<s32>(AngleSin(static_cast<AngleIndex>(angle)), 1, 4095);
        const s32 c = std::clamp<s32>(AngleCos(static_cast<AngleIndex>(angle)), -4095, 4095);
        camera->setFovy(s, c);
    }
}

u32 Encount::ringsToDraw() const
{
    // The count rises by 2 per update, so one more ring appears each time: 6 gives 3 rings, and
    // from 31 on it stays at 16. Zero and negative counts leave here, before the unsigned cast
    // could make them huge.
    if (ringCount <= 0) return 0;
    return std::min<u32>(static_cast<u32>(ringCount + 1) / 2, kMaxRings);
}

void Encount::draw()
{
    if (!textureData || !(flags & kFlagRings)) return;
    // The camera's projection is loaded again by the next frame's camera.
    Geo3dMatrixMode(kModeProjection);
    Geo3dOrthoW(-96 * 4096, 96 * 4096, -128 * 4096, 128 * 4096, -1024 * 4096, 1024 * 4096, 1024 * 4096, nullptr);
    Geo3dMatrixMode(kModeTexture);
    Geo3dIdentity();
    Geo3dMatrixMode(kModePositionVector);
    Geo3dPushMatrix();
    Geo3dIdentity();
    Geo3dTranslate(centreX * 4096, centreY * 4096, kDepth);
    Geo3dPolygonAttr(0, 0, kCullNone, kRingPolygonId, kRingAlpha, 0);
    Geo3dBegin(kQuads);
    for (u32 k = 0; k < ringsToDraw(); ++k) {
        // Saved and restored around each ring; otherwise the scales would multiply from ring to
        // ring.
        Geo3dPushMatrix();
        const Fixed32 s = static_cast<Fixed32>(2 * k) * 4096;
        // The size grows with the square: rings 0 to 3 get scales 0, 4, 16 and 36, so ring 0 has
        // no area.
        const Fixed32 scale = FixedMul(s, s);
        Geo3dScale(scale, scale, 4096);
        Geo3dColor(kWhite);
        Geo3dTexCoord(0, 0);
        Geo3dVertexXY(-2048, -2048);
        Geo3dTexCoord(64 * 4096, 0);
        Geo3dVertexXY(2048, -2048);
        Geo3dTexCoord(64 * 4096, 64 * 4096);
        Geo3dVertexXY(2048, 2048);
        Geo3dTexCoord(0, 64 * 4096);
        Geo3dVertexXY(-2048, 2048);
        Geo3dPopMatrix(1);
    }
    Geo3dEnd();
    Geo3dPopMatrix(1);
}

}  // namespace world
