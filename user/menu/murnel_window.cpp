/*
 * Draws the party's money into its frame after the window has opened. onOpenStart sets pending,
 * and the first update in the open state draws the amount and sets drawn, so money that changes
 * later shows only at the next opening.
 */
#include "user/menu/murnel_window.h"

#include "user/state/param/game_parameter.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/window_text.h"

namespace menu {

namespace {
constexpr WindowTextStyle kMoneyStyle{0, 0, 0, 1, 0x21};
constexpr u32 kMoneyUnits = 32;
// The cleared area is the frame itself: centre (52, 232) less half of 96 x 24 is (4, 220).
constexpr s32 kClearX = 4, kClearY = 220, kClearW = 96, kClearH = 24;
constexpr s32 kMoneyX = 92, kMoneyY = 226;
}  // namespace

void MurnelWindow::open() { BWContainWindow::open(&kMoneyCentre, &kMoneySize, kMoneySteps, kBwcCentre); }

void MurnelWindow::close()
{
    BWContainWindow::close(kMoneySteps);
    windowClearArea(0, kClearX, kClearY, kClearW, kClearH);
    drawn = 0;
}

void MurnelWindow::onClosed() { pending = drawn = 0; }

void MurnelWindow::onOpenStart()
{
    pending = 1;
    drawn = 0;
}

void MurnelWindow::update()
{
    BWContainWindow::update();
    if (state() != kBwcOpen || !pending || drawn) return;
    // The number the "money" tag prints.
    msgSetMessageAmount(static_cast<s32>(gpGetGameParameter()->getMurnel()));
    windowClearArea(0, kClearX, kClearY, kClearW, kClearH);
    // The shadow goes first, one point right and down in colour 2, so that the text in colour 1
    // lies over it.
    windowDrawMessage(kMoneyStyle, kMoneyX + 1, kMoneyY + 1, 2, kMoneyMessage, kMoneyUnits);
    windowDrawMessage(kMoneyStyle, kMoneyX, kMoneyY, 1, kMoneyMessage, kMoneyUnits);
    drawn = 1;
}

}  // namespace menu
