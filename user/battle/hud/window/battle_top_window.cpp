/*
 * Runs the message strip at the top of the battle screen as a three-state machine. From idle, show
 * and showText store the text and go to pending; update counts frames, draws the stored text and
 * goes to shown. While shown, a new message replaces the old one at once, and hide returns to idle
 * from any state. build supplies the writer that clearing and drawing need, so it has to run
 * first.
 */
#include "user/battle/hud/window/battle_top_window.h"

#include "platform/base/panic.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "user/menu/touch_widget_mng.h"

namespace btl {

namespace {

constexpr u32 kOriginCentred = 0x12;
constexpr u32 kOriginClear = 0x50;
constexpr u32 kMarkerCells = 14, kMarkerAnim = 13, kMarkerBitmap = 15;
constexpr s32 kMarkerPriority = 0x62000;

}  // namespace

void BattleTopWindow::build(const sys2d::Sprite3d& templateMenu, ds::fs::CMassFile* menuMass, HudText& writer)
{
    setWriter(writer);
    state = kIdle;
    pendingFrames = 0;
    text[0] = 0;
    x = 0, y = 0, width = 480, height = 16;
    // The centre of the 480 by 16 strip, matching the centred origin in style().
    textX = 240, textY = 8;

    hudCopySprite(frame, templateMenu, kHudBannerPriority, 2);
    frame.setCell(24);
    hudSetPoint(frame, 120, 0);
    hudSetShown(frame, false);

    // Without a mass file only the loading is skipped; the marker is still registered and placed.
    if (menuMass != nullptr) {
        const sys2d::SpriteMassDesc desc{menuMass, kMarkerCells, kMarkerAnim, kMarkerBitmap, 0, 0, 0, 0};
        marker.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
    }
    sys2d::Manager::instance().addSprite(&marker);
    marker.bgPriority = 2;
    marker.setPriority(kMarkerPriority);
    marker.setCell(1);
    hudSetPoint(marker, 451, 2);
    marker.playAnim(1);
    hudSetShown(marker, false);
}

void BattleTopWindow::release()
{
    clearText();
    text[0] = 0;
    hudSetShown(marker, false);
    state = kIdle;
    hudDropSprite(frame);
    hudDropSprite(marker);
}

HudTextStyle BattleTopWindow::style() const { return HudTextStyle{1, 0, 1, kOriginCentred}; }

void BattleTopWindow::show(u32 messageNo, bool showMarker)
{
    CTouchWidgetMng::instance().createWidget(kWidgetId, x, y, width, height, 3, 0, kTwBox);
    if (state == kIdle) {
        pendingFrames = 0;
        state = kPending;
        char16_t expanded[kExpandUnits];
        m_writer->expandMessage(messageNo, expanded, kExpandUnits);
        // Forces an end on the expansion, so the copy below stops even when the buffer was filled.
        expanded[kExpandUnits - 1] = 0;
        // Keep the terminator: at most 127 units of a longer message.
        s32 n = 0;
        while (n < kTextUnits - 1 && expanded[n] != 0) {
            text[n] = expanded[n];
            ++n;
        }
        text[n] = 0;
    } else if (state == kShown) {
        // Wipes the old text first, since the new one may be shorter and would leave parts of it
        // visible.
        clearText();
        drawMessage(messageNo);
    }
    hudSetShown(marker, showMarker);
}

void BattleTopWindow::showText(const char16_t* newText, bool showMarker)
{
    CTouchWidgetMng::instance().createWidget(kWidgetId, x, y, width, height, 3, 0, kTwFrame);
    s32 n = 0;
    while (newText[n] != 0) ++n;
    // The terminator needs a place too, so a text of exactly kTextUnits units is already too long.
    // Unlike show, this does not shorten it.
    if (n >= kTextUnits) ORV_PANIC(kHudSource, "message length over.");
    // Stored in every state, so a text given while another is pending replaces it without
    // restarting the wait.
    for (s32 i = 0; i <= n; ++i) text[i] = newText[i];
    if (state == kIdle) {
        state = kPending;
        pendingFrames = 0;
    } else if (state == kShown) {
        clearText();
        drawText(text);
    }
    hudSetShown(marker, showMarker);
}

void BattleTopWindow::hide()
{
    CTouchWidgetMng::instance().deleteWidget(kWidgetId, 1);
    clearText();
    text[0] = 0;
    hudSetShown(marker, false);
    // Going idle also cancels a pending text, because update then returns before drawing.
    state = kIdle;
}

void BattleTopWindow::placeMarker(s32 px, s32 py)
{
    hudSetPoint(marker, px - 20, py - 12);
    // Moving the marker also hides it, so setMarkerShown(true) has to come after this call.
    hudSetShown(marker, false);
}

void BattleTopWindow::setMarkerShown(bool on) { hudSetShown(marker, on); }

void BattleTopWindow::update()
{
    if (state != kPending) return;
    // The text appears on the update that brings the count to kPendingFrames.
    if (++pendingFrames < kPendingFrames) return;
    clearText();
    drawText(text);
    state = kShown;
}

void BattleTopWindow::clearText()
{
    HudTextStyle s{1, 0, 1, kOriginClear};
    // Clears the whole strip rather than the text's extent, so the length of the old message does
    // not matter.
    m_writer->clearArea(s, x, y, width, height);
}

void BattleTopWindow::drawMessage(u32 messageNo) { m_writer->drawMessage(style(), textX, textY, messageNo); }

void BattleTopWindow::drawText(const char16_t* t) { m_writer->drawString(style(), textX, textY, t); }

}  // namespace btl
