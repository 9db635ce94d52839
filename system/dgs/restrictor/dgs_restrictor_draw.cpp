// The collision debug view: every triangle of every registered restrictor, translucent and
// coloured by material, with its normal as a line.
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/dgs/restrictor/dgs_restrictor.h"

namespace {

// Sends collision meshes to the 3D geometry engine while the debug view is on, reading the
// collision data without changing it. The camera matrix is loaded afresh for each restrictor
// before its offset is applied, so offsets do not add up from one to the next. A collision
// triangle goes out as six vertices in one batch, three for the face and three for its normal.
constexpr u16 kMaterialColours[8] = {0x001F, 0x03E0, 0x7C00, 0x03FF, 0x7FE0, 0x7C1F, 0x7FFF, 0x0000};
// Added to the y of the face corners only; the normal starts from the centroid without it.
constexpr Fixed32 kLift = kFixedOne / 4;
// 4096 / 3 cut to a whole number, so a coordinate sum of 12288 gives 4095 rather than 4096.
constexpr Fixed32 kOneThird = 1365;

// The vertex command takes 4.12 values, as the handheld's does.
void Vertex(const FixedVec3& v) { Geo3dVertex(static_cast<Fixed16>(v.x), static_cast<Fixed16>(v.y), static_cast<Fixed16>(v.z)); }

void DrawRestrictor(const dgs::CRestrictor& restrictor)
{
    const MapCollisionData* data = restrictor.collision();
    if (!data) return;
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    Geo3dLoadMatrix43(Emu3dGlobalGetCameraMtx());
    Geo3dTranslate(restrictor.offset().x, restrictor.offset().y, restrictor.offset().z);
    Geo3dPolygonAttr(0, 0, GEO3D_CULL_NONE, 0, 8, 0);
    for (u32 s = 0; s < data->getSetCount(); ++s) {
        const MapCollisionSet* set = data->getSet(s);
        for (u32 t = 0; t < set->triangleCount; ++t) {
            const MapCollisionTriangle tri = data->getTriangle(set, t);
            Geo3dBegin(GEO3D_PRIM_TRIANGLES);
            // The mask keeps the index inside the table; material 9 shares entry 1 with material
            // 1.
            Geo3dColor(kMaterialColours[tri.material & 7]);
            for (const FixedVec3* v : {&tri.a, &tri.b, &tri.c}) Vertex(FixedVec3{v->x, FixedAdd(v->y, kLift), v->z});
            FixedVec3 sum;
            VectorAdd(&tri.a, &tri.b, &sum);
            VectorAdd(&sum, &tri.c, &sum);
            const FixedVec3 centroid{FixedMul(sum.x, kOneThird), FixedMul(sum.y, kOneThird), FixedMul(sum.z, kOneThird)};
            // Scaling in u32 wraps instead of overflowing a signed value, and negative components
            // still come out right: -16 gives -512.
            const FixedVec3 tip{FixedAdd(centroid.x, static_cast<Fixed32>(static_cast<u32>(tri.normal.x) * 32u)),
                                FixedAdd(centroid.y, static_cast<Fixed32>(static_cast<u32>(tri.normal.y) * 32u)),
                                FixedAdd(centroid.z, static_cast<Fixed32>(static_cast<u32>(tri.normal.z) * 32u))};
            Vertex(centroid);
            Vertex(tip);
            // Repeating the first point completes the triangle the primitive needs; having no
            // area, it shows as a line.
            Vertex(centroid);
            Geo3dEnd();
        }
    }
}

}  // namespace

void DGSRestrictorDrawAll()
{
    if (!DGSRestrictorGetDebugView()) return;
    const FndList* list = DGSRestrictorList();
    for (void* p = FndGetNextListObject(list, nullptr); p; p = FndGetNextListObject(list, p))
        DrawRestrictor(*static_cast<dgs::CRestrictor*>(p));
}
