/*
 * Draws debug lines, axes, grids and boxes through immediate-mode geometry calls. A line is a
 * triangle whose third vertex falls on the first. emitDebugLine opens no primitive itself, so it
 * has to run inside a Begin/End pair for triangles, which drawDebugLine, drawDebugLines and the
 * grid supply. Positions go through the current matrix, which is pushed before and popped after,
 * while the colour stays set.
 */
#include "system/ds/sys3d/debug/ds_sys3d_debug_draw.h"

#include "platform/nitro/gfx3d/geo3d.h"

namespace ds::sys3d {

namespace {

// The parts are not masked, so each has to stay within 0-31; a red of 32 would set the lowest
// green bit.
u16 Rgb555(u16 r, u16 g, u16 b) { return static_cast<u16>(r | (g << 5) | (b << 10)); }

// Counts times a step, wrapping like the handheld's registers.
Fixed32 Steps(s32 n, Fixed32 step) { return static_cast<Fixed32>(static_cast<u32>(n) * static_cast<u32>(step)); }

constexpr s8 kCorners[8][3] = {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1},
                               {-1, -1, 1},  {-1, 1, 1},  {1, 1, 1},  {1, -1, 1}};
// Faces in the order +z, -z, -x, +x, -y, +y, which is also the order of polygonIds. Some wind
// outwards and some inwards, so the box needs culling off to show them all.
constexpr u8 kFaces[6][4] = {{7, 6, 5, 4}, {0, 1, 2, 3}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 3, 7, 4}, {1, 2, 6, 5}};

DebugLine Line(const FixedVec3& from, const FixedVec3& to, const u16 rgb[3])
{
    DebugLine l;
    l.from = from;
    l.to = to;
    l.red = rgb[0];
    l.green = rgb[1];
    l.blue = rgb[2];
    return l;
}

// Lines along one axis: 2n + 1 of them, a spacing apart across the other axis.
void EmitGridLines(const DebugGrid& g, bool alongX)
{
    const u16 rgb[3] = {g.red, g.green, g.blue};
    const Fixed32 span = Steps(g.halfLines, g.spacing);
    // With halfLines 2 and spacing 1.0 this gives 5 lines, from -2.0 to 2.0 around the centre; 64
    // bits keep 2n + 1 from overflowing.
    const s64 lines = 2 * static_cast<s64>(g.halfLines) + 1;
    for (s64 k = 0; k < lines; ++k) {
        const Fixed32 across = FixedAdd(FixedSub(alongX ? g.centre.z : g.centre.x, span),
                                        Steps(static_cast<s32>(k), g.spacing));
        FixedVec3 from, to;
        if (alongX) {
            from = {FixedSub(g.centre.x, span), g.centre.y, across};
            to = {FixedAdd(g.centre.x, span), g.centre.y, across};
        } else {
            from = {across, g.centre.y, FixedSub(g.centre.z, span)};
            to = {across, g.centre.y, FixedAdd(g.centre.z, span)};
        }
        emitDebugLine(Line(from, to, rgb));
    }
}

}  // namespace

void emitDebugLine(const DebugLine& line)
{
    Geo3dPushMatrix();
    Geo3dColor(Rgb555(line.red, line.green, line.blue));
    // The ends go in as translations with the vertex at the origin, because vertex coordinates are
    // 16 bits wide and stay below 8.0, while the ends are 32-bit.
    Geo3dTranslate(line.from.x, line.from.y, line.from.z);
    Geo3dVertex(0, 0, 0);
    // Back at `from` exactly: translating by -(to - from) can round one unit away from the first
    // vertex, and a triangle whose ends do not coincide is no longer drawn as a line.
    const FixedMatrix43 atFrom = *Geo3dCurrentMatrix();
    FixedVec3 d;
    VectorSub(&line.to, &line.from, &d);
    Geo3dTranslate(d.x, d.y, d.z);
    Geo3dVertex(0, 0, 0);
    *Geo3dCurrentMatrix() = atFrom;
    Geo3dVertex(0, 0, 0);
    Geo3dPopMatrix(1);
}

void drawDebugLine(const DebugLine& line)
{
    Geo3dBegin(GEO3D_PRIM_TRIANGLES);
    emitDebugLine(line);
    Geo3dEnd();
}

void drawDebugLines(const DebugLine* lines, u32 count)
{
    if (lines == nullptr) return;
    Geo3dBegin(GEO3D_PRIM_TRIANGLES);
    for (u32 i = 0; i < count; ++i) emitDebugLine(lines[i]);
    Geo3dEnd();
}

void drawDebugBox(const DebugBox& box)
{
    Geo3dColor(Rgb555(box.red, box.green, box.blue));
    Geo3dPushMatrix();
    Geo3dTranslate(box.position.x, box.position.y, box.position.z);
    // Scale comes after translate, so it sizes the corners but not the position; the box reaches
    // one scale to either side and is twice that wide.
    Geo3dScale(box.scale.x, box.scale.y, box.scale.z);
    for (u32 f = 0; f < 6; ++f) {
        // Polygon attributes take effect at the next Begin, so a face with its own id needs its
        // own Begin and End.
        Geo3dPolygonAttr(0, 0, GEO3D_CULL_NONE, box.polygonIds[f], static_cast<u32>(box.alpha), 0);
        Geo3dBegin(GEO3D_PRIM_QUADS);
        for (u8 corner : kFaces[f]) {
            const s8* c = kCorners[corner];
            Geo3dVertex(static_cast<Fixed16>(c[0] * kFixedOne), static_cast<Fixed16>(c[1] * kFixedOne),
                        static_cast<Fixed16>(c[2] * kFixedOne));
        }
        Geo3dEnd();
    }
    Geo3dPopMatrix(1);
}

void setDebugBoxPolygonIds(DebugBox* box, u32 first)
{
    // Ids wrap within 0-63: first = 61 gives 61, 62, 63, 0, 1, 2.
    for (u32 f = 0; f < 6; ++f) box->polygonIds[f] = static_cast<u16>((first + f) % 64);
}

DebugAxis::DebugAxis() : texture(&m_nullTexture) {}

void DebugAxis::draw()
{
    if (texture) texture->bind();
    const FixedVec3 ends[3] = {{FixedAdd(position.x, length), position.y, position.z},
                               {position.x, FixedAdd(position.y, length), position.z},
                               {position.x, position.y, FixedAdd(position.z, length)}};
    const DebugLine lines[3] = {Line(position, ends[0], colourX), Line(position, ends[1], colourY),
                                Line(position, ends[2], colourZ)};
    drawDebugLines(lines, 3);
}

DebugGrid::DebugGrid() : texture(&m_nullTexture) {}

void DebugGrid::draw()
{
    if (texture) texture->bind();
    Geo3dPushMatrix();
    Geo3dBegin(GEO3D_PRIM_TRIANGLES);
    EmitGridLines(*this, true);
    Geo3dEnd();
    Geo3dRestoreMatrix(1);
    Geo3dBegin(GEO3D_PRIM_TRIANGLES);
    EmitGridLines(*this, false);
    Geo3dEnd();
    Geo3dPopMatrix(1);
}

void makeTranslationMatrix(FixedMatrix43* out, const FixedVec3& v)
{
    Matrix43Identity(out);
    // Vectors are rows here, so the translation sits in the fourth row.
    out->m[3][0] = v.x;
    out->m[3][1] = v.y;
    out->m[3][2] = v.z;
}

}  // namespace ds::sys3d
