/*
 * Runs the name entry screen from request to return. Messages set the length, destination and mode
 * before doInitialize, which panics without the first two, copies the name into a working buffer
 * and builds the editor and the screen around it. Each update passes the pad to the editor and
 * redraws the texts; the update after a store asks for the previous part. doUninitialize writes
 * the working buffer back, then takes the screen down and forgets the request.
 */
#include "user/scribwell/name_entry_part.h"

#include <cstring>

#include "platform/base/panic.h"
#include "platform/frame/text_input.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/overlay/menu_strings.h"
#include "platform/port/alloc.h"
#include "platform/text/str16.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/vram/ds_vram.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/character_mng.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/menu_resources.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"
#include "user/framework/front/front_display.h"
#include "user/framework/part/part_api.h"
#include "user/scribwell/name_entry_request.h"
#include "user/menu/held_object.h"

namespace part {

namespace {
constexpr const char* kSrc = "user/part/main/name_entry_part";
constexpr s32 kFx = 4096;
constexpr u32 kTexVramSize = 0x60000, kTex4x4Size = 49152, kPlttVramSize = 32768, kVramKeys = 64;
constexpr u32 kTextOrigin = 9;
constexpr u32 kFrameRate = 30;
constexpr u32 kSettingsByte = 1;
// The texts go to the main screen's character canvas in the small font, on layer 0.
constexpr u32 kTextCanvas = 0, kTextFont = 0;
constexpr u32 kTextPriority = 0;

bool MenuFilesPresent()
{
    return part::FrontFileExists(kMenuCommonArchive) && part::FrontFileExists(kMenuArchive) &&
           part::FrontFileExists(kMenuMessageFile);
}
}  // namespace

// One object serves every visit, so its members outlive a run and have to be reset or freed
// between runs.
NameEntryPart& NameEntryPart::instance()
{
    static NameEntryPart part;
    return part;
}

u8 NameEntryPart::viewOfMode(s32 mode)
{
    switch (mode) {
    case kNameEntryModeCreature: return 1;
    case kNameEntryModePlayer:
    case kNameEntryModeSpecial: return 2;
    default: return 0;
    }
}

NameEntryPart::CameraView NameEntryPart::cameraView(u8 view)
{
    if (view == 1) return {{0, 5 * kFx, 21 * kFx}, {0, 1 * kFx, -45 * kFx}};
    // Views 0 and 2 share this camera. kFx is 1.0, so 10 * kFx + kFx / 2 is 43008, or 10.5.
    return {{0, 10 * kFx + kFx / 2, 44 * kFx}, {0, 7 * kFx + kFx / 2, -15 * kFx}};
}

void NameEntryPart::clearRequest()
{
    m_destination = nullptr;
    m_length = 0;
    m_mode = 0;
}

u32 NameEntryPart::receiveMessage(u32 message, uintptr_t p1, uintptr_t)
{
    switch (message) {
    // Only the low byte is kept: a length of 256 would become 0 and panic in doInitialize.
    case kNameEntryBufferLength: m_length = static_cast<u8>(p1); break;
    case kNameEntryDestination:
        m_destination = reinterpret_cast<char16_t*>(p1);
        if (!m_destination) ORV_PANIC(kSrc, "Pointer must not be NULL (nameDst_)");
        break;
    // Going through u32 undoes the sender's cast, so a mode of -1 arrives as -1 even where
    // uintptr_t is 64 bits wide.
    case kNameEntryMode: m_mode = static_cast<s32>(static_cast<u32>(p1)); break;
    default: break;
    }
    return 0;
}

void NameEntryPart::doInitialize()
{
    if (m_length < 1) ORV_PANIC(kSrc, "\nMiss! You don't Send Message. CODE [ NSMC_NAME_BUFF_LEN ].\n");
    if (!m_destination) ORV_PANIC(kSrc, "\nMiss! You don't Send Message. CODE [ NSMC_NAME_DST ].\n");
    // One unit more than the length, for the terminator.
    const u32 units = static_cast<u32>(m_length) + 1;
    m_working = static_cast<char16_t*>(OS_Alloc(units * sizeof(char16_t)));
    if (!m_working) ORV_PANIC(kSrc, "\nMiss! Can't Allocate.\n");
    std::memset(m_working, 0, units * sizeof(char16_t));
    // The destination may hold more than the length allows (or no terminator at all): only
    // what fits is taken, and the copy is always terminated.
    Str16NCopy(m_working, m_destination, static_cast<u32>(m_length));
    m_working[m_length] = 0;
    m_view = viewOfMode(m_mode);
    // The editor keeps a pointer to m_working and stores the accepted name there, so the buffer
    // must outlive it.
    m_editor = new scribwell::NameEntryEditor(static_cast<u16>(m_length), m_working);
    if (!m_editor) ORV_PANIC(kSrc, "\nMiss! Can't Allocate.\n");
    m_done = 0;
    setupDisplay();
    // The scene has to exist before startScreen, which gives it the camera and creates the
    // wallpaper in it.
    m_scene = new ds::sys3d::Scene();
    m_scene->clearRenderObjects();
    // This text belongs to the part, and doUninitialize frees it.
    m_hint = OS_GetNameEntryText();
    startScreen();
}

void NameEntryPart::setupDisplay()
{
    part::SetupSceneDisplay({kTexVramSize, kTex4x4Size, kVramKeys, kPlttVramSize, GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3, 0x1F});
    ds::CSystem::instance().setFrameRate(kFrameRate);
}

void NameEntryPart::setupCamera()
{
    const CameraView v = cameraView(m_view);
    m_camera.reset();
    m_camera.enabled = 1;
    // The eye is given, not orbited from distance and angles.
    m_camera.locked = 1;
    m_camera.setNearFar(11 * kFx, 2048 * kFx);
    m_camera.setFovy(852, 4006);
    m_camera.setPositionXYZ(v.position[0], v.position[1], v.position[2]);
    m_camera.setTargetXYZ(v.target[0], v.target[1], v.target[2]);
    m_camera.setUpXYZ(0, kFx, 0);
    m_camera.apply();
    // The scene gets the address of the member, so endScreen detaches the camera again before the
    // scene is deleted.
    m_scene->setCamera(&m_camera);
}

void NameEntryPart::startScreen()
{
    if (egs::LocalizerRef* ref = egsGetLocalizer(); ref && ref->localizer) ref->localizer->selectRomRoot();
    // Without the menu files (a bare data tree) the screen runs without its pictures and texts.
    MenuResources* res = menuGetResources();
    if (MenuFilesPresent()) {
        menuOpenResources(res);
        m_resources = true;
    }
    for (u32 i = 0; i < kDGSColorPlaneCount; ++i) {
        dgs::ColorPlane(i).setEnable(false);
        dgs::ColorPlane(i).setVisible(false);
    }
    msgCreateCanvases();
    MsgSetup& setup = msgSetup();
    // Saved before anything is changed, so that endScreen can put the earlier context back.
    DGSGetTextContext(&m_savedContext);
    // Without a canvas or a font m_textContext stays false, and drawTexts then does nothing.
    if (setup.canvases[kTextCanvas] && setup.fonts[kTextFont]) {
        DGSTextContext context = m_savedContext;
        context.canvas = setup.canvases[kTextCanvas];
        context.font = setup.fonts[kTextFont];
        context.origin = kTextOrigin;
        context.colour = kTextColour;
        context.priority = kTextPriority;
        DGSSetTextContext(&context);
        m_textContext = true;
    }
    sys2d::Manager::instance().initialize(false);
    if (m_resources) {
        // Only the low three bits of the setting are passed on, a value of 0..7. The window system
        // is also given the common archive, so it must end before the resources are released.
        bwSystemInitialize(0, gpGetGameParameter()->getSetting(kSettingsByte) & 7, &res->common);
        m_windowSystem = true;
    }
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    widgets.initialize();
    setupCamera();
    CCharacterMng::instance().initialize(m_scene, nullptr, kCharacterBudget);
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ);
    Sub2dSetBg0Priority(2);
    Sub2dSetBg1Priority(1);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(0);
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG1 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ);
    DGSFadeIn(true, true);
    if (m_resources) {
        menuCreateWallpaper(&m_wallpaper, m_scene);
        m_wallpaper->setVisible(true);
    }
    widgets.createWidget(kPanelWidget, 16, 16, 448, 104, 0, -1, 3);
    widgets.createWidget(scribwell::NameEntryEditor::kFieldWidget, 180, 28, 120, 26, 0, -1, 0x900);
    // The first drawing leaves the hint out; update turns it on.
    m_hintShown = false;
    drawTexts();
    widgets.createWidget(scribwell::NameEntryEditor::kOkWidget, 180, 132, 120, 26, 0, static_cast<s32>(kOkLabel), 1);
    // An archive with too few entries to hold the cursor's cells leaves the widgets without a
    // cursor picture, and the screen still works.
    if (m_resources && res->common.getEntryCount() > menures::kCursorCells) {
        const sys2d::SpriteMassDesc desc{&res->common,        menures::kCursorCells, menures::kCursorAnim,
                                         menures::kCursorBitmap, sys2d::kNoEntry,   0, 0, 0};
        m_cursor.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
        widgets.setTemplates(&m_cursor, nullptr);
    }
    // Matches the widget on which a new editor starts. From here on update moves this cursor only
    // when the editor's own has moved.
    widgets.setCursor(1, scribwell::NameEntryEditor::kFieldWidget, 0, 0);
    // Stays in force for the whole screen, until endScreen switches it off.
    OS_SetReturnKeyForced(true);
}

