/*
 * Builds the title menu from the saves found, draws it and turns touch or pad input into part
 * requests. setup() makes a bit mask of the present entries, loads the archives and sprites,
 * starts the music and lays out rows and touch widgets; that mask then drives layout, cursor
 * start, stepping and visibility alike. handleInput() moves the selection or passes a decided
 * widget id to decide(), which requests the part. If archives are missing, m_spritesLoaded stays
 * false and the sprite work is skipped while the widgets still function. release() undoes load()
 * and leaves the object empty.
 */
#include "user/title/title_contents.h"

#include "platform/base/debug_output.h"
#include "platform/overlay/pause_menu.h"
#include "user/framework/front/front_display.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/rules/achievement/manager/achievement_param.h"
#include "user/rules/achievement/store/achievement_api.h"
#include "user/backup/flow/card_utility.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/framework/sound/sound_context.h"
#include "user/framework/part/part_api.h"

namespace title {

namespace {

using ds::kPadDown;
using ds::kPadUp;
constexpr u16 kPadDecide = ds::kPadB;
// Indexed by menu entry, not by row: Continue uses cell 3, New game 0, Load 1 and Quit 5 of the
// shared label sheet. Cells 2 and 4 are set separately in load().
constexpr u32 kLabelCell[kEntryCount] = {3, 0, 1, 5};
constexpr s32 kLoadDisplayPart = 9, kNewGamePart = 4;
constexpr u32 kLoadMessage = 1, kResumeMessage = 2;
constexpr u32 kFullAlpha = 31;
constexpr s32 kLabelPriority = 100;

struct CircleButton {
    s32 widget;
    u32 sprite;
    s32 x, y;
};
// x and y are centres. layoutMenu() subtracts kButtonSize / 2 = 28 for the touch square, so the
// first button's widget starts at (404, 244).
constexpr CircleButton kButtons[4] = {
    {0x10004, 6, 432, 272}, {0x10005, 7, 432, 176}, {0x10006, 8, 432, 128}, {0x10007, 9, 432, 224}};
constexpr s32 kButtonSize = 57;

bool Present(u32 mask, u32 entry) { return (mask & (1u << entry)) != 0; }

void OpenIfPresent(ds::fs::CMassFile& mass, const char* path)
{
    // An archive that is already open is left alone, and a missing file leaves it closed; load()
    // tests isOpen() afterwards to decide what it can build.
    if (!mass.isOpen() && part::FrontFileExists(path)) mass.open(path);
}

void Place(sys2d::Sprite& s, s32 x, s32 y)
{
    // Sprite positions are fixed point with 4096 units to a pixel, so x = 240 is stored as 983040.
    s.position[0] = x * 4096;
    s.position[1] = y * 4096;
}

void Show(sys2d::Sprite& s, bool on)
{
    if (on) s.flags &= ~sys2d::SPRITE_HIDDEN;
    else s.flags |= sys2d::SPRITE_HIDDEN;
}

}  // namespace

u32 MenuEntryMask(bool suspendSave, s32 validSaves, bool damagedSave)
{
    // New game and Quit alone give 2 + 8 = 10. A valid or damaged save adds 4, and a suspend save
    // adds 1, so a suspend save without other saves gives 11.
    return (1u << kEntryNewGame) | (1u << kEntryQuit) | (validSaves > 0 || damagedSave ? 1u << kEntryLoad : 0u) |
           (suspendSave ? 1u << kEntryContinue : 0u);
}

void MenuRowOffsets(u32 mask, s32 out[kEntryCount])
{
    s32 offset = 0;
    for (u32 k = 0; k < kEntryCount; ++k) {
        if (Present(mask, k)) {
            out[k] = offset;
            offset += kRowHeight;
        } else {
            out[k] = kNoRow;
            // With mask 14 (no Continue) the offsets are -1, 40, 80, 120. With mask 11 (no Load)
            // they are 0, 40, -1, 80, so Quit moves up.
            if (k == kEntryContinue) offset += kRowHeight;
        }
    }
}

u32 FirstMenuEntry(u32 mask)
{
    if (Present(mask, kEntryContinue)) return kEntryContinue;
    if (Present(mask, kEntryLoad)) return kEntryLoad;
    // New game needs no test because MenuEntryMask() sets its bit in each mask it makes.
    return kEntryNewGame;
}

u32 StepMenuEntry(u32 mask, u32 from, bool up)
{
    u32 e = from;
    for (u32 i = 0; i < kEntryCount; ++i) {
        // Adding kEntryCount - 1 steps back without taking the unsigned value below zero: up from
        // 0 gives 3. With mask 11, down from 1 skips the absent 2 and lands on 3.
        e = up ? (e + kEntryCount - 1) % kEntryCount : (e + 1) % kEntryCount;
        if (Present(mask, e)) return e;
    }
    // Reached just when the mask has none of the four bits, since the fourth step comes back to
    // `from` itself.
    return from;
}

s32 PartForEntry(u32 entry)
{
    switch (entry) {
    case kEntryContinue:
    case kEntryLoad: return kLoadDisplayPart;
    case kEntryNewGame: return kNewGamePart;
    default: return -1;
    }
}

ds::snd::BgmHandle* getTitleBgm() { return &sys::gmSoundContext().bgm[0]; }

// After shutdown() this second release() finds no parts, no bottom sprite and closed archives, so
// there is nothing left for it to free.
TitleContents::~TitleContents() { release(); }

void TitleContents::setup(u8 parts, u32 music)
{
    const bool suspendSave = cuCheckSuspendData();
    bool damagedSave = false;
    const s32 validSaves = cuScanSaveSlots(&damagedSave);
    m_entryMask = MenuEntryMask(suspendSave, validSaves, damagedSave);
    load(parts);
    ds::snd::dssndPlayBgm(getTitleBgm(), &music);
    m_musicPlaying = true;
    // The cursor template is a sprite that load() fills in, and layoutMenu() reads m_entryMask, so
    // the mask, the load and the layout have to run in this order.
    CTouchWidgetMng::instance().setTemplates(&m_sprites[kCursorSprite], nullptr);
    layoutMenu();
}

void TitleContents::load(u8 parts)
{
    egs::LocalizerRef ref{};
    if (egs::GetLocalizer(&ref)->localizer) ref.localizer->selectRomRoot();
    OpenIfPresent(m_menuCommon, kMenuCommon);
    OpenIfPresent(m_titleLocal, kTitleLocal);
    OpenIfPresent(m_titleCommon, kTitleCommon);
    // Recorded even if an archive turns out to be missing; release() uses these bits to choose
    // what to take down.
    m_parts = parts;
    sys2d::Manager& manager = sys2d::Manager::instance();

    if ((parts & kPartBackground) && m_titleCommon.isOpen()) {
        const sys2d::BgMassDesc desc{&m_titleCommon, 19, 18, 0, 0, 0, 0};
        m_screens[0].loadMass(&desc);
        m_screens[0].setupDefault(2, false);
        m_screens[0].setVisible(true);
    }
    // Without the archives the menu still works; only its pictures are missing.
    m_spritesLoaded = m_titleLocal.isOpen() && m_menuCommon.isOpen();
    // Both archives are needed because the labels come from m_titleLocal and the cursor from
    // m_menuCommon.
    if ((parts & kPartMenu) && m_spritesLoaded) {
        const sys2d::SpriteMassDesc labels{&m_titleLocal, 2, 0, 1, sys2d::kNoEntry, 0, 0, 0};
        m_sprites[0].loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &labels);
        Place(m_sprites[0], kMenuX, 160);
        m_sprites[0].setCell(2);
        m_sprites[0].setPriority(kLabelPriority);
        const sys2d::SpriteMassDesc cursor{&m_menuCommon, 18, 16, 17, sys2d::kNoEntry, 0, 0, 0};
        m_sprites[kCursorSprite].loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &cursor);
        m_sprites[kCursorSprite].setPriority(0);
        // Sprite 0 is the source of the copies, so the loop starts at 1. Loading the sheet once
        // serves the four labels and the logo.
        for (u32 k = 1; k < kEntryCount; ++k) m_sprites[k].assign(m_sprites[0]);
        for (u32 k = 0; k < kEntryCount; ++k) {
            Show(m_sprites[k], true);
            m_sprites[k].setPriority(kLabelPriority);
            manager.addSprite(&m_sprites[k]);
        }
        // The circular buttons have no picture of their own in these archives: a copy of the
        // label sheet would show a menu label beside the menu. Their sprites keep only their
        // shown flags (the store button's decision reads them) and draw nothing.
        if (parts & kPartLogo) {
            m_sprites[kLogoSprite].assign(m_sprites[0]);
            Place(m_sprites[kLogoSprite], kMenuX, 94);
            m_sprites[kLogoSprite].setPriority(kLabelPriority);
            manager.addSprite(&m_sprites[kLogoSprite]);
        }
        // Owned by this object: release() takes it out of the manager and deletes it.
        m_bottom = new sys2d::Sprite3d;
        m_bottom->loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &labels);
        Place(*m_bottom, kMenuX, 308);
        Show(*m_bottom, true);
        m_bottom->setCell(4);
        manager.addSprite(m_bottom);
    }
    OS_OutputDebugFormat("change directory [ / ] \n");
}

