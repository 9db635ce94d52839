/*
 * Sets up the 3D scene, the character manager and the sprite manager, then shows one animated
 * sprite that the pad moves over a floor grid. Each frame, update advances both managers before it
 * reads the pad, and draw puts out the grid, the scene and then the sprites. What doInitialize
 * sets up, doUninitialize takes down, with the users of a resource let go before the resource
 * itself.
 */
#include "user/debug/test_parts/cell_animation_test_part.h"

#include <cstdio>

#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "system/ds/vram/ds_vram.h"
#include "user/egs/character_mng.h"
#include "user/framework/part/part_api.h"

namespace debug {

namespace {
constexpr s32 kLobbyPartId = 0;
constexpr u32 kTexVram = 393216, kTex4x4 = 73728, kPlttVram = 32768, kVramKeys = 64;
constexpr u32 kFadeFrames = 15;
constexpr u8 kCharacters = 25;
constexpr Fixed32 kGridScale = 10 * kFixedOne;
constexpr Fixed32 kMoveStep = kFixedOne;
constexpr u16 kPadA = 0x0001, kPadRight = 0x0010, kPadLeft = 0x0020, kPadUp = 0x0040, kPadDown = 0x0080;
}  // namespace

CellAnimationTestPart& CellAnimationTestPart::instance()
{
    static CellAnimationTestPart part;
    return part;
}

void CellAnimationTestPart::doInitialize()
{
    // On the DS a lower priority number lies in front, so BG1 would be foremost, but the plane
    // mask below shows just BG0 and the sprites.
    Main2dSetBg0Priority(1);
    Main2dSetBg1Priority(0);
    Main2dSetBg2Priority(2);
    Main2dSetBg3Priority(3);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_OBJ);
    CVram::instance().setupTexVramMng(kTexVram, kTex4x4, kVramKeys, 0);
    CVram::instance().setupPlttVramMng(kPlttVram, kVramKeys, 0);
    // Owned by this part and lent to the character manager, which keeps using it until terminate.
    m_scene = new ds::sys3d::Scene;
    m_scene->clearRenderObjects();
    CCharacterMng::instance().initialize(m_scene, nullptr, kCharacters);
    // The sprite manager starts first: starting it lets go of every 2D image already loaded.
    sys2d::Manager& sprites = sys2d::Manager::instance();
    sprites.initialize(false);
    m_sprite.loadFiles(sys2d::DS2D_OBJ_PLANE_MAIN3D, kFiles[0], kFiles[1], kFiles[2], kFiles[3]);
    m_sprite.playAnim(0);
    // The manager gets a pointer to the member sprite, so the sprite must be removed from it
    // before being released.
    sprites.addSprite(&m_sprite);
    dgs::FadeRecord(0).fadeIn(kFadeFrames);
    dgs::FadeRecord(1).fadeIn(kFadeFrames);
    demoInitFloorGrid(&m_grid, kGridScale);
}

void CellAnimationTestPart::update()
{
    CCharacterMng::instance().update();
    sys2d::Manager::instance().update();
    const ds::CPad& pad = ds::CPad::instance();
    // The trigger word and isFinished together make one lobby request per visit.
    if ((pad.getTrigger() & kPadA) && !isFinished()) {
        gmRequestPart(kLobbyPartId);
        setFinished(true);
    }
    const u16 held = pad.getHold();
    // Right wins over Left, and Down over Up. Screen y grows downwards, so Down adds to it.
    const s32 dx = (held & kPadRight) ? kMoveStep : ((held & kPadLeft) ? -kMoveStep : 0);
    const s32 dy = (held & kPadDown) ? kMoveStep : ((held & kPadUp) ? -kMoveStep : 0);
    if (dx != 0 || dy != 0) {
        m_sprite.position[0] += dx;
        m_sprite.position[1] += dy;
        // Positions are fixed point with 12 fraction bits, so a raw 8192 prints as 2.000000.
        std::printf("position = { %f, %f }\n", m_sprite.position[0] / 4096.0, m_sprite.position[1] / 4096.0);
    }
}

void CellAnimationTestPart::draw()
{
    Emu3dGlobalFlush();
    demoDrawFloorGrid(&m_grid);
    // The scene pointer is null before doInitialize and after doUninitialize.
    if (m_scene) m_scene->draw(true);
    sys2d::Manager& sprites = sys2d::Manager::instance();
    sprites.preDraw();
    sprites.draw(0);
}

void CellAnimationTestPart::doUninitialize()
{
    sys2d::Manager& sprites = sys2d::Manager::instance();
    // The sprite leaves the manager first, so the manager no longer holds it when its images are
    // released and the manager ends.
    sprites.removeSprite(&m_sprite);
    m_sprite.release();
    sprites.clearSprites();
    sprites.terminate();
    CVram::instance().releasePlttVramMng();
    CVram::instance().releaseTexVramMng();
    // The character manager was given the scene: it lets go before the scene goes.
    CCharacterMng::instance().terminate();
    if (m_scene) {
        m_scene->clearElements();
        delete m_scene;
        // The singleton outlives the visit, so the pointer is cleared to keep draw off the deleted
        // scene.
        m_scene = nullptr;
    }
}

}  // namespace debug
