/*
 * Edits a private copy of the game settings and shows it as rows of value buttons, with a list of
 * help topics and a topic's text behind the last row. mssUpdate runs the phases and acts on the
 * widget manager's decidedId; each screen change clears the widgets and builds them anew from
 * m_focused, m_listTop, m_topic and m_topicTop. Keys take the same path as touches: navigate
 * mostly just writes a button id into decidedId for mssUpdate to handle. Volume and window colour
 * take effect at once, but the settings reach GameParameter only when the rows screen is
 * cancelled.
 */
#include "user/world/state/user/menu/page/config/mss_config.h"

#include "sound/bridge/snd_bridge.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/mss_text.h"

namespace world {

namespace {
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;
constexpr u32 kSeBack = 2, kSeConfirm = 1, kSeCursor = 3;
constexpr s32 kRowTop = 58, kListHeight = 224;
constexpr u32 kTitleCell = 50006, kHelpCell = 50733;
// Indexed by the focused row, the help button's row last, so the order must follow that of the
// rows.
constexpr u32 kHelpTexts[kConfigRows] = {50759, 50760, 50761, 50750, 50751, 50755, 50754, 50733};
// Indexed by row and value. Shorter rows are padded with zeros, which stay unused as long as a
// row's count in kConfigRowTable matches the cells listed here.
constexpr u32 kValueCells[kConfigSettingRows][6] = {
    {50724, 50734, 50735, 50736}, {50724, 50734, 50735, 50736}, {50724, 50734, 50735, 50736},
    {50705, 50706}, {50713, 50714, 50715, 50716, 50717, 50720}, {50725, 50724},
    {50713, 50714, 50715, 50716, 50717, 50720},
};
constexpr u32 kFlagsTitle = 8, kFlagsFrame = 3, kFlagsRow = 0x1300, kFlagsButton = 0x300, kFlagsCurrent = 0x2800;
// The arrows beside row 4's values are pictures that touch passes by: LEFT and RIGHT step the
// value; a touch picks a value's own button.
constexpr u32 kFlagsArrow = 0x1200, kFlagsScroll = 2;
// These take the places after values 0 to 5 in the row's block of ids, so they never share an id
// with a value button.
constexpr u32 kArrowDown = 6, kArrowUp = 7;
constexpr u32 kTopicTitle = 50900;  // + 2t; the text is the next message
constexpr s32 kTopicTop = 26, kTopicHeight = 40, kTopicListHeight = 256;
constexpr s32 kTopicScrollStep = 20;
constexpr u32 kOriginTopicText = 0x6000;
constexpr s16 kTopicLineSpace = 4;
constexpr s32 kTopicTextMargin = 48;
constexpr u32 kTopicTextUnits = 2048;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }

s32 rowY(u32 row) { return kRowTop + kConfigRowHeight * static_cast<s32>(row); }

void frameWidgets()
{
    CTouchWidgetMng& w = widgets();
    w.createWidget(kConfigWidgetTitle, 0, 0, 480, 24, 3, static_cast<s32>(kTitleCell), kFlagsTitle);
    w.createWidget(kConfigWidgetHelp, 0, 24, 480, 32, 0, 0, kFlagsFrame);
    w.createWidget(kConfigWidgetBody, 0, 56, 480, 228, 0, 0, kFlagsFrame);
}

// The x and width of a row's value button.
void buttonPlace(u32 row, u32 value, s32* x, s32* width)
{
    // The layouts all end at x 442, inside the value area that spans 142 to 458. Row 4 is packed
    // tighter to leave room for its arrows: six buttons of 32 fill 202 to 394, exactly between the
    // left arrow's end and the right arrow's start.
    const s32 v = static_cast<s32>(value);
    switch (row) {
    case 3:
    case 5: *x = 154 + 148 * v; *width = 140; return;
    case 4: *x = 202 + 32 * v; *width = 32; return;
    case 6: *x = 154 + 48 * v; *width = 48; return;
    default: *x = 154 + 76 * v; *width = 60; return;
    }
}
}  // namespace