void TitleContents::layoutMenu()
{
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    // Fills m_rows from the current mask, so a mask changed through setEntryMask() has no effect
    // on the rows until the layout runs again.
    MenuRowOffsets(m_entryMask, m_rows);
    s32 present = 0;
    for (u32 k = 0; k < kEntryCount; ++k) {
        if (m_rows[k] == kNoRow) {
            // An absent entry's sprite still holds the sheet's default cell (the game's name).
            if (hasSprites()) Show(m_sprites[k], false);
            continue;
        }
        ++present;
        if (hasSprites()) {
            m_sprites[k].setCell(kLabelCell[k]);
            // Label and widget share the row offset and the same centre. At offset 40 the label is
            // at y = 155 + 40 = 195, and the widget spans 175 to 215 around it; across, 144 + 192
            // / 2 is 240, which is kMenuX.
            Place(m_sprites[k], kMenuX, kLabelY + m_rows[k]);
            Show(m_sprites[k], true);
        }
        widgets.createWidget(kEntryWidget + static_cast<s32>(k), kWidgetX, kWidgetY + m_rows[k], kWidgetWidth,
                             kWidgetHeight, 0, 0, kWidgetFlags);
    }
    for (const CircleButton& b : kButtons) {
        if (hasSprites()) Place(m_sprites[b.sprite], b.x, b.y);
        widgets.createWidget(b.widget, b.x - kButtonSize / 2, b.y - kButtonSize / 2, kButtonSize, kButtonSize, 0, 0, 0);
    }
    // Counts the menu entries alone; the circular buttons are not part of the list.
    widgets.setItemCount(0, present);
}

