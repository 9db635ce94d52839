/*
 * Runs a choice screen as a state machine held in m_step: fade in, open the window, wait for a
 * choice, fade out, request the next part. Each update first advances the sprites, widgets and
 * window, then handles the current step. The choice is written to the game parameter's settings
 * byte before the fade out begins, and the step set by leave remembers which part to request.
 */
#include "user/part/main/difficulty_part.h"

#include "platform/frame/view.h"
#include "user/framework/front/front_display.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"
#include "user/framework/part/part_api.h"

namespace part {

namespace {

constexpr s32 kFieldPart = 6, kTitlePart = 3;
constexpr u32 kCursorCells = 18, kCursorAnim = 16, kCursorBitmap = 17;

// Both fade records must have finished before a step moves on, since they are started together but
// are checked separately.
bool BothFadedIn() { return dgs::FadeRecord(0).isFadedIn() && dgs::FadeRecord(1).isFadedIn(); }
bool BothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }

// The two buttons stand side by side: Left and Right move the cursor and the highlight.
constexpr s32 kAcross = 1;
constexpr s32 kButtonCount = 2;
void Navigate(CTouchWidgetMng* mng, void*) { mng->navigateList(0, true, kAcross); }

}  // namespace

DifficultyPart& DifficultyPart::instance()
{
    static DifficultyPart part;
    return part;
}

void DifficultyPart::doInitialize()
{
    sys2d::Manager::instance().initialize(false);
    m_text.begin();
    // The menu file is optional. Without it neither the window system nor the cursor sprite is set
    // up, and the later steps allow for that.
    if (part::FrontFileExists(kMenuCommon)) m_menu.open(kMenuCommon);
    if (m_menu.isOpen()) {
        // Only the low three bits of the settings byte are passed, so the difficulty bit 0x10 has
        // no effect here: 0x13 gives 3.
        bwSystemInitialize(0, gpGetGameParameter()->getSetting(kSettingsByte) & 7, &m_menu);
        m_windowSystem = true;
    }
    CTouchWidgetMng::instance().initialize();
    m_window = new menu::BWContainWindow;
    m_window->reset();
    // The highest entry used is 18, so the file needs at least 19 entries.
    if (m_menu.isOpen() && m_menu.getEntryCount() > kCursorCells) {
        const sys2d::SpriteMassDesc desc{&m_menu, kCursorCells, kCursorAnim, kCursorBitmap, sys2d::kNoEntry, 0, 0, 0};
        m_sprite.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
        CTouchWidgetMng::instance().setTemplates(&m_sprite, nullptr);
    }
    dgs::FadeRecord(0).fadeIn(15);
    dgs::FadeRecord(1).fadeIn(15);
    m_step = kFadingIn;
}

// Clears the widgets and text at once, so no second choice can be made during the fade. The next
// part is requested by update only after both fades have ended.
void DifficultyPart::leave(u32 step, u32 frames)
{
    CTouchWidgetMng::instance().clear();
    m_text.clear();
    m_window->close(8);
    dgs::FadeRecord(0).fadeOut(frames, true);
    dgs::FadeRecord(1).fadeOut(frames, true);
    m_step = step;
}

void DifficultyPart::update()
{
    sys2d::Manager& sprites = sys2d::Manager::instance();
    sprites.setup2dCamera();
    sprites.update();
    OS_SetControlMode(1);
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    widgets.navigator = &Navigate;
    widgets.update();
    m_window->update();
    switch (m_step) {
    case kFadingIn:
        if (!BothFadedIn()) break;
        {
            const sys2d::Point16 anchor{240, 160};
            const sys2d::Size16 size{104, 192};
            m_window->open(&anchor, &size, 5, menu::kBwcCentre);
        }
        m_step = kOpening;
        break;
    case kOpening:
        // Waits for the open state only when the window system runs; otherwise the buttons appear
        // on the next update instead of waiting for it.
        if (m_window->state() != menu::kBwcOpen && m_windowSystem) break;
        m_text.drawCentred(kTitleMessage, kTextX, kQuestionY);
        widgets.createWidget(kNormalButton, 100, 160, 120, 36, 0, static_cast<s32>(kNormalLabel), 1);
        widgets.createWidget(kHardButton, 260, 160, 120, 36, 0, static_cast<s32>(kHardLabel), 1);
        widgets.setItemCount(0, kButtonCount);
        widgets.setCursor(1, kNormalButton, 0, 0);
        m_text.drawCentred(kHintMessage, kTextX, kHintY);
        m_step = kChoosing;
        break;
    case kChoosing: {
        // Zero means nothing has been decided yet, so the step repeats.
        const s32 chosen = widgets.decidedId;
        if (chosen == kCancelWidget) {
            menuPlaySE(0, 2);
            leave(kToTitle, kCancelFadeFrames);
        } else if (chosen != 0) {
            menuPlaySE(0, 1);
            GameParameter& gp = *gpGetGameParameter();
            // Clears the difficulty bit first, then sets it for a decision other than the normal
            // button, keeping the other settings. From 0x13, normal stores 0x03 and hard stores
            // 0x13.
            u8 settings = gp.getSetting(kSettingsByte) & static_cast<u8>(~kDifficultyBit);
            if (chosen != kNormalButton) settings |= kDifficultyBit;
            gp.setSetting(kSettingsByte, settings);
            leave(kToField, kDecideFadeFrames);
        }
        break;
    }
    case kToField:
    case kToTitle:
        if (!BothFadedOut()) break;
        gmRequestPart(m_step == kToField ? kFieldPart : kTitlePart);
        setFinished(true);
        break;
    default:
        break;
    }
}

void DifficultyPart::draw()
{
    CTouchWidgetMng::instance().draw();
    sys2d::Manager::instance().draw(0);
}

void DifficultyPart::doUninitialize()
{
    // The window goes before the window system, and the menu file is closed only after the window
    // system and the sprite that were given it are released.
    if (m_window) {
        m_window->releaseWindow();
        delete m_window;
        m_window = nullptr;
    }
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    widgets.navigator = nullptr;
    widgets.terminate();
    if (m_windowSystem) bwSystemTerminate();
    // The part is a single static instance, so the flag must be cleared for a later run in which
    // the menu file may not open.
    m_windowSystem = false;
    m_sprite.release();
    if (m_menu.isOpen()) m_menu.close();
    m_text.end();
    sys2d::Manager::instance().terminate();
}

}  // namespace part
