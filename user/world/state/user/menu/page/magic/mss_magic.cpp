/*
 * Runs the spell screen of the field menu: browse a caster's books, reorder spells by dragging,
 * and cast on one member or the whole party. mssUpdate steps m_phase each frame; a widget's
 * decided id goes through onActivated to the input method of the current phase, and the pad
 * navigators feed the same path by writing that id. Build phases redraw the screen and then hand
 * over to an interactive phase. m_caster, m_book and m_selected say which spell is meant, and
 * m_spell carries it to the target screen, where cast applies it. Teleport, warp and map view
 * leave the page instead.
 */
#include "user/world/state/user/menu/page/magic/mss_magic.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/mem/fnd_list.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/vram/ds_tex_div_loader.h"
#include "system/ds/device/pad/ds_pad.h"
#include "user/character/player/player.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/egs/effect/effect_mng.h"
#include "user/egs/stage_mng.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/rules/item_use/item_user.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/mss_page_scene.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"
#include "user/world/state/user/menu/page/item/menu_se_player.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_magic";
constexpr u32 kSeRefuse = 0, kSeConfirm = 1, kSeCancel = 2, kSeCursor = 3;
constexpr u32 kPlaneTop = 0, kPlaneBottom = 1;
// Three columns of 152 starting at x 2 end at 458, exactly where the scroll bar begins. The
// visible 176 hold four full rows of 40 and part of a fifth.
constexpr s32 kSpellWidth = 152, kSpellHeight = 40, kSpellTop = 106, kSpellVisible = 176;
// Four tabs of 84 starting at x 2 end at 338, just inside the 340 wide tab frame.
constexpr s32 kTabWidth = 84;
constexpr s32 kRowTop = 70, kRowStep = 44;
constexpr u32 kFlagsFrame = 3, kFlagsEntry = 0x300, kFlagsScroll = 2, kFlagsTab = 1, kFlagsRow = 0x100;
// At text layer 3 (0x4000): the tab names centred on their point both ways (0x12) and the
// spell names centred vertically (0x02) as list texts that move with the list's scroll
// (0x2000). The target screen's texts stay at text layer 0, its name and help centred
// vertically on their lines.
constexpr u32 kOriginTab = 0x4012, kOriginSpell = 0x6002, kOriginCentred = 0x02, kOriginMemberText = 0,
              kOriginPanel = 0x02;
constexpr u32 kCursorHidden = 0x400;
constexpr u8 kWholePartyBit = 1u << 3;
constexpr u32 kFadeFrames = 30;
constexpr u32 kModelJobForm = 2;
constexpr u32 kWordCaster = 20, kWordFirstTab = 21;

CTouchWidgetMng& widgets() { return CTouchWidgetMng::instance(); }
void sound(u32 index) { menuPlaySE(kMenuSeArchive, index); }
const AbilityRecord* abilityOf(s32 spell) { return common::AbilityData::instance().findAbility(static_cast<u32>(spell)); }
const MagicRecord* magicOf(s32 spell) { return common::AbilityData::instance().findMagic(spell); }

// Word 20 holds the caster's name, words 21-24 the names of the tabs' commands (empty for
// no command).
void setCasterWord(const pl::Player* caster) { DGSSetWord(kWordCaster, caster ? caster->getName() : u""); }
void setTabWords(const MagicTabTable& tabs)
{
    for (u32 i = 0; i < kMagicTabCapacity; ++i) {
        // An unused tab has ability 0 and ends as an empty word, so no name of an earlier caster
        // stays behind.
        const AbilityRecord* a = tabs.tabs[i].ability ? common::AbilityData::instance().findAbility(tabs.tabs[i].ability) : nullptr;
        const bool texts = DGSMsdList()->numObjects > 0;  // without a message file there is no name
        const char16_t* name = a && texts ? DGSGetText(a->nameMessageId, 0, DGSMsdAll()) : nullptr;
        DGSSetWord(kWordFirstTab + i, name ? name : u"");
    }
}

