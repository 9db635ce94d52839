/*
 * Keeps a fixed-point position matrix and a projection, multiplies incoming vertices on the CPU
 * and draws the finished triangles at once through OpenGL client arrays. Colour, texture
 * coordinate and matrix are sampled when Geo3dVertex runs, so they have to be set before the
 * vertex they belong to; Geo3dBegin picks the primitive kind and empties the batch. Drawing
 * expects an identity GL model-view, as Emu3dGlobalFlush leaves it, because the vertices are
 * already in view space. The box test uses the same current matrix and projection without drawing.
 */
#include "platform/nitro/gfx3d/geo3d.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/base/draw_stats.h"
#include "platform/base/panic.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx3d/tex_bind.h"

namespace {

constexpr const char* kSrc = "Emu3d";

Geo3dState g;
FixedMatrix43 g_stack[kGeo3dStackEntries];

// Modes 1 and 2 count alike, since there is one current matrix and no separate one for vectors.
// Identity, load, multiply, restore and the reload after a pop depend on this test; scale and
// translate do not.
bool PositionMode() { return g.mode == GEO3D_MTXMODE_POSITION || g.mode == GEO3D_MTXMODE_POSITION_VECTOR; }

// Row-major flat index: 14 is row 3, column 2, which is where a row-vector matrix holds its z
// translation.
Fixed32 Flat(const FixedMatrix44& m, int i) { return m.m[i / 4][i % 4]; }
void SetFlat(FixedMatrix44& m, int i, Fixed32 v) { m.m[i / 4][i % 4] = v; }

// Maps 0..31 onto 0..255, rounding down: 31 gives 255 and 16 gives 131. The mask lets callers pass
// a packed colour merely shifted into place.
u8 Expand31(u32 c) { return static_cast<u8>((c & 31) * 255 / 31); }

void LoadGlProjection(const float m[16])
{
    // Ends in model-view mode so that later GL matrix calls do not overwrite the projection.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
}

// Draws triangles from client arrays: 3 floats position, 2 floats texture, 4 bytes colour.
void DrawTriangles(const f32* positions, const f32* texCoords, const u8* colours, u32 count)
{
    // The usual case for a vertex that does not complete a triangle; no client state is touched.
    if (count == 0) return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, positions);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, colours);
    // The arrays must stay enabled across this call, which may also issue indexed line draws from
    // them.
    Geo3dSubmitTriangles(positions, count);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
}

// Exact float equality is enough for repeated vertices: equal fixed-point inputs under one matrix
// give identical floats.
bool SamePosition(const f32* a, const f32* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Signed 64-bit quotient truncated toward zero, low 32 bits.
Fixed32 Div64(s64 a, s64 b) { return static_cast<Fixed32>(static_cast<u32>(static_cast<u64>(a / b))); }

}  // namespace

const Geo3dState& Geo3dGetState() { return g; }

void Geo3dResetState()
{
    g = Geo3dState{};
    // A zero matrix would collapse vertices to the origin, so the cleared state still needs an
    // identity here.
    Matrix43Identity(&g.current);
    std::memset(g_stack, 0, sizeof(g_stack));
}

void Geo3dMatrixMode(s32 mode) { g.mode = mode; }

void Geo3dIdentity()
{
    if (PositionMode()) Matrix43Identity(&g.current);
}

void Geo3dLoadMatrix43(const FixedMatrix43* m)
{
    if (PositionMode()) g.current = *m;
}

void Geo3dMultMatrix43(const FixedMatrix43* m)
{
    // Vectors are rows, so m acts first and the previous current matrix after it. The output is
    // also the second input, which Matrix43Concat has to allow.
    if (PositionMode()) Matrix43Concat(m, &g.current, &g.current);
}

void Geo3dLoadMatrix44(const FixedMatrix44* m)
{
    // In another mode the call changes neither the stored copy nor GL, so the caller selects
    // projection mode first.
    if (g.mode != GEO3D_MTXMODE_PROJECTION) return;
    g.projection = *m;
    float f[16];
    Matrix44ToGl(m, f);
    LoadGlProjection(f);
}