void TitleContents::resetMenu()
{
    setMenuVisible(1);
    m_selected = FirstMenuEntry(m_entryMask);
    CTouchWidgetMng::instance().setCursor(1, static_cast<u32>(kEntryWidget) + m_selected, 0, 0);
}

void TitleContents::setMenuVisible(u8 mode)
{
    if (!hasSprites()) return;
    for (u32 k = 0; k < kEntryCount; ++k) {
        // Absent entries were hidden by layoutMenu() and must stay so, or their default cell would
        // appear in the menu.
        if (!Present(m_entryMask, k)) continue;
        Show(m_sprites[k], mode != 0);
        m_sprites[k].alpha = kFullAlpha;
    }
    Show(m_sprites[kFirstButtonSprite], mode != 0);
    // decide() reads this flag, so hiding the menu also turns off the store button while sprites
    // are loaded.
    Show(m_sprites[kStoreSprite], mode != 0);
}

void TitleContents::select(u32 entry)
{
    // Does not check the mask. Its callers pass entries that have a widget or that StepMenuEntry()
    // found present.
    m_selected = entry;
    CTouchWidgetMng::instance().setCursor(1, static_cast<u32>(kEntryWidget) + entry, 0, 0);
}

bool TitleContents::handleInput()
{
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    const ds::CPad& pad = ds::CPad::instance();
    s32 decided = widgets.decidedId;
    const s32 pressed = widgets.pressedId;
    // One action is taken per call, with a touch press ahead of cursor keys and those ahead of the
    // decide button. The range ends at Load, so a press on Quit does not move the selection.
    if (pressed >= kEntryWidget && pressed <= kEntryWidget + static_cast<s32>(kEntryLoad)) {
        select(static_cast<u32>(pressed - kEntryWidget));
    } else if (pad.getTrigger() & (kPadUp | kPadDown)) {
        select(StepMenuEntry(m_entryMask, m_selected, (pad.getTrigger() & kPadUp) != 0));
        menuPlaySE(0, 3);
    } else if (pad.getRelease() & kPadDecide) {
        // Feeds the pad's choice into the same path as a touch decision: entry 2 becomes widget id
        // 0x10002.
        decided = kEntryWidget + static_cast<s32>(m_selected);
    }
    // Zero means nothing was decided; the ids used here start at 0x10000.
    if (decided == 0) return false;
    decide(decided);
    // Continue, New game and Load request a part, so they return true and the caller starts
    // leaving. Quit and the circular buttons return false and the menu keeps running.
    return decided >= kEntryWidget && decided <= kEntryWidget + static_cast<s32>(kEntryLoad);
}