// The spell list: a three-column grid where every move selects the spell moved to (its help
// and the cursor sound come with the selection).
void navigateSpells(CTouchWidgetMng* w, void*)
{
    const s32 before = w->getFocusedId();
    w->navigateGrid3(0, false);
    const s32 after = w->getFocusedId();
    // Written as a decided id, the move reaches inputSpells like a tap on an unselected spell,
    // which selects it without casting.
    if (after != before) w->decidedId = after;
}
// The tabs: left and right move along the existing tabs and stop at the first and the last,
// with the cursor sound on every press; L and R change the caster.
void navigateTabs(CTouchWidgetMng* w, void*)
{
    const u32 rep = ds::CPad::instance().getRepeat();
    // These ids go to inputTabs, which changes the caster just as a tap on the arrows does.
    if (rep & ds::kPadL) w->decidedId = kMagicWidgetPrev;
    if (rep & ds::kPadR) w->decidedId = kMagicWidgetNext;
    if (!(rep & (ds::kPadLeft | ds::kPadRight))) return;
    sound(kSeCursor);
    const s32 focus = w->getFocusedId();
    // Left wins if both directions are pressed.
    const s32 to = focus + ((rep & ds::kPadLeft) ? -1 : 1);
    const s32 end = kMagicWidgetTab + static_cast<s32>(kMagicTabCapacity);
    // From the first tab, left gives an id below kMagicWidgetTab, and past the last used tab there
    // is no widget, so the cursor stays. Only the cursor moves here; followTabCursor switches the
    // book.
    if (focus >= kMagicWidgetTab && focus < end && to >= kMagicWidgetTab && to < end && w->findWidget(to))
        w->setCursor(kMagicWidgetCursor, static_cast<u32>(to), 0, 0);
}
// In whole-party mode the confirm key sends the whole-party id, which inputTargets takes as the
// cast, and a direction sends the first row's id, which drops back to a single target. Otherwise
// the pad walks the member rows.
void navigateTargets(CTouchWidgetMng* w, void* arg)
{
    auto* page = static_cast<MSSMagic*>(arg);
    ds::CPad& pad = ds::CPad::instance();
    if (page->allTargets()) {
        if (pad.getTrigger() & w->decideKeyMask) w->decidedId = kMagicWidgetWholeParty;
        if (pad.getRepeat() & ds::kPadDirections) w->decidedId = kMagicWidgetSpell;
        return;
    }
    w->navigateList(ds::kPadLeft | ds::kPadRight, true, 0);
}
}  // namespace

MSSMagic::MSSMagic() = default;
MSSMagic::~MSSMagic() = default;

// Null without a context, in which case canCastHere refuses every spell.
WSCMenu* MSSMagic::menuNode() const
{
    WorldStateContext* context = getContext();
    return context ? static_cast<WSCMenu*>(context->wscFindNode("menu")) : nullptr;
}

// Gives 0 when the caster is absent or no book is chosen, so the loops and range checks built on
// it need no test of their own.
s32 MSSMagic::spellCount() const
{
    pl::Player* p = mssPresentMember(m_caster);
    return p && m_book >= 0 ? p->getEquipment().books().getSpellCount(m_book) : 0;
}

// Gives 0 for an index outside the book. Such indexes are normal use: returning to the tabs calls
// showHelp with -1.
s32 MSSMagic::spellAt(s32 index) const
{
    pl::Player* p = mssPresentMember(m_caster);
    if (!p || index < 0 || index >= spellCount()) return 0;
    return p->getEquipment().books().getSpell(m_book, index);
}

// Decides both the colour of a spell's name and whether inputSpells accepts it. The pointers are
// tested before they are used, and the menu node has the last word on whether the spell works in
// this place.
bool MSSMagic::canCastHere(s32 spell) const
{
    pl::Player* p = mssPresentMember(m_caster);
    const AbilityRecord* a = abilityOf(spell);
    const WSCMenu* node = menuNode();
    return p && a && a->isUsableUnder(p->getConditions()) && p->canUseMagic(spell, 0, 0) && node &&
           node->canUseItem(static_cast<u32>(spell));
}

void MSSMagic::mssInitialize()
{
    CStageMng::instance().releaseTextureVram();
    // stepMapView leaves this page with both screens faded out, so coming back to it needs a fade
    // in.
    if (dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut()) DGSFadeIn(true, true);
    mssClearTextPlane(kPlaneBottom);
    mssTakeFieldCamera(getMenu(), 1);
    mssResetMenuColourPlane(true);
    m_phase = kBuild;
    m_allTargets = 0;
    m_effectSlot = -1;
    m_dragFrom = -1;
    m_tabIndex = 0;
    // Only the low byte of the menu's selected member is used as the party place.
    m_caster = static_cast<u8>(getMenu()->selectedMember() & 0xFF);
    pl::Player* caster = mssPresentMember(m_caster);
    setCasterWord(caster);
    m_tabs = caster ? mssBuildMagicTabs(caster) : MagicTabTable{};
    // Everything below relies on tab 0, so the page must be opened for a present member who has
    // learned at least one magic command.
    if (m_tabs.count == 0) ORV_PANIC(kSrc, "vector invalid reference position.");
    setTabWords(m_tabs);
    m_book = m_tabs.tabs[0].book;
    MSSPartyStatusMainPlane& plane = MSSPartyStatusMainPlane::instance();
    plane.setup(getMenu()->statusLabelSprite(), getMenu()->conditionIconSprite());
    plane.close();
    Sub2dSetBg0Priority(2);
    Sub2dSetBg1Priority(1);
    Sub2dSetBg2Priority(3);
    Sub2dSetBg3Priority(0);
    mssLoadMenuEffect(&m_effects, 1);
    plane.reset();
    SetDrawSceneFirst(true);
    m_sound = std::make_unique<MenuSePlayer>();
    // These frames stand until the first update, when buildFrame clears all widgets and creates
    // them again together with the tabs.
    CTouchWidgetMng& w = widgets();
    w.createWidget(kMagicWidgetTitle, 0, 0, 480, 24, 0, static_cast<s32>(kMagicMsgTitle), kFlagsFrame);
    w.createWidget(kMagicWidgetCaster, 0, 24, 480, 48, 0, 0, kFlagsFrame);
    w.createWidget(kMagicWidgetHelp, 0, 72, 480, 32, 0, 0, kFlagsFrame);
    w.createWidget(kMagicWidgetList, 0, 104, 480, 180, 0, 0, kFlagsFrame);
}

