// Particle batches: camera-facing textured quads drawn from arrays of particle records that
// the effect library fills. Records are plain in-memory arrays (no pointers inside).
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/matrix.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene_object.h"
#include "system/ds/sys3d/texture/ds_texture_object.h"

namespace ds::sys3d {

struct ParticleRecord {
    Fixed32 x, y, z;
    u16 halfWidth, halfHeight;  // Fixed16 units
    u16 red, green, blue;       // 0-31
    s16 alpha;                  // 0-31; 0 = not drawn
    Fixed32 s0, t0, s1, t1;
    s16 cullMode;
    u16 polygonId;
};
static_assert(sizeof(ParticleRecord) == 44);

struct LargeParticleRecord {
    Fixed32 x, y, z;
    Fixed32 scaleX, scaleY;
    u16 red, green, blue;
    s16 alpha;
    Fixed32 s0, t0, s1, t1;
    s16 cullMode;
    u16 polygonId;
};
static_assert(sizeof(LargeParticleRecord) == 48);

// Fields shared by both batch kinds.
class ParticleElementBase : public SceneElement {
public:
    ParticleElementBase();

    bool isVisible() override { return visible != 0; }
    TextureObject* getTextureObject() override { return &texture; }

    SceneObject* parent = nullptr;
    u32 count = 0;
    BasicTextureObject texture;
    FixedVec3 position{};
    FixedVec3 scale{kFixedOne, kFixedOne, kFixedOne};
    FixedVec3 positionScale{kFixedOne, kFixedOne, kFixedOne};
    FixedMatrix43 matrix{};
    u8 visible = 1;

protected:
    // Loads the camera's translation as the current matrix and pushes it; returns the camera
    // rotation.
    static FixedMatrix43 beginBatch();
    // Where a particle at p is drawn, in the camera's rotated frame.
    FixedVec3 placeParticle(Fixed32 x, Fixed32 y, Fixed32 z, const FixedMatrix43& cameraRotation) const;
};

class ParticleElement : public ParticleElementBase {
public:
    void draw(void* owner) override;

    const ParticleRecord* particles = nullptr;
};

class LargeParticleElement : public ParticleElementBase {
public:
    void draw(void* owner) override;

    const LargeParticleRecord* particles = nullptr;
};

}  // namespace ds::sys3d
