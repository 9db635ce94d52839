/*
 * Runs the banner through its window's stages: show starts the opening, onOpened creates the
 * centred text, update counts down and starts the closing, and onCloseStart frees the text before
 * the frame shrinks. The text pointer is owned here, and releaseText sets it to null so that later
 * releases do nothing.
 */
#include "user/menu/map_name_window.h"

#include "platform/base/panic.h"
#include "user/egs/message/msg_setup.h"

namespace menu {

namespace {
constexpr const char* kSrc = "user/menu/map_name_window";
constexpr u8 kWholePage = 255;
constexpr u32 kShadowColour = 2;
}  // namespace

MapNameWindow::~MapNameWindow() { releaseText(); }

void MapNameWindow::releaseText()
{
    if (text) text->dgsmRelease();
    text = nullptr;
}

s32 MapNameWindow::setup()
{
    reset();
    active = 0;
    return 0;
}

s32 MapNameWindow::show(s32 id)
{
    if (!enabled) return 1;
    active = 1;
    messageId = id;
    open(&kBannerCentre, &kBannerSize, kBannerSteps, kBwcCentre);
    return 0;
}

void MapNameWindow::setDuration(s32 frames)
{
    // Ignored until show has set active, so the duration must be set after show.
    if (active) countdown = frames;
}

void MapNameWindow::hide(bool now)
{
    if (!now) {
        close(kBannerSteps);
        return;
    }
    active = 0;
    countdown = -1;
    releaseText();
    closeNow();
}

void MapNameWindow::update()
{
    BWContainWindow::update();
    // The count runs only while the window is fully open, so opening steps are not taken from it;
    // -1 keeps the banner up until hide is called.
    if (state() == kBwcOpen && countdown > 0) {
        if (--countdown == 0) {
            countdown = -1;
            close(kBannerSteps);
        }
    }
}

void MapNameWindow::release()
{
    releaseText();
    close(kBannerSteps);
    releaseWindow();
}

void MapNameWindow::onOpened()
{
    releaseText();
    text = msgCreateWindow(static_cast<u32>(messageId), kBannerCentre.x, kBannerCentre.y, 0, 1);
    if (!text) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (message_)");
    u16 size[2] = {};
    text->dgsmCalcTextSize(size);
    // Half the measured size is taken off the centre: a text of 100 x 12 goes to (190, 10).
    text->dgsmSetPosition(static_cast<u16>(kBannerCentre.x - size[0] / 2), static_cast<u16>(kBannerCentre.y - size[1] / 2));
    text->dgsmSetCharsPerStep(kWholePage);
    text->dgsmSetStepInterval(0);
    text->dgsmSetVisible(true);
    text->dgsmSetFlag20(true);
    text->dgsmSetShadowColor(kShadowColour, false);
}

void MapNameWindow::onClosed() { active = 0; }

void MapNameWindow::onCloseStart()
{
    releaseText();
    countdown = -1;
}

}  // namespace menu
