// The handheld's 3D geometry engine, emulated on the CPU: the current position matrix, the
// projection, the matrix stack, the vertex commands (transformed here in fixed point, then
// drawn as float triangles from client arrays) and the fog, toon and box-test state that the
// model interpreter and the culling code read. One process-wide state; main thread only.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"

struct TexRecord;

// Matrix modes.
enum : s32 {
    GEO3D_MTXMODE_PROJECTION = 0,
    GEO3D_MTXMODE_POSITION = 1,
    GEO3D_MTXMODE_POSITION_VECTOR = 2,
    GEO3D_MTXMODE_TEXTURE = 3,
};
// Primitive kinds of Geo3dBegin.
enum : s32 {
    GEO3D_PRIM_TRIANGLES = 0,
    GEO3D_PRIM_QUADS = 1,
    GEO3D_PRIM_TRIANGLE_STRIP = 2,
    GEO3D_PRIM_QUAD_STRIP = 3,
};
// Cull modes of Geo3dPolygonAttr.
enum : s32 {
    GEO3D_CULL_ALL = 0,    // alpha forced to 0, back faces culled
    GEO3D_CULL_FRONT = 1,
    GEO3D_CULL_BACK = 2,
    GEO3D_CULL_NONE = 3,
};
inline constexpr u32 kGeo3dStackEntries = 32;

// One vertex of the batch, in view space.
struct Geo3dVertexOut {
    f32 x, y, z;
    f32 s, t;
    u8 colour[4];
};

// Read access to the state (tests, the model interpreter, the BG and cell renderers).
struct Geo3dState {
    FixedMatrix43 current;
    FixedMatrix44 projection;
    s32 mode;
    u32 stackDepth;  // entries stored below the stack pointer
    s32 primitive;
    s32 lastVertex[3];
    f32 s, t;
    f32 scaleS, scaleT;  // 0 when no texture is bound
    u8 colour[4];
    Geo3dVertexOut batch[4];
    u32 batchCount;
    bool draw3d;
    bool drawSceneFirst;
    bool fogEnabled;
    u16 fogColour;
    Fixed32 fogStart, fogEnd;
    u16 toonTable[32];
    s32 boxTestResult;
    u32 emittedTriangles;  // triangles drawn by the vertex commands since the reset
    u32 drawnLines;        // triangles drawn as lines (vertex commands and models) since the reset
};
const Geo3dState& Geo3dGetState();
// Everything back to the start state (stack empty, identity current matrix, zero projection,
// mode 0, 3D drawing off). For start-up and tests.
void Geo3dResetState();

// Matrix commands.
void Geo3dMatrixMode(s32 mode);
void Geo3dIdentity();
void Geo3dLoadMatrix43(const FixedMatrix43* m);
void Geo3dMultMatrix43(const FixedMatrix43* m);
void Geo3dLoadMatrix44(const FixedMatrix44* m);
void Geo3dScale(Fixed32 x, Fixed32 y, Fixed32 z);
void Geo3dTranslate(Fixed32 x, Fixed32 y, Fixed32 z);
// At most 31 entries are held; the 32nd push and a pop below the base are fatal.
void Geo3dPushMatrix();
void Geo3dPopMatrix(s32 n);
// current = the entry n places below the stack pointer (modes 1 and 2); n is not checked
// beyond the stack's bounds, which are fatal.
void Geo3dRestoreMatrix(s32 n);
void Geo3dResetMatrixStack();
// The current position matrix, whatever the matrix mode (the 2D renderers set it directly).
FixedMatrix43* Geo3dCurrentMatrix();
void Geo3dLookAt(const FixedVec3* camPos, const FixedVec3* camUp, const FixedVec3* target, FixedMatrix43* out);
void Geo3dOrtho(Fixed32 top, Fixed32 bottom, Fixed32 left, Fixed32 right, Fixed32 nearZ, Fixed32 farZ,
                FixedMatrix44* out);
void Geo3dOrthoW(Fixed32 top, Fixed32 bottom, Fixed32 left, Fixed32 right, Fixed32 nearZ, Fixed32 farZ,
                 Fixed32 wScale, FixedMatrix44* out);

// Vertex commands.
void Geo3dBegin(s32 primitive);
void Geo3dEnd();
void Geo3dColor(u16 rgb555);
void Geo3dPolygonAttr(u32 lightMask, u32 polygonMode, u32 cullMode, u32 polygonId, u32 alpha, u32 misc);
void Geo3dTexCoord(Fixed32 s, Fixed32 t);
// Binds the texture of the handle (a texture record, or null for none) through Emu3dBindTexture.
void Geo3dTexImageParam(u32 format, u32 genMode, u32 sizeCodeS, u32 sizeCodeT, u32 repeat, u32 flip,
                        u32 color0Mode, const TexRecord* handle);
void Geo3dVertex(Fixed16 x, Fixed16 y, Fixed16 z);
void Geo3dVertexXY(Fixed16 x, Fixed16 y);
// Appends a, b, c to the arrays (3 floats position, 2 texture, 4 colour bytes per vertex).
void Geo3dEmitTriangle(const Geo3dVertexOut& a, const Geo3dVertexOut& b, const Geo3dVertexOut& c, f32* positions,
                       f32* texCoords, u8* colours, u32* count);
// Draws `count` vertices of the client arrays the caller has set up (with `positions` as the
// position array) as separate triangles. A triangle two of whose positions coincide, such as
// (a, b, a), is also drawn as a one-pixel line between its two distinct positions, with the
// same colours, texture coordinates and state: the handheld draws such triangles as lines,
// while the graphics library rasterises zero-area triangles to nothing. A triangle whose three
// positions coincide stays undrawn. Every vertex command and model run is drawn through here.
void Geo3dSubmitTriangles(const f32* positions, u32 count);
// The texture-coordinate scales, also set by the BG and cell renderers.
void Geo3dSetTexScale(f32 s, f32 t);

// Clip planes in view space (the space vertices reach the graphics library in, in whole
// units): while plane i is set, only what lies where a·x + b·y + c·z + d >= 0 is drawn. The
// planes stay until cleared; an index of kGeo3dClipPlanes or more is ignored.
inline constexpr u32 kGeo3dClipPlanes = 4;
void Geo3dSetClipPlane(u32 index, const f32 plane[4]);
void Geo3dClearClipPlanes();

// Fog, toon table and box test.
void Geo3dSetFogEnable(bool enable);
void Geo3dSetFogColor(u16 rgb555);
void Geo3dSetFogRange(Fixed32 start, Fixed32 end);
void Geo3dSetToonTable(const u16 table[32]);
// box: x, y, z, width, height, depth.
void Geo3dBoxTest(const Fixed32 box[6]);
s32 Geo3dGetBoxTestResult(s32* out);

void Set3dDrawEnabled(bool enabled);
bool Get3dDrawEnabled();
void SetDrawSceneFirst(bool first);
bool GetDrawSceneFirst();
