/*
 * Lets the player choose the targets of one action, writing the choice straight into that action.
 * begin fills in default or remembered targets and picks a mode; each update then drops targets
 * that became invalid and hands input to the handler for single, whole-side or fixed modes. A
 * change of mode goes with new targets and a call to prepare, which rebuilds the on-screen list
 * and the switching permissions. When update returns true the choice is over, and settled tells a
 * confirmed one (1) from one given up (0). end lets go of the fighters and the action, while
 * lastMode and lastTarget stay for the next begin.
 */
#include "user/battle/target/battle_target_selector.h"

#include "platform/base/panic.h"
#include "user/battle/target/target_choice_hud.h"
#include "user/battle/target/target_rules.h"
#include "user/rules/battle/action/battle_action.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"

namespace btl {

namespace {
constexpr const char* kSource = "user/battle/command_select/battle_target_selector";
constexpr u32 kNoAllAbility = 42;  // counts as having no flags for choosing all together
constexpr u8 kMagicFlagSkipUser = 1u << 2;
constexpr u8 kHelpHpGauges = 1u << 3;
constexpr u8 kHelpMpGauges = 1u << 4;
constexpr u32 kGaugeFlagByte = 3;  // in battle4 of the ability record (byte 7)
}  // namespace

BaseBattleCharacter* BattleTargetSelector::fighter(s32 id) const
{
    // Negative ids, an absent roster and inactive fighters all give null, so callers can pass
    // firstTarget() or a remembered id of -1 without testing it first.
    BaseBattleCharacter* f = id >= 0 && m_cm ? m_cm->findCharacter(id) : nullptr;
    return f && f->active ? f : nullptr;
}

bool BattleTargetSelector::valid(const BaseBattleCharacter& f) const
{
    return BattleTargetRules::isValidTarget(*m_user, f, m_records, false);
}

bool BattleTargetSelector::allowed(const BaseBattleCharacter& f) const
{
    return BattleTargetRules::isTargetAllowed(*m_user, f, m_records, false);
}

s32 BattleTargetSelector::firstTarget() const
{
    // The target slots can have holes: fillSide stores each party member in the slot equal to its
    // id, and pruneTargets empties slots in place. The first target therefore need not be in slot
    // 0.
    for (s16 id : m_action->targets) {
        if (id >= 0) return id;
    }
    return -1;
}

void BattleTargetSelector::onlyTarget(s32 id)
{
    m_action->clearTargets();
    if (id >= 0) m_action->setTarget(0, id);
}

s32 BattleTargetSelector::countAlive(bool monsters) const
{
    s32 n = 0;
    for (s32 i = 0; i < (monsters ? target::kMonsterSlots : target::kPartySlots); ++i) {
        BaseBattleCharacter* f = monsters ? m_cm->monsterSlot(i) : m_cm->partySlot(i);
        if (f && BattleTargetRules::isAlive(*f)) ++n;
    }
    return n;
}

s32 BattleTargetSelector::countPresentStanding() const
{
    s32 n = 0;
    for (s32 i = 0; i < target::kPartySlots; ++i) {
        BaseBattleCharacter* f = m_cm->partySlot(i);
        if (f && f->active && !f->hasCondition(cond::kDeath) && !f->hasCondition(cond::kStone)) ++n;
    }
    return n;
}

bool BattleTargetSelector::partyAllCapable() const
{
    // Ability 42 is treated as having flags 0, so both tests below fail for it. Otherwise kOwnAll
    // is enough by itself, while kAllWithAbility counts only when the user has kAbilityAllTogether
    // set.
    const u16 flags = m_records.ability && m_records.ability->id == kNoAllAbility ? 0 : m_records.flags;
    const bool all = (flags & target::kOwnAll) ||
                     ((flags & target::kAllWithAbility) && m_user->hasSetAbility(target::kAbilityAllTogether));
    return all && BattleTargetRules::countValidPartyTargets(*m_cm, *m_user, m_records) > 1;
}

bool BattleTargetSelector::monstersAllCapable() const
{
    const u16 flags = m_records.ability && m_records.ability->id == kNoAllAbility ? 0 : m_records.flags;
    const bool all = (flags & target::kOtherAll) ||
                     ((flags & target::kAllWithAbility) && m_user->hasSetAbility(target::kAbilityAllTogether));
    return all && countAlive(true) >= 2;
}

bool BattleTargetSelector::anyValid(bool monsters) const { return sideDefault(monsters) >= 0; }

s32 BattleTargetSelector::sideDefault(bool monsters) const
{
    // The argument names the side itself, not the side opposite the user. The lowest slot with an
    // active, valid fighter wins, and -1 means there is none, which is what anyValid tests.
    for (s32 i = 0; i < (monsters ? target::kMonsterSlots : target::kPartySlots); ++i) {
        BaseBattleCharacter* f = monsters ? m_cm->monsterSlot(i) : m_cm->partySlot(i);
        if (f && f->active && valid(*f)) return f->getId();
    }
    return -1;
}

void BattleTargetSelector::fillSide(bool monsters)
{
    m_action->clearTargets();
    if (monsters) {
        BattleTargetRules::fillAllMonsters(*m_cm, *m_user, *m_action, m_records);
        return;
    }
    // The party is filled slot by slot: jumping members are left out, and dead or petrified ones
    // stay in only when the item or ability can target the fallen.
    const bool fallen = m_user->canTargetFallen(static_cast<s32>(m_action->item), m_records.abilityId);
    for (s32 i = 0; i < target::kPartySlots; ++i) {
        BaseBattleCharacter* f = m_cm->partySlot(i);
        if (!f || !f->active || f->isBattleFlag(flag::kJumping)) continue;
        if (!fallen && (f->hasCondition(cond::kDeath) || f->hasCondition(cond::kStone))) continue;
        m_action->setTarget(static_cast<u32>(f->getId()), f->getId());
    }
}

void BattleTargetSelector::switchToAll(bool monsters)
{
    for (s32 id = 0; id < kFighterIds; ++id) m_hud.setHighlight(id, TargetChoiceHud::kHidden);
    fillSide(monsters);
    mode = monsters ? target::kModeAllMonsters : target::kModeAllParty;
    m_hud.setAllMarker(true);
    m_hud.playSound(TargetChoiceHud::kSoundCursor);
    prepare();
}

void BattleTargetSelector::switchToSingle(bool monsters, bool sound)
{
    const s16 remembered = monsters ? rememberedMonster : rememberedParty;
    BaseBattleCharacter* r = fighter(remembered);
    // The remembered id is used only while that fighter is active and still valid. With
    // rememberedMonster at -1, fighter gives null and sideDefault(true) decides.
    onlyTarget(r && valid(*r) ? remembered : sideDefault(monsters));
    mode = monsters ? target::kModeOneMonster : target::kModeOneParty;
    m_hud.setAllMarker(false);
    if (sound) m_hud.playSound(TargetChoiceHud::kSoundBack);
    prepare();
}

void BattleTargetSelector::switchSides()
{
    const bool fromParty = partySideMode();
    const s32 current = firstTarget();
    if (mode == target::kModeOneParty) rememberedParty = static_cast<s16>(current);
    if (mode == target::kModeOneMonster) rememberedMonster = static_cast<s16>(current);
    const s16 other = fromParty ? rememberedMonster : rememberedParty;
    BaseBattleCharacter* r = fighter(other);
    // fromParty doubles as the side to search: leaving the party means looking among the monsters,
    // and the reverse.
    onlyTarget(r && valid(*r) ? other : sideDefault(fromParty));
    mode = fromParty ? target::kModeOneMonster : target::kModeOneParty;
    m_hud.setAllMarker(false);
    m_hud.playSound(TargetChoiceHud::kSoundCursor);
    prepare();
}

bool BattleTargetSelector::checkDefaultTarget(const FighterRoster& cm, BaseBattleCharacter& user, BattleAction& action)
{
    const TargetRecords records = recordsForAction(action, true);
    return BattleTargetRules::fillTargetsByType(cm, user, action, records, records.manualType);
}

bool BattleTargetSelector::begin(const FighterRoster& cm, BaseBattleCharacter& user, BattleAction& action, bool remember)
{
    // valid, sideDefault and fillSide dereference these pointers, so they are set before any rule
    // is asked. The roster, user and action are not copied and must stay alive until end.
    m_cm = &cm;
    m_user = &user;
    m_action = &action;
    settled = 0;
    for (s32 id = 0; id < kFighterIds; ++id) {
        if (BaseBattleCharacter* f = cm.findCharacter(id)) f->clearBattleFlag(kFlagHighlight);
    }
    m_records = recordsForAction(action, true);
    action.clearTargets();
    rememberedParty = rememberedMonster = -1;
    const s32 type = m_records.manualType;
    if (!BattleTargetRules::fillTargetsByType(cm, user, action, m_records, type)) return false;
    mode = target::modeOfType(type);
    const u16 flags = m_records.flags;
    const bool userOnly = !(flags & (target::kOwnOne | target::kOwnAll | target::kAnyFighter));
    // A hint other than -1 ties the choice to its side, because prepare then refuses side
    // switching. It is set for the protected type, and for a one-party mode whose flags name
    // neither the own side nor any fighter.
    cursorHint = (mode == target::kModeOneParty && userOnly) || type == target::kTypeProtected ? firstTarget() : -1;

    const bool fixedAll = (mode == target::kModeAllParty || mode == target::kModeAllMonsters || mode == target::kModeEveryone) &&
                          !(flags & (target::kOtherOne | target::kOwnOne));
    // With remember false, the last confirmed choice is put back if its target is still valid. The
    // mode is checked against the present fighters first: all monsters with one left alive becomes
    // one monster, aimed at sideDefault(true). An all-mode that cannot be narrowed keeps its
    // defaults.
    if (!remember && !fixedAll) {
        s32 restored = lastMode;
        s32 restoredTarget = lastTarget;
        if (lastMode == target::kModeAllParty && countAlive(false) < 2) restored = target::kModeOneParty, restoredTarget = sideDefault(false);
        if (lastMode == target::kModeAllMonsters && countAlive(true) < 2) restored = target::kModeOneMonster, restoredTarget = sideDefault(true);
        BaseBattleCharacter* t = fighter(restoredTarget);
        if (restoredTarget >= 0 && t && valid(*t)) {
            mode = restored;
            onlyTarget(restoredTarget);
        }
    }
    bool startAll = false;
    // Where a single choice is allowed too, an all-mode needs two or more alive on that side; with
    // fewer it narrows to the single mode.
    if (mode == target::kModeAllParty && (flags & target::kOwnOne)) {
        if (countAlive(false) >= 2) {
            startAll = true;
        } else {
            mode = target::kModeOneParty;
            onlyTarget(sideDefault(user.isMonster()));
        }
    } else if (mode == target::kModeAllMonsters && (flags & target::kOtherOne)) {
        if (countAlive(true) >= 2) {
            startAll = true;
        } else {
            mode = target::kModeOneMonster;
            onlyTarget(sideDefault(user.isPartyMember()));
        }
    }
    if (startAll || mode == target::kModeAllParty || mode == target::kModeAllMonsters) {
        const bool monsters = mode == target::kModeAllMonsters;
        for (s32 id = 0; id < kFighterIds; ++id) m_hud.setHighlight(id, TargetChoiceHud::kHidden);
        // A restored all-mode holds just one target at this point, so the whole side is filled in
        // again.
        fillSide(monsters);
        m_hud.setAllMarker(true);
    }
    prepare();
    refreshHighlights();
    return true;
}

bool BattleTargetSelector::pruneTargets()
{
    // Targets can become inactive or invalid between updates. Clearing goes by slot, so the other
    // entries keep their places. A false result makes update end the choice with settled 0.
    bool any = false;
    for (u32 slot = 0; slot < BattleAction::kTargetCount; ++slot) {
        const s16 id = m_action->targets[slot];
        if (id < 0) continue;
        BaseBattleCharacter* f = fighter(id);
        if (!f || !valid(*f)) {
            m_action->clearTarget(slot);
        } else {
            any = true;
        }
    }
    return any || mode == target::kModeOneParty;  // mode 0 chooses a missing target anew
}

bool BattleTargetSelector::update()
{
    if (!m_action) return true;
    if (!pruneTargets()) {
        m_hud.resetStatus();
        settled = 0;
        return true;
    }
    const bool gauges = mode == target::kModeOneParty || mode == target::kModeAllParty;
    if (gauges && m_records.ability) {
        const u8 bits = m_records.ability->battle4[kGaugeFlagByte];
        m_hud.showPartyGauges((bits & kHelpHpGauges) != 0, (bits & kHelpMpGauges) != 0);
    }
    bool done = false;
    switch (mode) {
    case target::kModeOneParty:
    case target::kModeOneMonster: done = singleMode(); break;
    case target::kModeAllParty:
    case target::kModeAllMonsters: done = allMode(); break;
    default: done = fixedMode(); break;
    }
    // gauges holds the mode from before the handler ran and partySideMode() reads the mode after
    // it, so a move from party to monsters hides the gauges in the same update.
    if (gauges && (done || !partySideMode())) m_hud.showPartyGauges(false, false);
    if (done && settled) {
        lastMode = mode;
        lastTarget = firstTarget();
    }
    if (!done) refreshHighlights();
    return done;
}

void BattleTargetSelector::chooseMissingPartyTarget()
{
    const s32 item = static_cast<s32>(m_action->item);
    const s32 ability = m_records.abilityId;
    auto firstActive = [this](bool fromLast) {
        for (s32 k = 0; k < target::kPartySlots; ++k) {
            BaseBattleCharacter* f = m_cm->partySlot(fromLast ? target::kPartySlots - 1 - k : k);
            if (f && BattleTargetRules::isAlive(*f) && !f->isBattleFlag(flag::kJumping)) return static_cast<s32>(f->getId());
        }
        return -1;
    };
    if (!m_user->canTargetFallen(item, ability)) {
        const s32 layout = m_hud.battleLayout();
        // Layout 0 searches from the first slot and layout 1 from the last; any other layout
        // leaves the list empty here, and the fallback at the end of the method fills it.
        if (layout == 0 || layout == 1) onlyTarget(firstActive(layout == 1));
        BaseBattleCharacter* t = fighter(firstTarget());
        if (t == m_user && m_records.magic && (m_records.magic->flags & kMagicFlagSkipUser)) stepForward();
        t = fighter(firstTarget());
        if (t && t->isBattleFlag(flag::kJumping)) stepForward();
    } else {
        common::ConditionSet set;
        // Stone is tried before death, so an action that can target both looks for a petrified
        // member only. If it can target neither, the set stays empty and the loop does not run.
        if (m_user->canTargetStone(*m_action)) {
            set.set(cond::kStone);
        } else if (m_user->canTargetDead(item, ability)) {
            set.set(cond::kDeath);
        }
        for (s32 i = 0; i < target::kPartySlots && set.any(); ++i) {
            BaseBattleCharacter* f = m_cm->partySlot(i);
            if (f && f->active && !f->isBattleFlag(flag::kJumping) && !f->hasCondition(cond::kStop) &&
                BattleTargetRules::meetsConditionSet(*f, set)) {
                onlyTarget(f->getId());
                break;
            }
        }
    }
    if (firstTarget() < 0) onlyTarget(firstActive(false));
}

void BattleTargetSelector::stepForward()
{
    const s32 current = firstTarget();
    // A current id that is not found leaves slot at 0, so the search begins at slot 1 and reaches
    // slot 0 last.
    s32 slot = 0;
    for (s32 i = 0; i < target::kPartySlots; ++i) {
        BaseBattleCharacter* f = m_cm->partySlot(i);
        if (f && f->getId() == current) slot = i;
    }
    // k runs up to kPartySlots itself, so the last probe is the starting slot. If that holds the
    // one valid member, the method returns with neither sound nor change.
    for (s32 k = 1; k <= target::kPartySlots; ++k) {
        BaseBattleCharacter* f = m_cm->partySlot((slot + k) % target::kPartySlots);
        if (!f || !f->active || !valid(*f)) continue;
        if (f->getId() != current) {
            m_hud.playSound(TargetChoiceHud::kSoundCursor);
            onlyTarget(f->getId());
        }
        return;
    }
}

bool BattleTargetSelector::typeAllowsSingle() const
{
    const s32 t = m_records.manualType;
    const bool allType = t == target::kTypeAllOpponents || t == target::kTypeAllOwn || t == target::kTypeEveryone;
    return !allType || (m_records.flags & (target::kOtherOne | target::kOwnOne));
}

bool BattleTargetSelector::singleMode()
{
    const bool monsters = mode == target::kModeOneMonster;
    BaseBattleCharacter* current = fighter(firstTarget());
    // A lost monster target ends the choice unsettled, while a lost party target is chosen anew
    // below.
    if (monsters && (!current || !valid(*current))) {
        settled = 0;
        m_hud.resetStatus();
        return true;
    }
    if (!monsters && !current) chooseMissingPartyTarget();
    const bool allCapable = monsters ? monstersAllCapable() : partyAllCapable();
    // Inputs are tested in a fixed order and a handled one returns at once, so an update acts on
    // at most one of them, with back ahead of the rest.
    if (m_hud.buttonTriggered(TargetChoiceHud::kButtonBack)) return backOut();
    if (m_hud.buttonTriggered(TargetChoiceHud::kButtonSide) && sideSwitchAllowed) {
        switchSides();
        return false;
    }
    const bool allPad = m_hud.padTriggered(monsters ? TargetChoiceHud::kPadLeft : TargetChoiceHud::kPadRight);
    if ((m_hud.buttonTriggered(TargetChoiceHud::kButtonAll) || (allPad && allAllowed && m_hud.listIdle())) && allCapable) {
        switchToAll(monsters);
        return false;
    }
    // The pad directions mirror the sides: with a monster chosen, left widens to all and right
    // goes to the party; with a party member it is the reverse. kPadL crosses from either side.
    const bool sidePad = m_hud.padTriggered(TargetChoiceHud::kPadL) ||
                         m_hud.padTriggered(monsters ? TargetChoiceHud::kPadRight : TargetChoiceHud::kPadLeft);
    if (sidePad && sideSwitchAllowed && anyValid(!monsters)) {
        switchSides();
        return false;
    }
    const s32 swipe = m_hud.gesture();
    if (sideSwitchAllowed && m_hud.listIdle() &&
        swipe == (monsters ? TargetChoiceHud::kGestureToParty : TargetChoiceHud::kGestureToMonsters)) {
        const bool otherAll = monsters ? partyAllCapable() : monstersAllCapable();
        if (otherAll) {
            switchToAll(!monsters);
        } else {
            switchSides();
        }
        return false;
    }
    const s32 picked = m_hud.fighterPick();
    if (picked >= 0 && typeAllowsSingle()) {
        BaseBattleCharacter* f = fighter(picked);
        if (f && valid(*f)) {
            onlyTarget(picked);
            // The mode follows from comparing sides: for a party user, picking a monster gives
            // true != false and so kModeOneMonster, while picking an ally gives kModeOneParty.
            mode = f->isMonster() != m_user->isMonster() ? target::kModeOneMonster : target::kModeOneParty;
            m_hud.playSound(TargetChoiceHud::kSoundCursor);
            prepare();
            return false;
        }
    }
    const s32 pick = m_hud.listPick();
    if (pick == TargetChoiceHud::kAllEntry) {
        if (allCapable) switchToAll(monsters);
        return false;
    }
    if (pick >= 0) {
        // The first pick moves the choice to a fighter; picking the same one again confirms it.
        if (pick == firstTarget()) return confirm();
        onlyTarget(pick);
        m_hud.playSound(TargetChoiceHud::kSoundCursor);
        return false;
    }
    if (m_hud.tapped()) return confirm();
    return false;
}

bool BattleTargetSelector::allMode()
{
    const bool monsters = mode == target::kModeAllMonsters;
    // Refilled in every update, so fighters that fell or came back since the last one are taken
    // into account.
    fillSide(monsters);
    if (m_hud.buttonTriggered(TargetChoiceHud::kButtonBack)) return backOut();
    if (m_hud.buttonTriggered(TargetChoiceHud::kButtonSide) && sideSwitchAllowed) {
        switchToSingle(!monsters, false);
        m_hud.playSound(TargetChoiceHud::kSoundCursor);
        return false;
    }
    const bool pad = m_hud.padTriggered(monsters ? TargetChoiceHud::kPadRight : TargetChoiceHud::kPadLeft);
    const bool narrowable = (m_records.flags & (monsters ? target::kOtherOne : target::kOwnOne)) != 0;
    if ((m_hud.buttonTriggered(TargetChoiceHud::kButtonAll) || pad) && narrowable) {
        switchToSingle(monsters, true);
        return false;
    }
    const s32 pick = m_hud.listPick();
    // The test for pick < 0 matters: a tap that also hits a fighter's list entry selects that
    // entry instead of confirming the whole side.
    if (pick == TargetChoiceHud::kAllEntry || (pick < 0 && m_hud.tapped())) return confirm();
    const s32 picked = pick >= 0 ? pick : m_hud.fighterPick();
    BaseBattleCharacter* f = fighter(picked);
    // The picked fighter must be on the side being shown. For a party user in all-monsters mode,
    // true != false gives true, so isMonster() has to be true; in all-party mode it has to be
    // false.
    if (f && narrowable && valid(*f) && f->isMonster() == (monsters != m_user->isMonster())) {
        onlyTarget(picked);
        mode = monsters ? target::kModeOneMonster : target::kModeOneParty;
        m_hud.setAllMarker(false);
        m_hud.playSound(TargetChoiceHud::kSoundCursor);
        prepare();
    }
    return false;
}

bool BattleTargetSelector::fixedMode()
{
    if (m_hud.buttonTriggered(TargetChoiceHud::kButtonBack)) return backOut();
    if (m_hud.listPick() >= 0 || m_hud.tapped()) return confirm();
    return false;
}

bool BattleTargetSelector::backOut()
{
    // With settled at 0, update does not record this as the last choice. The action's targets are
    // left as they are.
    settled = 0;
    m_hud.playSound(TargetChoiceHud::kSoundBack);
    m_hud.hideAllHandCursors();
    m_hud.resetStatus();
    return true;
}

bool BattleTargetSelector::confirm()
{
    if (!m_cm || !BattleTargetRules::hasAnyValidTarget(*m_cm, *m_user, *m_action, m_records)) {
        m_hud.playSound(TargetChoiceHud::kSoundRefuse);
        return false;
    }
    settle();
    m_hud.resetStatus();
    m_hud.removeButtons();
    settled = 1;
    return true;
}

void BattleTargetSelector::settle()
{
    const s32 first = firstTarget();
    // findCharacter is used here instead of fighter, so a side is recorded even for an inactive
    // first target; -1 stands for no side.
    const BaseBattleCharacter* f = first >= 0 && m_cm ? m_cm->findCharacter(first) : nullptr;
    m_action->targetSide = f ? f->getSide() : -1;
    if (mode == target::kModeOneParty || mode == target::kModeOneMonster) {
        if (first < 0) ORV_PANIC(kSource, "ターゲットが設定されていません\n");
        onlyTarget(first);
    }
    m_hud.playSound(TargetChoiceHud::kSoundConfirm);
    m_hud.hideAllHandCursors();
}

void BattleTargetSelector::prepare()
{
    // Room for every monster slot plus the all entry. The party list shares these arrays, so
    // kPartySlots must not exceed kMonsterSlots.
    s32 ids[target::kMonsterSlots + 1];
    bool marks[target::kMonsterSlots + 1];
    s32 n = 0;
    if (mode == target::kModeOneParty || mode == target::kModeProtected) {
        for (s32 i = 0; i < target::kPartySlots; ++i) {
            BaseBattleCharacter* f = m_cm->partySlot(i);
            if (!f || !f->active || !valid(*f)) continue;
            ids[n] = f->getId();
            // Members are listed by valid but marked by allowed, so one can appear in the list
            // with a false mark.
            marks[n++] = allowed(*f);
        }
        if (countPresentStanding() > 1 && partyAllCapable()) ids[n] = TargetChoiceHud::kAllEntry, marks[n++] = true;
    } else if (mode == target::kModeOneMonster) {
        for (s32 i = 0; i < target::kMonsterSlots; ++i) {
            BaseBattleCharacter* f = m_cm->monsterSlot(i);
            if (!f || !BattleTargetRules::isAlive(*f)) continue;
            ids[n] = f->getId();
            marks[n++] = true;
        }
        // This entry depends on the living count alone. Whether the action can take the whole side
        // is checked when the entry is picked, and singleMode ignores the pick if it cannot.
        if (countAlive(true) >= 2) ids[n] = TargetChoiceHud::kAllEntry, marks[n++] = true;
    } else {
        ids[n] = TargetChoiceHud::kAllEntry, marks[n++] = true;
    }
    const bool all = mode == target::kModeAllParty || mode == target::kModeAllMonsters || mode == target::kModeEveryone;
    m_hud.showTargetList(mode, ids, marks, n, all ? TargetChoiceHud::kAllEntry : firstTarget());
    sideSwitchAllowed = 0;
    allAllowed = 0;
    if (mode == target::kModeOneParty) {
        sideSwitchAllowed = cursorHint == -1 && anyValid(true);
        allAllowed = partyAllCapable() && countPresentStanding() >= 2;
    } else if (mode == target::kModeOneMonster) {
        sideSwitchAllowed = cursorHint == -1 && anyValid(false);
        allAllowed = monstersAllCapable();
    }
    m_hud.setButtons(mode, sideSwitchAllowed != 0, allAllowed != 0);
}

void BattleTargetSelector::refreshHighlights()
{
    // Counted in a pass of its own because the style depends on the total: one marked fighter is
    // steady, while three all blink.
    s32 marked = 0;
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (f && m_action->hasTarget(id) && valid(*f)) ++marked;
    }
    for (s32 id = 0; id < kFighterIds; ++id) {
        BaseBattleCharacter* f = fighter(id);
        if (!f) continue;
        if (m_action->hasTarget(id) && valid(*f)) {
            f->setBattleFlag(kFlagHighlight);
            m_hud.setHighlight(id, marked == 1 ? TargetChoiceHud::kSteady : TargetChoiceHud::kBlinking);
        } else {
            f->clearBattleFlag(kFlagHighlight);
            m_hud.setHighlight(id, TargetChoiceHud::kHidden);
        }
    }
}

void BattleTargetSelector::end()
{
    // begin sets m_cm together with m_action, so this test guards the roster as well, and a second
    // end skips the loop.
    if (m_action) {
        for (s32 id = 0; id < kFighterIds; ++id) {
            if (BaseBattleCharacter* f = m_cm->findCharacter(id)) f->clearBattleFlag(kFlagHighlight);
            m_hud.setHighlight(id, TargetChoiceHud::kHidden);
        }
    }
    m_hud.showPartyGauges(false, false);
    m_hud.hideAllHandCursors();
    m_cm = nullptr;
    m_user = nullptr;
    m_action = nullptr;
    m_records = TargetRecords{};
}

}  // namespace btl