u32 MSSConfig::rowValue(u32 row) const
{
    if (row >= kConfigSettingRows) return 0;
    const ConfigRow& r = kConfigRowTable[row];
    const u8 byte = m_settings[r.byte];
    // A zero mask marks a volume row, whose whole byte is converted to a level. Other rows share a
    // byte as bit fields: with mask 0x0c and shift 2, byte 0x2d reads as 3.
    if (r.mask == 0) return mssShownVolumeLevel(byte);
    return static_cast<u32>((byte & r.mask) >> r.shift);
}

// The inverse of rowValue, changing only the copy in m_settings. The value is masked after the
// shift, so one that is too large cannot spill into neighbouring fields: with mask 0x0c and shift
// 2, storing 1 turns 0x2d into 0x25.
void MSSConfig::storeValue(u32 row, u32 value)
{
    if (row >= kConfigSettingRows) return;
    const ConfigRow& r = kConfigRowTable[row];
    u8& byte = m_settings[r.byte];
    if (r.mask == 0)
        byte = mssVolumeOfLevel(value);
    else
        byte = static_cast<u8>((byte & ~r.mask) | ((value << r.shift) & r.mask));
}

void MSSConfig::mssInitialize()
{
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    const GameParameter* gp = gpGetGameParameter();
    // From here on the page works on this copy; mssUpdate writes it back when the player leaves
    // the rows screen.
    for (u32 i = 0; i < kSettingsBytes; ++i) m_settings[i] = gp->getSetting(i);
    m_entryColour = m_settings[1] & 7u;
    getMenu()->selectedMember() = 0;
    mssTakeFieldCamera(getMenu(), 0);
    m_phase = kBuild;
    frameWidgets();
}

// Saves nothing, so settings not yet written back by the cancel branch are dropped here. The
// navigator is removed because its argument points at this page, and key presses are enabled again
// because navigate may have left them off.
void MSSConfig::mssTerminate()
{
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    widgets().clear();
    widgets().navigator = nullptr;
    widgets().keyPressEnabled = 1;
    mssGiveBackFieldCamera(getMenu(), true);
}

void MSSConfig::buildRows()
{
    CTouchWidgetMng& w = widgets();
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    // Clearing removes the frame as well, so it has to be created again before the rows.
    w.clear();
    frameWidgets();
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
    for (u32 row = 0; row < kConfigRows; ++row) {
        const s32 y = rowY(row);
        if (row == kConfigHelpRow) {
            w.createWidget(kConfigWidgetHelpButton, 2, y, 456, kConfigRowHeight, 0, static_cast<s32>(kHelpCell), kFlagsButton);
            continue;
        }
        const ConfigRow& r = kConfigRowTable[row];
        // The label on plane 0: on plane 1 the page's body frame would cover it.
        w.createWidget(kConfigWidgetLabel + static_cast<s32>(row), 2, y, 140, kConfigRowHeight, 0, static_cast<s32>(r.label),
                       kFlagsRow);
        w.createWidget(kConfigWidgetValueArea + static_cast<s32>(row), 142, y, 316, kConfigRowHeight, 1, 0, kFlagsRow);
        const u32 current = rowValue(row);
        for (u32 v = 0; v < r.values; ++v) {
            s32 x = 0, width = 0;
            buttonPlace(row, v, &x, &width);
            // The current value is marked only when its button is created, which is why each
            // change of value goes through a full rebuild.
            w.createWidget(mssConfigButton(row, v), x, y + 4, width, 36, 0, static_cast<s32>(kValueCells[row][v]),
                           kFlagsButton | (v == current ? kFlagsCurrent : 0u));
        }
        if (row == kConfigArrowRow) {
            w.createWidget(mssConfigButton(row, kArrowDown), 144, y + 4, 58, 36, 0, 50709, kFlagsArrow);
            w.createWidget(mssConfigButton(row, kArrowUp), 394, y + 4, 58, 36, 0, 50707, kFlagsArrow);
        }
    }
    w.setList(kRowTop, kListHeight, static_cast<s32>(kConfigRows) * kConfigRowHeight);
    w.createWidget(kConfigWidgetScroll, 458, kRowTop, 20, kListHeight, 0, 0, kFlagsScroll);
    // Puts back the scroll position after the list has been rebuilt; without it a value change far
    // down would lose the player's place.
    w.setListTop(m_listTop);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0x4002);
    mssDrawShadowMessage(24, 40, kHelpTexts[m_focused < kConfigRows ? m_focused : 0], 0, nullptr);
    // A setting row has its cursor on the label, while the help row has no label and uses its
    // button instead.
    const u32 target = m_focused == kConfigHelpRow ? static_cast<u32>(kConfigWidgetHelpButton)
                                                   : static_cast<u32>(kConfigWidgetLabel) + m_focused;
    w.setCursor(1, target, 0, 0);
}

