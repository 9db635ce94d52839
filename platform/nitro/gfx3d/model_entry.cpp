// Entry points of model drawing, the matrix-only pass, the height probe and vertex emission.
#include <GL/gl.h>

#include <cstring>

#include "platform/frame/view.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "platform/nitro/gfx3d/model_walker.h"

// Spreads vertices over separate arrays and starts the model walker for drawing, for matrices
// alone or for a height probe. The entry points pick the walk mode and, where needed, change the
// skip-draw flag or the GL projection around the call and put it back afterwards. Emission appends
// at the running count, so one counter serves all four arrays, and each must have room for three
// more vertices.
void Emu3dEmitTriangle(const Emu3dVertex& a, const Emu3dVertex& b, const Emu3dVertex& c, f32* positions, f32* normals,
                       f32* texCoords, u8* colours, u32* count)
{
    for (const Emu3dVertex* v : {&a, &b, &c}) {
        const u32 i = (*count)++;
        texCoords[i * 2] = v->s;
        texCoords[i * 2 + 1] = v->t;
        normals[i * 3] = v->nx;
        normals[i * 3 + 1] = v->ny;
        normals[i * 3 + 2] = v->nz;
        positions[i * 3] = v->x;
        positions[i * 3 + 1] = v->y;
        positions[i * 3 + 2] = v->z;
        std::memcpy(&colours[i * 4], &v->colour, 4);
    }
}

void Emu3dDrawModel(RenderObj* obj, const G3dModel& model) { WalkModel(obj, model, WalkMode::Draw); }

void Emu3dDrawRenderObj(RenderObj* obj)
{
    if (obj) Emu3dDrawModel(obj, obj->model);
}

void Emu3dCalcRenderObj(RenderObj* obj)
{
    if (!obj) return;
    // The flag is saved rather than simply cleared afterwards, so a caller that had already set it
    // finds it unchanged.
    const u32 skip = OS_GetSkipDraw();
    OS_SetSkipDraw(1);
    WalkModel(obj, obj->model, WalkMode::Calc);
    OS_SetSkipDraw(skip);
}

void Emu3dDrawModelDepthOffset(const G3dModel& model)
{
    float proj[16];
    Matrix44ToGl(Emu3dGlobalGetProjectionMtx(), proj);
    // Element 14 is the z translation of a column-major matrix; lowering it by a positive offset
    // shifts the model's depth towards the viewer.
    proj[14] -= Emu3dGlobalGetState().depthOffset;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(proj);
    glMatrixMode(GL_MODELVIEW);
    Emu3dDrawModel(nullptr, model);
    Matrix44ToGl(Emu3dGlobalGetProjectionMtx(), proj);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(proj);
    glMatrixMode(GL_MODELVIEW);
}

void Emu3dProbeModelHeight(RenderObj* obj, s32* height)
{
    if (!obj || !height) return;
    WalkModel(obj, obj->model, WalkMode::Probe, height);
}

void Emu3dProbeTriangleHeight(const FixedVec3* a, const FixedVec3* b, const FixedVec3* c, s32* height)
{
    // Differences of 32-bit values need 33 bits, their products 66: computed in 128 bits.
    using Wide = __int128;
    const auto cross = [](s64 ax, s64 az, s64 bx, s64 bz) {
        return static_cast<s64>((static_cast<Wide>(az) * bx - static_cast<Wide>(ax) * bz) >> 12);
    };
    const s64 abx = static_cast<s64>(b->x) - a->x, abz = static_cast<s64>(b->z) - a->z;
    const s64 apx = -static_cast<s64>(a->x), apz = -static_cast<s64>(a->z);
    const s64 acx = static_cast<s64>(c->x) - a->x, acz = static_cast<s64>(c->z) - a->z;
    // Seen from above with the origin as the point tested, u / d is the weight of c and v / d that
    // of b. For (x, z) corners a (-1, -1), b (-1, 2), c (2, -1), u and v are 3 and d is 9, so each
    // weighs a third.
    const s64 u = cross(abx, abz, apx, apz);
    if (u < 0) return;
    const s64 v = cross(apx, apz, acx, acz);
    const s64 d = cross(abx, abz, acx, acz);
    // As u and v are not negative, d must be positive, which accepts one winding and drops
    // triangles seen edge-on from above.
    if (!(v >= 0 && u + v <= d && d != 0)) return;
    const Wide y = a->y + ((static_cast<Wide>(static_cast<s64>(b->y) - a->y) * v +
                            static_cast<Wide>(static_cast<s64>(c->y) - a->y) * u) /
                           d);
    // Surfaces above the origin are ignored. The result lies between a 32-bit height and 0, so the
    // narrowing loses nothing.
    if (*height < y && y <= 0) *height = static_cast<s32>(y);
}
