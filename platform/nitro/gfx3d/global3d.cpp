/*
 * Collects camera, projection, lights, material and base transform in one state, then passes what
 * drawing needs to the geometry state and OpenGL in a single flush. The setters just store, so a
 * change reaches drawing at the next Emu3dGlobalFlush. Camera matrices use row vectors, with the
 * axes in columns and the translation in row 3. World-to-screen conversion reads the stored camera
 * and projection directly and needs no flush.
 */
#include "platform/nitro/gfx3d/global3d.h"

#include <GL/gl.h>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"

namespace {

Global3dState MakeInitial()
{
    Global3dState s{};
    Matrix33Identity(&s.baseRot);
    // 4096 is 1.0; a zero scale would flatten models to a point.
    s.baseScale = {4096, 4096, 4096};
    s.translucentThreshold = 16;
    return s;
}

Global3dState g = MakeInitial();

void SetFlat(FixedMatrix44& m, int i, Fixed32 v) { m.m[i / 4][i % 4] = v; }
Fixed32 Flat(const FixedMatrix44& m, int i) { return m.m[i / 4][i % 4]; }

// A 10-bit field sign-extended.
Fixed32 Field10(u32 word, int shift)
{
    const s32 v = static_cast<s32>((word >> shift) & 0x3FF);
    // Values from 0x200 up are negative: 0x3FF gives -1 and 0x200 gives -512.
    return v >= 0x200 ? v - 0x400 : v;
}

}  // namespace

const Global3dState& Emu3dGlobalGetState() { return g; }
void Emu3dGlobalReset() { g = MakeInitial(); }

void Emu3dGlobalPerspective(Fixed32 fovySin, Fixed32 fovyCos, Fixed32 aspect, Fixed32 nearZ, Fixed32 farZ)
{
    FixedMatrix44 p{};
    // The horizontal scale, cot(angle) / aspect. The vertical one is derived from it by the
    // frame's ratio, so a = 4096 gives 6144 in a 480x320 frame.
    const Fixed32 a = FixedDiv(fovyCos, FixedMul(aspect, fovySin));
    SetFlat(p, 0, a);
    SetFlat(p, 5, static_cast<Fixed32>(static_cast<s64>(a) * kFrameWidth / kFrameHeight));
    SetFlat(p, 10, FixedDiv(FixedNeg(FixedAdd(nearZ, farZ)), FixedSub(farZ, nearZ)));
    // Makes W equal to -z, which is positive for points in front of the camera.
    SetFlat(p, 11, -4096);
    SetFlat(p, 14, FixedDiv(FixedMul(FixedMul(nearZ, farZ), -2 * 4096), FixedSub(farZ, nearZ)));
    g.projection = p;
}

void Emu3dGlobalFrustum(Fixed32 t, Fixed32 b, Fixed32 l, Fixed32 r, Fixed32 n, Fixed32 f)
{
    FixedMatrix44 p{};
    const s64 width = static_cast<s64>(r) - l;
    // h is half the height that fits the frame: a width of 12288 (3.0) gives 4096, so the full
    // height 2 * h is 2.0. From t and b just the midpoint survives, as the vertical offset.
    const Fixed32 h = static_cast<Fixed32>(width * kFrameHeight / (2 * kFrameWidth));
    const Fixed32 c = static_cast<Fixed32>((static_cast<s64>(t) + b) / 2);
    const Fixed32 w32 = static_cast<Fixed32>(width);
    SetFlat(p, 0, FixedDiv(2 * n, w32));
    SetFlat(p, 5, FixedDiv(2 * n, 2 * h));
    SetFlat(p, 8, FixedDiv(FixedAdd(l, r), w32));
    SetFlat(p, 9, FixedDiv(2 * c, 2 * h));
    SetFlat(p, 10, FixedDiv(FixedNeg(FixedAdd(n, f)), FixedSub(f, n)));
    SetFlat(p, 11, -4096);
    SetFlat(p, 14, FixedDiv(FixedMul(FixedMul(n, f), -2 * 4096), FixedSub(f, n)));
    g.projection = p;
}

void Emu3dGlobalSetProjectionMtx(const FixedMatrix44* m) { g.projection = *m; }