void MSSMagic::mssTerminate()
{
    // The caster may have been changed with the arrows; storing it makes the menu go on with the
    // member last shown.
    getMenu()->selectedMember() = m_caster;
    if (m_sound) {
        m_sound->unloadAll();
        m_sound->stop();
        m_sound.reset();
    }
    m_tabs = MagicTabTable{};
    // With the table emptied, this blanks the four tab words.
    setTabWords(m_tabs);
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    widgets().clear();
    widgets().navigator = nullptr;
    mssShowSpritePool(false);
    if (MSSPartyStatusMainPlane::exists()) {
        MSSPartyStatusMainPlane::instance().close();
        MSSPartyStatusMainPlane::instance().releaseSprites();
        MSSPartyStatusMainPlane::release();
    }
    mssResetMenuColourPlane(false);
    mssGiveBackFieldCamera(getMenu(), true);
    if (m_effects.package) mssUnloadMenuEffect(&m_effects);
    mssPageSceneLeave();
}

// Clears both text planes and all widgets and draws the page again, without placing a cursor. Each
// caller must therefore set the cursor afterwards or move on to kEnterSpells, which does. The
// arrows are drawn only for the tab row, where the caster can be changed.
void MSSMagic::buildFrame(bool arrows)
{
    CTouchWidgetMng& w = widgets();
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    w.clear();
    mssShowSpritePool(false);
    w.createWidget(kMagicWidgetTitle, 0, 0, 480, 24, 0, static_cast<s32>(kMagicMsgTitle), kFlagsFrame);
    w.createWidget(kMagicWidgetCaster, 0, 24, 480, 48, 0, 0, kFlagsFrame);
    w.createWidget(kMagicWidgetHelp, 0, 72, 480, 32, 0, 0, kFlagsFrame);
    w.createWidget(kMagicWidgetList, 0, 104, 480, 180, 0, 0, kFlagsFrame);
    w.createWidget(kMagicWidgetTabs, 0, 284, 340, 36, 0, 0, kFlagsFrame);
    if (arrows) {
        w.createWidget(kMagicWidgetPrev, 0, 24, 32, 48, 0, 0, kTwArrowLeft);
        w.createWidget(kMagicWidgetNext, 448, 24, 32, 48, 0, 0, kTwArrowRight);
    }
    // The caster panel, laid out as the abilities page's member panel.
    if (pl::Player* p = mssPresentMember(m_caster)) {
        const s32 character = p->getCharacterId();
        // The character id doubles as the index into the sprite pool, so it is checked against the
        // pool size first.
        if (character >= 0 && character < static_cast<s32>(kMssPoolSprites)) {
            mssShowPoolSprite(120, 28, static_cast<u32>(character));
            mssSetPoolSpriteFlipV(static_cast<u32>(character), true);
        }
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginPanel);
        mssDrawShadowText(168, 34, p->getName());
        mssDrawMemberHpMp(256, 34, p, kTextColourNormal);
    }
    drawSpells();
}

// Rebuilds the tabs and the spell grid for m_book but leaves the caster panel and the frames
// alone, so switching books need not redraw the whole page.
void MSSMagic::drawSpells()
{
    CTouchWidgetMng& w = widgets();
    mssClearTextPlane(kPlaneBottom);
    // The wide id range removes the spells of the previous book, however many it had.
    w.deleteWidget(kMagicWidgetSpell, 0x10000);
    w.deleteWidget(kMagicWidgetTab, 4);
    for (u32 i = 0; i < kMagicTabCapacity; ++i) {
        if (m_tabs.tabs[i].ability == 0) continue;
        const s32 id = kMagicWidgetTab + static_cast<s32>(i);
        w.createWidget(id, 2 + kTabWidth * static_cast<s32>(i), 286, kTabWidth, 32, 0, 0, kFlagsTab);
        const AbilityRecord* a = common::AbilityData::instance().findAbility(m_tabs.tabs[i].ability);
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginTab);
        if (a) mssDrawShadowMessage(44 + kTabWidth * static_cast<s32>(i), 302, a->nameMessageId, 0, nullptr);
    }
    // The tab is found by its book, so the highlight is right even where m_tabIndex was not the
    // value that led here.
    for (u32 i = 0; i < m_tabs.count; ++i)
        if (m_tabs.tabs[i].book == m_book) w.highlightInRange(kMagicWidgetTab, 4, static_cast<u32>(kMagicWidgetTab + static_cast<s32>(i)));
    const s32 n = spellCount();
    for (s32 i = 0; i < n; ++i) {
        // Index 7 falls in column 1 of row 2: x = 152 + 2 = 154 and y = 80 + 106 = 186.
        const s32 x = (i % 3) * kSpellWidth + 2, y = (i / 3) * kSpellHeight + kSpellTop;
        w.createWidget(kMagicWidgetSpell + i, x, y, kSpellWidth, kSpellHeight, 0, 0, kFlagsEntry);
        const s32 spell = spellAt(i);
        const AbilityRecord* a = abilityOf(spell);
        // A spell that cannot be cast here stays in the list in the disabled colour; it can still
        // be selected, read and dragged.
        mssSelectTextPlane(kPlaneBottom, canCastHere(spell) ? kTextColourNormal : kTextColourDisabled, kOriginSpell);
        if (a) mssDrawShadowMessage(x + 24, y + 20, a->nameMessageId, 0, nullptr);
    }
    w.setItemCount(0, n);
    // The division rounds up to full rows: 14 spells need (14 + 2) / 3 = 5 rows, a content height
    // of 200 against 176 visible.
    w.setList(kSpellTop, kSpellVisible, kSpellHeight * ((n + 2) / 3));
    w.createWidget(kMagicWidgetScroll, 458, kSpellTop, 20, kSpellVisible, 0, 0, kFlagsScroll);
}

