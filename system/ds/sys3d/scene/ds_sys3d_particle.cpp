/*
 * Draws arrays of particle records as textured quads that face the camera. beginBatch splits the
 * camera matrix: its translation goes to the geometry engine and its rotation is returned, to be
 * applied to each particle's centre by placeParticle. The quad corners never receive that
 * rotation, which is what keeps them facing the viewer. Both draw methods share this path and
 * differ in where a quad's size comes from.
 */
#include "system/ds/sys3d/scene/ds_sys3d_particle.h"

#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"

namespace ds::sys3d {

namespace {

constexpr u32 kParticleFlags = 0x8000;

// Packs red into bits 0-4, green into 5-9 and blue into 10-14; (31, 0, 1) gives 31 + 1024 = 1055.
// A component above 31 would spill into its neighbour.
u16 Rgb555(u16 r, u16 g, u16 b) { return static_cast<u16>(r | (g << 5) | (b << 10)); }

// One quad with its corners at (-w, h), (-w, -h), (w, -h), (w, h).
void Quad(Fixed16 w, Fixed16 h, Fixed32 s0, Fixed32 t0, Fixed32 s1, Fixed32 t1)
{
    const Fixed16 nw = static_cast<Fixed16>(-w), nh = static_cast<Fixed16>(-h);
    Geo3dBegin(GEO3D_PRIM_QUADS);
    Geo3dTexCoord(s0, t0);
    Geo3dVertex(nw, h, 0);
    Geo3dTexCoord(s0, t1);
    Geo3dVertex(nw, nh, 0);
    Geo3dTexCoord(s1, t1);
    Geo3dVertex(w, nh, 0);
    Geo3dTexCoord(s1, t0);
    Geo3dVertex(w, h, 0);
    Geo3dEnd();
}

}  // namespace

ParticleElementBase::ParticleElementBase() { Matrix43Identity(&matrix); }

FixedMatrix43 ParticleElementBase::beginBatch()
{
    FixedMatrix43 camera = *Emu3dGlobalGetCameraMtx();
    FixedMatrix43 translation;
    Matrix43Identity(&translation);
    for (int c = 0; c < 3; ++c) {
        translation.m[3][c] = camera.m[3][c];
        camera.m[3][c] = 0;
    }
    Geo3dLoadMatrix43(&translation);
    // Keeps the translation-only matrix, so that the loops can return to it after each quad. The
    // callers pop it at the end.
    Geo3dPushMatrix();
    return camera;
}

FixedVec3 ParticleElementBase::placeParticle(Fixed32 x, Fixed32 y, Fixed32 z, const FixedMatrix43& cameraRotation) const
{
    // The order matters: positionScale and matrix act on the particle's offset within the batch,
    // position then moves the batch, and the camera rotation comes last.
    FixedVec3 p{FixedMul(x, positionScale.x), FixedMul(y, positionScale.y), FixedMul(z, positionScale.z)};
    Matrix43MultVec(&p, &matrix, &p);
    VectorAdd(&p, &position, &p);
    Matrix43MultVec(&p, &cameraRotation, &p);
    return p;
}

void ParticleElement::draw(void*)
{
    if (particles == nullptr) return;
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    const FixedMatrix43 cameraRotation = beginBatch();
    for (u32 i = 0; i < count; ++i) {
        const ParticleRecord& r = particles[i];
        // On the DS, polygon alpha 0 selects wireframe rather than invisible, so such records must
        // be skipped. The matrix is still untouched here and needs no restore.
        if (r.alpha == 0) continue;
        Geo3dPolygonAttr(0, 0, static_cast<u32>(r.cullMode), r.polygonId, static_cast<u32>(r.alpha), kParticleFlags);
        const FixedVec3 p = placeParticle(r.x, r.y, r.z, cameraRotation);
        Geo3dTranslate(p.x, p.y, p.z);
        // Scaling after the translation enlarges the quad without moving its centre.
        Geo3dScale(scale.x, scale.y, scale.z);
        Geo3dColor(Rgb555(r.red, r.green, r.blue));
        Quad(static_cast<Fixed16>(r.halfWidth), static_cast<Fixed16>(r.halfHeight), r.s0, r.t0, r.s1, r.t1);
        Geo3dRestoreMatrix(1);
    }
    Geo3dPopMatrix(1);
}

void LargeParticleElement::draw(void*)
{
    if (particles == nullptr) return;
    Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
    const FixedMatrix43 cameraRotation = beginBatch();
    for (u32 i = 0; i < count; ++i) {
        const LargeParticleRecord& r = particles[i];
        if (r.alpha == 0) continue;
        Geo3dPolygonAttr(0, 0, static_cast<u32>(r.cullMode), r.polygonId, static_cast<u32>(r.alpha), kParticleFlags);
        const FixedVec3 p = placeParticle(r.x, r.y, r.z, cameraRotation);
        Geo3dTranslate(p.x, p.y, p.z);
        // The quad below spans -1.0 to 1.0, so this product is the half size: scale.x 1.0 with
        // scaleX 2.0 draws a quad 4.0 wide. Fixed16 corners could not reach 8.0, but the scale
        // can. The corners lie at z 0, so a z scale of 0 changes nothing.
        Geo3dScale(FixedMul(scale.x, r.scaleX), FixedMul(scale.y, r.scaleY), 0);
        Geo3dColor(Rgb555(r.red, r.green, r.blue));
        Quad(kFixedOne, kFixedOne, r.s0, r.t0, r.s1, r.t1);
        Geo3dRestoreMatrix(1);
    }
    Geo3dPopMatrix(1);
}

}  // namespace ds::sys3d