void MSSConfig::buildTopics()
{
    CTouchWidgetMng& w = widgets();
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    w.clear();
    w.createWidget(kConfigWidgetTitle, 0, 0, 480, 24, 3, static_cast<s32>(kHelpCell), kFlagsTitle);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0x6002);
    for (u32 t = 0; t < kConfigTopics; ++t) {
        const s32 y = kTopicTop + kTopicHeight * static_cast<s32>(t);
        // Topic buttons reuse the id range of the rows screen's value buttons. m_phase decides how
        // mssUpdate reads such an id, so widgets and phase have to change together.
        w.createWidget(kConfigWidgetValue + static_cast<s32>(t), 2, y, 456, kTopicHeight, 0, 0, kFlagsButton);
        mssDrawShadowMessage(26, y + 20, kTopicTitle + 2 * t, 0, nullptr);
    }
    w.setItemCount(0, static_cast<s32>(kConfigTopics));
    w.setList(kTopicTop, kTopicListHeight, static_cast<s32>(kConfigTopics) * kTopicHeight);
    w.createWidget(kConfigWidgetScroll, 458, kTopicTop, 20, kTopicListHeight, 0, 0, kFlagsScroll);
    w.setListTop(m_topicTop);
    const u32 target = static_cast<u32>(kConfigWidgetValue) + m_topic;
    w.setCursor(1, target, 0, 0);
    w.highlightInRange(kConfigWidgetValue, static_cast<s32>(kConfigTopics), target);
}

void MSSConfig::showTopic()
{
    CTouchWidgetMng& w = widgets();
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    w.clear();
    w.createWidget(kConfigWidgetTitle, 0, 0, 480, 24, 3, static_cast<s32>(kTopicTitle + 2 * m_topic), kFlagsTitle);
    w.createWidget(kConfigWidgetHelp, 0, 24, 480, 260, 0, 0, kFlagsFrame);
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginTopicText);
    // The text is measured and drawn with its lines 4 points apart; the list scrolls over it.
    DGSTextContext before;
    // The context is saved, changed for both measuring and drawing, and then restored, so the
    // wider line spacing does not leak into later text. Measuring must use the same spacing as
    // drawing, or the scroll range would not fit the text.
    DGSGetTextContext(&before);
    DGSTextContext context = before;
    context.vSpace = kTopicLineSpace;
    mssApplyTextContext(context);
    // Titles and texts alternate: topic 2 has its title at 50904 and its text at 50905.
    const u32 message = kTopicTitle + 2 * m_topic + 1;
    s32 textHeight = 0;
    if (context.font) {
        char16_t expanded[kTopicTextUnits];
        if (const char16_t* text = DGSGetText(message, 0, DGSMsdAll())) {
            DGSTextRect rect{};
            DGSGetTextRectExpandCtx(&context, &rect, text, expanded, kTopicTextUnits);
            textHeight = static_cast<s32>(rect.height);
        }
    }
    mssDrawShadowMessage(12, 48, message, 0, nullptr);
    mssApplyTextContext(before);
    // A text 300 high gives a list of 348 in a view of 256, leaving 92 to scroll. Without a font
    // or text the height stays 0 and only the margin counts.
    w.setList(kTopicTop, kTopicListHeight, textHeight + kTopicTextMargin);
    w.createWidget(kConfigWidgetScroll, 458, kTopicTop, 20, kTopicListHeight, 0, 0, kFlagsScroll);
}