void MSSMagic::showHelp(s32 index)
{
    mssSelectTextPlane(kPlaneTop, kTextColourNormal, 0);
    // Wipes the strip covered by the help widget first, so a spell without help leaves it blank.
    mssClearTextArea(0, 72, 480, 32);
    const AbilityRecord* a = abilityOf(spellAt(index));
    if (a && a->helpMessageId) mssDrawShadowMessage(24, 88, a->helpMessageId, 0, nullptr);
}

// Draws in one phase and takes input in the next. The navigator is dropped every frame and set
// again by the interactive phases alone, so the pad moves nothing while a screen is being built or
// the map view fades in. Model and size animation runs after the switch, whatever the phase.
void MSSMagic::mssUpdate()
{
    CTouchWidgetMng& w = widgets();
    w.navigator = nullptr;
    const s32 id = w.decidedId;
    switch (m_phase) {
    case kBuild:
        m_selected = 0;
        m_listTop = 0;
        buildFrame(true);
        // The page opens in the spell list rather than on the tabs, so the frame drawn with arrows
        // is replaced in the next frame.
        m_phase = kEnterSpells;
        break;
    case kEnterSpells:
        buildFrame(false);
        // The marker shows which tab is open while the main cursor is down among the spells.
        w.setCursor(kMagicWidgetTabMarker, static_cast<u32>(kMagicWidgetTab + static_cast<s32>(m_tabIndex)), 0, 0x400);
        // A learned command may have an empty book, and then there is no spell widget to point at.
        if (spellCount() > 0) {
            w.setCursor(kMagicWidgetCursor, static_cast<u32>(kMagicWidgetSpell + m_selected), 0, 0);
            w.highlightInRange(kMagicWidgetSpell, spellCount(), static_cast<u32>(kMagicWidgetSpell + m_selected));
        }
        // The rebuild made a new list, so the scroll position saved during kSpells is put back;
        // this is what keeps it after a cancelled target choice.
        w.setListTop(m_listTop);
        showHelp(m_selected);
        m_phase = kSpells;
        break;
    case kBackToTabs:
        w.createWidget(kMagicWidgetPrev, 0, 24, 32, 48, 0, 0, kTwArrowLeft);
        w.createWidget(kMagicWidgetNext, 448, 24, 32, 48, 0, 0, kTwArrowRight);
        w.deleteWidget(kMagicWidgetTabMarker, 1);
        w.setCursor(kMagicWidgetCursor, static_cast<u32>(kMagicWidgetTab + static_cast<s32>(m_tabIndex)), 0, 0);
        // No spell is chosen while the cursor is on the tabs, so the help strip is refreshed
        // without a list position.
        showHelp(-1);
        m_phase = kTabs;
        break;
    case kTabs:
        w.navigator = &navigateTabs;
        // Runs before the activation, so a book change by cursor is settled before a confirm opens
        // the list.
        followTabCursor();
        if (id != 0) onActivated(id);
        break;
    case kSpells:
        w.navigator = &navigateSpells;
        // Saved each frame because rebuilding the list loses the position.
        m_listTop = w.listOffset;
        // A running drag swallows activations, and a hold starts a drag only when nothing was
        // activated in this frame and the pressed widget is a spell.
        if (m_dragFrom >= 0)
            followDrag();
        else if (id != 0)
            onActivated(id);
        else if (w.holdFrames >= kMagicDragHoldFrames && w.pressedId >= kMagicWidgetSpell &&
                 w.pressedId < kMagicWidgetSpell + spellCount())
            startDrag(w.pressedId - kMagicWidgetSpell);
        break;
    case kBuildTargets:
        buildTargets();
        break;
    case kTargets:
        w.navigator = &navigateTargets;
        w.navigatorArg = this;
        if (m_allTargets) {
            // Whole-party mode moves m_target on to the next present member at every update,
            // wrapping at the end. k runs up to kPartyOrders itself, so a lone member is found
            // again and m_target stays on someone present, as cast requires.
            for (u32 k = 1; k <= kPartyOrders; ++k) {
                const u32 o = (m_target + k) % kPartyOrders;
                if (mssPresentMember(o)) {
                    m_target = static_cast<u8>(o);
                    break;
                }
            }
            w.highlightInRange(kMagicWidgetSpell, 6, kMagicWidgetWholeParty);
        } else if (const s32 f = w.getFocusedId(); f >= kMagicWidgetSpell && f < kMagicWidgetSpell + 5) {
            // The target follows the focus, so confirming the focused row finds it already chosen
            // in inputTargets and casts.
            m_target = static_cast<u8>(f - kMagicWidgetSpell);
        }
        if (id != 0) onActivated(id);
        break;
    case kMapView:
        stepMapView();
        break;
    default:
        break;
    }
    if (m_target < kPartyOrders && mssPresentMember(m_target))
        if (MenuModelRecord* models = getMenu()->menuModels()) mssUpdateModelRecords(models);
    // A member a cast made shrink, grow, rise or sink moves on by one step.
    for (u32 o = 0; o < kPartyOrders; ++o) mssAnimatePair(&mssAnimPairs()[o]);
}

