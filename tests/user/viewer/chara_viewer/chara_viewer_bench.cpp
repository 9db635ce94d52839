// Time of one character viewer frame: the update (lights, camera, motions) alone, and update
// plus drawing (lattice, axes, four light markers and the model) in an offscreen GL context
// (run it under a display, e.g. xvfb-run).
#include <benchmark/benchmark.h>

#include "system/ds/heap/ds_heap.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tools/staging/staging_writer.h"
#include "tools/viewer/viewer_writer.h"
#include "user/viewer/chara_viewer/chara_viewer.h"
#include "user/viewer/chara_viewer/chara_viewer_part.h"

namespace {

// Builds the sample character once per process: both statics are initialised on the first call,
// the tree before the lambda that writes into it. The heap is set up in the same step, ahead of
// any viewer.
const orvtest::ScratchDataTree& Tree()
{
    static orvtest::ScratchDataTree tree("orv-viewer-bench");
    static const bool written = [] {
        ds::CHeap::initialize(0x10000);
        tree.put("chara_viewer.def", orvtool::ViewerNameList({"square.def"}));
        tree.put("square.def", orvtool::ViewerCharaDefinition({"square.nmdp", "", "square.ncap", ""}));
        tree.put("square.nmdp", stagetool::FlatQuadModel(0x03FF, 4096, 2048));
        tree.put("square.ncap", stagetool::WriteStillMotions({0, 1}, 30));
        return true;
    }();
    (void)written;
    return tree;
}

// Starts the part and chooses a character and a motion as a user would. The viewer is reached
// through the part, so callers end with uninitialize() and drop the pointer.
kgs::vs::CharaViewer* StartViewer()
{
    Tree();
    debug::CharaViewerPart& part = debug::CharaViewerPart::instance();
    part.initialize();
    auto* viewer = static_cast<kgs::vs::CharaViewer*>(part.director());
    dgtest::ScriptPad pad;
    // Not released between the two calls, so one B decides the definition first and then the
    // motion.
    pad.press(debug::IDGPad::kButtonB);
    viewer->definitionPage()->input(0, &pad);
    viewer->motionPage()->input(0, &pad);
    return viewer;
}

void BM_CharaViewerUpdate(benchmark::State& state)
{
    // Started outside the loop, which keeps file loading out of the measured time.
    kgs::vs::CharaViewer* viewer = StartViewer();
    for (auto _ : state) viewer->update();
    debug::CharaViewerPart::instance().uninitialize();
}
BENCHMARK(BM_CharaViewerUpdate);

void BM_CharaViewerFrame(benchmark::State& state)
{
    // Checked before StartViewer, so the early return leaves no initialised part behind.
    if (!GlTestContext::Shared().ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    kgs::vs::CharaViewer* viewer = StartViewer();
    for (auto _ : state) {
        GlTestContext::Shared().BeginFrame();
        viewer->draw();
        viewer->update();
    }
    debug::CharaViewerPart::instance().uninitialize();
}
BENCHMARK(BM_CharaViewerFrame);

}  // namespace