void Emu3dGlobalLookAt(const FixedVec3* camPos, const FixedVec3* camUp, const FixedVec3* target)
{
    FixedVec3 x, y, z;
    VectorSub(camPos, target, &z);
    VectorNormalize(&z, &z);
    VectorCross(camUp, &z, &x);
    // x is normalised before the second cross product, so y comes out at unit length by itself.
    VectorNormalize(&x, &x);
    VectorCross(&z, &x, &y);
    FixedMatrix43& m = g.camera;
    const FixedVec3 axes[3] = {x, y, z};
    // The axes are orthonormal, so the inverse rotation is the transpose: columns in the camera
    // matrix, rows in the inverse, whose translation is simply the camera position.
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] = axes[c].x;
        m.m[1][c] = axes[c].y;
        m.m[2][c] = axes[c].z;
        g.invCamera.m[c][0] = axes[c].x;
        g.invCamera.m[c][1] = axes[c].y;
        g.invCamera.m[c][2] = axes[c].z;
    }
    // Must be cleared before the multiplication below, or the previous camera's translation would
    // be added to the new one.
    m.m[3][0] = m.m[3][1] = m.m[3][2] = 0;
    const FixedVec3 back{FixedNeg(camPos->x), FixedNeg(camPos->y), FixedNeg(camPos->z)};
    FixedVec3 t;
    Matrix43MultVec(&back, &m, &t);
    m.m[3][0] = t.x;
    m.m[3][1] = t.y;
    m.m[3][2] = t.z;
    g.invCamera.m[3][0] = camPos->x;
    g.invCamera.m[3][1] = camPos->y;
    g.invCamera.m[3][2] = camPos->z;
    g.cameraPos = *camPos;
    g.cameraUp = *camUp;
    g.cameraTarget = *target;
}

// The index wraps into 0..3: light 5 sets light 1.
void Emu3dGlobalLightColor(int light, u16 rgb555) { g.lightColour[light & 3] = rgb555; }

void Emu3dGlobalLightVector(int light, Fixed16 x, Fixed16 y, Fixed16 z)
{
    // Drops three fraction bits to fit ten: 4095 becomes 511 and unpacks as 4088, while -4096
    // comes back exactly.
    const auto pack = [](Fixed16 c) { return static_cast<u32>(c >> 3) & 0x3FF; };
    g.lightVector[light & 3] = pack(x) | (pack(y) << 10) | (pack(z) << 20);
}

void Emu3dGlobalMaterialColorDiffAmb(u16 diffuse, u16 ambient)
{
    g.diffAmb = (static_cast<u32>(ambient) << 16) | diffuse;
}

void Emu3dGlobalPolygonAttr(u32 lightMask, u32 polygonMode, u32 cullMode, u32 polygonId, u32 alpha, u32 misc)
{
    // Nothing is masked, so each argument must fit its field or it spills into the neighbouring
    // bits.
    g.polygonAttr = lightMask | (polygonMode << 4) | (cullMode << 6) | (polygonId << 24) | (alpha << 16) | misc;
}

void Emu3dGlobalSetBaseRot(const FixedMatrix33* m) { g.baseRot = *m; }
void Emu3dGlobalSetBaseTrans(const FixedVec3* v) { g.baseTrans = *v; }
void Emu3dGlobalSetBaseScale(const FixedVec3* v) { g.baseScale = *v; }
void Emu3dGlobalSetDepthOffset(f32 offset) { g.depthOffset = offset; }
void Emu3dGlobalSetPass(u32 pass) { g.pass = pass; }
void Emu3dSetTranslucentAlphaThreshold(u32 alpha) { g.translucentThreshold = alpha; }

// These pointers lead into the live state. Writing the camera matrix through one takes effect at
// the next flush but does not update the inverse or the stored position.
FixedMatrix43* Emu3dGlobalGetCameraMtx() { return &g.camera; }
FixedVec3* Emu3dGlobalGetCameraPos() { return &g.cameraPos; }
FixedVec3* Emu3dGlobalGetCameraTarget() { return &g.cameraTarget; }
FixedVec3* Emu3dGlobalGetCameraUp() { return &g.cameraUp; }
FixedMatrix44* Emu3dGlobalGetProjectionMtx() { return &g.projection; }
FixedMatrix43* Emu3dGlobalGetInvCameraMtx() { return &g.invCamera; }

FixedVec3 Emu3dUnpackLightVector(u32 packed)
{
    // A light that was not set holds 0; a zero vector would have no direction, so it shines along
    // negative z.
    if (packed == 0) return {0, 0, -4096};
    return {Field10(packed, 0) * 8, Field10(packed, 10) * 8, Field10(packed, 20) * 8};
}