void MSSMagic::followTabCursor()
{
    // The pad moved the cursor along the tabs: the focused tab's book is shown at once.
    const s32 tab = widgets().getFocusedId() - kMagicWidgetTab;
    // Stops here when the focus is off the tabs or its book is already shown; otherwise the list
    // would be redrawn every frame.
    if (tab < 0 || tab >= static_cast<s32>(m_tabs.count) || m_tabs.tabs[tab].book == m_book) return;
    m_tabIndex = static_cast<u32>(tab);
    m_book = m_tabs.tabs[tab].book;
    // The old position may not exist in the new book, so the list starts from the top.
    m_selected = m_listTop = 0;
    drawSpells();
}

// Setting m_dragFrom to 0 or more is what puts kSpells into drag mode. The marker stays on the
// spell picked up while the cursor travels, and followDrag undoes both the marker and the drag
// selection.
void MSSMagic::startDrag(s32 index)
{
    m_selected = m_dragFrom = static_cast<s16>(index);
    CTouchWidgetMng& w = widgets();
    const u32 spell = static_cast<u32>(kMagicWidgetSpell + index);
    w.setCursor(kMagicWidgetCursor, spell, 0, 0);
    w.highlightInRange(kMagicWidgetSpell, spellCount(), spell);
    w.setCursor(kMagicWidgetDragMarker, spell, 0, kCursorHidden);
    w.setDragSelect(1);
}

// The cursor follows the spell under the touch; when neither the touch nor a confirm key is
// held any more, the dragged spell and the one under the cursor change places in the book.
void MSSMagic::followDrag()
{
    CTouchWidgetMng& w = widgets();
    const s32 n = spellCount();
    const s32 touched = w.hoverId - kMagicWidgetSpell;  // the spell under the held touch
    // When the touch leaves the spells, the last spell reached stays the target, so letting go
    // outside the list still swaps with that one.
    const s32 target = touched >= 0 && touched < n ? touched : m_selected;
    if (target != m_selected) {
        m_selected = target;
        w.setCursor(kMagicWidgetCursor, static_cast<u32>(kMagicWidgetSpell + target), 0, 0);
    }
    const bool held = w.wasPressing != 0 || (ds::CPad::instance().getHold() & w.decideKeyMask) != 0;
    if (held) return;
    // Dropping a spell on its own place changes nothing and makes no sound.
    if (target != m_dragFrom) {
        // The book swaps by spell id, not by position, so both places are turned into ids first.
        if (pl::Player* p = mssPresentMember(m_caster)) p->getEquipment().books().swap(m_book, spellAt(m_dragFrom), spellAt(target));
        // Redrawing deletes and creates the spell widgets, so cursor, highlight and scroll
        // position all have to be set again after it.
        drawSpells();
        w.setCursor(kMagicWidgetCursor, static_cast<u32>(kMagicWidgetSpell + target), 0, 0);
        w.highlightInRange(kMagicWidgetSpell, n, static_cast<u32>(kMagicWidgetSpell + target));
        w.setListTop(m_listTop);
        showHelp(target);
        sound(kSeConfirm);
    }
    w.setDragSelect(0);
    w.deleteWidget(kMagicWidgetDragMarker, 1);
    // Ends drag mode; from the next frame kSpells takes activations again.
    m_dragFrom = -1;
}

// Build and map-view phases ignore activations, so an id that arrives during them has no effect.
void MSSMagic::onActivated(s32 id)
{
    switch (m_phase) {
    case kTabs: inputTabs(id); break;
    case kSpells: inputSpells(id); break;
    case kTargets: inputTargets(id); break;
    default: break;
    }
}

