/*
 * Runs a menu page from set-up to teardown, with an opening sequence played first by a bridge
 * state. start() loads sprites, scenes and wallpaper, attaches the page and makes the bridge
 * `current`; frameStep() then updates whichever state `current` names, while the page's tick()
 * runs in either case. The bridge waits for two fades, rests, and plays commands from the layout's
 * performance record until finish() makes the page current. start() comes before frameStep(), and
 * end() frees the scratch memory and the wallpaper.
 */
#include "user/menu/wayfowl_menu_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"
#include "user/menu/behavior/frame_behavior.h"
#include "user/menu/layout/layout.h"
#include "user/menu/menu_resources.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/held_object.h"

namespace menu {

namespace {

constexpr const char* kSrc = "user/menu/wayfowl_menu_host";
constexpr u32 kAllPlanes = 0x1F;
// 29 is 0x1D, all planes but bit 1 (kSubBg1): outside window 0 the frame picture is masked, so it
// appears only within the rectangle set by setSubWindowRect().
constexpr u32 kBridgeOutsidePlanes = 29;
constexpr u32 kSubBg1 = 0x2;
constexpr u32 kBg2 = 0x4;
constexpr s32 kSubWidth = 255, kSubHeight = 192;
constexpr s32 kFx = 4096;

void SetSubBg1Shown(bool shown)
{
    const u32 planes = GX_GetSubVisiblePlanes();
    GX_SetSubVisiblePlanes(shown ? planes | kSubBg1 : planes & ~kSubBg1);
}

void SetInputEnabled(bool on)
{
    ds::CPad::instance().m_enabled = on ? 1 : 0;
    ds::CTouchPanel::instance().setEnabled(on);
}

bool ReadPoint(XbnRecord r, s16* x, s16* y)
{
    const XbnRecord rx = xbnFirstChild(r);
    // With a single child, xbnNextSibling() would step out of r to the record that follows it,
    // hence the childCount() test.
    const XbnRecord ry = rx && r.childCount() >= 2 ? xbnNextSibling(rx) : XbnRecord();
    if (!rx || !ry || rx.type() != kXbnTypeInt || ry.type() != kXbnTypeInt) return false;
    *x = static_cast<s16>(xbnGetInt(rx));
    *y = static_cast<s16>(xbnGetInt(ry));
    return true;
}

}  // namespace

// ---- the bridge ----

void WMSBridge::enter()
{
    // The old state leaves before the new page enters, and both run before the bridge's own
    // set-up, so the priorities and windows written below override the page's.
    if (host->previous) host->previous->leave();
    if (host->page) host->page->enter();
    state = kFadeStart;
    Sub2dSetBg0Priority(1);
    Sub2dSetBg1Priority(2);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(0);
    Sub2dSetBg0Offset(0, 0);
    SetSubBg1Shown(false);
    GX_SetSubVisibleWindows(0);
    Sub2dSetWindow0InsidePlanes(kAllPlanes, false);
    Sub2dSetWindowOutsidePlanes(kBridgeOutsidePlanes, false);
    if (!frameBuffer) frameBuffer = static_cast<u8*>(ds::CHeap::alloc_app(kBridgeBufferSize));
    // Pad and touch stay off for the whole opening; leave() turns them on again.
    SetInputEnabled(false);
    fadeCounter = 0;
}

void WMSBridge::leave()
{
    // Goes first because frameScreen lies over frameBuffer, which must not be freed beneath it. A
    // second leave() finds slot -1 and a null buffer, so neither is released twice.
    releaseFramePicture();
    if (frameBuffer) ds::CHeap::free_app(frameBuffer);
    frameBuffer = nullptr;
    SetInputEnabled(true);
}

void WMSBridge::update()
{
    switch (state) {
    case kFadeStart:
        DGSFadeIn(true, true);
        state = kFading;
        break;
    case kFading:
        if (dgs::FadeRecord(0).isFadedIn() && dgs::FadeRecord(1).isFadedIn()) state = kRest;
        break;
    case kRest:
        // The counter is raised before the test: it reads 1 to 5, and the fifth call passes the
        // limit of 4. Parsing waits for the call after that.
        if (++fadeCounter > kBridgeRestFrames) state = kParse;
        break;
    case kParse: {
        // Cleared first, so a layout with no root or no performance record leaves the cursor
        // empty; parseCommand() then returns false and finish() runs.
        cursor = {};
        performanceEnd = 0;
        if (layout::Frame* root = layout::Layout::instance().root()) {
            if (const XbnRecord perf = xbnFindDescendant(root->record, "performance")) {
                cursor = xbnFirstChild(perf);
                // Descendants follow their parent directly: a performance at index 10 with 6
                // descendants covers 11 to 16, and performanceEnd becomes 17.
                performanceEnd = perf.index() + 1 + perf.descendantCount();
            }
        }
        if (parseCommand()) state = kPerform;
        else finish();
        break;
    }
    case kPerform:
        if (!step()) {
            SetSubBg1Shown(false);
            finish();
        }
        break;
    default: break;
    }
}

void WMSBridge::finish()
{
    // The page was already entered in enter(), so it is only made current here. Without a page
    // `current` becomes null and the layout is hidden.
    host->current = host->page;
    layout::Layout::instance().setVisible(host->page ? host->layoutVisibleAfterBridge != 0 : false);
    GX_SetMainVisibleWindows(0);
    GX_SetSubVisibleWindows(0);
    leave();
}

XbnRecord WMSBridge::nextInPerformance(XbnRecord r) const
{
    // xbnNextSibling() does not know the parent, so after the last command it can return the
    // record behind the performance. The index test turns that into an empty record.
    const XbnRecord next = xbnNextSibling(r);
    return next && next.index() < performanceEnd ? next : XbnRecord();
}

void WMSBridge::setSubWindowRect(s32 x, s32 y)
{
    // The window is the picture's rectangle cut to the screen, while BG1 scrolls the opposite way
    // to bring its origin to (x, y). For (-100, 40) the edges become 0, 40, 155, 192 and the
    // offset (100, -40).
    Sub2dSetWindow0Position(std::clamp(x, 0, kSubWidth), std::clamp(y, 0, kSubHeight),
                            std::clamp(x + kSubWidth, 0, kSubWidth), std::clamp(y + kSubHeight, 0, kSubHeight));
    Sub2dSetBg1Offset(-x, -y);
}

bool WMSBridge::parseMoving(XbnRecord command)
{
    if (!xbnFirstChild(command)) OS_PanicHalt(kSrc, __LINE__, "Failed break %s, %s, %d\n", "param != NULL", kSrc, __LINE__);
    // name, start, end and step count: the command's four children.
    const XbnRecord name = xbnFirstChild(command);
    if (command.childCount() < 4 || name.type() != kXbnTypeString) return false;
    const XbnRecord start = xbnNextSibling(name);
    const XbnRecord end = xbnNextSibling(start);
    const XbnRecord steps = xbnNextSibling(end);
    s16 sx, sy, ex, ey;
    if (!ReadPoint(start, &sx, &sy) || !ReadPoint(end, &ex, &ey) || steps.type() != kXbnTypeInt) return false;
    const s32 count = xbnGetInt(steps);
    if (count < 1) return false;

    // The frame picture, read whole into the bridge's buffer when it fits.
    char file[64];
    std::snprintf(file, sizeof file, "frame_%02d_%s.NSCR", 0, xbnGetString(name));
    releaseFramePicture();  // the buffer is about to be overwritten
    frameBytes = 0;
    MenuResources* res = menuGetResources();
    if (frameBuffer && res->common.isOpen()) {
        const int index = res->common.getIndex(file);
        // The size is checked before reading because the buffer holds just kBridgeBufferSize
        // bytes. If anything fails here frameBytes stays 0, no picture is shown, and the movement
        // still takes its full number of steps.
        if (index >= 0 && res->common.getEntrySize(index) <= kBridgeBufferSize) {
            u32 got = 0;
            if (res->common.readByIndex(frameBuffer, index, 0, 0, &got)) frameBytes = got;
        }
    }

    showFramePicture();

    kind = kMoving;
    const s32 dx = ex - sx, dy = ey - sy;
    // Division truncates toward zero. From 0 to 100 in 8 steps, stepX is 12 with remainder 4, so
    // the picture starts at 4 and 8 * 12 brings it to 100. Going to -100, quotient and remainder
    // are both negative and the sum still fits.
    stepX = static_cast<s16>(dx / count);
    stepY = static_cast<s16>(dy / count);
    // The remainder goes first, so that the last step lands on the end.
    movingX = static_cast<s16>(sx + dx % count);
    movingY = static_cast<s16>(sy + dy % count);
    remaining = static_cast<s16>(count);
    setSubWindowRect(movingX, movingY);
    SetSubBg1Shown(true);
    GX_SetSubVisibleWindows(GX_GetSubVisibleWindows() | 1);
    return true;
}

bool WMSBridge::parseCommand()
{
    // An activation takes effect at once and the next command is read in the same frame; it
    // counts as a started command whatever follows.
    bool activated = false;
    while (const XbnRecord command = cursor) {
        // Advanced before the command is carried out, so the next call resumes behind it even if
        // it was refused.
        cursor = nextInPerformance(command);
        const char* name = command.name();
        if (std::strcmp(name, "activate") == 0) {
            kind = kActivate;
            activated = true;
            const XbnRecord id = xbnFirstChild(command);
            if (!id || id.type() != kXbnTypeInt) continue;
            if (layout::Frame* root = layout::Layout::instance().root())
                if (layout::Frame* f = root->findById(xbnGetInt(id)))
                    if (f->behavior) f->behavior->resume();
            continue;
        }
        if (std::strcmp(name, "moving") == 0) return parseMoving(command) || activated;
        if (std::strcmp(name, "wait") == 0 && command.type() == kXbnTypeInt) {
            kind = kWait;
            const s32 frames = xbnGetInt(command);
            // During a wait movingX is a frame countdown, not a position; the cap keeps the count
            // within its 16 bits.
            movingX = static_cast<s16>(frames < 1 ? kWaitDefaultFrames : std::min(frames, 0x7FFF));
            return true;
        }
        return activated;
    }
    return activated;
}

bool WMSBridge::step()
{
    if (kind == kMoving) {
        // The call that takes the last step still returns true, so the picture is parked one frame
        // after it reaches its end.
        if (remaining > 0) {
            movingX = static_cast<s16>(movingX + stepX);
            movingY = static_cast<s16>(movingY + stepY);
            --remaining;
            setSubWindowRect(movingX, movingY);
            return true;
        }
        // The picture stays where it ended, as a free BG layer; the bridge lets go of its copy.
        if (frameSlot >= 0) {
            if (const CellBank* bank = frameScreen.cellBank()) {
                // The bank and the character data come from frameScreen and frameCharacter, so the
                // parked layer is loaded before releaseFramePicture() lets them go.
                parkedSlot = Emu2dLoadBgScreenEx(-1, bank, kFrameParkOwner, movingX, movingY);
                if (parkedSlot >= 0) Emu2dLoadBgCharacter(parkedSlot, frameCharacter.character());
            }
        }
        releaseFramePicture();
        frameBytes = 0;
        SetSubBg1Shown(false);
        return parseCommand();
    }
    // A wait of 3 spends three calls counting down to 0, and the fourth reads the next command. An
    // activation has nothing left to run and goes straight to parseCommand().
    if (kind == kWait && movingX > 0) {
        --movingX;
        return true;
    }
    return parseCommand();
}

// Expects the previous picture to be released already. Each early return then leaves frameSlot at
// -1, which step() and releaseFramePicture() take to mean that no layer is held.
void WMSBridge::showFramePicture()
{
    if (frameBytes == 0) return;
    frameScreen.setSized(frameBuffer, frameBytes, false);
    const CellBank* bank = frameScreen.tryUnpack() ? frameScreen.cellBank() : nullptr;
    if (!bank) return;  // not a screen this platform draws: the window still moves
    MenuResources* res = menuGetResources();
    if (res->common.getEntrySize(static_cast<int>(kPerformanceCharacter)) == 0) return;
    frameCharacter.load(&res->common, kPerformanceCharacter, false, false);
    if (!frameCharacter.tryUnpack()) return;
    frameSlot = Emu2dLoadBgScreen(kFrameLayerSlot, bank, kFrameLayerSlot);
    if (frameSlot >= 0) Emu2dLoadBgCharacter(frameSlot, frameCharacter.character());
}

void WMSBridge::releaseFramePicture()
{
    if (frameSlot >= 0) Emu2dReleaseBgScreens(kFrameLayerSlot);
    frameSlot = -1;
    frameScreen.release();
    frameCharacter.release();
}

// ---- the host ----

WayfowlMenuHost::WayfowlMenuHost() { bridge.host = this; }

void WayfowlMenuHost::start(WayfowlMenuSubState* newPage)
{
    scratch = ds::CHeap::alloc_app(kBridgeBufferSize);
    ds::g_FileDivideLoader.clear();
    sceneA.clearRenderObjects();
    sceneA.clearElements();
    sceneB.clearRenderObjects();
    sceneB.clearElements();
    sceneA.setCamera(&camera);
    CCharacterMng::instance().initialize(&sceneA, &sceneB, 25);
    CStageMng::instance().initialize(&sceneA);
    CTouchWidgetMng::instance().initialize();
    menuCreateWallpaper(&wallpaper, &sceneA);

    Sub2dSetWindow0Position(0, 0, kSubWidth, kSubHeight);
    Sub2dSetWindow0InsidePlanes(kBg2, false);
    Sub2dSetWindowOutsidePlanes(kAllPlanes, false);

    MenuResources* res = menuGetResources();
    using namespace menures;
    const sys2d::SpriteMassDesc c{&res->menu, kMenuHostCells, kMenuHostAnim, kMenuHostBitmap, sys2d::kNoEntry, 0, 0, 0};
    // d and e share cells and animation but take different picture entries, one for the main 3D
    // plane and one for the sub 2D plane.
    const sys2d::SpriteMassDesc d{&res->common, kHostCells, kHostAnim, kHostBitmap, sys2d::kNoEntry, 0, 0, 0};
    const sys2d::SpriteMassDesc e{&res->common, kHostCells, kHostAnim, kHostCharacter, sys2d::kNoEntry, 0, 0, 0};
    menuLoadCursorSprites(res, &spriteA, &spriteB, &spriteF);
    spriteC.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &c);
    spriteD.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &d);
    spriteE.loadMass(sys2d::DS2D_OBJ_PLANE_SUB2D, &e);

    newPage->host = this;
    newPage->attach();
    Main2dSetBg0Priority(1);
    Main2dSetBg1Priority(2);
    Main2dSetBg2Priority(3);
    Main2dSetBg3Priority(0);
    GX_SetMainVisibleWindows(0);
    GX_SetSubVisibleWindows(0);

    // Set after attach(), so a value the page writes there is lost. A page that wants the layout
    // hidden has to clear it in enter() or later, before finish() reads it.
    layoutVisibleAfterBridge = 1;
    // Stored before `current` changes, because bridge.enter() calls leave() on `previous`; when
    // there was no earlier state it is null and that call is skipped.
    previous = current;
    page = newPage;
    current = &bridge;
    bridge.enter();
}