void MSSConfig::onValueButton(u32 row, u32 value)
{
    if (row >= kConfigSettingRows) return;
    m_focused = row;
    storeValue(row, value);
    // Reads the byte storeValue has just written, so it must come after it. The row number doubles
    // as the sound player number, which ties the order of the volume rows to the players.
    if (kConfigRowTable[row].mask == 0) EmuSndPlayerSetPlayerVolume(row, m_settings[kConfigRowTable[row].byte]);
    if (row == 6) {
        // The old widgets go before the colour changes, and buildRows below creates the new ones
        // after it.
        widgets().clear();
        getMenu()->applyWindowColour(m_settings[1] & 7u);
    }
    buildRows();
    menuPlaySE(kMenuSeArchive, kSeCursor);
}

void MSSConfig::mssUpdate()
{
    CTouchWidgetMng& w = widgets();
    // Both are reset on every update and set again only by the phase that needs them, so one
    // screen's key handling cannot carry over to the next.
    w.navigator = nullptr;
    w.keyPressEnabled = 1;
    const s32 id = w.decidedId;
    switch (m_phase) {
    case kBuild:
        m_focused = 0;
        m_listTop = 0;
        buildRows();
        m_phase = kRows;
        break;
    case kRows:
        // Follows the player's scrolling, so that a rebuild later in this update keeps the
        // position.
        m_listTop = w.listOffset;
        if (id == kConfigWidgetCancel) {
            GameParameter* gp = gpGetGameParameter();
            for (u32 i = 0; i < kSettingsBytes; ++i) gp->setSetting(i, m_settings[i]);
            getMenu()->bridgeToRoot(this, 0, 0);
            menuPlaySE(kMenuSeArchive, kSeBack);
        } else if (id == kConfigWidgetHelpButton) {
            m_topic = 0;
            m_topicTop = 0;
            buildTopics();
            m_phase = kTopics;
            menuPlaySE(kMenuSeArchive, kSeConfirm);
        } else if (id >= kConfigWidgetValue && id < kConfigWidgetValue + static_cast<s32>(16 * kConfigSettingRows)) {
            // Each row owns 16 ids: offset 66 is row 4, value 2. Offset 70 would be value 6, the
            // row's first arrow, which the check against the row's value count rejects.
            const u32 row = static_cast<u32>(id - kConfigWidgetValue) / 16;
            const u32 value = static_cast<u32>(id - kConfigWidgetValue) % 16;
            const u32 values = row < kConfigSettingRows ? kConfigRowTable[row].values : 0;
            if (value < values) onValueButton(row, value);
        }
        // The help button may have changed the phase above, and the topic list must not get the
        // rows' navigator.
        if (m_phase == kRows) {
            w.navigator = &mssConfigNavigate;
            w.navigatorArg = this;
        }
        break;
    case kTopics:
        if (id == kConfigWidgetCancel) {
            // m_focused and m_listTop are left alone while the topics are up, so the rows come
            // back as they were.
            m_phase = kRows;
            buildRows();
            menuPlaySE(kMenuSeArchive, kSeBack);
            break;
        }
        // A touch only moves the cursor and highlight; the topic opens once its id is decided.
        if (w.touchedId >= kConfigWidgetValue && w.touchedId < kConfigWidgetValue + static_cast<s32>(kConfigTopics)) {
            m_topic = static_cast<u32>(w.touchedId - kConfigWidgetValue);
            w.setCursor(1, static_cast<u32>(w.touchedId), 0, 0);
            w.highlightInRange(kConfigWidgetValue, static_cast<s32>(kConfigTopics), static_cast<u32>(w.touchedId));
        }
        if (id >= kConfigWidgetValue && id < kConfigWidgetValue + static_cast<s32>(kConfigTopics)) {
            m_topic = static_cast<u32>(id - kConfigWidgetValue);
            m_topicTop = w.listOffset;
            showTopic();
            m_phase = kTopicText;
            menuPlaySE(kMenuSeArchive, kSeConfirm);
        }
        break;
    case kTopicText:
        if (id == kConfigWidgetCancel) {
            m_phase = kTopics;
            buildTopics();
            menuPlaySE(kMenuSeArchive, kSeBack);
            break;
        }
        // Reads the held keys rather than the repeat, so the text moves 20 points on each call
        // while a key is down. It needs no page state and ignores its argument.
        w.navigator = [](CTouchWidgetMng* mng, void*) {
            const u16 held = ds::CPad::instance().getHold();
            if (held & ds::kPadDown) mng->listOffset += kTopicScrollStep;
            if (held & ds::kPadUp) mng->listOffset -= kTopicScrollStep;
        };
        break;
    default:
        break;
    }
}

