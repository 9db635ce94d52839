/*
 * Shows one character at a time through CCharacterMng, with a camera and a text panel.
 * doInitialize() prepares the display and the VRAM managers before it gives m_scene to the
 * character manager, and doUninitialize() takes these down again. Each update() draws the scene
 * first and reads the pad afterwards, so a newly chosen character appears on the next frame.
 * s_panelShown switches between camera and panel, and m_characterIndex is -1 while no character
 * exists.
 */
#include "user/viewer/chara_viewer2/chara_viewer2_part.h"

#include "platform/nitro/gfx2d/gx_backdrop.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/debug/dg_menu_system.h"
#include "system/demolib/demo_print.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_display.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/vram/ds_vram.h"
#include "user/egs/character_mng.h"
#include "user/framework/part/part_api.h"

namespace view_chr {
namespace {

constexpr u32 kOverlaySlot = 0;
constexpr u32 kTexVramSize = 393216;
constexpr u32 kTex4x4Size = 131072;
constexpr u32 kPlttVramSize = 32768;
constexpr u32 kVramKeys = 64;
constexpr u8 kCharacterBudget = 25;
constexpr Fixed32 kCameraDistance = 200 * kFixedOne;
constexpr Fixed32 kCameraTargetY = 10 * kFixedOne;
constexpr u16 kCameraAngleY = 32767;
constexpr Fixed32 kNear = 11 * kFixedOne;
constexpr Fixed32 kFar = 2048 * kFixedOne;
constexpr u32 kFadeFrames = 15;
constexpr s32 kLobbyPart = 0;
constexpr u32 kSceneLayer = 0;
constexpr s32 kNoShadow = 2;
constexpr u16 kWhite = 0x7FFF;
constexpr s32 kTitlePalette = 4;
constexpr s32 kPanelPalette = 15;
constexpr s32 kPanelRow = 2;
constexpr u32 kFrameRate = 30;

}  // namespace

u8 CharaViewerPart2::s_panelShown = 0;

CharaViewerPart2& CharaViewerPart2::instance()
{
    static CharaViewerPart2 part;
    return part;
}

// Returns to the same distance, target and angles that doInitialize() sets. The near and far
// planes are left alone, as nothing else here changes them.
void CharaViewerPart2::resetCamera()
{
    m_camera.setDistance(kCameraDistance);
    m_camera.setTargetXYZ(0, kCameraTargetY, 0);
    m_camera.setAngles(0, kCameraAngleY, 0);
}

void CharaViewerPart2::doInitialize()
{
    partSelectOverlay(&ds::COverlayTable::instance(), kOverlaySlot);
    ds::init3D();
    ds::initDisplay2D();
    CVram::instance().setupTexVramMng(kTexVramSize, kTex4x4Size, kVramKeys, 0);
    CVram::instance().setupPlttVramMng(kPlttVramSize, kVramKeys, 0);
    // BG2 gets a priority below but isn't shown. The sub screen shows no planes at all, so only
    // its backdrop colour is visible.
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1 | GX_PLANEMASK_BG3);
    GX_SetSubVisiblePlanes(0);
    // A lower number is nearer the front, so BG0, the plane that carries the 3D picture on this
    // hardware, lies behind the others.
    Main2dSetBg0Priority(3);
    Main2dSetBg1Priority(2);
    Main2dSetBg2Priority(1);
    Main2dSetBg3Priority(0);
    Sub2dSetBg0Priority(0);
    Sub2dSetBg1Priority(1);
    Sub2dSetBg2Priority(2);
    Sub2dSetBg3Priority(3);

    // The scene is emptied before the character manager receives it, since the part object and its
    // scene outlive a single run.
    m_scene.clearRenderObjects();
    CCharacterMng::instance().initialize(&m_scene, nullptr, kCharacterBudget);

    m_camera.reset();
    m_camera.locked = 0;
    m_camera.setDistance(kCameraDistance);
    m_camera.apply();
    m_camera.setTargetXYZ(0, kCameraTargetY, 0);
    m_camera.setAngles(0, kCameraAngleY, 0);
    m_camera.setNearFar(kNear, kFar);
    m_scene.setCamera(&m_camera);

    demoPrintInit();
    demoPrintf(0, 0, kTitlePalette, "Chara Viewer");
    // Turned on again at the end of doUninitialize(), so the two calls must stay paired.
    dgSetEnabled(0);
    dgs::FadeRecord(0).fadeIn(kFadeFrames);
    dgs::FadeRecord(1).fadeIn(kFadeFrames);

