#include "user/battle/part/run_performer_view.h"

#include <algorithm>

#include "platform/nitro/gfx3d/geo3d.h"
#include "user/battle/stage/battle_display.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {
namespace {
constexpr Fixed32 kOne = 4096;
constexpr Fixed16 kOne16 = 4096;
constexpr Fixed32 kDepth = 1024 * kOne;
constexpr s32 kPixelUnit = 64;
constexpr Fixed32 kFrontDepth = 1020 * kOne;
}  // namespace

u16 RunPerformerView::topLine(const BaseBattleCharacter& fighter) const
{
    FixedVec3 p{};
    if (!fighter.getPosition(&p)) p = fighter.position;
    s32 x = 0, y = 0;
    m_display.worldToScreen(p, &x, &y);
    return static_cast<u16>(std::clamp(y, 0, kScreenHeight - 1));
}

RunPerformerView::Band RunPerformerView::wipeBand(Fixed32 nearEdge, Fixed32 farEdge, Fixed32 farEdgeShift)
{
    const Fixed32 n = std::clamp(nearEdge, 0, kOne);
    const Fixed32 f = std::clamp(farEdge, 0, kOne);
    const Fixed32 s = std::clamp(farEdgeShift, 0, kOne);
    // The band starts where the far edge has drawn back to and ends at the near edge.
    return {((kOne - f) * kScreenWidth) >> 12, (n * kScreenWidth) >> 12, (s * kWipeSlant) >> 12};
}

void RunPerformerView::drawWipe(Fixed32 nearEdge, Fixed32 farEdge, Fixed32 farEdgeShift)
{
    const Band band = wipeBand(nearEdge, farEdge, farEdgeShift);
    if (band.topRight <= band.topLeft) return;
    // The scene's projection comes back after the screen-space quad.
    const FixedMatrix44 projection = Geo3dGetState().projection;
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    Geo3dPushMatrix();
    Geo3dOrthoW(0, kScreenHeight * kOne, 0, kScreenWidth * kOne, -kDepth, kDepth, kDepth, nullptr);
    Geo3dIdentity();
    Geo3dPolygonAttr(0, 0, GEO3D_CULL_NONE, kWipePolygonId, kWipeAlpha, 0);
    Geo3dTexImageParam(0, 0, 0, 0, 0, 0, 0, nullptr);
    // In front of the whole scene.
    Geo3dTranslate(0, 0, kFrontDepth);
    // Vertices in whole pixels: the 4.12 vertex range holds them divided by 64.
    Geo3dScale(kPixelUnit * kOne, kPixelUnit * kOne, kOne);
    auto px = [](s32 v) { return static_cast<Fixed16>((v * kOne16) / kPixelUnit); };
    Geo3dBegin(GEO3D_PRIM_QUADS);
    Geo3dColor(kWipeColour);
    Geo3dVertex(px(band.topLeft), px(0), 0);
    Geo3dVertex(px(band.topLeft - band.slant), px(kScreenHeight), 0);
    Geo3dVertex(px(band.topRight - band.slant), px(kScreenHeight), 0);
    Geo3dVertex(px(band.topRight), px(0), 0);
    Geo3dEnd();
    Geo3dPopMatrix(1);
    Geo3dMatrixMode(GEO3D_MTXMODE_PROJECTION);
    Geo3dLoadMatrix44(&projection);
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
}

}  // namespace btl
