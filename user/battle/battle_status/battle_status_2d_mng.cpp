/*
 * Draws the battle's status area and keeps it current. Each frame update() hides the party panels,
 * asks the selector for its mode and runs one view: party rows, target information or ability
 * help. A view first calls setLayout, which clears old text and changes the frame when the mode
 * differs, then compares cached ids and values to avoid redrawing what already stands there. Code
 * that clears the canvas must therefore reset the matching caches. Text goes through m_fonts,
 * icons through m_objects and wait bars through m_gauges. The order is create, initialize, start,
 * update per frame, destroy.
 */
#include "user/battle/battle_status/battle_status_2d_mng.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/battle/battle_status/condition_display.h"
#include "user/battle/battle_status/target_percent.h"
#include "user/battle/hud/list/hud_roster.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "user/battle/hud/window/hud_text.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/state/battle/battle_debug_switches.h"
#include "system/dgs/word/dgs_word.h"

namespace btl {

namespace {
constexpr const char* kSource = "user/battle/battle_status/battle_status_2d_mng";
BattleStatus2DMng* s_instance = nullptr;

// The frame rectangle and row mode of each layout 0-5.
struct FrameLayout {
    s32 x, y, w, h;
};
constexpr FrameLayout kLayouts[6] = {
    {152, 224, 327, 96}, {152, 224, 327, 96}, {0, 224, 480, 96}, {0, 0, 480, 72}, {0, 0, 480, 120}, {0, 0, 480, 120},
};
constexpr s32 kLayoutGrown = 5;
// Matches neither the open nor the close branch of setLayout: the mode is recorded and the frame
// stays as it is.
constexpr s32 kLayoutKeep = 6;
constexpr s32 kLayoutClosed = 7;
constexpr s32 kLayoutLineHeight = 16;
constexpr s32 kHelpRows[2] = {5, 6};
constexpr s32 kWideHelpRows[2] = {8, 9};
constexpr s32 kWideInset = 16;
constexpr s32 kHelpX = 24;
constexpr u16 kFlagMpHidden = 39;  // the battle player's alternate form

// Abilities whose help also shows the acting player's MP.
bool showsMp(s32 id)
{
    return (id >= 1500 && id <= 1531) || (id >= 4000 && id <= 4039) || (id >= 4500 && id <= 4539) ||
           (id >= 4900 && id <= 4915);
}

u32 hpColourOf(const BaseBattleCharacter& f)
{
    // With a maximum of 100, 26 HP gives colour 1, 25 gives 8 and 0 gives 3; the quarter is an
    // integer division, so a maximum of 103 also has its limit at 25.
    if (f.hp.current <= 0) return 3;
    return f.hp.current > f.hp.maximum / 4 ? 1 : 8;
}

// Keeps the HUD's target list asking the status display for its percentages.
class PercentSource final : public TargetPercentSource {
public:
    s32 command() const override;
    s32 percent(s32 command, s32 index, const s32* ids, s32 count) const override;
};
PercentSource s_percentSource;
}  // namespace

// ---- life cycle

void BattleStatus2DMng::create(const StatusDisplayServices& services)
{
    // A second create without a destroy between is fatal, since it would lose the first instance
    // and the objects it holds.
    if (s_instance) ORV_PANIC(kSource, "instance is already exists.");
    s_instance = new BattleStatus2DMng(services);
    setTargetPercentSource(&s_percentSource);
}

void BattleStatus2DMng::destroy()
{
    if (!s_instance) return;
    // terminate comes before the delete because it releases the icons through m_objects. The
    // percent source may outlive the instance for a moment, as it answers -1 when there is none.
    s_instance->terminate();
    delete s_instance;
    s_instance = nullptr;
    setTargetPercentSource(nullptr);
}

BattleStatus2DMng* BattleStatus2DMng::instance() { return s_instance; }

// The text and hud services are dereferenced here without a check, and the panels are fetched once
// for the gauges, so both must be ready before create. The fighters, roster and rows services may
// be null; their users test for it.
BattleStatus2DMng::BattleStatus2DMng(const StatusDisplayServices& services)
    : m_services(services), m_fonts(*services.text), m_gauges(services.hud->panels())
{
}

BattleStatus2DMng::~BattleStatus2DMng() = default;

void BattleStatus2DMng::initialize()
{
    enabled = true;
    // -1 equals no layout, so the first setLayout call always takes effect and finds no earlier
    // text to clear.
    layoutMode = -1;
    for (s32 r = 0; r < kRows; ++r) {
        rowFighter[r] = nullptr;
        // Both bits are set so that the first pass over the rows draws HP and MP whatever the
        // cached numbers are.
        rowDirty[r] = kDirtyHp | kDirtyMp;
        rowCondition[r] = RowCondition{0xFFFF, static_cast<u8>(r), -1};
    }
    targetCondition = RowCondition{0xFFFF, kTargetRow, -1};
    lastTargetId = -1;
    shownTargetKind = -1;
    shownHelpAbility = -1;
    lastSelectorMode = -1;
    m_objects.initialize(m_services.hud->iconArchive(), m_services.text, m_services.wireless);
}

void BattleStatus2DMng::start()
{
    for (s32 r = 0; r < kRows; ++r) {
        // The rows keep pointers to the fighters, not copies, so the fighters must stay alive
        // while rows are updated. An empty slot stays null and its row is skipped.
        rowFighter[r] = m_services.fighters ? m_services.fighters->partySlot(r) : nullptr;
        rowDirty[r] = kDirtyHp | kDirtyMp;
        if (BaseBattleCharacter* f = rowFighter[r]) {
            hpCurrent[r] = f->hp.current;
            hpMax[r] = f->hp.maximum;
            hpColour[r] = static_cast<s32>(hpColourOf(*f));
            // -1 stands for hidden MP, so entering or leaving the alternate form later counts as a
            // change of value.
            mpCurrent[r] = static_cast<s16>(f->isBattleFlag(kFlagMpHidden) ? -1 : f->getCurrentMp());
        }
    }
}

void BattleStatus2DMng::terminate()
{
    // Must run before m_objects.terminate, because it still hides element rows and sets through
    // m_objects.
    freeHelpIcons();
    for (RowCondition& c : rowCondition) c.index = -1;
    m_objects.terminate();
}

// ---- layout and clearing

void BattleStatus2DMng::setLayout(s32 mode, bool a, s32 b, s32 inset)
{
    // The views call this every frame, so an unchanged mode has to return without clearing or
    // reopening anything.
    if (mode == layoutMode) {
        // A later level-up page with more lines than the first one grows the panel again.
        if (mode == kLayoutGrown && a && b != m_layoutLines) {
            m_layoutLines = b;
            const FrameLayout& l = kLayouts[mode];
            // The height is counted from the base layout, not from the last one: 3 lines give 120
            // + 16 * 3 = 168, whatever was open before.
            m_services.hud->openStatusFrame(l.x, l.y, l.w, l.h + kLayoutLineHeight * b, mode);
        }
        return;
    }
    // Only layouts 0-5 leave text to clear; coming from -1, the kept or the closed mode, the
    // canvas is not touched.
    if (layoutMode >= 0 && layoutMode <= 5) {
        // From the wide grid's left edge: the help draws its name and lines there, left of
        // the party rows, and nothing else on this canvas lies between.
        m_fonts.clearGridArea(true, inset);
        freeHelpIcons();
    }
    if (mode == kLayoutClosed) {
        m_services.hud->closeStatusFrame();
    } else if (mode >= 0 && mode < kLayoutKeep) {
        FrameLayout l = kLayouts[mode];
        // Without the flag, layout 3 is opened 48 high in place of its 72.
        if (mode == 3 && !a) l.h = 48;
        if (mode == kLayoutGrown && a) l.h += kLayoutLineHeight * b;
        m_services.hud->openStatusFrame(l.x, l.y, l.w, l.h, mode);
    }
    layoutMode = mode;
    // Remembered only for the grown layout, where a later call with the same mode compares its
    // line count with this one.
    m_layoutLines = mode == kLayoutGrown && a ? b : 0;
}

void BattleStatus2DMng::closePanels()
{
    // With this off, update still hides the panels each frame but returns before any view could
    // show them again.
    enabled = false;
    BattlePartyPanel* panels = m_services.hud->panels();
    for (s32 r = 0; r < kRows; ++r) panels[r].setShown(false);
    hideRowIcons();
    for (s32 k = 0; k < BattleStatusObjManager::kElementSets; ++k) m_objects.setElementsShown(k, false);
}

void BattleStatus2DMng::endMainPhase(bool clearArea)
{
    closePanels();
    if (clearArea) m_fonts.clearAll();
    setLayout(kLayoutClosed, true, 0, 0);
}

void BattleStatus2DMng::clearTargetInfo(bool wide)
{
    freeHelpIcons();
    showCondition(kTargetRow, -1);
    // The id 0xFFFF makes the next fighter count as a new one, so its condition is looked up
    // afresh and its wait count restarts.
    targetCondition = RowCondition{0xFFFF, kTargetRow, -1};
    lastTargetId = -1;
    shownTargetKind = -1;
    noTargetShown = false;
    for (s32 k = 0; k < BattleStatusObjManager::kElementSets; ++k) m_objects.setElementTarget(k, nullptr);
    m_fonts.clearGridArea(wide, 0);
    // Tells the next showTargetView to clear and rebuild its whole area instead of relying on the
    // caches.
    redrawNeeded = true;
}

void BattleStatus2DMng::endBattle(bool extraLine)
{
    // Goes first because it clears all text, which would take the result labels with it.
    endBattleWireless();
    m_fonts.drawResultLabels(extraLine);
    for (s32 k = 0; k < BattleStatusObjManager::kElementSets; ++k) m_objects.setElementTarget(k, nullptr);
}

void BattleStatus2DMng::endBattleWireless()
{
    enabled = false;
    freeHelpIcons();
    for (s32 r = 0; r < kRows; ++r) showCondition(r, -1);
    showCondition(kTargetRow, -1);
    m_fonts.clearAll();
}

void BattleStatus2DMng::showCondition(s32 row, s32 index)
{
    m_fonts.drawCondition(row, index);
    // Text and icon change together here. A negative index means no condition and is passed on as
    // cell -1 without asking for an icon.
    m_objects.setRowIcon(static_cast<u8>(row), index >= 0 ? ConditionDisplay::iconCell(index) : -1);
}

void BattleStatus2DMng::hideRowIcons()
{
    // Leaves rowCondition untouched; showPartyRows resets those indexes when it returns to layout
    // 0, which lets refreshRowCondition bring the icons back.
    for (s32 r = 0; r < kRows; ++r) m_objects.setRowIcon(static_cast<u8>(r), -1);
}

void BattleStatus2DMng::normalLayout()
{
    if (enabled) showPartyRows();
}

// ---- rows

s32 BattleStatus2DMng::rowOf(s32 characterId) const
{
    for (s32 r = 0; r < kRows; ++r) {
        if (rowFighter[r] && rowFighter[r]->getId() == characterId) return r;
    }
    return -1;
}

void BattleStatus2DMng::notifyHpChanged(s32 characterId)
{
    // Only records the change; showPartyRows does the drawing when it next finds the dirty bit. An
    // id outside the party rows is ignored.
    const s32 r = rowOf(characterId);
    if (r < 0) return;
    const BaseBattleCharacter& f = *rowFighter[r];
    if (f.hp.current != hpCurrent[r] || f.hp.maximum != hpMax[r]) {
        rowDirty[r] |= kDirtyHp;
        hpCurrent[r] = f.hp.current;
        hpColour[r] = static_cast<s32>(hpColourOf(f));
    }
    // Stored after the comparison above, which needs the old maximum to notice a change in it.
    hpMax[r] = f.hp.maximum;
}

void BattleStatus2DMng::notifyMpChanged(s32 characterId)
{
    const s32 r = rowOf(characterId);
    if (r < 0) return;
    const BaseBattleCharacter& f = *rowFighter[r];
    const s16 mp = static_cast<s16>(f.isBattleFlag(kFlagMpHidden) ? -1 : f.getCurrentMp());
    if (mp != mpCurrent[r]) rowDirty[r] |= kDirtyMp;
    mpCurrent[r] = mp;
}

void BattleStatus2DMng::updateAtbGauge(s32 row)
{
    BaseBattleCharacter* f = row >= 0 && row < kRows ? rowFighter[row] : nullptr;
    if (!f || !f->active) return;
    constexpr Fixed32 kActingWait = 10 * 4096;
    const bool acting = f->actionState == BaseBattleCharacter::kActing;
    const Fixed32 limit = acting ? kActingWait : f->calcActionWait();
    // While acting, both limit and waited are 10.0 in fixed point, so nothing is left to wait.
    // Otherwise a limit of 40960 with 10240 waited leaves 30720.
    const Fixed32 waited = acting ? kActingWait : f->waitProgress;
    // The bar shows what is left to wait.
    const Fixed32 wait = f->actionState == BaseBattleCharacter::kGaugeFilling ? 0 : (limit - waited > 0 ? limit - waited : 0);
    m_gauges.updateAtbPanel(static_cast<u8>(row), f->gauge, wait, limit);
}

void BattleStatus2DMng::refreshRowCondition(s32 row)
{
    const BaseBattleCharacter* f = rowFighter[row];
    // A party row asks from 0 each time, unlike the target view, which steps on from the condition
    // it shows.
    const s32 index = f ? ConditionDisplay::next(*f, 0) : -1;
    if (index == rowCondition[row].index) return;
    rowCondition[row].index = index;
    rowCondition[row].fighterId = f ? static_cast<u16>(f->getId()) : 0xFFFF;
    showCondition(row, index);
}

void BattleStatus2DMng::showPartyRows()
{
    // Coming from another view, the rows' text is gone, so every cached condition is dropped and
    // every value marked dirty to have it all drawn again.
    if (layoutMode != 0) {
        setLayout(0, true, 0, false);
        m_fonts.clearPartyArea();
        for (s32 r = 0; r < kRows; ++r) {
            showCondition(r, -1);
            rowCondition[r].index = -1;
            rowDirty[r] = kDirtyHp | kDirtyMp;
        }
    }
    BattlePartyPanel* panels = m_services.hud->panels();
    for (s32 r = 0; r < kRows; ++r) {
        BaseBattleCharacter* f = rowFighter[r];
        if (!f) continue;
        // An inactive fighter keeps its panel, but its numbers, gauge, name and condition are not
        // refreshed.
        if (!f->active) {
            panels[r].setShown(true);
            continue;
        }
        // Compares the live values each frame, so a change nobody reported is still drawn.
        notifyHpChanged(f->getId());
        notifyMpChanged(f->getId());
        if (rowDirty[r] & kDirtyHp) m_fonts.drawHp(r, hpCurrent[r], hpMax[r], static_cast<u32>(hpColour[r]), true);
        if (rowDirty[r] & kDirtyMp) m_fonts.drawMp(r, mpCurrent[r], 1, true, false, 0);
        rowDirty[r] = 0;
        // The gauge first, so that its bars show in this frame.
        updateAtbGauge(r);
        panels[r].setShown(true);
        char16_t name[32] = {};
        const bool named = m_services.roster && m_services.roster->playerName(f->getId(), name, 32);
        m_fonts.drawName(r, name, 1, named);
        refreshRowCondition(r);
    }
}

// ---- frame

void BattleStatus2DMng::update()
{
    BattlePartyPanel* panels = m_services.hud->panels();
    // Every panel starts the frame hidden and only showPartyRows turns it on again, so the other
    // views need not hide the party themselves.
    for (s32 r = 0; r < kRows; ++r) panels[r].setShown(false);
    if (!enabled) return;
    const s32 mode = m_selector ? m_selector->mode() : 0;
    if (mode != lastSelectorMode) modeChanged = true;
    switch (mode) {
    case StatusSelector::kModeTarget:
    case StatusSelector::kModeTargetSub: showTargetView(); break;
    case StatusSelector::kModeChosenHelp:
    case StatusSelector::kModeChosenHelpSub: showChosenAbilityHelp(0); break;
    case StatusSelector::kModeCursorHelp:
    case StatusSelector::kModeCursorHelpSub:
        showAbilityHelp(m_selector->cursorAbility(), false);
        // The help has drawn over the canvas, so the target view must start from a cleared area
        // when it comes back.
        redrawNeeded = true;
        break;
    default: showPartyRows(); break;
    }
    lastSelectorMode = mode;
    modeChanged = false;
}

// ---- target view

void BattleStatus2DMng::showTargetView()
{
    setLayout(1, true, 0, false);
    if (redrawNeeded) {
        freeHelpIcons();
        m_fonts.clearGridArea(false, 0);
        for (s32 r = 0; r < kRows; ++r) showCondition(r, -1);
        // These resets go with the clearing above: without them showTargetInfo would take the
        // erased name and HP line for still drawn.
        lastTargetId = -1;
        shownTargetKind = -1;
        noTargetShown = false;
    }
    if (!m_selector || m_selector->chosenAbility() <= 0) {
        showPartyRows();
        return;
    }
    const BattleAction* action = m_selector->currentAction();
    BaseBattleCharacter* target = nullptr;
    // Exactly one target is needed; with none or several the pointer stays null and the no-target
    // message is shown.
    if (action && action->countTargets() == 1 && m_services.fighters) {
        target = m_services.fighters->findCharacter(firstTargetId());
    }
    showTargetInfo(target);
    redrawNeeded = false;
}

void BattleStatus2DMng::showTargetInfo(BaseBattleCharacter* fighter)
{
    for (s32 k = 0; k < BattleStatusObjManager::kElementSets; ++k) {
        m_objects.setElementTarget(k, fighter);
        m_objects.setElementsShown(k, fighter != nullptr);
    }
    if (!fighter) {
        targetCondition = RowCondition{0xFFFF, kTargetRow, -1};
        showCondition(kTargetRow, -1);
        // Draws the message once, not every frame, until a fighter is shown or the area is
        // rebuilt.
        if (!noTargetShown) {
            m_fonts.clearGrid(1, 1, 27, 2, false);
            m_fonts.drawMessageAt(1, 1, kMsgNoTarget, kTargetNameFont, 1, false);
            noTargetShown = true;
        }
        lastTargetId = -1;
        return;
    }
    noTargetShown = false;
    // Both sides are compared as u16, because the cached id is stored in 16 bits.
    const bool sameFighter = targetCondition.fighterId == static_cast<u16>(fighter->getId());
    if (!sameFighter) {
        targetCondition.fighterId = static_cast<u16>(fighter->getId());
        targetWaitCount = 0;
        targetCondition.index = ConditionDisplay::next(*fighter, 0);
        showCondition(kTargetRow, targetCondition.index);
    } else if (++targetWaitCount >= kFrameRate) {
        // Reached on every kFrameRate-th call with the same fighter, which moves the display on to
        // its next condition.
        targetWaitCount = 0;
        // With index 3 on show the search starts at 4. If it comes back to 3, there is nothing
        // else to show and nothing is redrawn.
        const s32 next = ConditionDisplay::next(*fighter, targetCondition.index + 1);
        if (next != targetCondition.index) {
            targetCondition.index = next;
            showCondition(kTargetRow, next);
        }
    }
    const bool known = FlagBits32::instance().isOn(FlagBits32::kOpenEnemyHp) || fighter->isPartyMember() ||
                       !fighter->isScanRefused();
    const s32 kind = known ? 1 : 0;
    if (known) {
        // Sixteen units are enough: the longest 32-bit number, -2147483648, takes 11 characters
        // and the closing zero. Digits and sign are ASCII, so a plain cast widens them.
        char16_t hp[16];
        char buf[16];
        std::snprintf(buf, sizeof buf, "%d", fighter->hp.current);
        s32 i = 0;
        for (; buf[i]; ++i) hp[i] = static_cast<char16_t>(buf[i]);
        hp[i] = 0;
        DGSSetWord(kHpWordSlot, hp);
    } else {
        char16_t unknown[16] = {};
        m_services.text->expandMessage(kMsgUnknownHp, unknown, 16);
        DGSSetWord(kHpWordSlot, unknown);
    }
    // Name and HP line are drawn again only when the fighter or the known state differs from the
    // last drawing.
    if (fighter->getId() != lastTargetId || kind != shownTargetKind) {
        m_fonts.clearGrid(1, 1, 27, 2, false);
        m_fonts.drawMessageAt(1, 2, kMsgHpLine, 0, 1, false);
        if (fighter->isPartyMember()) {
            char16_t name[32] = {};
            if (m_services.roster && m_services.roster->playerName(fighter->getId(), name, 32)) {
                m_fonts.drawStringAt(1, 1, name, kTargetNameFont, 1, false);
            }
        } else if (m_services.roster) {
            const HudRoster::Fighter f = m_services.roster->byId(fighter->getId());
            // A negative message number means the roster has no name for this fighter, and the
            // name line stays empty.
            if (f.nameMessage >= 0) m_fonts.drawMessageAt(1, 1, static_cast<u32>(f.nameMessage), kTargetNameFont, 1, false);
        }
        lastTargetId = fighter->getId();
        shownTargetKind = kind;
    }
}

// ---- ability help

void BattleStatus2DMng::showChosenAbilityHelp(s32)
{
    showAbilityHelp(m_selector ? m_selector->chosenAbility() : 0, false);
}

void BattleStatus2DMng::showAbilityHelp(s32 abilityId, bool force)
{
    const AbilityHelp help = m_services.rows ? m_services.rows->help(abilityId) : AbilityHelp{};
    // Only the plain cursor help uses the lower rows and the inset, and only while the weapon page
    // is up; its Sub mode keeps the normal rows.
    const bool wide = m_selector && m_selector->mode() == StatusSelector::kModeCursorHelp &&
                      m_services.hud->weaponPageShown();
    m_wideHelp = wide;
    const s32* rows = wide ? kWideHelpRows : kHelpRows;
    setLayout(2, true, 0, wide ? kWideInset : 0);
    hideRowIcons();
    // Computed before shownHelpAbility is updated at the end; it decides whether everything is
    // redrawn or just the lines whose values moved.
    const bool changed = abilityId != shownHelpAbility || force;
    if (changed) {
        freeHelpIcons();
        m_fonts.clearGridArea(true, wide ? kWideInset : 0);
        for (HelpLine& l : helpLine) {
            // The old ability's values must not be compared with the new one's, so they go back to
            // -1, the mark for no value.
            for (s32& w : l.words) w = -1;
        }
        const HudRoster::Ability a = m_services.roster ? m_services.roster->ability(abilityId) : HudRoster::Ability{};
        if (a.exists && a.nameMessage != 0) {
            m_fonts.drawMessageAt(0, 0, a.nameMessage, 0, 8, true);
        } else if (abilityId > 0) {
            // Without a name message, the ability id itself is used as the message number; an id
            // of 0 or less draws no name.
            m_fonts.drawMessageAt(0, wide ? 7 : 0, static_cast<u32>(abilityId), 0, 8, true);
        }
    }
    for (s32 k = 0; k < kHelpLines; ++k) {
        const AbilityHelp::Line& line = help.lines[k];
        if (!line.exists) continue;
        s32 values[4];
        bool differs = changed;
        for (s32 i = 0; i < 4; ++i) {
            values[i] = line.kinds[i] >= 0 ? getTagValue(line.kinds[i]) : -1;
            // The same ability can show new numbers: a value going from 120 to 95 redraws its own
            // line and leaves the other alone.
            if (values[i] != helpLine[k].words[i]) differs = true;
        }
        if (!differs) continue;
        for (s32 i = 0; i < 4; ++i) helpLine[k].words[i] = values[i];
        m_fonts.clearGrid(0, rows[k], 27, rows[k], true);
        drawHelpLine(k, kHelpX, BattleStatusFontManager::rowY(rows[k]), line.message);
    }
    shownHelpAbility = abilityId;
    if (changed && showsMp(abilityId)) {
        if (BaseBattleCharacter* a = actor()) {
            // Shows what would remain after the pending spell: 40 MP with a cost of 12 is drawn as
            // 28. m_selector needs no test here, since actor() returns null without one.
            m_fonts.drawMp(0, a->getCurrentMp() - m_selector->pendingSpellMpCost(), 1, true, true, a->getMaxMp());
        }
    }
}

void BattleStatus2DMng::freeHelpIcons()
{
    for (s32 k = 0; k < kHelpLines; ++k) {
        helpLine[k].iconsBuilt = false;
        helpLine[k].icons = ElementIconRow{};
        m_objects.hideElementRow(k);
    }
    // The target view's element sets are hidden too; showTargetInfo turns them on again on its
    // next call with a fighter.
    for (s32 k = 0; k < BattleStatusObjManager::kElementSets; ++k) m_objects.setElementsShown(k, false);
}

BaseBattleCharacter* BattleStatus2DMng::actor() const { return m_selector ? m_selector->actor() : nullptr; }

s32 BattleStatus2DMng::firstTargetId() const
{
    const BattleAction* a = m_selector ? m_selector->currentAction() : nullptr;
    if (!a) return -1;
    for (s16 id : a->targets) {
        // Negative entries are empty places, so targets of -1, 7, 9 give 7.
        if (id >= 0) return id;
    }
    return -1;
}

// ---- the target list's percentages

namespace {
s32 PercentSource::command() const
{
    BattleStatus2DMng* s = BattleStatus2DMng::instance();
    // The HUD may ask while no status display exists; it then gets -1.
    return s ? s->targetListCommand() : -1;
}

s32 PercentSource::percent(s32 command, s32 index, const s32* ids, s32 count) const
{
    BattleStatus2DMng* s = BattleStatus2DMng::instance();
    return s ? s->targetPercent(command, index, ids, count) : -1;
}
}  // namespace

}  // namespace btl