// Replaces everything that belongs to the caster: tabs, words, book and list position. As on
// entry, the new caster must have at least one tab. The phase stays kTabs, so the cursor is set on
// the first tab once buildFrame has cleared the widgets.
void MSSMagic::changeCaster(bool next)
{
    m_caster = static_cast<u8>(next ? mssNextEligibleMember(m_caster, 2) : mssPrevEligibleMember(m_caster, 2));
    pl::Player* caster = mssPresentMember(m_caster);
    m_tabs = caster ? mssBuildMagicTabs(caster) : MagicTabTable{};
    if (m_tabs.count == 0) ORV_PANIC(kSrc, "vector invalid reference position.");
    setCasterWord(caster);
    setTabWords(m_tabs);
    m_book = m_tabs.tabs[0].book;
    m_selected = m_listTop = 0;
    m_tabIndex = 0;
    buildFrame(true);
    widgets().setCursor(kMagicWidgetCursor, kMagicWidgetTab, 0, 0);
}

void MSSMagic::inputTabs(s32 id)
{
    if (id == kMagicWidgetCancel) {
        getMenu()->bridgeToRoot(this, 0, 0);
        sound(kSeCancel);
        return;
    }
    if (id == kMagicWidgetPrev || id == kMagicWidgetNext) {
        changeCaster(id == kMagicWidgetNext);
        sound(kSeCursor);
        return;
    }
    const s32 tab = id - kMagicWidgetTab;
    // Ids below the tabs, or of tabs this caster does not have, are ignored.
    if (tab < 0 || tab >= static_cast<s32>(m_tabs.count)) return;
    m_tabIndex = static_cast<u32>(tab);
    m_book = m_tabs.tabs[tab].book;
    // The next update draws the page without the arrows and moves the cursor into the spells.
    m_phase = kEnterSpells;
    sound(kSeCursor);
}

void MSSMagic::inputSpells(s32 id)
{
    CTouchWidgetMng& w = widgets();
    if (id == kMagicWidgetCancel) {
        w.highlightInRange(kMagicWidgetSpell, spellCount(), 0);
        // kBackToTabs adds the arrows to the page as it stands instead of redrawing it.
        m_phase = kBackToTabs;
        sound(kSeCancel);
        return;
    }
    // Touching another tab switches the book without leaving the spell list; touching the open one
    // does nothing.
    if (const s32 tab = id - kMagicWidgetTab; tab >= 0 && tab < static_cast<s32>(m_tabs.count)) {
        if (m_tabs.tabs[tab].book == m_book) return;
        m_tabIndex = static_cast<u32>(tab);
        m_book = m_tabs.tabs[tab].book;
        m_selected = m_listTop = 0;
        drawSpells();
        showHelp(0);
        sound(kSeCursor);
        return;
    }
    const s32 i = id - kMagicWidgetSpell;
    if (i < 0 || i >= spellCount()) return;
    // The first activation only selects and shows the help; activating the selected spell again
    // goes on to cast it.
    if (i != m_selected) {
        m_selected = i;
        w.setCursor(kMagicWidgetCursor, static_cast<u32>(id), 0, 0);
        w.highlightInRange(kMagicWidgetSpell, spellCount(), static_cast<u32>(id));
        showHelp(i);
        sound(kSeCursor);
        return;
    }
    const s32 spell = spellAt(i);
    const MagicRecord* magic = magicOf(spell);
    if (!magic) return;
    // A selected spell in the disabled colour ends here with the refusing sound, before any MP is
    // taken.
    if (spell <= 0 || !canCastHere(spell)) {
        sound(kSeRefuse);
        return;
    }
    // canCastHere has already made sure that this member is present.
    pl::Player* caster = mssPresentMember(m_caster);
    // These two need no target: the cost is taken at once, the jump node's target becomes the map
    // name, and the menu is left with code 4 for teleport or 3 for warp.
    if (spell == kSpellTeleport || spell == kSpellWarp) {
        mssPayMagicCost(caster, *magic);
        WorldStateContext* context = getContext();
        auto* jump = context ? static_cast<WSCMapJump*>(context->wscFindNode("wscmj")) : nullptr;
        if (!jump) ORV_PANIC(kSrc, "Pointer must not be NULL (pwscmj)");
        context->wscSetMapName(jump->targetName);
        getMenu()->bridgeToRoot(this, spell == kSpellTeleport ? 4 : 3, spell);
    } else if (spell == kSpellMapView) {
        m_phase = kMapView;
        mssPayMagicCost(caster, *magic);
        if (auto* view = static_cast<MSSFarsee*>(getMenu()->getPage(MenuPageHost::kPageFarsee))) mssPlayMapViewSound(view);
        dgs::FadeRecord(0).fadeOut(kFadeFrames, false);
        dgs::FadeRecord(1).fadeOut(kFadeFrames, false);
    } else {
        // Nothing is paid yet. The cost is taken in cast after the spell has worked, so backing
        // out of the target screen is free.
        m_spell = spell;
        m_phase = kBuildTargets;
    }
    sound(kSeConfirm);
}