void Geo3dScale(Fixed32 x, Fixed32 y, Fixed32 z) { Matrix43Scale(&g.current, &g.current, x, y, z); }
void Geo3dTranslate(Fixed32 x, Fixed32 y, Fixed32 z) { Matrix43Translate(&g.current, &g.current, x, y, z); }

// Saves the position matrix whatever the mode is, whereas a pop moves the depth in every mode but
// reloads the matrix in the position modes alone.
void Geo3dPushMatrix()
{
    // The last entry is never stored: 31 pushes fit.
    if (!(g.stackDepth + 1 < kGeo3dStackEntries))
        OS_PanicHalt(kSrc, __LINE__, "Failed assertion pStack < &stack[LENGTH(stack)]");
    g_stack[g.stackDepth++] = g.current;
}

void Geo3dPopMatrix(s32 n)
{
    // Computed in 64 bits so that an extreme n cannot wrap past the checks. At depth 3, n = 2
    // gives target 1: the depth becomes 1 and entry 1, saved by the second push, is loaded.
    const s64 target = static_cast<s64>(g.stackDepth) - n;
    if (target < 0) OS_PanicHalt(kSrc, __LINE__, "Failed assertion pStack >= stack");
    // A negative count would move the pointer up past what was stored.
    if (target >= kGeo3dStackEntries) OS_PanicHalt(kSrc, __LINE__, "Failed assertion pStack < &stack[LENGTH(stack)]");
    g.stackDepth = static_cast<u32>(target);
    if (PositionMode()) g.current = g_stack[g.stackDepth];
}

void Geo3dRestoreMatrix(s32 n)
{
    if (!PositionMode()) return;
    // Same indexing as a pop, but the depth stays: n = 1 reads the most recent push, which remains
    // on the stack.
    const s64 index = static_cast<s64>(g.stackDepth) - n;
    // Bounded so that a bad count cannot read outside the stack.
    if (index < 0) OS_PanicHalt(kSrc, __LINE__, "Failed assertion pStack >= stack");
    if (index >= kGeo3dStackEntries) OS_PanicHalt(kSrc, __LINE__, "Failed assertion pStack < &stack[LENGTH(stack)]");
    g.current = g_stack[index];
}

void Geo3dResetMatrixStack() { g.stackDepth = 0; }

FixedMatrix43* Geo3dCurrentMatrix() { return &g.current; }

void Geo3dLookAt(const FixedVec3* camPos, const FixedVec3* camUp, const FixedVec3* target, FixedMatrix43* out)
{
    FixedVec3 z, x, y;
    // z points from the target back to the camera, so the view looks along negative z.
    VectorSub(camPos, target, &z);
    VectorNormalize(&z, &z);
    VectorCross(camUp, &z, &x);
    VectorCross(&z, &x, &y);
    VectorNormalize(&x, &x);
    VectorNormalize(&y, &y);
    FixedMatrix43 m{};
    // The axes go into columns because positions are row vectors: each output component is then a
    // dot product with one axis.
    m.m[0][0] = x.x; m.m[0][1] = y.x; m.m[0][2] = z.x;
    m.m[1][0] = x.y; m.m[1][1] = y.y; m.m[1][2] = z.y;
    m.m[2][0] = x.z; m.m[2][1] = y.z; m.m[2][2] = z.z;
    // The translation has to act before the rotation, so that the camera position itself maps to
    // the origin.
    Matrix43Translate(&m, &m, FixedNeg(camPos->x), FixedNeg(camPos->y), FixedNeg(camPos->z));
    // Replaces the current matrix without consulting the matrix mode.
    g.current = m;
    if (out) *out = m;
}

void Geo3dOrtho(Fixed32 top, Fixed32 bottom, Fixed32 left, Fixed32 right, Fixed32 nearZ, Fixed32 farZ,
                FixedMatrix44* out)
{
    Geo3dOrthoW(top, bottom, left, right, nearZ, farZ, 4096, out);
}

