/*
 * Builds the effect viewer's pages, camera, scene and effect server in initialize, runs them once
 * a frame in update and takes them down in finalize. Each frame handles the pad and a running load
 * first, then draws the floor, advances the effects, draws the backdrop and scene, and prints the
 * timings. The pages are heap objects linked into the debug menu, and a changed backdrop colour
 * comes back through onWidgetChanged.
 */
#include "user/viewer/effect_viewer/effect_viewer.h"

#include "platform/nitro/gfx3d/global3d.h"
#include "system/debug/dg_menu_system.h"
#include "system/dgs/console/dgs_print.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_system.h"
#include "user/viewer/effect_viewer/frame_rate.h"
#include "user/viewer/framework/viewer_camera.h"

namespace kgs::vs {
namespace {

constexpr const char* kEffectList = "VIEWER/EFFECT/effect_viewer.def";
constexpr const char* kEffectTable = "VIEWER/EFFECT/effect.efi";
constexpr s16 kOpaque = 31;
constexpr u32 kTextPalette = 4;
constexpr u32 kFpsRow = 21;
constexpr u32 kTicksRow = 22;

}  // namespace

EffectViewer::EffectViewer() = default;

EffectViewer::~EffectViewer() = default;

void EffectViewer::initialize()
{
    // The display and the texture and palette managers come first, before the effect server is set
    // up.
    setupDisplay();

    m_player = new EffectPlayerMenu(&m_server);
    m_bgClear = new BGClearMenu();
    m_lines = new LinesMenu();
    m_player->setOwner(this);
    m_bgClear->setOwner(this);
    m_lines->setOwner(this);
    m_player->loadList(kEffectList);
    m_bgClear->setColor(15, 15, 15);

    dgSetTopMenu(kMenuSlot, &m_top);
    m_top.setSubMenu(0, &m_effect);
    m_top.setSubMenu(1, &m_sceneCategory);
    m_top.setSubMenu(2, m_lines);
    m_effect.setSubMenu(0, m_player);
    m_sceneCategory.setSubMenu(0, m_bgClear);

    SetupViewerCamera(&m_camera);
    m_scene.setCamera(&m_camera);
    m_scene.clearRenderObjects();

    m_background.position = {0, 0, 0};
    m_background.scale = {kBackgroundHalfSize, 0, kBackgroundHalfSize};
    // setColor does not notify, so the starting colour is copied here by hand; later edits arrive
    // through onWidgetChanged.
    m_background.red = static_cast<u16>(m_bgClear->red());
    m_background.green = static_cast<u16>(m_bgClear->green());
    m_background.blue = static_cast<u16>(m_bgClear->blue());
    m_background.alpha = kOpaque;

    ds::g_FileDivideLoader.initialize();
    // The four objects passed here are members declared before m_server, so they are destroyed
    // after it.
    m_server.setup(&m_gl, &m_allocator, &m_vram, &m_scene);
    m_server.loadResidentTable(kEffectTable);
}

void EffectViewer::finalize()
{
    // The menu holds pointers to the pages, so every link is removed before the pages are deleted.
    dgClearTopMenu(kMenuSlot);
    for (u32 i = 0; i < 3; ++i) m_top.clearSubMenu(i);
    m_effect.clearSubMenu(0);
    m_sceneCategory.clearSubMenu(0);
    delete m_player;
    delete m_bgClear;
    delete m_lines;
    m_player = nullptr;
    m_bgClear = nullptr;
    m_lines = nullptr;
    m_server.cleanup();
    releaseTextGrid();
}

void EffectViewer::update()
{
    const bool menuOpen = dgIsOpen();
    const ds::CPad& pad = ds::CPad::instance();
    // While the menu is open the pad belongs to its pages, so A and R act here only when it is
    // closed.
    if (!menuOpen && (pad.getTrigger() & ds::kPadA)) m_player->play();
    ds::CSystem& system = ds::CSystem::instance();
    if (!menuOpen && (pad.getTrigger() & ds::kPadR)) system.setFrameRate(NextViewerFrameRate(system.getFrameRate()));
    // A running load advances whether or not the menu is open.
    m_player->stepLoad();

    // The camera ignores the pad while the menu is open, but apply still runs so that the view
    // stays set for this frame.
    m_camera.controlEnabled = menuOpen ? 0 : 1;
    m_camera.apply();

    Emu3dGlobalFlush();
    // The floor is drawn straight on the geometry engine, so the polygon attributes must be set
    // before it.
    SetDebugDrawAttributes();
    m_floor.draw(m_lines->showAxis(), m_lines->showLattice());

    // Resetting each frame makes the EDL figure cover just this frame's two server calls, not a
    // running sum.
    m_watch.reset();
    m_watch.start();
    m_server.processCommands();
    m_server.update();
    m_watch.stop();

    ds::sys3d::drawDebugBox(m_background);
    m_scene.draw(false);

    DGSPrintGrid* grid = &textGrid();
    DGSPrintBegin(grid);
    DGSPrintf(grid, 0, kFpsRow, kTextPalette, "FPS [ %d ]", static_cast<int>(system.getFrameRate()));
    // The scene's ticks are read after m_scene.draw, the call they measure.
    DGSPrintf(grid, 0, kTicksRow, kTextPalette, "EDL [ %5d ] SCN [ %5d ]", static_cast<int>(m_watch.get()),
              static_cast<int>(ds::sys3d::Scene::getDrawTicks()));
    DGSPrintEnd(grid);
}

void EffectViewer::onWidgetChanged(ViewerWidget* widget)
{
    // The comparison converts m_bgClear to its ViewerWidget base, the same address that notify
    // passes. The lines page needs no case because update reads its flags every frame.
    if (widget == m_bgClear) {
        m_background.red = static_cast<u16>(m_bgClear->red());
        m_background.green = static_cast<u16>(m_bgClear->green());
        m_background.blue = static_cast<u16>(m_bgClear->blue());
        m_background.alpha = kOpaque;
    }
}

}  // namespace kgs::vs