    // The single part object is used for each run, so state from an earlier one is reset here. The
    // panel's colours and cursor are not, and carry over.
    s_panelShown = 0;
    m_panel.number = 0;
    m_characterIndex = -1;
}

void CharaViewerPart2::doUninitialize()
{
    GxSetBackdropColour(0, 0);
    GxSetBackdropColour(1, 0);
    ds::CSystem::instance().setFrameRate(kFrameRate);
    CCharacterMng& characters = CCharacterMng::instance();
    // The character is deleted while its manager is still running, and the manager ends before the
    // VRAM managers that were set up ahead of it.
    if (m_characterIndex != -1) characters.deleteCharacter(m_characterIndex);
    m_characterIndex = -1;
    characters.terminate();
    CVram::instance().releaseTexVramMng();
    CVram::instance().releasePlttVramMng();
    dgSetEnabled(1);
}

void CharaViewerPart2::draw()
{
    // Written on each draw, so a colour changed on the panel shows without any further call.
    GxSetBackdropColour(0, m_panel.backdrop());
    GxSetBackdropColour(1, 0);
}

// Replaces the current character with the one numbered on the panel.
void CharaViewerPart2::showCharacter()
{
    CCharacterMng& characters = CCharacterMng::instance();
    char name[16];
    m_panel.characterName(name);
    // The old character goes first, so two never exist at once. If the new one can't be created,
    // the index becomes -1 and the screen stays empty.
    if (m_characterIndex != -1) characters.deleteCharacter(m_characterIndex);
    m_characterIndex = characters.setCharacterSameName(name, kSceneLayer);
    if (m_characterIndex == -1) return;
    characters.setShadowType(m_characterIndex, kNoShadow);
    // A single white light along the negative X axis; 0x7FFF is 31 in each colour.
    characters.setLight(m_characterIndex, 0, {-kFixedOne, 0, 0}, kWhite);
}

void CharaViewerPart2::drawPanel() const
{
    static constexpr const char* kFormats[CharaPanel::kLines] = {"%cCHARA : [%02d]", "%cR     : [%02d]",
                                                                 "%cG     : [%02d]", "%cB     : [%02d]"};
    const s32 values[CharaPanel::kLines] = {m_panel.number, m_panel.rgb[0], m_panel.rgb[1], m_panel.rgb[2]};
    for (s32 i = 0; i < CharaPanel::kLines; ++i) {
        // The format's first argument is the cursor mark, '>' on the selected line and a space on
        // the rest, which also wipes the mark from a line the cursor has left.
        demoPrintf(1, kPanelRow + i, kPanelPalette, kFormats[i], i == m_panel.cursor ? '>' : ' ',
                   static_cast<int>(values[i]));
    }
}

void CharaViewerPart2::update()
{
    demoPrintFlush();
    // The camera is applied only while the panel is hidden, because both use the direction
    // buttons.
    if (!s_panelShown) m_camera.apply();
    CCharacterMng::instance().update();
    Emu3dGlobalFlush();
    m_scene.draw(false);

    const ds::CPad& pad = ds::CPad::instance();
    const u16 hold = pad.getHold();
    // START alone resets the camera. Held together with SELECT it also asks for the lobby and
    // finishes the part; both tests use the hold word, so the two buttons may go down in either
    // order.
    if (hold & ds::kPadStart) resetCamera();
    if ((hold & ds::kPadSelect) && (hold & ds::kPadStart)) {
        gmRequestPart(kLobbyPart);
        setFinished(true);
    }
    // Uses the trigger word, so holding SELECT switches the panel once and not on each frame.
    if (pad.getTrigger() & ds::kPadSelect) s_panelShown = s_panelShown ? 0 : 1;

    if (s_panelShown) {
        drawPanel();
        // The panel was printed just before this step, so an edited value is first printed on the
        // next update().
        if (m_panel.step(pad.getRepeat(), pad.getTrigger())) showCharacter();
    } else {
        // Writes a 38-column field over the four rows on each frame, replacing whatever
        // drawPanel() left there.
        for (s32 i = 0; i < CharaPanel::kLines; ++i) demoPrintf(0, kPanelRow + i, kPanelPalette, "%38s", "");
    }
}

}  // namespace view_chr