// States and managers are updated before the scenes are drawn, so a frame shows its own changes.
// In the frame where the bridge finishes, the page gets tick(), but its first update() comes a
// frame later.
void WayfowlMenuHost::frameStep()
{
    OS_SetControlMode(1);
    CTouchWidgetMng::instance().update();
    if (current) current->update();
    if (page) page->tick();
    callHeldObject(&wallpaper, &WallPaperBase::step);
    CCharacterMng::instance().update();
    CStageMng::instance().update();
    CTouchWidgetMng::instance().draw();
    sceneA.draw(true);
    sceneB.draw(false);
}

void WayfowlMenuHost::end()
{
    // If the opening is still running this is the bridge, whose leave() frees its buffer and gives
    // input back.
    if (current) current->leave();
    CTouchWidgetMng::instance().terminate();
    if (current) current->releaseResources();
    for (sys2d::Sprite* s : {static_cast<sys2d::Sprite*>(&spriteA), static_cast<sys2d::Sprite*>(&spriteB),
                             static_cast<sys2d::Sprite*>(&spriteC), static_cast<sys2d::Sprite*>(&spriteD),
                             static_cast<sys2d::Sprite*>(&spriteE), static_cast<sys2d::Sprite*>(&spriteF)})
        sys2d::Manager::instance().removeSprite(s);
    current = nullptr;
    // The sprites die with the host: nobody may keep them as cursor or templates.
    layout::Layout::instance().setCursorSprites(nullptr, nullptr);
    CTouchWidgetMng::instance().setTemplates(nullptr, nullptr);
    menuDestroyWallpaper(&wallpaper);
    CCharacterMng::instance().terminate();
    ds::CHeap::free_app(scratch);
    scratch = nullptr;
}

void WayfowlMenuHost::setCameraView(u8 view)
{
    if (view > 1) return;
    camera.reset();
    // The eye is given, not orbited from distance and angles: every later apply keeps it.
    camera.locked = 1;
    camera.setNearFar(11 * kFx, 2048 * kFx);
    camera.setFovy(852, 4006);
    // View 0 looks slightly down, from height 5 to height 1 over a depth of 66 (21 to -45). View 1
    // keeps eye and target at height 4, so it looks level but turned sideways.
    if (view == 0) {
        camera.setPositionXYZ(0, 5 * kFx, 21 * kFx);
        camera.setTargetXYZ(0, 1 * kFx, -45 * kFx);
    } else {
        camera.setPositionXYZ(3 * kFx, 4 * kFx, 22 * kFx);
        camera.setTargetXYZ(-4 * kFx, 4 * kFx, -4 * kFx);
    }
    camera.setUpXYZ(0, kFx, 0);
    camera.apply();
}

void WayfowlMenuHost::setWallpaperVisible(bool visible)
{
    if (wallpaper) wallpaper->setVisible(visible);
}

}  // namespace menu
