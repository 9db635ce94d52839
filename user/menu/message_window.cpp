/*
 * Drives a message from its start to its last page. startMessage creates the text, update reads
 * the pad and touch panel once the window is open, and a finished message is released and reported
 * through the finished flag. The page marker is a sprite loaded in setup, added to the sprite
 * manager when the window has opened and taken off when closing starts. Text and marker are owned
 * here, and terminate, which the destructor also calls, gives up both.
 */
#include "user/menu/message_window.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/cell_render.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/window_text.h"

namespace menu {

namespace {
constexpr const char* kSrc = "user/menu/message_window";
constexpr u16 kDecide = 0x0002;
constexpr u8 kWholePage = 255;
constexpr int kLineSpace = 4;
constexpr u32 kShadowColour = 2;
}  // namespace

u32 messageSpeedSetting() { return (gpGetGameParameter()->getSetting(0) >> 4) & 3; }

// Speeds 2 and 3 serve as the interval themselves, while 0 and 1 give no wait: a settings byte of
// 0x25 holds speed 2 and so interval 2.
u32 messageStepInterval(u32 speed)
{
    switch (speed) {
    case 2: return 2;
    case 3: return 3;
    default: return 0;
    }
}

MessageWindow::MessageWindow() = default;

MessageWindow::~MessageWindow() { terminate(); }

void MessageWindow::setup(ds::fs::CMassFile* menuResources)
{
    reset();
    sys2d::SpriteMassDesc desc{menuResources, kPageMarkerCells, kPageMarkerAnim, kPageMarkerBitmap, 0, 0, 0, 0};
    marker_.s3dLoadCb(&desc, 0);
    marker_.releaseImage(false);  // the texture stays
    marker_.flags |= sys2d::SPRITE_HIDDEN;
    marker_.setPriority(0);
    // Sprite positions are fixed point with 12 fraction bits, so 4096 is one point.
    marker_.position[0] = kPageMarkerX * 4096;
    marker_.position[1] = kPageMarkerY * 4096;
    resetTextPosition();
    // Combined in startMessage these give 0x249, the same value as kMessageOrigin.
    originParts[0] = 8;
    originParts[1] = 0x200;
    originParts[2] = 1;
    originParts[3] = 0x40;
    inputEnabled = 1;
}

void MessageWindow::open() { BWContainWindow::open(&kMessageWindowCentre, &kMessageWindowSize, kMessageWindowSteps, kBwcCentre); }

void MessageWindow::close() { BWContainWindow::close(kMessageWindowSteps); }

void MessageWindow::applySpeed()
{
    text_->dgsmSetStepInterval(messageStepInterval(messageSpeedSetting()));
    text_->dgsmSetCharsPerStep(kWholePage);
}

void MessageWindow::hideMarker()
{
    marker_.flags |= sys2d::SPRITE_HIDDEN;
}

void MessageWindow::startMessage(u32 id, s32 count)
{
    releaseText();
    text_ = msgCreateWindow(id, textX, textY, 0, fontIndex);
    // A failed creation is not fatal here: text_ stays null, isMessageEnd then answers true and
    // update leaves the message alone.
    if (text_) {
        text_->dgsmSetLineSpace(kLineSpace);
        text_->dgsmSetColor(colour, false);
        applySpeed();
        text_->dgsmSetShadowColor(shadow ? kShadowColour : 0, false);
        text_->dgsmSetOrigin(originParts[0] | originParts[1] | originParts[2] | originParts[3]);
    }
    // Position and colour hold for one message; both return to their defaults once the text has
    // been made with them.
    resetTextPosition();
    autoEnd = count;
    finished = 0;
    colour = 1;
    markerShown = 0;
    hideMarker();
}

bool MessageWindow::isPageComplete() const
{
    // Null is fatal here, unlike in isMessageEnd, so update tests text_ before it asks.
    if (!text_) OS_PanicHalt(kSrc, __LINE__, "Pointer must not be NULL (messageText_)");
    return text_->dgsmIsLineComplete(false);
}

bool MessageWindow::isMessageEnd() const
{
    if (!text_) return true;
    // Lines count from 0: of 3 lines the last is number 2, and 2 + 1 >= 3. It must also be fully
    // typed.
    return text_->dgsmGetLine() + 1 >= text_->dgsmGetLineCount() && text_->dgsmIsLineComplete(false);
}

void MessageWindow::showRestOfPage()
{
    if (!text_) return;
    text_->dgsmSetCharsPerStep(kWholePage);
    // The zero interval stays until applySpeed sets the player's speed again for the next line or
    // message.
    text_->dgsmSetStepInterval(0);
}

void MessageWindow::releaseText()
{
    if (!text_) return;
    text_->dgsmRelease();
    text_ = nullptr;
    windowClearArea(0, textX, textY, kMessageWindowSize.w, kMessageWindowSize.h);
    finished = 0;
    resetTextPosition();
}

void MessageWindow::resetTextPosition()
{
    textX = kMessageTextX;
    textY = kMessageTextY;
}

void MessageWindow::update()
{
    BWContainWindow::update();
    // The flag lasts for one update, so a caller must read it before calling update again.
    finished = 0;
    if (!text_ || state() != kBwcOpen) return;
    // Counting starts only when the last page is complete, and it runs even with input off. A
    // count of 30 ends the message on the 30th such update.
    if (autoEnd > 0 && isMessageEnd()) {
        // A count that runs out ends the message as the decide button does at its end.
        if (--autoEnd == 0) {
            releaseText();
            finished = 1;
            return;
        }
    }
    // With input off the page marker is not shown either, since its step comes after this return.
    if (!inputEnabled) return;
    const ds::CTouchPanel& touch = ds::CTouchPanel::instance();
    const bool advance = (ds::CPad::instance().getTrigger() & kDecide) || (touch.isEnabled() && touch.isTouching());
    if (advance) {
        // Advancing on a half-typed page only completes it; it takes another update with advance
        // set to turn the page or end the message.
        if (!isPageComplete()) {
            showRestOfPage();
            return;
        }
        if (isMessageEnd()) {
            releaseText();
            finished = 1;
            return;
        }
        if (text_->dgsmGetLine() + 1 < text_->dgsmGetLineCount()) {
            text_->dgsmNextLine();
            // showRestOfPage may have set the interval to 0 for the old page, so the typing speed
            // is set again.
            applySpeed();
            markerShown = 0;
            hideMarker();
            marker_.setAnimPlaying(false);
        } else {
            finished = 1;
        }
    }
    // markerShown lets the animation start once per page rather than anew on each update.
    if (showMarker == 1 && text_ && !markerShown && isPageComplete()) {
        markerShown = 1;
        marker_.flags &= ~sys2d::SPRITE_HIDDEN;
        marker_.setAnimPlaying(true);
        if (marker_.animation.view()) marker_.playAnim(1);
    }
}

void MessageWindow::onOpened()
{
    if (!markerAdded_) markerAdded_ = sys2d::Manager::instance().addSprite(&marker_);
}

void MessageWindow::onCloseStart()
{
    releaseText();
    hideMarker();
    if (markerAdded_) sys2d::Manager::instance().removeSprite(&marker_);
    markerAdded_ = false;
}

void MessageWindow::release()
{
    releaseText();
    window().setShown(false);
    releaseWindow();
}

void MessageWindow::terminate()
{
    releaseText();
    window().setShown(false);
    releaseWindow();
    // The marker leaves the sprite manager before its image and data are released, so the manager
    // does not keep a released sprite. setup kept the texture, which is why the image proxy is
    // released separately here.
    if (markerAdded_) sys2d::Manager::instance().removeSprite(&marker_);
    markerAdded_ = false;
    Emu2dReleaseImageProxy(&marker_.imageProxy);
    marker_.release();
}

}  // namespace menu
