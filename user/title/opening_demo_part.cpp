/*
 * Runs a title menu over an endlessly repeating walk, with two camera views taking turns.
 * setupDemo builds everything; then frameDemo moves the walk and handles the menu, draw renders,
 * and endFrame marks the frame for the Double3DTask, whose view flag decides which view the next
 * frameDemo prepares. Two track points drive the walk: camera and walker are placed at fixed
 * offsets from them. Leaving takes many frames: a decision or the timeout starts both fades, and
 * the part finishes once they are done. teardownDemo then takes the setup apart.
 */
#include "user/title/opening_demo_part.h"

#include "platform/base/debug_output.h"
#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/port/alloc.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "system/ds/vram/ds_vram.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"
#include "user/menu/layout/layout.h"
#include "user/menu/touch_widget_mng.h"
#include "user/framework/front/heap_report.h"
#include "user/part/main/new_game_init_part.h"
#include "user/framework/part/part_api.h"
#include "user/title/double_3d_task.h"

namespace part {

namespace {

constexpr const char* kSrc = "opening_demo_ovl";
constexpr const char* kRule = "=============================================\n";
constexpr s32 kMoviePart = 2, kNewGamePart = 4;
constexpr u8 kDemoParts = title::kPartMenu | title::kPartLogo | title::kPartAnimatedBottom;
constexpr u8 kCharacterBudget = 2;
constexpr u8 kCompanionLayer = 1;
constexpr s32 kLogoX = 128, kLogoY = 98;
constexpr u16 kFogColour = 0x6752;
constexpr u16 kWalkerFacing = 0x8000;
constexpr s32 kWalkerShadowType = 2;  // none of its own: the companion stands in for it
constexpr FixedVec3 kShadowJointOffset{0, 0, -5 * OpeningDemoPart::kOne};

// Camera: near 11.0, far 2048.0, 30 degrees (sine and cosine), aspect 1.33.
constexpr Fixed32 kNear = 11 * OpeningDemoPart::kOne, kFar = 2048 * OpeningDemoPart::kOne;
// The sine and cosine are those of half the view angle: 1060 / 4096 = 0.2588 and 3956 / 4096 =
// 0.9658 belong to 15 degrees. The aspect is 5448 / 4096 = 1.33.
constexpr Fixed32 kFovSin = 1060, kFovCos = 3956, kAspect = 5448;
constexpr FixedVec3 kStartEye{0, 110 * OpeningDemoPart::kOne, 135 * OpeningDemoPart::kOne};
constexpr FixedVec3 kStartTarget{0, 154 * OpeningDemoPart::kOne, 190 * OpeningDemoPart::kOne};

// Texture and palette memory of the demo.
constexpr u32 kTexVram = 0x40000, kTex4x4 = 49152, kPlttVram = 16384, kVramKeys = 64;

FixedVec3 Add(const FixedVec3& a, const FixedVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

bool BothFadedIn() { return dgs::FadeRecord(0).isFadedIn() && dgs::FadeRecord(1).isFadedIn(); }
bool BothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }

// A null sprite is ignored, so callers can pass an optional picture without a check.
void Show(sys2d::Sprite* s, bool on)
{
    if (!s) return;
    if (on) s->flags &= ~sys2d::SPRITE_HIDDEN;
    else s->flags |= sys2d::SPRITE_HIDDEN;
}

// The contents move the cursor themselves; the widget manager's own list navigation would
// move it a second time.
void NoNavigation(CTouchWidgetMng*, void*) {}

}  // namespace

// The eye track alone decides the wrap, and both tracks get the same jump, so the distance between
// them never changes. The test comes before the step: from z 1000 the eye reaches -1800 after 700
// steps, which is not yet below the limit, then -1804; the next call adds 2880 and steps, giving
// 1072. From there the walk repeats every 2880 / 4 = 720 steps.
void StepDemoTracks(FixedVec3* eye, FixedVec3* target)
{
    if (eye->z < OpeningDemoPart::kWrapBelow) {
        eye->z += OpeningDemoPart::kWrapJump;
        target->z += OpeningDemoPart::kWrapJump;
    }
    eye->z -= OpeningDemoPart::kTrackStep;
    target->z -= OpeningDemoPart::kTrackStep;
}

OpeningDemoPart& OpeningDemoPart::instance()
{
    // The companion model releases its texture through the loader, also when the program
    // ends during the demo: the loader is made first so that it goes after the part.
    TexDivideLoader::instance();
    static OpeningDemoPart part;
    return part;
}

ds::sys3d::CCamera& OpeningDemoPart::camera()
{
    static ds::sys3d::CCamera demoCamera;
    return demoCamera;
}

// Covers a program that ends during the demo. After a normal end teardownDemo has already made
// these three calls, so they run a second time here.
OpeningDemoPart::~OpeningDemoPart()
{
    m_companionFile.release();
    m_companionModel.release();
    m_companion.initialize();
}

void OpeningDemoPart::doInitialize()
{
    partSelectOverlay(&ds::COverlayTable::instance(), kOverlaySlot);
    setupDemo();
}

void OpeningDemoPart::doUninitialize() { teardownDemo(); }

void OpeningDemoPart::beginFrame()
{
    ds::CSystem::instance().checkSleep();
    DGSColorPlaneUpdateAll();
    DGSFadeUpdate();
    ds::CPad::instance().update();
    ds::CTouchPanel::instance().update();
    ds::g_FileDivideLoader.update();
}

void OpeningDemoPart::endFrame()
{
    ds::CClock::instance().update();
    ds::snd::dssndUpdate();
    ds::CSystem::instance().waitVBlank();
    // Marked after the wait, so the interrupt that ends this wait does not see the mark; the next
    // one sets the planes and flips the view. The task exists only between setupDemo and
    // teardownDemo, hence the null check.
    if (m_frameTask) m_frameTask->markFrameDone();
}

void OpeningDemoPart::setupDemo()
{
    m_appFreeAtStart = ds::CHeap::get_free_size_app();
    m_sysFreeAtStart = ds::CHeap::get_free_size_sys();
    OS_OutputDebugFormat(kRule);
    OS_OutputDebugFormat("- TitlePart::doInitialize().\n");
    OS_OutputDebugFormat("-   Allocatable SIZE : %u\n", ds::CHeap::get_allocatable_size_app(4));
    // This part never counts its entries: the counter line always shows 0.
    PrintHeapSizes(0, m_appFreeAtStart, m_sysFreeAtStart);
    OS_OutputDebugFormat(kRule);

    ds::CPad& pad = ds::CPad::instance();
    // The pad is shared by the whole program: its repeat timing is saved before it is overwritten,
    // and teardownDemo puts it back.
    m_repeatDelay = pad.getRepeatDelay();
    m_repeatInterval = pad.getRepeatInterval();
    pad.setRepeatDelay(kRepeatDelay);
    pad.setRepeatInterval(kRepeatInterval);

    m_frameTask = new title::Double3DTask;
    m_frameTask->registerVBlank();

    CVram::instance().setupTexVramMng(kTexVram, kTex4x4, kVramKeys, 0);
    CVram::instance().setupPlttVramMng(kPlttVram, kVramKeys, 0);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0);
    GX_SetSubVisiblePlanes(0);
    ds::CSystem::instance().setFrameRate(ds::CSystem::kDefaultFrameRate);
    sys2d::Manager::instance().initialize(false);
    ds::sys3d::CCamera& cam = camera();
    cam.reset();

