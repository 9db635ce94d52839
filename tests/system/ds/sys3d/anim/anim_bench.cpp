// CPU time of one character frame: a motion set cross-fading between two joint motions and
// the render object drawn with both blended. Run under a display (xvfb-run).
#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/sys3d/anim/ds_sys3d_mot_set.h"
#include "system/ds/sys3d/model/ds_sys3d_model_set.h"
#include "system/ds/sys3d/model/ds_sys3d_render_object.h"
#include "tests/support/gl_test_context.h"
#include "tests/system/ds/sys3d/anim/anim_fixture.h"
#include "tests/system/ds/sys3d/model/model_fixture.h"

namespace {

void BM_MotionFrame(benchmark::State& state)
{
    static GlTestContext ctx;
    using namespace ds::sys3d;
    std::vector<u8> file = fixture_sys3d::QuadSet(1, false);  // untextured: no upload lines
    std::vector<u8> motions = fixture_sys3d::Ncap({1, 2}, {4096, -4096});
    CModelSet set;
    set.load(file.data(), file.size());
    CRenderObject obj;
    obj.setModel(set.getModelResource());
    CMotionSet m;
    m.initialize(set.getModelResource());
    m.setRenderObject(&obj);
    m.add(motions.data(), motions.size());
    GxResetAllState();
    Main2dResetBgAffine();
    Set3dDrawEnabled(true);
    Emu3dGlobalPerspective(2896, 2896, 6144, 4096, 400 * 4096);
    const FixedVec3 eye{0, 0, 10 * 4096}, up{0, 4096, 0}, target{0, 0, 0};
    Emu3dGlobalLookAt(&eye, &up, &target);
    s32 id = 1;
    for (auto _ : state) {
        m.play(id, true, 8);
        for (int i = 0; i < 8; ++i) {
            m.update();
            obj.draw();
        }
        id = 3 - id;
    }
    glFinish();
}
BENCHMARK(BM_MotionFrame);

}  // namespace
