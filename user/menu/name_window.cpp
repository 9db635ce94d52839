/*
 * Fits a frame to a measured name and draws the name inside. show opens a closed window and leaves
 * the drawing to update, but resizes a window already in use and draws at once. pending and drawn
 * keep update from drawing twice.
 */
#include "user/menu/name_window.h"

#include "platform/base/panic.h"
#include "user/menu/window_text.h"

namespace menu {

namespace {
constexpr const char* kSrc = "user/menu/message_window";
constexpr WindowTextStyle kNameStyle{0, 1, 0, 1, 9};
constexpr u32 kNameUnits = 128;
constexpr s32 kNameX = 12, kNameY = 224;
}  // namespace

// Widths 36 and 37 both give 54. The result is even, so the half width used for the centre in show
// is exact.
s16 nameWindowWidth(u32 w) { return static_cast<s16>(w + 2 - (w % 2) + 16); }

void NameWindow::show(s32 id)
{
    messageId = id;
    u32 w = 0, h = 0;
    windowMeasureMessage(kNameStyle, static_cast<u32>(id), kNameUnits, &w, &h);
    size = {nameWindowWidth(w), kNameWindowHeight};
    if (state() == kBwcClosed) {
        pending = 1;
        drawn = 0;
        open(&kNameWindowTopLeft, &size, 0, kBwcTopLeft);
        return;
    }
    window().setSize(sys2d::PackXY(size.w, size.h), 0);
    // The window is placed by its centre: a width of 54 gives x = 4 + 27 = 31, and y is 220 + 12 =
    // 232.
    window().setPosition(sys2d::PackXY(static_cast<s16>(kNameWindowTopLeft.x + size.w / 2),
                                       static_cast<s16>(kNameWindowTopLeft.y + size.h / 2)));
    pending = drawn = 1;
    drawName();
}

void NameWindow::hide()
{
    close(0);
    windowClearArea(0, kNameWindowTopLeft.x, kNameWindowTopLeft.y, size.w, size.h);
    pending = drawn = 0;
    messageId = -1;
}

void NameWindow::update()
{
    BWContainWindow::update();
    if (pending && !drawn) {
        drawName();
        drawn = 1;
    }
}

void NameWindow::drawName()
{
    if (messageId == -1) OS_PanicHalt(kSrc, __LINE__, "invalid message id");
    // Clears the fixed 240 points rather than the new width, so the rest of a longer earlier name
    // goes too.
    windowClearArea(0, kNameWindowTopLeft.x, kNameWindowTopLeft.y, kNameClearWidth, kNameWindowHeight);
    windowDrawMessage(kNameStyle, kNameX + 1, kNameY + 1, 2, static_cast<u32>(messageId), kNameUnits);
    windowDrawMessage(kNameStyle, kNameX, kNameY, 1, static_cast<u32>(messageId), kNameUnits);
}

}  // namespace menu