void NameEntryPart::drawTexts()
{
    if (!m_textContext) return;
    Emu2dCharCanvasClear(&msgSetup().canvases[kTextCanvas]->canvas, 0);
    DGSTextContext context;
    DGSGetTextContext(&context);
    // The origin is the one field changed for these texts, and it is put back at the end so that
    // the context stays as startScreen set it.
    const u32 origin = context.origin;
    context.origin = kCentredOrigin;
    DGSSetTextContext(&context);
    // The prompt is drawn only if message data is loaded and holds this message, so a run without
    // the menu files shows just the hint and the name.
    if (DGSMsdList()->numObjects > 0 && DGSGetText(kPromptMessage, 0, DGSMsdAll()))
        DGSTextDraw(kTextX, kPromptY, kPromptMessage, 0, DGSMsdAll());
    if (m_hintShown && m_hint) DGSTextDrawString(kTextX, kHintY, m_hint);
    context.origin = kNameOrigin;
    DGSSetTextContext(&context);
    DGSTextDrawString(kTextX, kNameY, m_editor->shown());
    context.origin = origin;
    DGSSetTextContext(&context);
}

void NameEntryPart::update()
{
    // m_done was set by the update before this one, so the frame that stores the name still steps
    // the widgets, sprites and windows in full.
    if (m_done) {
        gmRequestPart(gmGetPreviousPartId());
        setFinished(true);
        return;
    }
    sys2d::Manager& sprites = sys2d::Manager::instance();
    sprites.setup2dCamera();
    // Remembered to find out whether the editor moved its cursor; the widget cursor has to follow
    // it.
    const s32 before = m_editor->cursor();
    const bool stored = m_editor->update(ds::CPad::instance().getTrigger());
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    if (m_editor->cursor() != before) widgets.setCursor(1, static_cast<u32>(m_editor->cursor()), 0, 0);
    // After a store the texts stay as last drawn while the screen fades. Otherwise they are
    // redrawn each frame, since the text input may have changed the name.
    if (!stored) {
        m_hintShown = true;
        drawTexts();
    }
    widgets.update();
    menu::callHeldObject(&m_wallpaper, &menu::WallPaperBase::step);
    CCharacterMng::instance().update();
    sprites.update();
    msgTickAllWindows();
    msgUpdateAllWindows();
    if (stored) {
        m_done = 1;
        DGSFadeOut(true, true, false);
    }
}