    m_scene = new ds::sys3d::Scene;
    m_scene->clearRenderObjects();
    CCharacterMng& characters = CCharacterMng::instance();
    characters.initialize(m_scene, nullptr, kCharacterBudget);

    const s32 walker = characters.setCharacterSameName(kWalker, 0);
    // The failure value is tested on the full s32 result, before it is narrowed to the s16 member.
    if (walker == -1) OS_PanicHalt(kSrc, 375, "\nMiss! Can't Test.");
    m_character = static_cast<s16>(walker);

    // The companion walks with the character: a model drawn where the character's render
    // object stands. (The change-directory hook around the load does nothing here.)
    if (!m_companionFile.load(kCompanionFile, 1)) OS_PanicHalt(kSrc, __LINE__, "%s/%s not found", kCompanionFolder, kCompanionFile);
    // The model is loaded from the file's own buffer, so the file stays loaded for as long as the
    // model, and teardownDemo releases the model first.
    m_companionModel.load(m_companionFile.data(), m_companionFile.size(), kCompanionFile);
    m_companion.initialize();
    // Takes the address of the walker's own render object, so the character has to be created
    // before the companion is set up.
    m_companion.setTarget(&characters.record(m_character)->renderObj, m_companionModel.getModelResource());
    m_companion.mode = ds::sys3d::CShadowObject::MODE_GROUND;
    m_companion.enabled = 1;
    m_scene->addRenderObject(&m_companion, kCompanionLayer);

    // Only a starting place near the origin: every running frameDemo puts the walker at the eye
    // track plus this same offset.
    characters.setPosition(m_character, &kWalkerOffset);
    characters.setRotation(m_character, 0, kWalkerFacing, 0);
    characters.addMotion(m_character, kWalkMotion);
    characters.startMotion(m_character, kWalkMotionId, true, 0);
    characters.setShadowType(m_character, kWalkerShadowType);
    characters.setShadowJointOffsetEnable(m_character, true);
    characters.setShadowJointOffset(m_character, kShadowJointOffset);

    CStageMng::instance().initialize(m_scene);
    CStageMng::instance().setStage(kStage, 0, true);

