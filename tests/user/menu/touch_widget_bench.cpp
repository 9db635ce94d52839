// The widget manager's per-frame work on a full list screen: the touch and pad step with a
// glide running, and the rebuild of every widget's draw items.
#include <benchmark/benchmark.h>

#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "user/menu/touch_widget_mng.h"

namespace {

void MakeScreen(CTouchWidgetMng& m)
{
    m.initialize();
    for (s32 i = 0; i < 120; ++i)
        m.createWidget(kTwList1 + i, 6 + (i % 2) * 224, 94 + (i / 2) * 40, 224, 40, 0, 0, kTwItemFrame | kTwListMember);
    m.setList(94, 220, 60 * 40);
    m.createWidget(15, 454, 94, 20, 220, 0, 0, kTwScrollBar);
    for (s32 i = 0; i < 6; ++i) m.createWidget(30 + i, 10 + 70 * i, 20, 60, 48, 1, 0, kTwButton | kTwBoxed);
}

void BM_WidgetUpdate(benchmark::State& state)
{
    CTouchWidgetMng& m = CTouchWidgetMng::instance();
    MakeScreen(m);
    for (auto _ : state) {
        m.listVelocity = -12.0f;  // keep the glide going
        m.setListTop(400);
        m.update();
        benchmark::DoNotOptimize(m.listOffset);
    }
    m.terminate();
}
BENCHMARK(BM_WidgetUpdate);

void BM_WidgetDraw(benchmark::State& state)
{
    CTouchWidgetMng& m = CTouchWidgetMng::instance();
    MakeScreen(m);
    m.setListTop(300);
    for (auto _ : state) {
        m.draw();
        benchmark::DoNotOptimize(Emu2dFirstDrawCallback());
    }
    m.terminate();
}
BENCHMARK(BM_WidgetDraw);

}  // namespace

BENCHMARK_MAIN();
