/*
 * Asks a yes/no question on top of the opening and closing steps of BWContainWindow. The base
 * class calls the hooks: texts and cursor are built hidden when opening starts, revealed together
 * with the touch buttons at full size, and dropped when closing starts. update has to run every
 * frame, as it steps the base window before it reads input. The result stays in answer, and active
 * falls to 0 once the window has finished closing.
 */
#include "user/menu/confirm_window.h"

#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"

namespace menu {

namespace {
constexpr u16 kDecide = 0x0002, kCancel = 0x0001, kUpDown = 0x00C0;
constexpr s32 kYesX = 390, kYesY = 174, kNoX = 390, kNoY = 214;
// The cursor sits 2 points left of and 8 below each text.
constexpr s32 kCursorDx = -2, kCursorDy = 8;
constexpr u8 kWholePage = 255;
constexpr u32 kShadowColour = 2;
constexpr s32 kButtonPlane = 1;

// The text starts invisible so that it does not show outside the frame while that is still
// growing. Returns null if no message window was made, which is why the callers test the pointers.
dgs::DGSMessage* MakeText(u32 id, s32 x, s32 y)
{
    dgs::DGSMessage* m = msgCreateWindow(id, x, y, 0, 1);
    if (!m) return nullptr;
    m->dgsmSetColor(1, false);
    m->dgsmSetShadowColor(kShadowColour, false);
    m->dgsmSetFlag20(true);
    m->dgsmSetCharsPerStep(kWholePage);
    m->dgsmSetStepInterval(0);
    m->dgsmSetVisible(false);
    return m;
}
}  // namespace

ConfirmWindow::~ConfirmWindow()
{
    releaseTexts();
    releaseCursor();
}

void ConfirmWindow::setup(ds::fs::CMassFile* menuResources)
{
    reset();
    resources = menuResources;
    answer = 1;
    active = 0;
}

void ConfirmWindow::open() { BWContainWindow::open(&kConfirmCentre, &kConfirmSize, kConfirmSteps, kBwcCentre); }

void ConfirmWindow::releaseTexts()
{
    if (yesText) yesText->dgsmRelease();
    if (noText) noText->dgsmRelease();
    yesText = noText = nullptr;
}

void ConfirmWindow::releaseCursor()
{
    // The sprite leaves the manager before its resources go. The flag lets this run twice, for
    // instance on closing and again in the destructor.
    if (cursorAdded_) sys2d::Manager::instance().removeSprite(&cursor);
    cursorAdded_ = false;
    cursor.release();
    cursor.flags |= sys2d::SPRITE_HIDDEN;
}

void ConfirmWindow::placeCursor(bool yes)
{
    // Points become 20.12 fixed point: for yes, 390 - 2 = 388 and 174 + 8 = 182, each times 4096.
    cursor.position[0] = ((yes ? kYesX : kNoX) + kCursorDx) * 4096;
    cursor.position[1] = ((yes ? kYesY : kNoY) + kCursorDy) * 4096;
}

void ConfirmWindow::highlight(bool yes)
{
    CTouchWidgetMng::instance().highlightInRange(kTwYes, 2, static_cast<u32>(yes ? kTwYes : kTwNo));
}

void ConfirmWindow::onOpenStart()
{
    // Each opening starts on yes, whatever was answered last time.
    answer = 1;
    active = 1;
    releaseTexts();
    yesText = MakeText(kConfirmYesMessage, kYesX, kYesY);
    noText = MakeText(kConfirmNoMessage, kNoX, kNoY);
    if (resources) {
        sys2d::SpriteMassDesc desc{resources, kCursorCells, kCursorAnim, kCursorBitmap, 0, 0, 0, 0};
        cursor.s3dLoadCb(&desc, 0);
        if (cursor.animation.view()) cursor.playAnim(1);
        cursor.releaseImage(false);
    }
    cursor.setPriority(0);
    cursor.flags |= sys2d::SPRITE_HIDDEN;
    // Keeps the result of addSprite, so releaseCursor removes the sprite only if it was really
    // added.
    if (!cursorAdded_) cursorAdded_ = sys2d::Manager::instance().addSprite(&cursor);
    placeCursor(answer == 1);
    highlight(answer == 1);
}

void ConfirmWindow::onOpened()
{
    inputDelay = kConfirmInputDelay;
    cursor.flags &= ~sys2d::SPRITE_HIDDEN;
    if (yesText) yesText->dgsmSetVisible(true);
    if (noText) noText->dgsmSetVisible(true);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    // The two buttons fill the 112 x 84 frame around (420, 202) with 2 points to spare: x 366 to
    // 474, yes from y 162 to 202 and no from there to 242.
    w.createWidget(kTwYes, 366, 162, 108, 40, kButtonPlane, 0, kTwItemFrame);
    w.createWidget(kTwNo, 366, 202, 108, 40, kButtonPlane, 0, kTwItemFrame);
    highlight(answer == 1);
}

void ConfirmWindow::onCloseStart()
{
    releaseTexts();
    releaseCursor();
    CTouchWidgetMng::instance().clear();
}

void ConfirmWindow::onClosed() { active = 0; }

void ConfirmWindow::update()
{
    BWContainWindow::update();
    if (!active || state() != kBwcOpen) return;
    // onOpened runs inside the base update above, so that same call already counts 5 down to 4.
    // Five updates ignore input and the sixth is the first to read it.
    if (inputDelay > 0) {
        --inputDelay;
        return;
    }
    const ds::CPad& pad = ds::CPad::instance();
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const s32 mine = answer ? kTwYes : kTwNo;
    const s32 other = answer ? kTwNo : kTwYes;
    // Touch confirms only the button already selected; touching the other one moves the selection
    // in the last branch.
    if ((pad.getTrigger() & kDecide) || (w.decidedId != 0 && w.decidedId == mine)) {
        const u8 yes = answer;
        BWContainWindow::close(kConfirmSteps);
        menuPlaySE(kMenuSeArchive, yes ? kMenuSeDecide : kMenuSeCancel);
    } else if (pad.getTrigger() & kCancel) {
        // Cancel means no, wherever the cursor stands.
        answer = 0;
        BWContainWindow::close(kConfirmSteps);
        menuPlaySE(kMenuSeArchive, kMenuSeCancel);
    } else {
        const bool key = (pad.getRepeat() & kUpDown) != 0;
        // With two choices, UP and DOWN both just swap them. A finger held on the new button does
        // not swap back, since that button is no longer the other one.
        if (key || w.touchedId == other) {
            answer = answer ? 0 : 1;
            placeCursor(answer == 1);
            highlight(answer == 1);
            if (key) menuPlaySE(kMenuSeArchive, kMenuSeCursor);
        }
    }
}

void ConfirmWindow::release()
{
    releaseWindow();
    releaseTexts();
}

}  // namespace menu