void Geo3dOrthoW(Fixed32 top, Fixed32 bottom, Fixed32 left, Fixed32 right, Fixed32 nearZ, Fixed32 farZ,
                 Fixed32 /*wScale*/, FixedMatrix44* out)
{
    // The vertical extent follows the 480x320 frame's aspect; the width product is 64-bit.
    const s64 width = static_cast<s64>(right) - left;
    // Of top and bottom, just their midpoint is used. A width of 480 units gives half = 160 units;
    // with top 0 and bottom 320 the centre is 160, hence t = 0 and b = 320. With a positive width
    // t is below b, which makes the y scale negative, so y grows downward.
    const s64 half = (width * 320) / (2 * 480);
    const s64 centre = (static_cast<s64>(top) + bottom) / 2;
    const s64 t = centre - half, b = centre + half;
    const s64 r = right, l = left, n = nearZ, f = farZ;

    FixedMatrix44 p{};
    // 1 << 25 is 2.0 carrying two factors of 4096: one cancels the divisor's scale, the other
    // stays in the result. For 480 units, 33554432 / 1966080 truncates to 17. The zero-extent
    // guard 8192 is 2.0.
    SetFlat(p, 0, r != l ? Div64(s64{1} << 25, r - l) : 8192);
    SetFlat(p, 5, t != b ? Div64(s64{1} << 25, t - b) : 8192);
    SetFlat(p, 10, f != n ? static_cast<Fixed32>(0u - static_cast<u32>(Div64(s64{1} << 25, f - n))) : -8192);
    // The centre offset, negated: left 0 and right 480 units give -4096, or -1.0, so the left edge
    // lands at -1.
    SetFlat(p, 12, r != l ? Div64(-((r + l) * 4096), r - l) : static_cast<Fixed32>(-(r + l)));
    SetFlat(p, 13, t != b ? Div64(-((t + b) * 4096), t - b) : static_cast<Fixed32>(-(t + b)));
    SetFlat(p, 14, f != n ? Div64(-((n + f) * 4096), f - n) : static_cast<Fixed32>(-(n + f)));
    SetFlat(p, 15, 4096);
    // This fixed-point copy is what the box test reads; GL receives the float version built below.
    g.projection = p;
    if (out) *out = p;

    // Floats straight from the arguments; where an extent is zero the fixed-point guard value
    // is used in place of an infinity.
    float m[16] = {};
    // The fixed-point 17 / 4096 is 0.00415 where 2 / 480 is 0.004167; over 480 units that would
    // leave the picture nearly two pixels short, hence the separate float matrix.
    m[0] = r != l ? 8192.0f / static_cast<float>(r - l) : Flat(p, 0) / 4096.0f;
    m[5] = t != b ? 8192.0f / static_cast<float>(t - b) : Flat(p, 5) / 4096.0f;
    m[10] = f != n ? -8192.0f / static_cast<float>(f - n) : Flat(p, 10) / 4096.0f;
    m[12] = r != l ? -static_cast<float>(l + r) / static_cast<float>(r - l) : Flat(p, 12) / 4096.0f;
    m[13] = t != b ? -static_cast<float>(t + b) / static_cast<float>(t - b) : Flat(p, 13) / 4096.0f;
    m[14] = f != n ? -static_cast<float>(n + f) / static_cast<float>(f - n) : Flat(p, 14) / 4096.0f;
    m[15] = 1.0f;
    LoadGlProjection(m);
}

void Geo3dBegin(s32 primitive)
{
    // A nonzero texture scale turns depth writes off for the primitive, so the scale must be set
    // before this call. Geo3dEnd turns them back on; without it they stay off, and glClear would
    // not clear the depth buffer either.
    if (g.scaleS != 0.0f) glDepthMask(GL_FALSE);
    g.primitive = primitive;
    // Drops vertices left over from an unfinished primitive, which would otherwise join the first
    // new one.
    g.batchCount = 0;
    g.lastVertex[0] = g.lastVertex[1] = g.lastVertex[2] = 0;
}

void Geo3dEnd() { glDepthMask(GL_TRUE); }