// Draws the target screen from nothing and resets the choice to the first row and a single target.
// cast uses it as a refresh too, and so has to save its own choice around the call.
void MSSMagic::buildTargets()
{
    CTouchWidgetMng& w = widgets();
    m_allTargets = 0;
    m_target = 0;
    mssClearTextPlane(kPlaneTop);
    mssClearTextPlane(kPlaneBottom);
    w.clear();
    w.createWidget(kMagicWidgetTitle, 0, 0, 480, 24, 0, static_cast<s32>(kMagicMsgTitle), kFlagsFrame);
    w.createWidget(kMagicWidgetHelp, 0, 24, 480, 36, 0, 0, kFlagsFrame);
    w.createWidget(kMagicWidgetTargets, 0, 60, 480, 224, 0, 0, kFlagsFrame);
    if (const AbilityRecord* a = abilityOf(m_spell)) {
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginCentred);
        mssDrawShadowMessage(24, 35, a->nameMessageId, 0, nullptr);
        mssDrawShadowMessage(24, 49, a->helpMessageId, 0, nullptr);
    }
    for (u32 i = 0; i < kPartyOrders; ++i) {
        // For place 2 the text line is at 70 + 88 = 158 and the touch row starts at 62 + 88 = 150.
        const s32 y = kRowTop + kRowStep * static_cast<s32>(i);
        w.createWidget(kMagicWidgetSpell + static_cast<s32>(i), 120, 62 + kRowStep * static_cast<s32>(i), 358, kRowStep, 0,
                       0, kFlagsRow);
        pl::Player* p = mssPresentMember(i);
        // An empty place keeps its touch row but shows no member; inputTargets refuses it.
        if (!p) continue;
        const s32 character = p->getCharacterId();
        if (character >= 0 && character < static_cast<s32>(kMssPoolSprites)) mssShowPoolSprite(144, y - 6, static_cast<u32>(character));
        mssSelectTextPlane(kPlaneTop, kTextColourNormal, kOriginMemberText);
        mssDrawNameLevel(192, y, p);
        mssDrawMemberHpMp(280, y, p, kTextColourNormal);
        mssDrawMemberIcons(400, y, 60, i);
    }
    w.setItemCount(0, static_cast<s32>(kPartyOrders));
    const MagicRecord* magic = magicOf(m_spell);
    // The whole-party field exists only for spells that carry this flag, and without it there is
    // no way to turn m_allTargets on.
    if (magic && (magic->flags & kWholePartyBit))
        w.createWidget(kMagicWidgetWholeParty, 2, 62, 118, 220, 0, static_cast<s32>(kMagicMsgWholeParty), kFlagsRow);
    w.setCursor(kMagicWidgetCursor, static_cast<u32>(kMagicWidgetSpell), 0, 0);
    w.highlightInRange(kMagicWidgetSpell, 6, static_cast<u32>(kMagicWidgetSpell));
    m_phase = kTargets;
}

void MSSMagic::inputTargets(s32 id)
{
    CTouchWidgetMng& w = widgets();
    if (id == kMagicWidgetCancel) {
        // m_selected and m_listTop were not touched here, so the list comes back as it was left.
        m_phase = kEnterSpells;
        sound(kSeCancel);
        return;
    }
    if (id == kMagicWidgetWholeParty) {
        // Like the rows, the whole-party field is chosen by the first activation and cast by the
        // second.
        if (m_allTargets) {
            cast();
        } else {
            m_allTargets = 1;
            sound(kSeCursor);
        }
        return;
    }
    const s32 i = id - kMagicWidgetSpell;
    if (i < 0 || i >= static_cast<s32>(kPartyOrders)) return;
    // Choosing any row also ends whole-party mode, even if it is the row m_target already names.
    if (i != m_target || m_allTargets) {
        m_target = static_cast<u8>(i);
        m_allTargets = 0;
        w.setCursor(kMagicWidgetCursor, static_cast<u32>(id), 0, 0);
        w.highlightInRange(kMagicWidgetSpell, 6, static_cast<u32>(id));
        sound(kSeCursor);
        return;
    }
    if (!mssPresentMember(m_target)) {
        sound(kSeRefuse);
        return;
    }
    cast();
}

