// A game effect server (every kind's factory) over the engine adapters, with packages built
// by the package writer, and a white 8x8 texture for particle records.
#pragma once

#include <gtest/gtest.h>

#include "efcfords/eld_ds_wrapper.h"
#include "efcfords/eld_manager.h"
#include "efcfords/eld_server_qx3.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/efcfords/eld_fixture.h"
#include "tools/efp/efp_writer.h"
#include "tools/sys3d/sys3d_writer.h"

namespace eldtest {

// Direct-colour 8x8 texels, all opaque white.
inline std::vector<u8> WhiteTexture()
{
    sys3dtool::NtpkDesc d;
    d.name = "white";
    d.format = 7;
    d.texels.assign(8 * 8 * 2, 0xFF);
    return sys3dtool::WriteNtpk(d);
}

// Emitters of `groups` groups of `heads` heads each, sent along x at one unit a frame, a group
// every frame.
inline efptool::ParticleParams MovingParticles(u16 groups, u16 heads, u16 duration, u16 life)
{
    efptool::ParticleParams p;
    p.groups = groups;
    p.heads = heads;
    p.duration = duration;
    p.life = life;
    p.interval = 1;
    p.direction[0] = 4096;
    p.speedBase = 4096;
    return p;
}

inline efptool::RecordDesc ParticleRecord(u32 id, const efptool::ParticleParams& p, const efptool::GroupAnim& a)
{
    efptool::RecordDesc r;
    r.key = efptool::ParticleKey();
    r.id = id;
    r.body = efptool::WriteParticleParams(p);
    r.blockA = efptool::WriteGroupAnim(a);
    r.blockB = WhiteTexture();
    return r;
}

inline efptool::RecordDesc LargeRecord(u32 id, const efptool::ParticleParams& p, const efptool::GroupAnim& a)
{
    efptool::RecordDesc r = ParticleRecord(id, p, a);
    r.key = efptool::LargeKey();
    return r;
}

inline efptool::RecordDesc GatherRecord(u32 id, const efptool::GatherParams& p, const efptool::GroupAnim& a)
{
    efptool::RecordDesc r;
    r.key = efptool::GatherKey();
    r.id = id;
    r.body = efptool::WriteGatherParams(p);
    r.blockA = efptool::WriteGroupAnim(a);
    r.blockB = WhiteTexture();
    return r;
}

// One colour key holding (red, green, blue, alpha) in the track's feed order.
inline efptool::GroupAnim SolidAnim(s32 r, s32 g, s32 b, s32 a, s32 halfSize = 4096)
{
    efptool::GroupAnim anim;
    anim.pattern = {{1, 0}};
    anim.size = {{1, halfSize, halfSize}};
    anim.colour = {{1, {r, b, g, a}}};
    return anim;
}

class KindsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitHeapOnce(); }
    void SetUp() override { ASSERT_TRUE(server.setup(&gl, &alloc, &vram, &scene)); }
    void TearDown() override
    {
        server.cleanup();
        for (HeapPackage& p : owned) ds::CHeap::free_app(p.data);
    }
    HeapPackage add(const std::vector<efptool::RecordDesc>& records, bool expect = true)
    {
        HeapPackage p = ToHeap(efptool::WritePackage(records));
        owned.push_back(p);
        EXPECT_EQ(server.registerEfp(p.data, p.size), expect);
        return p;
    }
    void frame()
    {
        server.update();
        server.processCommands();
    }

    eld::DSGL gl;
    eld::DSAllocator alloc;
    eld::DSVramManager vram;
    ds::sys3d::Scene scene;
    eld::ServerQX3 server;
    std::vector<HeapPackage> owned;
};

}  // namespace eldtest
