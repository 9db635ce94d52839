/*
 * Turns a fighter's position into a screen line and draws two effects over the battle scene: a
 * slanted wipe and a model breaking into four. Static helpers work out the band and split geometry
 * without drawing, and the drawing methods feed the results to the 3D engine. The wipe replaces
 * the projection, the pieces change the global camera matrix and the clip planes, and each method
 * puts these back before it returns. Fixed-point values have 12 fraction bits, so 4096 is 1.0; the
 * split's centre and the piece offsets are floats in whole units.
 */
#include "user/battle/part/run_performer_view.h"

#include <algorithm>
#include <cstdlib>

#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/math/matrix.h"
#include "user/battle/stage/battle_display.h"
#include "user/egs/character_mng.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {
namespace {
constexpr Fixed32 kOne = 4096;
constexpr Fixed16 kOne16 = 4096;
constexpr Fixed32 kDepth = 1024 * kOne;
constexpr s32 kPixelUnit = 64;
// Just inside the 1024 depth range of the wipe's projection; a quad beyond that range would be
// clipped away.
constexpr Fixed32 kFrontDepth = 1020 * kOne;
}  // namespace

u16 RunPerformerView::topLine(const BaseBattleCharacter& fighter) const
{
    FixedVec3 p{};
    // The stored position stands in when getPosition reports failure.
    if (!fighter.getPosition(&p)) p = fighter.position;
    s32 x = 0, y = 0;
    m_display.worldToScreen(p, &x, &y);
    // A fighter off the screen gives the nearest edge, 0 or 191; without the clamp a negative y
    // would wrap to a large u16.
    return static_cast<u16>(std::clamp(y, 0, kScreenHeight - 1));
}

// Edges are clamped to 0..1.0 first, so the corners stay within 0..256 and the slant within 0..64.
// With near 4096, far 1024 and shift 2048, the band runs from (3072 * 256) >> 12 = 192 to 256,
// slanted by 32.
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
    // An empty or inverted band leaves before any matrix is touched, so nothing needs restoring on
    // this path.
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
    // Pixel 256 becomes 256 * 4096 / 64 = 16384, which is 4.0 in 4.12 and fits 16 bits; the scale
    // by 64 brings it back to 256.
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

// ---- the split model

bool RunPerformerView::splitOf(s32 modelIndex, Split* out)
{
    CCharacterMng& characters = CCharacterMng::instance();
    CCharacterMng::CharacterRecord* record = characters.record(modelIndex);
    ds::sys3d::CModel* model = record ? characters.getModel(modelIndex) : nullptr;
    if (!model) return false;
    const ds::sys3d::ModelBox& box = model->box;
    const ds::sys3d::CRenderObject& obj = record->renderObj;
    // The box is given by a corner and its sizes, so the centre is the corner plus half of each
    // size.
    const Fixed32 half[3] = {FixedMul(box.width, box.scale) / 2, FixedMul(box.height, box.scale) / 2,
                             FixedMul(box.depth, box.scale) / 2};
    const FixedVec3 centre{FixedMul(box.x, box.scale) + half[0], FixedMul(box.y, box.scale) + half[1],
                           FixedMul(box.z, box.scale) + half[2]};
    FixedMatrix43 placed, toView;
    // The order matters: model placement first, then the attachment, then the camera, which takes
    // the centre into view space.
    Matrix43Concat(&obj.modelMatrix, &obj.attachMatrix, &placed);
    Matrix43Concat(&placed, Emu3dGlobalGetCameraMtx(), &toView);
    FixedVec3 view{};
    Matrix43MultVec(&centre, &toView, &view);
    out->centre[0] = static_cast<f32>(view.x) / kOne;
    out->centre[1] = static_cast<f32>(view.y) / kOne;
    out->centre[2] = static_cast<f32>(view.z) / kOne;
    const Fixed32 scaled[3] = {FixedMul(half[0], obj.scale.x), FixedMul(half[1], obj.scale.y),
                               FixedMul(half[2], obj.scale.z)};
    // Absolute values keep the radius positive when a scale is negative.
    out->radius = std::max({std::abs(scaled[0]), std::abs(scaled[1]), std::abs(scaled[2])});
    return true;
}

f32 RunPerformerView::pieceOffset(Fixed32 radius, Fixed32 spread)
{
    // The product is taken in 64 bits: a radius of 256 units (2^20) times a spread of 1.0 (2^12)
    // is already 2^32. A radius of 8192 and a spread of 2048 give 4096, so 1.0 unit.
    return static_cast<f32>((static_cast<s64>(spread) * radius) >> 12) / kOne;
}

void RunPerformerView::drawPieces(const BaseBattleCharacter& fighter, Fixed32 spread)
{
    Split split{};
    if (!splitOf(fighter.modelIndex, &split)) return;
    // The record is not tested again, because splitOf succeeds only when it exists.
    ds::sys3d::CRenderObject& obj = CCharacterMng::instance().record(fighter.modelIndex)->renderObj;
    const f32 offset = pieceOffset(split.radius, spread);
    FixedMatrix43& camera = *Emu3dGlobalGetCameraMtx();
    const FixedMatrix43 saved = camera;
    // Each call ends by hiding the model, so the flag is lifted here for the four draws.
    obj.setHidden(false);
    constexpr s32 kSides[2] = {-1, 1};
    for (s32 sx : kSides) {
        for (s32 sy : kSides) {
            // The piece keeps what lies on its side of both planes, moved with it.
            const f32 x = split.centre[0] + static_cast<f32>(sx) * offset;
            const f32 y = split.centre[1] + static_cast<f32>(sy) * offset;
            // With centre 10 and offset 2, the left piece keeps x <= 8 and the right one x >= 12;
            // at offset 0 the pieces meet without a gap.
            const f32 planeX[4] = {static_cast<f32>(sx), 0, 0, -static_cast<f32>(sx) * x};
            const f32 planeY[4] = {0, static_cast<f32>(sy), 0, -static_cast<f32>(sy) * y};
            Geo3dSetClipPlane(0, planeX);
            Geo3dSetClipPlane(1, planeY);
            // Moving the camera's view by the piece's offset moves the piece in view space.
            camera = saved;
            // Row 3 holds the translation. It starts from the saved camera for each piece, so the
            // offsets don't add up.
            camera.m[3][0] += static_cast<Fixed32>(static_cast<f32>(sx) * offset * kOne);
            camera.m[3][1] += static_cast<Fixed32>(static_cast<f32>(sy) * offset * kOne);
            obj.draw();
        }
    }
    // camera refers to the global matrix itself, so without this the last piece's shift would stay
    // in the scene's view.
    camera = saved;
    Geo3dClearClipPlanes();
    Emu3dGlobalFlush();
    CCharacterMng::instance().setHidden(fighter.modelIndex, true);
}

}  // namespace btl
