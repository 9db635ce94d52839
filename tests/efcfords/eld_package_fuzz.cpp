// Effect packages from outside bytes. Without a kind the input is the package itself; with a
// kind it patches a good package holding records of that kind, so the kind's own checks are
// reached. Every record registration accepts is built and run for a few frames.
#include <cstring>
#include <vector>

#include "efcfords/eld_manager.h"
#include "efcfords/eld_package.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tests/support/fuzz_patches.h"
#include "tests/system/ds/sys3d/anim/anim_fixture.h"
#include "tests/system/ds/sys3d/model/model_fixture.h"

#ifndef ELD_FUZZ_KIND
#define ELD_FUZZ_KIND 0
#endif

namespace {

std::vector<u8> GoodPackage()
{
    using namespace eldtest;
    efptool::ParticleParams p;
    p.flags = 2 | 4;
    p.groups = 2;
    p.heads = 2;
    p.trail = 2;
    p.duration = 3;
    p.life = 4;
    p.interval = 1;
    p.speedBase = 4096;
    p.direction[1] = 4096;
    p.rampDuration = 2;
    p.rampEnd[0] = -4;
    efptool::GroupAnim a = SolidAnim(10, 20, 30, 31);
    a.sizeFlags = a.colourFlags = 3u << 30;
    a.size.push_back({2, 8192, 4096});
    a.pattern.push_back({2, 3});
    a.textureWidth = 32;
    switch (ELD_FUZZ_KIND) {
    case 2:
        return efptool::WritePackage({LargeRecord(1, p, a), LargeRecord(2, p, a)});
    case 3: {
        efptool::GatherParams g;
        g.flags = p.flags;
        g.groups = 2;
        g.heads = 2;
        g.trail = 2;
        g.duration = 3;
        g.life = 4;
        g.spread[0] = g.spread[1] = 4096;
        g.speed = 2048;
        g.accel = 100;
        g.spin[1] = 3000;
        return efptool::WritePackage({GatherRecord(1, g, a), GatherRecord(2, g, a)});
    }
    case 4: {
        // A sequence spawning the particle record (effect id beyond any table: record 0).
        efptool::RecordDesc s;
        s.key = efptool::SequenceKey();
        s.id = 1;
        s.body = efptool::WriteSequenceBody(true, {efptool::SeqSpawn(9, 0, 1, 2, 3, 1, 0), efptool::SeqOffset(0.5f, 0, 0),
                                                   efptool::SeqWait(2), efptool::SeqSpawn(9, 0, 0, 0, 0, 2, 1),
                                                   efptool::SeqStopChild(1), efptool::SeqWait(3), efptool::SeqEnd()});
        efptool::PathDesc line{6, 2 | 0x10, {}, {0, 4}};
        for (int i = 0; i < 8; ++i) line.rows.push_back({i * 4096, -i * 2048, i, 0});
        efptool::PathDesc curve = line;
        curve.flags = 1 | 4;
        s.selfRelativeAt = 0;
        s.selfRelativeBlock = efptool::WritePathTable({line, curve});
        return efptool::WritePackage({s, ParticleRecord(0, p, a)});
    }
    case 5: {
        efptool::RecordDesc m;
        m.key = efptool::ModelKey();
        m.id = 1;
        m.body = efptool::WriteModelBody(false, 4096, 4096, 4096);
        m.blockB = efptool::WriteModelBlock(fixture_sys3d::QuadSet(1, false), fixture_sys3d::TextureSet());
        m.blockA = efptool::WriteAnimBlock(fixture_sys3d::Ncap({0, 1}), fixture_sys3d::JointNamp());
        efptool::RecordDesc n = m;
        n.id = 2;
        return efptool::WritePackage({m, n});
    }
    default:
        return efptool::WritePackage({ParticleRecord(1, p, a), ParticleRecord(2, p, a)});
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, std::size_t size)
{
    if (size > (1u << 16)) return 0;
    eldtest::InitHeapOnce();
    std::vector<u8> bytes;
    if (ELD_FUZZ_KIND == 0) {
        bytes.assign(data, data + size);
    } else {
        // Writing the package encodes its records (a model's too), more work than the run it
        // feeds: it is written once and each input is laid over a copy.
        static const std::vector<u8> good = GoodPackage();
        bytes = good;
        orvtest::ApplyFuzzPatches(data, size, 0, bytes, true);
    }
    if (bytes.empty()) return 0;
    static eld::DSGL gl;
    static eld::DSAllocator alloc;
    static eld::DSVramManager vram;
    static ds::sys3d::Scene scene;
    static eld::ServerQX3 server;
    server.setup(&gl, &alloc, &vram, &scene);
    auto* pkg = static_cast<u8*>(ds::CHeap::alloc_app(static_cast<u32>(bytes.size())));
    std::memcpy(pkg, bytes.data(), bytes.size());
    if (server.registerEfp(pkg, static_cast<u32>(bytes.size()))) {
        const u32 count = eld::efp::recordCount(pkg);
        for (u32 i = 0; i < count && i < 8; ++i) {
            const eld::Record r = eld::efp::record(pkg, static_cast<u32>(bytes.size()), i);
            if (eld::IObject* o = server.manager()->createFromRecord(r)) o->start(0);
        }
        for (int f = 0; f < 24; ++f) {
            server.update();
            server.processCommands();
        }
        server.unregisterEfp(pkg);
    }
    server.cleanup();
    ds::CHeap::free_app(pkg);
    return 0;
}