    // The fog's slope, offset and density table of the handheld have no counterpart here.
    Geo3dSetFogEnable(true);
    Geo3dSetFogColor(kFogColour);

    cam.reset();
    cam.locked = 1;
    cam.setAngles(0, 0, 0);
    cam.setNearFar(kNear, kFar);
    cam.setFovy(kFovSin, kFovCos);
    cam.setAspect(kAspect);
    cam.setUpXYZ(0, kOne, 0);
    cam.setPosition(kStartEye);
    cam.setTarget(kStartTarget);

    // Both tracks start at the same point and always step together, so they stay equal; the views
    // differ only through the offsets added to them.
    m_eyeTrack = new FixedVec3(kTrackStart);
    m_targetTrack = new FixedVec3(kTrackStart);
    cam.apply();

    m_frameTask->registerVBlank();
    m_frameTask->captureSetup();

    dgs::FadeRecord(0).fadeIn(kFadeFrames);
    dgs::FadeRecord(1).fadeIn(kFadeFrames);
    ds::snd::dssndPopHeapBgm();
    ds::snd::dssndLoadBgm(kMusicSet, 0);

    layout::Layout::instance().init();

    // The contents' touch widgets need the widget manager.
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    widgets.initialize();
    widgets.navigator = &NoNavigation;
    m_contents = new OpeningContents;
    m_contents->setup(kDemoParts, kMusicSet);
    m_contents->resetMenu();
    m_contents->setMenuVisible(1);
    // Sprite positions are 20.12 fixed point like the walk, so x is 128 * 4096 = 524288.
    sys2d::Sprite3d& logo = m_contents->sprite(title::TitleContents::kLogoSprite);
    logo.position[0] = kLogoX * kOne;
    logo.position[1] = kLogoY * kOne;
    m_contents->sprite(title::TitleContents::kCursorSprite).playAnim(1, 1);

    m_timeout = 0;
    m_finishing = 0;
}

void OpeningDemoPart::showViewSprites(bool following)
{
    layout::Layout::instance().setCursorVisible(following);
    m_contents->setMenuVisible(following ? 1 : 0);
    Show(&m_contents->sprite(title::TitleContents::kLogoSprite), following);
    Show(m_contents->bottom(), !following);
}

// Only marks the part as leaving. The caller must also start both fade-outs, because frameDemo
// calls setFinished only when BothFadedOut holds; without them the part would stay in this state.
void OpeningDemoPart::beginLeaving()
{
    layout::Layout::instance().setVisible(false);
    m_finishing = 1;
}

void OpeningDemoPart::frameDemo()
{
    layout::Layout& lay = layout::Layout::instance();
    if (!m_finishing) {
        // The layout stays hidden until the opening fade is complete. Once m_finishing is set this
        // branch is no longer taken, so the layout that beginLeaving hid does not come back during
        // the fade-out.
        if (BothFadedIn()) lay.setVisible(true);
    } else if (BothFadedOut()) {
        setFinished(true);
        return;
    }

    ds::sys3d::CCamera& cam = camera();
    const bool following = m_frameTask->followingView();
    // The tracks move on the following view only, so the ahead view after it shows the same moment
    // of the walk and the pace is one step per pair of views. With the track at z 996, the
    // following camera stands at 1131 and looks at 1051, behind the walker at 1011; the ahead
    // camera stands at 967 and looks at 791.
    if (following) {
        StepDemoTracks(m_eyeTrack, m_targetTrack);
        cam.setPosition(Add(*m_eyeTrack, kFollowEye));
        cam.setTarget(Add(*m_targetTrack, kFollowTarget));
    } else {
        cam.setPosition(Add(*m_eyeTrack, kAheadEye));
        cam.setTarget(Add(*m_targetTrack, kAheadTarget));
    }
    CCharacterMng& characters = CCharacterMng::instance();
    const FixedVec3 walker = Add(*m_eyeTrack, kWalkerOffset);
    characters.setPosition(m_character, &walker);

    lay.update();
    showViewSprites(following);

    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    widgets.update();
    m_contents->frame();
    characters.update();
    cam.apply();
    sys2d::Manager& sprites = sys2d::Manager::instance();
    sprites.setup2dCamera();
    sprites.update();

    // During the fade-out the scene keeps moving, but input and the timeout are cut off here, so a
    // second decision cannot restart the fades or request another part.
    if (m_finishing) return;
    if (m_contents->handleInput()) {
        // The new game part keeps the title music: it is not stopped here, and teardownDemo does
        // not pop its sound heap either.
        if (gmGetNextPartId() != kNewGamePart) ds::snd::dssndStopBgm(title::getTitleBgm(), kDecideMusicFade);
        dgs::FadeRecord(0).fadeOut(kFadeFrames, false);
        dgs::FadeRecord(1).fadeOut(kFadeFrames, false);
        beginLeaving();
        return;
    }
    ++m_timeout;
    // The limit follows the frame rate: at 30 frames a second it is 30 * 30 = 900 updates.
    // Counting starts with the first update, so the fade-in is included, and moving about the menu
    // does not reset it. Unlike a menu decision, this path has to request the next part itself.
    if (m_timeout >= kTimeoutSeconds * ds::CSystem::instance().getFrameRate()) {
        ds::snd::dssndStopBgm(title::getTitleBgm(), kTimeoutMusicFade);
        dgs::FadeRecord(0).fadeOut(kFadeFrames, false);
        dgs::FadeRecord(1).fadeOut(kFadeFrames, false);
        gmRequestPart(kMoviePart);
        beginLeaving();
    }
}