void Geo3dColor(u16 rgb)
{
    // Red sits in the low five bits, then green, then blue. Alpha is left alone because
    // Geo3dPolygonAttr owns it.
    g.colour[0] = Expand31(rgb);
    g.colour[1] = Expand31(rgb >> 5);
    g.colour[2] = Expand31(rgb >> 10);
}

void Geo3dPolygonAttr(u32 /*lightMask*/, u32 /*polygonMode*/, u32 cullMode, u32 /*polygonId*/, u32 alpha,
                      u32 /*misc*/)
{
    g.colour[3] = Expand31(alpha);
    switch (cullMode) {
    case GEO3D_CULL_ALL:
        // Has to follow the general alpha assignment above, which it overrides.
        g.colour[3] = 0;
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    case GEO3D_CULL_FRONT:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case GEO3D_CULL_BACK:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }
}

void Geo3dTexCoord(Fixed32 s, Fixed32 t)
{
    // The scale in force now is baked into the coordinate; a later scale change does not alter it.
    // With a scale of 1/64, s = 131072 becomes 32 and then 0.5.
    g.s = (static_cast<f32>(s) / 4096.0f) * g.scaleS;
    g.t = (static_cast<f32>(t) / 4096.0f) * g.scaleT;
}

void Geo3dTexImageParam(u32, u32, u32 sizeCodeS, u32 sizeCodeT, u32 repeat, u32, u32, const TexRecord* handle)
{
    Emu3dBindTexture(handle, sizeCodeS, sizeCodeT, repeat);
}

void Geo3dSetTexScale(f32 s, f32 t)
{
    // scaleS also decides in Geo3dBegin whether depth is written.
    g.scaleS = s;
    g.scaleT = t;
}

void Geo3dEmitTriangle(const Geo3dVertexOut& a, const Geo3dVertexOut& b, const Geo3dVertexOut& c, f32* positions,
                       f32* texCoords, u8* colours, u32* count)
{
    for (const Geo3dVertexOut* v : {&a, &b, &c}) {
        // *count is in vertices, and the arrays need room for three more. A second triangle
        // starting at 3 fills position floats 9 to 17.
        const u32 i = (*count)++;
        positions[i * 3 + 0] = v->x;
        positions[i * 3 + 1] = v->y;
        positions[i * 3 + 2] = v->z;
        texCoords[i * 2 + 0] = v->s;
        texCoords[i * 2 + 1] = v->t;
        std::memcpy(colours + i * 4, v->colour, 4);
    }
}

void Geo3dSetClipPlane(u32 index, const f32 plane[4])
{
    if (index >= kGeo3dClipPlanes) return;
    const GLdouble equation[4] = {plane[0], plane[1], plane[2], plane[3]};
    // Given under the identity, the plane stays in view space whatever the model-view is.
    glMatrixMode(GL_MODELVIEW);
    // The push and pop give the caller's model-view back unchanged.
    glPushMatrix();
    glLoadIdentity();
    glClipPlane(GL_CLIP_PLANE0 + index, equation);
    glPopMatrix();
    glEnable(GL_CLIP_PLANE0 + index);
}

void Geo3dClearClipPlanes()
{
    // Disabling is enough, since Geo3dSetClipPlane supplies a new equation before it enables a
    // plane again.
    for (u32 i = 0; i < kGeo3dClipPlanes; ++i) glDisable(GL_CLIP_PLANE0 + i);
}

