// Simple 3D aids for the viewers and engine information pages: lines, a coloured box, a
// three-axis marker and a floor grid, drawn straight on the geometry engine (they take no
// part in a scene). Lines are degenerate triangles (from, to, from), as the handheld draws
// them. Main thread only.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "system/ds/sys3d/texture/ds_texture_object.h"

namespace ds::sys3d {

struct DebugLine {
    FixedVec3 from{};
    FixedVec3 to{};
    u16 red = 0, green = 0, blue = 0;  // 0-31
    u16 unused = 0;
};
static_assert(sizeof(DebugLine) == 32);

// One line in its own triangle batch.
void drawDebugLine(const DebugLine& line);
// A list of lines in one triangle batch.
void drawDebugLines(const DebugLine* lines, u32 count);
// The line's body without opening a batch (inside a caller's batch).
void emitDebugLine(const DebugLine& line);

struct DebugBox {
    FixedVec3 position{};
    FixedVec3 scale{kFixedOne, kFixedOne, kFixedOne};
    u16 red = 31, green = 31, blue = 31;
    s16 alpha = 31;
    u16 unused = 0;
    u16 polygonIds[6] = {};
};

// The six faces of the box (±1.0 on each axis, scaled, at its position) as quads, both sides.
void drawDebugBox(const DebugBox& box);
// Face polygon ids first, first + 1, ..., first + 5, each modulo 64.
void setDebugBoxPolygonIds(DebugBox* box, u32 first);

class DebugAxis {
public:
    DebugAxis();
    DebugAxis(const DebugAxis&) = delete;
    DebugAxis& operator=(const DebugAxis&) = delete;

    // Binds the texture object, then the three axes as one list of lines.
    void draw();

    FixedVec3 position{};
    u16 colourX[3] = {31, 0, 0};
    u16 colourY[3] = {0, 31, 0};
    u16 colourZ[3] = {0, 0, 31};
    Fixed32 length = 0x10000;
    TextureObject* texture;  // the null texture object after construction

private:
    NullTextureObject m_nullTexture;
};

class DebugGrid {
public:
    DebugGrid();
    DebugGrid(const DebugGrid&) = delete;
    DebugGrid& operator=(const DebugGrid&) = delete;

    // Binds the texture object, then 2n + 1 lines along x and 2n + 1 along z through the
    // centre's height, in two batches.
    void draw();

    FixedVec3 centre{};
    u16 red = 31, green = 31, blue = 31;
    s32 halfLines = 8;
    Fixed32 spacing = 16384;
    TextureObject* texture;

private:
    NullTextureObject m_nullTexture;
};

// The identity with translation v.
void makeTranslationMatrix(FixedMatrix43* out, const FixedVec3& v);

}  // namespace ds::sys3d