void OpeningDemoPart::update() { frameDemo(); }

void OpeningDemoPart::draw()
{
    // This screen shows one view: the following view with the menu, every frame. The
    // handheld kept the ahead view on its second screen through its display capture, which
    // has no counterpart here, so the ahead view is prepared by the update but not shown.
    // The update of the last frame prepared the other view: put the following view's
    // sprites and camera back for the picture.
    if (!m_contents || !m_eyeTrack) return;
    // The check above covers m_frameTask too: setupDemo makes the task before the contents and the
    // tracks, and teardownDemo deletes it after them.
    const bool following = m_frameTask->followingView();
    showViewSprites(true);
    ds::sys3d::CCamera& cam = camera();
    // Uses the tracks as the last update left them and does not step them, so drawing never
    // advances the walk.
    cam.setPosition(Add(*m_eyeTrack, kFollowEye));
    cam.setTarget(Add(*m_targetTrack, kFollowTarget));
    cam.apply();
    // The scene goes first here: the sprites lie over it on this screen.
    m_scene->draw(true);
    sys2d::Manager& sprites = sys2d::Manager::instance();
    sprites.preDraw();
    sprites.draw(0);
    if (following) m_frameTask->captureSetup();
    CTouchWidgetMng::instance().draw();
}

void OpeningDemoPart::teardownDemo()
{
    // The contents go before the widget manager is terminated, because their touch widgets depend
    // on it.
    if (m_contents) {
        m_contents->shutdown(true);
        delete m_contents;
        m_contents = nullptr;
    }
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    // The manager is a shared instance that outlives this part; without this the empty navigation
    // function would stay installed for its next user.
    widgets.navigator = nullptr;
    widgets.terminate();
    layout::Layout& lay = layout::Layout::instance();
    lay.unloadAllDocuments();
    lay.terminate();

    // For a new game the music's sound heap is left in place and the marker is set; for any other
    // successor the heap is popped here.
    if (gmGetNextPartId() == kNewGamePart) SetNewGameMarker(true);
    else ds::snd::dssndPopHeapBgm();

    delete m_eyeTrack;
    delete m_targetTrack;
    m_eyeTrack = m_targetTrack = nullptr;
    if (m_frameTask) {
        // Unregistered before the delete, so that no later interrupt calls into a freed task.
        m_frameTask->unregisterVBlank();
        delete m_frameTask;
        m_frameTask = nullptr;
    }

    CCharacterMng& characters = CCharacterMng::instance();
    characters.deleteCharacter(m_character);
    m_character = -1;
    // The companion is a member, not owned by the scene, so it is taken out of the scene's list
    // before its model is released and the scene is deleted.
    if (m_scene) m_scene->removeRenderObject(&m_companion);
    m_companion.initialize();
    m_companionModel.release();
    m_companionFile.release();
    characters.terminate();
    CStageMng::instance().releaseStage();
    Geo3dSetFogEnable(false);

    CVram::instance().releasePlttVramMng();
    CVram::instance().releaseTexVramMng();
    // The scene goes after the character and stage managers have let go of their contents, since
    // both were initialized with a pointer to it.
    if (m_scene) {
        m_scene->clearElements();
        delete m_scene;
        m_scene = nullptr;
    }
    sys2d::Manager::instance().terminate();

    ds::CPad& pad = ds::CPad::instance();
    pad.setRepeatDelay(m_repeatDelay);
    pad.setRepeatInterval(m_repeatInterval);

    OS_OutputDebugFormat(kRule);
    OS_OutputDebugFormat("- TitlePart::doUninitialize().\n");
    OS_OutputDebugFormat("-   Allocatable SIZE : %u\n", ds::CHeap::get_allocatable_size_app(4));
    // Measured after everything above has been freed, so memory the demo failed to return shows up
    // as a difference from the sizes taken at the start of setupDemo.
    PrintHeapChange(m_appFreeAtStart, ds::CHeap::get_free_size_app(), m_sysFreeAtStart, ds::CHeap::get_free_size_sys());
    OS_OutputDebugFormat(kRule);
}

}  // namespace part