void TitleContents::decide(s32 widget)
{
    switch (widget) {
    case kEntryWidget + kEntryContinue:
        // Continue and Load go to the same part; the message number is what tells them apart
        // there.
        gmSendPartMessage(kLoadDisplayPart, kResumeMessage, 0, 0);
        gmRequestPart(kLoadDisplayPart);
        menuPlaySE(0, 1);
        break;
    case kEntryWidget + kEntryNewGame:
        gmRequestPart(kNewGamePart);
        menuPlaySE(0, 1);
        if (AchievementManager* ach = achGetManager()) ach->requestCheck(kAchTimingPlayNewGame);
        break;
    case kEntryWidget + kEntryLoad:
        gmSendPartMessage(kLoadDisplayPart, kLoadMessage, 0, 0);
        gmRequestPart(kLoadDisplayPart);
        menuPlaySE(0, 1);
        break;
    case kEntryWidget + kEntryQuit:
        OS_RequestQuitMenu(true);
        break;
    case kStoreButtonWidget:
        // Without sprites setMenuVisible() returns before it touches the flags, so the hidden flag
        // says nothing and the store opens regardless.
        if (!hasSprites() || (m_sprites[kStoreSprite].flags & sys2d::SPRITE_HIDDEN) == 0) {
            achCreateStore();
            menuPlaySE(0, 1);
        }
        break;
    default:
        break;
    }
}

void TitleContents::frame()
{
    hook();
    if (!hasSprites()) return;
    const s32 focused = CTouchWidgetMng::instance().getFocusedId();
    m_sprites[6].setCell(focused == 0x10004 ? 1 : 0);
    m_sprites[7].setCell(focused == 0x10005 ? 1 : 0);
}

void TitleContents::shutdown(bool keepMusic)
{
    // The handle belongs to the sound context and outlives this object, so kept music can go on
    // playing after the contents are deleted.
    if (!keepMusic && m_musicPlaying) {
        ds::snd::dssndStopBgm(getTitleBgm(), 0);
        m_musicPlaying = false;
    }
    release();
}

void TitleContents::release()
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    if (m_bottom) {
        // The manager was given this pointer, so it has to let go before the sprite is deleted.
        manager.removeSprite(m_bottom);
        delete m_bottom;
        m_bottom = nullptr;
    }
    if (m_parts & kPartMenu) {
        for (sys2d::Sprite3d& s : m_sprites) {
            manager.removeSprite(&s);
            s.release();
        }
    }
    if (m_parts & kPartBackground) m_screens[0].release();
    // Clearing the bits makes a repeated call skip the sprites and the screen.
    m_parts = 0;
    m_spritesLoaded = false;
    if (m_menuCommon.isOpen()) m_menuCommon.close();
    if (m_titleLocal.isOpen()) m_titleLocal.close();
    if (m_titleCommon.isOpen()) m_titleCommon.close();
}

}  // namespace title
