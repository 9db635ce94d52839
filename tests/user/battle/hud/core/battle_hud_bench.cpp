// Cost of one battle HUD frame: the touch step, the HUD's update (eleven damage numbers rising,
// blinking cursors, the top window), the sprite manager's update and the drawing of the overlay
// with the five panels and an open target list; and the gesture recogniser alone over a drag.
// Run under xvfb-run (Mesa) like the other drawing benchmarks.
#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <optional>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tools/battle/battle2d_writer.h"
#include "tools/menu/menu_cells_writer.h"
#include "tools/msd/msd_writer.h"
#include "user/battle/hud/core/battle_2d.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"
#include "user/state/param/game_parameter.h"

namespace {

using namespace btl;

// Times two workloads of very different size: the gesture recogniser fed with synthetic touch
// frames, and a complete HUD frame drawn through a shared GL context. The second writes its
// archives to a scratch tree, fills the process-wide managers, fonts and widgets from them, and
// only then builds the HUD over a fake game and roster. Its timed loop holds the per-frame work
// alone. Google Benchmark may call a benchmark function several times while it picks an iteration
// count, so setup and teardown must leave the shared state fit for another call.
void BM_GestureDrag(benchmark::State& state)
{
    BattleTouchGesture g;
    s16 x = 100;
    for (auto _ : state) {
        TouchFrame f;
        f.touching = true;
        // The finger moves 7 to the right each frame: 107, 114 and so on up to 401, then back to
        // 100. The touch is never released, so the recogniser stays in one endless drag.
        x = static_cast<s16>(x >= 400 ? 100 : x + 7);
        f.x = x;
        f.y = 160;
        g.update(f);
        // Reading a flag through DoNotOptimize keeps the compiler from dropping the update as
        // unused work.
        benchmark::DoNotOptimize(g.flag(kGesturePulse3));
    }
}
BENCHMARK(BM_GestureDrag);

void BM_HudFrame(benchmark::State& state)
{
    GlTestContext& gl = GlTestContext::Shared();
    if (!gl.ok()) {
        // SkipWithError does not leave the function by itself, so the return is needed to keep the
        // setup below from running without a context.
        state.SkipWithError("no GL context (run under xvfb-run)");
        return;
    }
    GxResetAllState();
    Geo3dResetState();
    orvtest::ScratchDataTree tree("orv-hud-bench");
    ds::CHeap::initialize(0x10000);
    sys2d::NCDataRegistry::reset();
    sys2d::Manager::instance().initialize(false);
    DGSMessageInitialize();
    DGSClearWords();
    DGSClearTagHandlers();
    msgSetupClear();
    msgLoadFonts();
    msgRegisterTagHandlers();
    msgCreateCanvases();
    const std::vector<u8> msd = msdtool::WriteMsd({{101, {u"Slime"}}, {102, {u"Hornet"}}, {125, {u"All"}}});
    DGSMsdLoadFromMemory(msd.data(), static_cast<u32>(msd.size()), "bench.msd");
    tree.put("MENU_Common.dat", menutool::WriteMenuCommonArchive());
    tree.put("battle2d_Common.dat", battle2dtool::WriteBattle2dCommonArchive());
    tree.put("battle2d.dat", battle2dtool::WriteBattle2dArchive());
    // The HUD and window system are given the addresses of these locals, so the teardown has to
    // finish with them before the function returns.
    ds::fs::CMassFile menu, common, battle;
    menu.open("MENU_Common.dat");
    common.open("battle2d_Common.dat");
    battle.open("battle2d.dat");
    bwSystemInitialize(0, 0, &menu);
    gpGetGameParameter()->initialize();
    ds::CTouchPanel::instance().initialize();
    ds::CPad::instance().initialize();
    CTouchWidgetMng::instance().initialize();
    u2d::popUpLoadSprites(&battle);
    Battle2D::setMenuMass(&menu);

    hudtest::FakeGame game;
    hudtest::FakeRoster roster;
    roster.monsters[0] = hudtest::FakeRoster::Monster(5, 101);
    roster.monsters[1] = hudtest::FakeRoster::Monster(6, 102);
    Battle2D::create();
    Battle2D& hud = *Battle2D::instance();
    hud.initialize(game, roster, hudMessageText(), &common, &battle);
    for (BattlePartyPanel& p : hud.atbPanel) {
        p.setBar(0, 60);
        p.setShown(true);
    }
    for (u8 i = 3; i < 14; ++i) hud.blinkHandCursor(i);
    hud.topWindow.showText(u"Slime attacks", false);
    hud.lists.setMonsterTargets(true);
    hud.lists.drawSelectList(false);

    u32 frame = 0;
    auto runFrame = [&] {
        // The counter is tested before it is raised, so numbers pop on frames 0, 30, 60 and so on.
        // Slot 0 stands at x 40 and slot 3 at 160, shifted by 12 into fixed point.
        if (frame++ % 30 == 0) {
            for (s32 slot = 0; slot < Battle2D::kFighterSlots; ++slot) {
                const FixedVec3 at{(40 + 40 * slot) << 12, 150 << 12, 0};
                hud.popDamageNumber(slot, 1234u + static_cast<u32>(slot), &at, 0);
            }
        }
        ds::CTouchPanel::instance().update();
        hud.updateTouch();
        CTouchWidgetMng::instance().update();
        hud.update();
        sys2d::Manager::instance().update();
        gl.BeginFrame();
        sys2d::Manager::instance().draw(0);
        // Waits until GL has finished drawing, so the time covers the rendering and not just the
        // queueing of commands.
        glFinish();
    };
    // The first frames build the glyph atlases and upload the textures.
    for (int i = 0; i < 3; ++i) runFrame();
    for (auto _ : state) runFrame();

    Battle2D::destroy();
    Battle2D::clearMenuMass();
    u2d::popUpReleaseSprites();
    CTouchWidgetMng::instance().terminate();
    bwSystemTerminate();
    msgReleaseCanvases();
    while (auto* m = static_cast<DGSMsd*>(FndGetNextListObject(DGSMsdList(), nullptr))) DGSMsdRelease(m);
    // Asking with nullptr returns the head of the list, so each pass must unlink the font or the
    // loop would not end. The unlinking comes before the free because the list links through the
    // object.
    while (auto* font = static_cast<DGSFont*>(FndGetNextListObject(DGSFontList(), nullptr))) {
        FndRemoveListObject(DGSFontList(), font);
        ds::CHeap::free_app(font);
    }
    DGSClearTagHandlers();
    sys2d::Manager::instance().initialize(false);
    sys2d::NCDataRegistry::reset();
}
BENCHMARK(BM_HudFrame)->Unit(benchmark::kMillisecond);

}  // namespace