void Emu3dGlobalFlush()
{
    // Geo3dLoadMatrix44 ignores the call outside projection mode, as Geo3dLoadMatrix43 does
    // outside the position modes, so both mode switches are needed.
    Geo3dMatrixMode(GEO3D_MTXMODE_PROJECTION);
    Geo3dLoadMatrix44(&g.projection);

    // The BG affine matrix turns and scales the whole 3D picture about the view axis.
    const FixedMatrix22& a = GxGetMainBgAffine();
    FixedMatrix43 affine{};
    affine.m[0][0] = a.a;
    affine.m[0][1] = a.b;
    affine.m[1][0] = a.c;
    affine.m[1][1] = a.d;
    affine.m[2][2] = 4096;
    FixedMatrix43 m;
    // The camera acts first and the affine matrix on its result, in view space.
    Matrix43Concat(&g.camera, &affine, &m);
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    Geo3dLoadMatrix43(&m);
    float gl[16];
    Matrix43ToGl(&m, gl);
    glMatrixMode(GL_MODELVIEW);
    // Loaded for the lights alone: GL transforms a light position by the model-view in force when
    // it is given.
    glLoadMatrixf(gl);

    // Rotation part without translation, because directions must not move with the camera.
    FixedMatrix33 rot;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rot.m[r][c] = m.m[r][c];
    for (int i = 0; i < 4; ++i) {
        const u16 col = g.lightColour[i];
        const GLfloat colour[4] = {static_cast<float>(col & 31) / 31.0f, static_cast<float>((col >> 5) & 31) / 31.0f,
                                   static_cast<float>((col >> 10) & 31) / 31.0f, 1.0f};
        glLightfv(GL_LIGHT0 + i, GL_AMBIENT, colour);
        glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, colour);
        const FixedVec3 v = Emu3dUnpackLightVector(g.lightVector[i]);
        // The CPU's view-space copy keeps the stored direction, whereas GL gets it negated: with w
        // = 0 the position names the direction towards the light.
        Matrix33MultVec(&v, &rot, &g.viewLight[i]);
        // Given in world space while the model-view matrix is M: the library turns it too.
        const GLfloat position[4] = {-static_cast<float>(v.x) / 4096.0f, -static_cast<float>(v.y) / 4096.0f,
                                     -static_cast<float>(v.z) / 4096.0f, 0.0f};
        glLightfv(GL_LIGHT0 + i, GL_POSITION, position);
    }

    // Vertices reach the library already in view space.
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    FixedMatrix43 base{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) base.m[r][c] = g.baseRot.m[r][c];
    base.m[3][0] = g.baseTrans.x;
    base.m[3][1] = g.baseTrans.y;
    base.m[3][2] = g.baseTrans.z;
    Matrix43Scale(&base, &base, g.baseScale.x, g.baseScale.y, g.baseScale.z);
    // Joined after the lights are done, so the base transform moves models but not lights.
    Geo3dMultMatrix43(&base);
}

s32 Emu3dWorldPosToScrPos(const FixedVec3* pos, int* x, int* y)
{
    FixedVec3 v;
    Matrix43MultVec(pos, &g.camera, &v);
    const FixedMatrix44& p = g.projection;
    const auto column = [&](int c) {
        return FixedAdd(FixedAdd(FixedAdd(FixedMul(v.x, Flat(p, c)), FixedMul(v.y, Flat(p, 4 + c))),
                                 FixedMul(v.z, Flat(p, 8 + c))),
                        Flat(p, 12 + c));
    };
    // A row vector times the projection; the depth column is not needed. Unlike the flush, this
    // leaves out the BG affine matrix.
    const s64 X = column(0), Y = column(1), W = column(3);
    if (W == 0) {
        // On the camera plane: no defined projection; the frame centre.
        *x = kFrameWidth / 2;
        *y = kFrameHeight / 2;
        return 0;
    }
    *x = static_cast<int>((kFrameWidth / 2) * X / W + 240);
    *y = static_cast<int>(160 - (kFrameHeight / 2) * Y / W);
    return 0;
}

void Emu3dGetCurrentMtx(FixedMatrix43* out)
{
    // After a flush this includes the base transform and the affine matrix as well as the camera.
    if (out) *out = *Geo3dCurrentMatrix();
}