// Applies m_spell and then shows what it changed. Any check that fails returns before MP is taken.
// On success the page stays on the target screen with the same choice, so the spell can be cast
// again straight away.
void MSSMagic::cast()
{
    MenuPageHost* host = getMenu();
    MenuModelRecord* models = host->menuModels();
    if (models) {
        // While a target's menu model is busy the cast is dropped without a sound; for the whole
        // party all models must be idle.
        const bool idle = m_allTargets ? mssAreModelRecordsIdle(models) : mssIsModelRecordIdle(models[m_target]);
        if (!idle) return;
    }
    if (m_spell <= 0) ORV_PANIC(kSrc, "\nMiss! Such Magic ID does not Exist!.\n");
    // The conditions before the cast are kept for each place, because the model and size changes
    // below are found by comparing them with those after it.
    common::ConditionSet before[kPartyOrders];
    for (u32 o = 0; o < kPartyOrders; ++o)
        if (pl::Player* p = mssPresentMember(o)) before[o] = p->getConditions();
    pl::Player* caster = mssPresentMember(m_caster);
    pl::Player* target = mssPresentMember(m_target);
    const MagicRecord* magic = magicOf(m_spell);
    // useMagic stands last, so it runs only when caster, target and record exist and the caster
    // may use the spell. It takes character ids, not party places, and a false result counts as a
    // refusal.
    if (!caster || !target || !magic || !caster->canUseMagic(m_spell, 0, 0) ||
        !ItemUser::useMagic(m_spell, static_cast<u32>(caster->getCharacterId()), static_cast<u32>(target->getCharacterId()),
                            m_allTargets != 0)) {
        sound(kSeRefuse);
        return;
    }
    mssPayMagicCost(caster, *magic);
    // Runs for the whole party, not just the targets, so that parameters match the new conditions
    // before anything is drawn.
    for (u32 o = 0; o < kPartyOrders; ++o)
        if (pl::Player* p = mssPresentMember(o)) p->updateParameters();
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    // One loop serves both cases: a single target makes first and last equal.
    const u32 first = m_allTargets ? 0 : m_target, last = m_allTargets ? kPartyOrders - 1 : m_target;
    if (m_sound) {
        m_sound->load(magic->soundArchive);
        m_sound->play(magic->soundArchive, magic->soundIndex);
    }
    for (u32 place = first; place <= last; ++place) {
        const s32 slot = effects.createEffect(static_cast<s16>(kMagicEffectPackage), magic->fieldEffect);
        // Without a free effect the spell still counts; only the picture for this place is
        // skipped.
        if (slot < 0) continue;
        m_effectSlot = slot;
        // 4096 is one unit in fixed point, so place 2 gets y = -8 - 22 = -30, each place 11 below
        // the one before.
        effects.setEffectPosition(static_cast<u32>(slot), -20 * 4096, -8 * 4096 - 11 * 4096 * static_cast<s32>(place),
                                  -160 * 4096);
    }
    for (u32 o = 0; o < kPartyOrders; ++o) {
        pl::Player* p = mssPresentMember(o);
        if (p && models && mssConditionsChangeModel(before[o], p->getConditions())) {
            // A condition that changes the body needs another model. The record is armed to change
            // form, and the wait flag makes stepMapView hold back until the models are idle.
            mssArmModelRecord(models, o, static_cast<u8>(kModelJobForm), kModelJobsNewForm, getContext());
            host->setModelWait(true);
        }
    }
    // Whoever the cast made shrink or grow, rise or sink starts moving, the menu model with it.
    for (u32 o = first; o <= last; ++o) {
        pl::Player* p = mssPresentMember(o);
        if (!p) continue;
        const common::ConditionSet& after = p->getConditions();
        if (!mssConditionsChangeScale(before[o], after) && !mssConditionsChangeFloat(before[o], after)) continue;
        MenuAnimPair& pair = mssAnimPairs()[o];
        pair.order = static_cast<u8>(o);
        // Without menu models the pair gets -1 in place of the menu copy.
        mssSetPairModels(&pair, p->getModelId(), models ? models[o].copy.model : -1);
        mssSetAnimFlags(&pair, before[o].bits(), after.bits());
    }
    // buildTargets refreshes HP, MP and the icons but resets the choice, so target and mode are
    // carried across it and the cursor and highlight set again.
    const u8 targetKept = m_target, allKept = m_allTargets;
    buildTargets();
    m_target = targetKept;
    m_allTargets = allKept;
    const u32 row = static_cast<u32>(kMagicWidgetSpell + m_target);
    widgets().setCursor(kMagicWidgetCursor, row, 0, 0);
    widgets().highlightInRange(kMagicWidgetSpell, 6, m_allTargets ? static_cast<u32>(kMagicWidgetWholeParty) : row);
}

// Called every frame after the map view spell was paid, and does nothing until both screens are
// dark and the menu models have settled.
void MSSMagic::stepMapView()
{
    if (!dgs::FadeRecord(0).isFadedOut() || !dgs::FadeRecord(1).isFadedOut()) return;
    MenuPageHost* host = getMenu();
    if (host->modelWait() && !host->areMenuModelsIdle()) return;
    // Pending texture and file loads are dropped before the model records are released and the
    // page changes.
    TexDivideLoader::instance().tdlCancelAll();
    ds::g_FileDivideLoader.clear();
    if (MenuModelRecord* models = host->menuModels()) mssReleaseModelRecords(models, kModelJobOutline | kModelJobMotions);
    // mssInitialize reads the caster from here, so coming back from the view opens the page for
    // the same member.
    host->selectedMember() = m_caster;
    auto* view = static_cast<MSSFarsee*>(host->getPage(MenuPageHost::kPageFarsee));
    if (!view) return;
    // Set before the change, so that the view knows to come back to this page.
    view->setReturnPage(this);
    host->changeSubState(view);
}

}  // namespace world