void NameEntryPart::draw()
{
    CTouchWidgetMng::instance().draw();
    if (m_scene) m_scene->draw(true);
    sys2d::Manager::instance().preDraw();
    sys2d::Manager::instance().draw(0);
}

// The flags tell which steps of startScreen really took place, so a screen without menu files or a
// text canvas can be ended too. Each flag is cleared once its step is undone, ready for the next
// visit.
void NameEntryPart::endScreen()
{
    OS_SetReturnKeyForced(false);
    CTouchWidgetMng::instance().terminate();
    if (m_windowSystem) bwSystemTerminate();
    m_windowSystem = false;
    CTouchWidgetMng::instance().setTemplates(nullptr, nullptr);
    m_cursor.release();
    if (m_scene) m_scene->setCamera(nullptr);
    CCharacterMng::instance().terminate();
    // The wallpaper was created in the scene, so it goes while the scene still exists;
    // doUninitialize deletes the scene after this method.
    menuDestroyWallpaper(&m_wallpaper);
    sys2d::Manager::instance().terminate();
    if (m_textContext) {
        Emu2dCharCanvasClear(&msgSetup().canvases[kTextCanvas]->canvas, 0);
        // The old context returns before the canvases are released, so the current one no longer
        // points to them. A saved context without canvas or font is replaced by null.
        DGSSetTextContext(m_savedContext.canvas && m_savedContext.font ? &m_savedContext : nullptr);
    }
    m_textContext = false;
    msgReleaseCanvases();
    if (m_resources) menuReleaseResources(menuGetResources());
    m_resources = false;
}

// The write-back has no length limit of its own. It ends at the terminator, which stands at
// m_length at the latest, so the destination needs room for m_length + 1 units.
void NameEntryPart::doUninitialize()
{
    // Stored or not: a soft reset writes the old name back.
    if (m_destination && m_working) Str16Copy(m_destination, m_working);
    endScreen();
    // The same call that opens the text input also closes it, so it is made only while the input
    // is active.
    if (OS_IsTextInputActive()) OS_ToggleTextInput(nullptr);
    // Deleted before m_working is freed, since the editor points into that buffer.
    delete m_editor;
    m_editor = nullptr;
    delete m_scene;
    m_scene = nullptr;
    OS_Free(m_hint);
    m_hint = nullptr;
    OS_Free(m_working);
    m_working = nullptr;
    // Without this a later run that was sent no messages would write to the old destination; now
    // it panics in doInitialize.
    clearRequest();
    CVram::instance().releaseTexVramMng();
    CVram::instance().releasePlttVramMng();
    // The scroll offsets of all eight backgrounds return to zero, so the next part does not
    // inherit them.
    for (void (*scroll)(s32, s32) : {Main2dSetBg0Offset, Main2dSetBg1Offset, Main2dSetBg2Offset, Main2dSetBg3Offset,
                                      Sub2dSetBg0Offset, Sub2dSetBg1Offset, Sub2dSetBg2Offset, Sub2dSetBg3Offset})
        scroll(0, 0);
}

}  // namespace part
