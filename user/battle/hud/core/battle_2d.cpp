/*
 * Keeps the battle's 2D overlay as a single heap object. create only allocates it; initialize then
 * loads the template sprites and builds the parts that copy from them, and terminate releases them
 * again, also from the destructor. Hand cursor calls change per-cursor flags, and one refresh step
 * turns those flags into visibility. Touch areas live in the shared widget manager under fixed
 * ids, so opening or closing a part here means creating or deleting widgets by those ids.
 */
#include "user/battle/hud/core/battle_2d.h"

#include <new>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/battle/hud/sprites/hud_placement.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/touch_widget_mng.h"

namespace btl {

namespace {

// Set by create and cleared by destroy; the destructor clears it as well.
Battle2D* g_instance = nullptr;
// Borrowed archive, never deleted here. It has to be set before initialize, because LoadSprite
// silently skips a null archive and the menu template and hand cursors would stay unloaded.
ds::fs::CMassFile* g_menuMass = nullptr;

constexpr u32 kHudColourSets = 6;
constexpr s32 kStatusRowFirst = 48;
constexpr s32 kStatusRows = 5;
// Heights of the five rows from top to bottom, 92 pixels in total; openStatusFrame stacks them
// without gaps.
constexpr s32 kStatusRowHeights[kStatusRows] = {19, 18, 18, 18, 19};
constexpr u32 kStatusRowFlags = 0x1100;  // a highlightable frame that touch does not hit
constexpr s32 kTopWindowWidget = 35;
constexpr s32 kButtonExtraWidget = 41;
constexpr s32 kFighterAreaFirst = 53;
constexpr s32 kFighterAreaRange = 20;
constexpr s32 kSubListWidgets = 42;

CTouchWidgetMng& Widgets() { return CTouchWidgetMng::instance(); }

// Loads one sprite from an archive. The offset moves only the bitmap entry, so colour sets share
// cells and animation: menu template colour 3 reads bitmap 58 + 3 = 61 with cells 57 and animation
// 56. A null archive leaves the sprite as it was.
void LoadSprite(sys2d::Sprite3d& s, ds::fs::CMassFile* mass, const HudSpriteSource& src, u32 bitmapOffset)
{
    if (mass == nullptr) return;
    const sys2d::SpriteMassDesc desc{mass, src.cells, src.anim, src.bitmap + bitmapOffset, 0, 0, 0, 0};
    s.loadMass(sys2d::DS2D_OBJ_PLANE_MAIN3D, &desc);
}

}  // namespace

// ---- life cycle

void Battle2D::setMenuMass(ds::fs::CMassFile* mass) { g_menuMass = mass; }
void Battle2D::clearMenuMass() { g_menuMass = nullptr; }

// Only allocates. The game, roster and text pointers stay null until initialize, so that must run
// before calls that use them, such as popDamageNumber.
void Battle2D::create()
{
    if (g_instance != nullptr) ORV_PANIC(kHudSource, "instance is already exists.");
    g_instance = new Battle2D();
}

Battle2D* Battle2D::instance()
{
    if (g_instance == nullptr) ORV_PANIC(kHudSource, "instance is not exists.");
    return g_instance;
}

bool Battle2D::exists() { return g_instance != nullptr; }

void Battle2D::destroy()
{
    // Makes a repeated destroy, or one without a HUD, do nothing.
    if (g_instance == nullptr) return;
    delete g_instance;
    g_instance = nullptr;
}

Battle2D::~Battle2D()
{
    // Runs even if terminate was already called, which is why terminate nulls the pointers it
    // deletes.
    terminate();
    g_instance = nullptr;
}

void Battle2D::initialize(HudGame& game, HudRoster& roster, HudText& text, ds::fs::CMassFile* battleCommon,
                          ds::fs::CMassFile* battle)
{
    // The three views are stored as plain pointers and must outlive their use by the HUD.
    m_game = &game;
    m_roster = &roster;
    m_text = &text;
    setBattleTextContext();
    // An archive passed in stays the caller's. One opened here is also recorded in m_ownCommon,
    // the pointer terminate deletes; m_common may point to either kind.
    if (battleCommon == nullptr) {
        m_ownCommon = new ds::fs::CMassFile();
        m_ownCommon->open(kHudBattleCommonFile);
        battleCommon = m_ownCommon;
    }
    m_common = battleCommon;
    // Same ownership rule as the common archive; here it supplies only the result banner.
    if (battle == nullptr) {
        m_ownBattle = new ds::fs::CMassFile();
        m_ownBattle->open(kHudBattleFile);
        battle = m_ownBattle;
    }
    // The setting holds 0-7 but the archives carry six colour sets: others take the first.
    u32 colour = game.windowColour();
    // Setting 7 would otherwise read menu bitmap 58 + 7 = 65, beyond the six sets at 58 to 63.
    if (colour >= kHudColourSets) colour = 0;

    // The templates come first because the top window, the buttons and the party panels are built
    // from them further down.
    LoadSprite(templateMenu, g_menuMass, kHudTemplateMenu, colour);
    LoadSprite(templateBattle, battleCommon, kHudTemplateBattle, colour);
    LoadSprite(templateBattle2, battleCommon, kHudTemplateBattle2, 0);
    buildHandCursors();

    statusFrame.initialize();
    statusFrame.setShown(false);
    statusFrameBuilt = 0;
    highlightedRow = -1;

    topWindow.build(templateMenu, g_menuMass, text);
    // In wireless play autoIcon stays null, so its users test the pointer before each use.
    if (!game.isWireless()) {
        autoIcon = new AutoModeIcon();
        autoIcon->build(u2d::popUpDamageTemplate());
    }
    currentCursor.build(u2d::popUpDamageTemplate());
    for (s32 i = 0; i < 2; ++i) {
        HudScrollArrow& a = scrollArrow[i];
        // Copies the top window's marker, so topWindow.build has to run before this loop.
        hudCopySprite(a.sprite, topWindow.marker, kHudSpritePriority, 2);
        // Bit 0 marks the arrow as usable; without it setScrollArrowsShown passes the arrow by.
        a.flags = 1;
        hudSetShown(a.sprite, false);
        // Arrow 0 gets cell 0 and animation 2, arrow 1 gets cell 1 and animation 3.
        a.sprite.setCell(static_cast<u32>(i));
        a.sprite.playAnim(static_cast<u16>(2 + i));
    }
    for (BattleHpGauge& g : hpGauge) g.build(u2d::popUpDamageTemplate());
    for (DeathSentenceNumber& d : deathSentence) d.build(u2d::popUpDamageTemplate());
    for (u32 i = 0; i < 2; ++i) mainSprite[i].initialize(u2d::popUpDamageTemplate(), i);

    resultBanner = new sys2d::Sprite3d();
    LoadSprite(*resultBanner, battle, kHudResultBanner, 0);
    resultBanner->bgPriority = 0;
    sys2d::Manager::instance().addSprite(resultBanner);
    resultBanner->setPriority(kHudBannerPriority);
    // The banner is registered with the sprite manager now but stays hidden until something shows
    // it.
    hudSetShown(*resultBanner, false);

    buildButtons();
    for (s32 r = 0; r < kPanels; ++r) atbPanel[r].build(templateBattle2, r);

    // The lists reach the hand cursors through this hook, with this object as its argument, and
    // need no access to the HUD class.
    lists.initialize(text, roster, &Battle2D::listCursorHook, this);
    // The widget manager receives a pointer into this object, so terminate has to set the
    // templates back to null before the HUD is freed.
    Widgets().setTemplates(&handCursor[kListHandCursor], nullptr);
    gesture.clear();
    // The request starts at row 0, not -1, so a first highlightStatusRow(-1) highlights the top
    // row.
    statusRowRequest = statusRowApplied = 0;
    escape = EscapeKeys{};
    weaponPageShown = 0;
    tapPickId = tapPickKind = -1;
}

void Battle2D::setBattleTextContext()
{
    // The 12-point message font on the second message canvas, text plane 3.
    const MsgSetup& setup = msgSetup();
    // Without the canvas or the font the current text context is left untouched.
    if (setup.canvases[1] == nullptr || setup.fonts[0] == nullptr) return;
    // Starts from the current context so that fields not set below keep their values.
    DGSTextContext ctx = DGSCurrentTextContext();
    ctx.hSpace = 0;
    ctx.vSpace = 1;
    ctx.colour = 1;
    ctx.origin = 9;
    ctx.font = setup.fonts[0];
    ctx.canvas = setup.canvases[1];
    ctx.priority = 3;
    DGSSetTextContext(&ctx);
}

// Loads the hand once into cursor 0 and copies it to the other 17, so the archive is read a single
// time. Cursor 0 must therefore be loaded before the copying loop.
void Battle2D::buildHandCursors()
{
    LoadSprite(handCursor[0], g_menuMass, kHudHandCursor, 0);
    sys2d::Manager::instance().addSprite(&handCursor[0]);
    for (s32 i = 1; i < kHandCursors; ++i) {
        handCursor[i].assign(handCursor[0]);
        sys2d::Manager::instance().addSprite(&handCursor[i]);
    }
    for (s32 i = 0; i < kHandCursors; ++i) {
        // Allowed but not active: a cursor stays hidden until a show call, yet needs no separate
        // permission first.
        cursorAllowed[i] = 1;
        cursorActive[i] = 0;
        cursorBlink[i] = 0;
        handCursor[i].bgPriority = 2;
        handCursor[i].setPriority(kHudSpritePriority);
        hudSetShown(handCursor[i], false);
    }
    // Overrides the value 2 given to every cursor in the loop, so it has to come after it.
    handCursor[kItemHandCursor].bgPriority = 1;
}

void Battle2D::buildButtons()
{
    struct Spec {
        s16 w, h;
        s32 message, widget;
        s32 cell;  // -1: no sprite
    };
    // The cell is the unpressed picture and update shows the next one while the button is pressed,
    // so the two sprite buttons use cells 0/1 and 2/3.
    constexpr Spec kGroup1[kButtonsGroup1] = {{120, 40, 1000117, 37, -1}, {40, 36, 306, 38, 0}, {40, 36, 125, 39, 2}};
    for (s32 i = 0; i < kButtonsGroup1; ++i) {
        BattleHudButton& b = buttonGroup1[i];
        b.width = kGroup1[i].w;
        b.height = kGroup1[i].h;
        b.messageId = kGroup1[i].message;
        b.widgetId = kGroup1[i].widget;
        b.labelFont = 1;
        // The first button has no picture; hasSprite stays 0, and update and the release code skip
        // its sprite.
        if (kGroup1[i].cell < 0) continue;
        hudCopySprite(b.sprite, templateBattle, kHudBannerPriority, 2);
        b.sprite.setCell(static_cast<u32>(kGroup1[i].cell));
        hudSetShown(b.sprite, false);
        b.hasSprite = 1;
        b.baseCell = b.currentCell = kGroup1[i].cell;
    }
}

// Called by the lists with the HUD passed as arg. One request returns the list hand to its
// playing, inactive state; any other value hides the item hand.
void Battle2D::listCursorHook(void* arg, s32 which)
{
    Battle2D* hud = static_cast<Battle2D*>(arg);
    if (which == HudLists::kResetListHand) {
        sys2d::Sprite3d& s = hud->handCursor[kListHandCursor];
        s.setCell(0);
        s.alpha = 31;
        s.setAnimPlaying(true);
        hud->cursorBlink[kListHandCursor] = 0;
        hud->cursorActive[kListHandCursor] = 0;
        hud->refreshHandCursor(kListHandCursor);
    } else {
        hud->cursorActive[kItemHandCursor] = 0;
        // Also withdraws permission, so showHandCursor alone will not bring the item hand back;
        // allowHandCursor or showHud must restore it.
        hud->cursorAllowed[kItemHandCursor] = 0;
        hud->refreshHandCursor(kItemHandCursor);
    }
}

void Battle2D::update()
{
    for (u2d::PopUpDamageNumber& d : damageNumber) d.update();
    if (autoIcon) autoIcon->update();
    topWindow.update();
    // Refreshes each cursor every time, since a blinking one changes visibility with the counter
    // even when no flag has changed.
    for (s32 i = 0; i < kHandCursors; ++i) refreshHandCursor(i);
    // Only the lowest bit matters: blinking cursors are shown on odd counts and hidden on even
    // ones, so they flip at every update.
    ++blinkCounter;
    for (BattleHudButton* group : {buttonGroup0, buttonGroup1}) {
        const s32 n = group == buttonGroup0 ? kButtonsGroup0 : kButtonsGroup1;
        for (s32 i = 0; i < n; ++i) {
            BattleHudButton& b = group[i];
            if (!b.hasSprite) continue;
            // Pressed means base cell + 1, for example 2 becomes 3. Widget id 0 stands for no
            // widget and is excluded so that it cannot match a pressedId of 0.
            const s32 wanted = b.baseCell + (Widgets().pressedId == b.widgetId && b.widgetId != 0 ? 1 : 0);
            // The cell is set only when it changes, not on every update.
            if (wanted != b.currentCell) {
                b.currentCell = wanted;
                b.sprite.setCell(static_cast<u32>(wanted));
            }
        }
    }
}

// Puts a button group away but keeps it reusable: sprites are hidden, not dropped, and widgetId,
// messageId and the sprite cells survive. terminate drops the sprites itself afterwards.
void Battle2D::releaseButtons(BattleHudButton* buttons, s32 n, bool deleteExtra)
{
    if (deleteExtra) Widgets().deleteWidget(kButtonExtraWidget, 1);
    for (s32 i = 0; i < n; ++i) {
        BattleHudButton& b = buttons[i];
        if (b.widgetId != 0) Widgets().deleteWidget(b.widgetId, 1);
        if (b.markerWidgetId != 0) Widgets().deleteWidget(b.markerWidgetId, 1);
        b.markerWidgetId = 0;
        // Erases the label with the font it was drawn in. labelDrawn is cleared below, so a second
        // release does not wipe the area again.
        if (b.labelDrawn && m_text) {
            m_text->clearArea(HudTextStyle{1, static_cast<u32>(b.labelFont), 1, 0}, b.x, b.y, b.width, b.height);
        }
        b.labelDrawn = 0;
        if (b.hasSprite) hudSetShown(b.sprite, false);
        b.used = 0;
    }
}

// Releases the parts in steps that can be repeated, because the destructor calls this again after
// an explicit terminate.
void Battle2D::terminate()
{
    if (resultBanner) {
        hudDropSprite(*resultBanner);
        delete resultBanner;
        resultBanner = nullptr;
    }
    for (MainSpriteBase& m : mainSprite) m.release();
    for (DeathSentenceNumber& d : deathSentence) d.release();
    for (BattleHpGauge& g : hpGauge) g.release();
    for (HudScrollArrow& a : scrollArrow) {
        // Clears the enabled bit so that a later setScrollArrowsShown leaves the dropped arrow
        // alone.
        a.flags &= static_cast<u8>(~1u);
        hudDropSprite(a.sprite);
    }
    currentCursor.release();
    if (autoIcon) {
        autoIcon->release();
        delete autoIcon;
        autoIcon = nullptr;
    }
    for (sys2d::Sprite3d& c : handCursor) hudDropSprite(c);
    statusFrame.release();
    statusFrameBuilt = 0;
    Widgets().deleteWidget(kStatusRowFirst, kStatusRows);
    Widgets().deleteWidget(kTopWindowWidget, 1);
    topWindow.release();
    for (u2d::PopUpHitNumber& h : hitLabel) h.release();
    for (u2d::PopUpDamageNumber& d : damageNumber) d.release();
    releaseButtons(buttonGroup0, kButtonsGroup0, true);
    releaseButtons(buttonGroup1, kButtonsGroup1, false);
    for (BattleHudButton* group : {buttonGroup0, buttonGroup1}) {
        const s32 n = group == buttonGroup0 ? kButtonsGroup0 : kButtonsGroup1;
        // releaseButtons has only hidden these sprites, so they still have to be dropped here.
        for (s32 i = 0; i < n; ++i) {
            if (group[i].hasSprite) hudDropSprite(group[i].sprite);
        }
    }
    for (BattlePartyPanel& p : atbPanel) p.release();
    Widgets().deleteWidget(kSubListWidgets, 1);
    Widgets().deleteWidget(kHudListEntry, kHudListEntryRange);
    Widgets().deleteWidget(kHudScrollBar, 1);
    Widgets().deleteWidget(kHudListCursor, 1);
    // The navigator is removed only if it belongs to this HUD; one installed by another owner
    // stays in place.
    if (Widgets().navigatorArg == this) {
        Widgets().navigator = nullptr;
        Widgets().navigatorArg = nullptr;
    }
    // The widget manager held a pointer to one of this object's hand cursors, which must not
    // outlast the HUD.
    Widgets().setTemplates(nullptr, nullptr);
    templateMenu.release();
    templateBattle.release();
    templateBattle2.release();
    Widgets().deleteWidget(kFighterAreaFirst, kFighterAreaRange);
    // Deletes only an archive opened by initialize; the pointer is null if the caller supplied
    // one. m_common is nulled as well because it may refer to the archive just freed.
    delete m_ownCommon;
    m_ownCommon = nullptr;
    m_common = nullptr;
    delete m_ownBattle;
    m_ownBattle = nullptr;
}

// ---- hand cursors

void Battle2D::checkCursorIndex(s32 i) const
{
    if (i < 0 || i >= kHandCursors) ORV_PANIC(kHudSource, "index over.");
}

// The one rule for visibility: a cursor must be allowed and active, and if it blinks the counter
// must be odd. Code that changes these flags calls this so the sprite follows at once.
void Battle2D::refreshHandCursor(s32 i)
{
    const bool shown = cursorAllowed[i] && cursorActive[i] && (!cursorBlink[i] || (blinkCounter & 1) != 0);
    hudSetShown(handCursor[i], shown);
}

bool Battle2D::isHandCursorShown(s32 i) const
{
    checkCursorIndex(i);
    return hudIsShown(handCursor[i]);
}

// Activates the cursor with its animation running and stops any blinking. It does not grant
// permission, so a disallowed cursor stays hidden until it is allowed.
void Battle2D::showHandCursor(u8 i)
{
    checkCursorIndex(i);
    handCursor[i].setCell(0);
    handCursor[i].alpha = 31;
    handCursor[i].setAnimPlaying(true);
    cursorActive[i] = 1;
    cursorBlink[i] = 0;
    refreshHandCursor(i);
}

// Like showHandCursor, but frozen on cell 1.
void Battle2D::showHandCursorStill(u8 i)
{
    checkCursorIndex(i);
    handCursor[i].setCell(1);
    handCursor[i].alpha = 31;
    handCursor[i].setAnimPlaying(false);
    cursorActive[i] = 1;
    cursorBlink[i] = 0;
    refreshHandCursor(i);
}

// Shows cell 0 without animation and lets the update counter switch it on and off. With an even
// counter it starts hidden and appears after the next update.
void Battle2D::blinkHandCursor(u8 i)
{
    checkCursorIndex(i);
    handCursor[i].setCell(0);
    handCursor[i].setAnimPlaying(false);
    cursorActive[i] = 1;
    cursorBlink[i] = 1;
    refreshHandCursor(i);
}

// Leaves cursorBlink as it was, so reactivating the cursor through setHandCursorActive resumes an
// earlier blink.
void Battle2D::hideHandCursor(u8 i)
{
    checkCursorIndex(i);
    handCursor[i].setCell(0);
    handCursor[i].alpha = 31;
    handCursor[i].setAnimPlaying(false);
    cursorActive[i] = 0;
    refreshHandCursor(i);
}

void Battle2D::hideAllHandCursors()
{
    for (u8 i = 0; i < kHandCursors; ++i) hideHandCursor(i);
}

// Changes only the active flag and keeps cell, animation and blink, unlike the show and hide calls
// that reset the look.
void Battle2D::setHandCursorActive(s32 i, bool on)
{
    checkCursorIndex(i);
    cursorActive[i] = on;
    refreshHandCursor(i);
}

void Battle2D::allowHandCursor(u8 i)
{
    checkCursorIndex(i);
    cursorAllowed[i] = 1;
    refreshHandCursor(i);
}

// Permission is separate from the active flag, so a cursor hidden this way returns by itself when
// it is allowed again.
void Battle2D::disallowHandCursor(u8 i)
{
    checkCursorIndex(i);
    cursorAllowed[i] = 0;
    refreshHandCursor(i);
}

void Battle2D::placeHandCursor(s32 i, s32 screenX, s32 screenY)
{
    checkCursorIndex(i);
    hudSetPoint(handCursor[i], screenX, screenY);
    refreshHandCursor(i);
}

void Battle2D::showHud()
{
    for (s32 i = 1; i < kHandCursors; ++i) {
        // Cursors 0 and 2 are left out here and in hideHud, so their permission is not affected by
        // hiding the HUD.
        if (i == 2) continue;
        cursorAllowed[i] = 1;
        refreshHandCursor(i);
    }
    for (BattleHpGauge& g : hpGauge) g.setAllowed(true);
    currentCursor.setAllowed(true);
    for (DeathSentenceNumber& d : deathSentence) d.setAllowed(true);
}

// Withdraws permission without clearing the active state, so showHud brings back the cursors that
// were active before. showHud also allows cursors that had been disallowed one by one.
void Battle2D::hideHud()
{
    for (s32 i = 1; i < kHandCursors; ++i) {
        if (i == 2) continue;
        cursorAllowed[i] = 0;
        refreshHandCursor(i);
    }
    for (BattleHpGauge& g : hpGauge) g.setAllowed(false);
    currentCursor.setAllowed(false);
    for (DeathSentenceNumber& d : deathSentence) d.setAllowed(false);
}

// ---- pop-ups and the auto icon

bool Battle2D::popDamageNumber(s32 slot, u32 value, const FixedVec3* worldPos, s32 colourKind)
{
    if (slot < 0 || slot >= kFighterSlots) return false;
    s32 x = 0, y = 0;
    m_game->worldToScreen(*worldPos, &x, &y);
    // The horizontal position is adjusted according to the value as well as the projected point.
    x = damageNumberX(value, x);
    u2d::PopUpDamageNumber& pop = damageNumber[slot];
    sys2d::Manager& manager = sys2d::Manager::instance();
    for (u32 p = 0; p < u2d::kDamageDigits; ++p) {
        // If even one digit is still registered with the sprite manager, the slot's previous
        // number is in use. The call then returns false and leaves that number undisturbed.
        if (manager.indexOfSprite(&pop.digit(p)) != -1) return false;
    }
    const u2d::ShortPoint point{static_cast<s16>(x), static_cast<s16>(y)};
    return pop.showAt(value, &point, static_cast<u32>(colourKind));
}

bool Battle2D::popHitLabel(s32 slot, s32 value, const FixedVec3* worldPos, s32 labelKind)
{
    if (slot < 0 || slot >= kFighterSlots) return false;
    s32 x = 0, y = 0;
    m_game->worldToScreen(*worldPos, &x, &y);
    // The label's width depends on the language, so it is looked up before the x position is
    // worked out.
    x = hitLabelX(hitLabelWidth(m_game->languageIndex(), labelKind), x);
    u2d::PopUpHitNumber& pop = hitLabel[slot];
    sys2d::Manager& manager = sys2d::Manager::instance();
    // Refuses while the word or digit 1 of the slot's previous label is still registered.
    if (manager.indexOfSprite(&pop.word()) != -1 || manager.indexOfSprite(&pop.digit(1)) != -1) return false;
    const u2d::ShortPoint point{static_cast<s16>(x), static_cast<s16>(y)};
    return pop.showAt(value, &point, static_cast<u32>(labelKind));
}

void Battle2D::setAutoIconShown(bool show)
{
    if (autoIcon) autoIcon->setShown(show, m_game->autoIconForbidden());
}

// ---- status frame

void Battle2D::openStatusFrame(s32 x, s32 y, s32 w, s32 h, s32 rowMode)
{
    // Takes the top-left corner, but the window is positioned by its centre: x = 10 with w = 100
    // gives 60. It is built on the first call and only resized and moved after that.
    if (!statusFrameBuilt) {
        statusFrame.build(0, {static_cast<s16>(x + w / 2), static_cast<s16>(y + h / 2)},
                          {static_cast<s16>(w), static_cast<s16>(h)}, 0);
        statusFrameBuilt = 1;
    } else {
        statusFrame.setSize(static_cast<u32>(packPoint(w, h)), 0);
        statusFrame.setPosition(static_cast<u32>(packPoint(x + w / 2, y + h / 2)));
    }
    statusFrame.setBgPriority(3);
    // Removes the rows of an earlier opening first, since the new mode may need fewer of them or
    // none.
    Widgets().deleteWidget(kStatusRowFirst, kStatusRows);
    // Mode 0 makes the five rows and mode 2 a single strip one pixel high; other modes show the
    // frame without touch rows.
    if (rowMode == 0) {
        // With y = 0 the rows start at 2, 21, 39, 57 and 75, and the last one ends at 94.
        s32 rowY = y + 2;
        for (s32 r = 0; r < kStatusRows; ++r) {
            Widgets().createWidget(kStatusRowFirst + r, x + 2, rowY, w - 4, kStatusRowHeights[r], 3, 0, kStatusRowFlags);
            rowY += kStatusRowHeights[r];
        }
        // The row widgets have just been recreated, so a remembered highlight is applied to the
        // new ones. It is then forgotten and is not repeated at the next opening.
        if (highlightedRow != -1) {
            Widgets().highlightInRange(kStatusRowFirst, kStatusRows, static_cast<u32>(kStatusRowFirst + highlightedRow));
        }
        highlightedRow = -1;
    } else if (rowMode == 2) {
        Widgets().createWidget(kStatusRowFirst, x + 2, y + 24, w - 4, 1, 3, 0, kStatusRowFlags);
    }
    statusFrame.setShown(true);
}

// Hides the frame but keeps it built, so the next opening only adjusts it.
void Battle2D::closeStatusFrame()
{
    Widgets().deleteWidget(kStatusRowFirst, kStatusRows);
    statusFrame.setShown(false);
}

// A row number replaces the request and applies it at once, so row 2 highlights widget 50. Passing
// -1 applies a request that is still pending and does nothing if it was already applied. While the
// battle mode flag is set the call has no effect.
void Battle2D::highlightStatusRow(s32 row)
{
    if (m_game->battleModeFlag()) return;
    if (row != -1) {
        statusRowRequest = row;
        statusRowApplied = 0;
    }
    if (!statusRowApplied && statusRowRequest != -1) {
        Widgets().highlightInRange(kStatusRowFirst, kStatusRows, static_cast<u32>(kStatusRowFirst + statusRowRequest));
        highlightedRow = statusRowRequest;
        statusRowApplied = 1;
    }
}

void Battle2D::clearStatusRowHighlight(bool all)
{
    // Id 0 lies outside the row ids 48 to 52, so no row is named for highlighting.
    if (statusRowApplied) Widgets().highlightInRange(kStatusRowFirst, kStatusRows, 0);
    statusRowApplied = 0;
    highlightedRow = -1;
    // Unless all is set the request survives, and highlightStatusRow(-1) can apply it again later.
    if (all) statusRowRequest = -1;
}

// ---- arrows, buttons, cursor placing

void Battle2D::setScrollArrowsShown(bool on)
{
    for (HudScrollArrow& a : scrollArrow) {
        if (!(a.flags & 1)) continue;
        // Bit 1 records the shown state beside the enabled bit, which is left unchanged.
        if (on) a.flags |= 2;
        else a.flags &= static_cast<u8>(~2u);
        hudSetShown(a.sprite, on);
    }
}

// Group 5 means both groups. Only group 0 takes the extra widget 41 with it.
void Battle2D::hideButtons(s32 group)
{
    if (group == 0 || group == 5) releaseButtons(buttonGroup0, kButtonsGroup0, true);
    if (group == 1 || group == 5) releaseButtons(buttonGroup1, kButtonsGroup1, false);
}

void Battle2D::setButtonMarker(s32 group, s32 index, bool on, s32 widgetId)
{
    if (group != 0 || index < 0 || index >= kButtonsGroup0) return;
    BattleHudButton& b = buttonGroup0[index];
    // The old marker goes first, so a button has at most one, and switching off needs nothing
    // more.
    if (b.markerWidgetId != 0) Widgets().deleteWidget(b.markerWidgetId, 1);
    b.markerWidgetId = 0;
    if (!on) return;
    // Placed 10 pixels in from the button's left edge at half its height: y = 40 and height 36
    // give 58.
    Widgets().createWidget(widgetId, b.x + 10, b.y + b.height / 2, 0, 0, 2, 0, kTwCursor);
    b.markerWidgetId = widgetId;
}

// Stores the id only; a label already on screen is not redrawn here.
void Battle2D::setButtonMessage(s32 group, s32 index, s32 messageId)
{
    if (group == 0 && index >= 0 && index < kButtonsGroup0) buttonGroup0[index].messageId = messageId;
    if (group == 1 && index >= 0 && index < kButtonsGroup1) buttonGroup1[index].messageId = messageId;
}

s32* Battle2D::placeCursor(s32* out, s32 packedPos, u32)
{
    *out = packedPos;
    return out;
}

s32* Battle2D::placeCursorAlt(s32* out, s32 packedPos, u32 sideBits) { return placeCursor(out, packedPos, sideBits); }

void Battle2D::setDebugValues(s32 a, s32 b)
{
    debugValues[0] = a;
    debugValues[1] = b;
}

// ---- countdown marks

void Battle2D::setPosition(s32 id, s32 x, s32 y)
{
    // Ids outside 0 to 10 are ignored in these three overrides, whereas a bad hand cursor index is
    // fatal.
    if (id >= 0 && id < kFighterSlots) deathSentence[id].setPosition(x, y);
}

void Battle2D::setShown(s32 id, bool shown)
{
    if (id >= 0 && id < kFighterSlots) deathSentence[id].setActive(shown);
}

void Battle2D::setNumber(s32 id, s32 n)
{
    // Only the low eight bits are passed on, so the count has to lie within 0 to 255.
    if (id >= 0 && id < kFighterSlots) deathSentence[id].setValue(static_cast<u8>(n));
}

}  // namespace btl