// Treats five rows as visible, starting at the first one with at most 13 points hidden above the
// list's top, and scrolls by whole rows until the focused one is among them. From offset 0, rows 0
// to 4 count as visible, so focusing row 5 scrolls down one row.
void MSSConfig::keepFocusedRowVisible(CTouchWidgetMng& w)
{
    const s32 row = static_cast<s32>(m_focused);
    s32 first = w.listOffset / kConfigRowHeight;
    if (w.listOffset % kConfigRowHeight > 13) ++first;
    s32 last = first + 4;
    if (last > static_cast<s32>(kConfigRows) - 1) last = static_cast<s32>(kConfigRows) - 1;
    if (row < first) w.listOffset += (row - first) * kConfigRowHeight;
    if (row > last) w.listOffset += (row - last) * kConfigRowHeight;
}

// Handles at most one move per call: LEFT or RIGHT on a setting row comes before UP or DOWN, and
// LEFT and UP win over their opposites.
void MSSConfig::navigate(CTouchWidgetMng& w)
{
    if (m_focused != kConfigHelpRow) w.keyPressEnabled = 0;
    const u16 rep = ds::CPad::instance().getRepeat();
    if (m_focused < kConfigSettingRows && (rep & (ds::kPadLeft | ds::kPadRight))) {
        const ConfigRow& r = kConfigRowTable[m_focused];
        const u32 current = r.mask == 0 ? mssSteppedVolumeLevel(m_settings[r.byte]) : rowValue(m_focused);
        // Wraps at both ends: with four values, LEFT from 0 gives (0 + 3) % 4 = 3 and RIGHT from 3
        // gives 0. Adding the count first keeps the unsigned subtraction from going below zero.
        const u32 next = (rep & ds::kPadLeft) ? (current + r.values - 1) % r.values : (current + 1) % r.values;
        w.decidedId = mssConfigButton(m_focused, next);
        return;
    }
    if (!(rep & (ds::kPadUp | ds::kPadDown))) return;
    const u32 next = (rep & ds::kPadUp) ? (m_focused + kConfigRows - 1) % kConfigRows : (m_focused + 1) % kConfigRows;
    // The help row has no value button to decide, so the sound and the rebuild that onValueButton
    // would supply are done here.
    if (next == kConfigHelpRow) {
        menuPlaySE(kMenuSeArchive, kSeCursor);
        m_focused = next;
        keepFocusedRowVisible(w);
        m_listTop = w.listOffset;
        buildRows();
        return;
    }
    m_focused = next;
    keepFocusedRowVisible(w);
    m_listTop = w.listOffset;
    // Decides the button that is already current, so that onValueButton redraws the page with the
    // new focus and plays the cursor sound.
    w.decidedId = mssConfigButton(next, rowValue(next));
}

// Adapts the manager's plain function pointer to the member function; arg must be the MSSConfig
// that mssUpdate stored in navigatorArg.
void mssConfigNavigate(CTouchWidgetMng* mng, void* arg) { static_cast<MSSConfig*>(arg)->navigate(*mng); }

}  // namespace world