void Geo3dSubmitTriangles(const f32* positions, u32 count)
{
    if (count == 0) return;
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(count));
    drawstats::CountDrawCall();
    // Line pairs as vertex indices into the caller's arrays, drawn in chunks.
    constexpr u32 kChunk = 256;
    // Indices enter in pairs, so the even chunk size is met exactly and the array cannot overrun;
    // one chunk holds 128 lines.
    GLuint lines[kChunk];
    u32 n = 0;
    for (u32 i = 0; i + 3 <= count; i += 3) {
        const f32* a = positions + i * 3;
        const f32* b = a + 3;
        const f32* c = a + 6;
        // Ordinary triangles leave at the first differing coordinates.
        u32 to;
        // Picks the corner that differs from a. For (a, a, c) that is i + 2; for (a, b, a) and (a,
        // b, b) it is i + 1.
        if (SamePosition(a, b)) {
            if (SamePosition(a, c)) continue;
            to = i + 2;
        } else if (SamePosition(a, c) || SamePosition(b, c)) {
            to = i + 1;
        } else {
            continue;
        }
        lines[n++] = i;
        lines[n++] = to;
        if (n == kChunk) {
            // GL has read the client-memory indices by the time this returns, so the buffer can be
            // refilled.
            glDrawElements(GL_LINES, static_cast<GLsizei>(n), GL_UNSIGNED_INT, lines);
            drawstats::CountDrawCall();
            g.drawnLines += n / 2;
            n = 0;
        }
    }
    if (n != 0) {
        glDrawElements(GL_LINES, static_cast<GLsizei>(n), GL_UNSIGNED_INT, lines);
        drawstats::CountDrawCall();
        g.drawnLines += n / 2;
    }
}

void Geo3dVertex(Fixed16 x, Fixed16 y, Fixed16 z)
{
    // Recorded before the early return so that Geo3dVertexXY finds the right z even while drawing
    // is skipped.
    g.lastVertex[0] = x;
    g.lastVertex[1] = y;
    g.lastVertex[2] = z;
    if (OS_GetSkipDraw() || !g.draw3d) return;

    const FixedVec3 in{x, y, z};
    FixedVec3 v;
    // Transformed on arrival, so a matrix change between two vertices affects the later one alone.
    Matrix43MultVec(&in, &g.current, &v);
    if (g.batchCount >= 4) g.batchCount = 0;  // an unknown primitive kind never fills past four
    Geo3dVertexOut& out = g.batch[g.batchCount++];
    out.x = static_cast<f32>(v.x) / 4096.0f;
    out.y = static_cast<f32>(v.y) / 4096.0f;
    out.z = static_cast<f32>(v.z) / 4096.0f;
    out.s = g.s;
    out.t = g.t;
    std::memcpy(out.colour, g.colour, 4);

    // One vertex completes at most two triangles, hence room for six vertices.
    f32 positions[6 * 3];
    f32 texCoords[6 * 2];
    u8 colours[6 * 4];
    u32 count = 0;
    Geo3dVertexOut* const b = g.batch;
    switch (g.primitive) {
    case GEO3D_PRIM_TRIANGLES:
        if (g.batchCount == 3) {
            Geo3dEmitTriangle(b[0], b[1], b[2], positions, texCoords, colours, &count);
            g.batchCount = 0;
        }
        break;
    case GEO3D_PRIM_QUADS:
        if (g.batchCount == 4) {
            Geo3dEmitTriangle(b[0], b[1], b[2], positions, texCoords, colours, &count);
            Geo3dEmitTriangle(b[2], b[3], b[0], positions, texCoords, colours, &count);
            g.batchCount = 0;
        }
        break;
    case GEO3D_PRIM_TRIANGLE_STRIP:
        // Vertices 0 to 3 give (0,1,2), then (2,1,3), whose swapped order keeps the winding the
        // same for face culling. Vertices 2 and 3 then move to the front, so vertex 4 gives
        // (2,3,4).
        if (g.batchCount == 3) {
            Geo3dEmitTriangle(b[0], b[1], b[2], positions, texCoords, colours, &count);
        } else if (g.batchCount == 4) {
            Geo3dEmitTriangle(b[2], b[1], b[3], positions, texCoords, colours, &count);
            b[0] = b[2];
            b[1] = b[3];
            g.batchCount = 2;
        }
        break;
    case GEO3D_PRIM_QUAD_STRIP:
        if (g.batchCount == 4) {
            // Vertices arrive as opposite pairs, so the outline runs 0, 1, 3, 2 and is split along
            // the edge 0-3. The last pair becomes the first of the next quad.
            Geo3dEmitTriangle(b[0], b[1], b[3], positions, texCoords, colours, &count);
            Geo3dEmitTriangle(b[3], b[2], b[0], positions, texCoords, colours, &count);
            b[0] = b[2];
            b[1] = b[3];
            g.batchCount = 2;
        }
        break;
    default:
        break;
    }
    g.emittedTriangles += count / 3;
    DrawTriangles(positions, texCoords, colours, count);
}

// Geo3dBegin zeroes the remembered vertex, so a first vertex sent this way has z = 0.
void Geo3dVertexXY(Fixed16 x, Fixed16 y) { Geo3dVertex(x, y, static_cast<Fixed16>(g.lastVertex[2])); }

void Geo3dSetFogEnable(bool enable) { g.fogEnabled = enable; }
void Geo3dSetFogColor(u16 rgb555) { g.fogColour = rgb555; }
void Geo3dSetFogRange(Fixed32 start, Fixed32 end)
{
    g.fogStart = start;
    g.fogEnd = end;
}
// The size comes from the member because the array parameter is really a pointer.
void Geo3dSetToonTable(const u16 table[32]) { std::memcpy(g.toonTable, table, sizeof(g.toonTable)); }

void Geo3dBoxTest(const Fixed32 box[6])
{
    // The projection without its third column: transforming by M gives (X, Y, W).
    FixedMatrix43 p;
    // W takes the place of depth, so near and far limits play no part in the test.
    for (int r = 0; r < 4; ++r) {
        p.m[r][0] = g.projection.m[r][0];
        p.m[r][1] = g.projection.m[r][1];
        p.m[r][2] = g.projection.m[r][3];
    }
    FixedMatrix43 m;
    Matrix43Concat(&g.current, &p, &m);

    Fixed32 lo[3], hi[3];
    for (int a = 0; a < 3; ++a) {
        const s64 c = box[a], size = box[a + 3];
        // The tested range is the box widened by half its size at both ends: c = 0 and size = 4096
        // give -2048 to 6144.
        lo[a] = static_cast<Fixed32>(c - size / 2);
        hi[a] = static_cast<Fixed32>(c + (3 * size) / 2);
    }
    s64 minX = 0, maxX = 0, minY = 0, maxY = 0;
    int inFront = 0;
    for (int i = 0; i < 8; ++i) {
        const FixedVec3 corner{(i & 1) ? lo[0] : hi[0], (i & 2) ? lo[1] : hi[1], (i & 4) ? lo[2] : hi[2]};
        FixedVec3 v;
        Matrix43MultVec(&corner, &m, &v);
        // z holds W here; at or below zero the division would be undefined or mirror the point.
        if (v.z <= 0) continue;
        // The quotient keeps 12 fraction bits, so the visible range is -4096 to 4096.
        const s64 sx = (static_cast<s64>(v.x) * 4096) / v.z;
        const s64 sy = (static_cast<s64>(v.y) * 4096) / v.z;
        if (inFront == 0) {
            minX = maxX = sx;
            minY = maxY = sy;
        } else {
            minX = std::min(minX, sx);
            maxX = std::max(maxX, sx);
            minY = std::min(minY, sy);
            maxY = std::max(maxY, sy);
        }
        ++inFront;
    }
    // With some corners behind the camera, the rectangle of the remaining ones could be too small,
    // so the box counts as visible without the overlap test.
    if (inFront == 0)
        g.boxTestResult = 0;
    else if (inFront < 8)
        g.boxTestResult = 1;
    else
        g.boxTestResult = (minX <= 4096 && maxX >= -4096 && minY <= 4096 && maxY >= -4096) ? 1 : 0;
}

s32 Geo3dGetBoxTestResult(s32* out)
{
    // The test has already finished when Geo3dBoxTest returns, so there is no busy state to
    // report.
    if (out) *out = g.boxTestResult;
    return 0;
}

void Set3dDrawEnabled(bool enabled) { g.draw3d = enabled; }
bool Get3dDrawEnabled() { return g.draw3d; }
void SetDrawSceneFirst(bool first) { g.drawSceneFirst = first; }
bool GetDrawSceneFirst() { return g.drawSceneFirst; }
