/*
 * Runs the command choice of one player at a time and turns the result into that player's action.
 * After a successful begin, repeated update calls pass a short warm-up and then run the current
 * mode, which leads from the command list through a magic, item or sub list to the target choice.
 * The choice is gathered in two records: the first holds the main command, the second the second
 * spell of a double cast. Backing out leads to the list before or to the command list, and close
 * drops the player and tidies the display. Automatic and random actions skip the modes, but end in
 * the same commit step as a chosen one.
 */
#include "user/battle/command/selector/battle_command_selector.h"

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/battle/command/lists/list_layout.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_command_selector";
constexpr const char* kUtilitySrc = "user/battle/command_select/battle_command_selecting_utility";
BattleCommandSelector* g_instance = nullptr;

// Battle flags and conditions the selector reads.
constexpr s32 kFlagDefend = 3;
constexpr s32 kFlagEndure = 4;
constexpr s32 kFlagGuarding = 5;
constexpr s32 kFlagJumping = 21;
constexpr s32 kFlagShownApart = 32;
constexpr s32 kFlagExcluded = 34;
constexpr s32 kFlagFixedAction = 51;
constexpr s32 kCondConfusion = 2;
constexpr s32 kCondBerserk = 14;
constexpr s32 kCondStop = 25;

// Magic type → command: used directly (slot or automatic) and chosen from a list.
struct MagicCommand {
    s32 type, direct, fromList;
};
// Type 5 is the one row whose two columns differ. Type 4 has no row, so commandOfMagicType panics
// on it.
constexpr MagicCommand kMagicCommands[] = {
    {0, command::kBlackMagic, command::kBlackMagic}, {1, command::kWhiteMagic, command::kWhiteMagic},
    {2, command::kSummon, command::kSummon},         {3, command::kSing, command::kSing},
    {5, command::kRecall, command::kBlackMagic},     {6, command::kDarkMagic, command::kDarkMagic},
};

// The magic list kind each magic command opens.
s32 magicListKind(s32 id)
{
    // pickCommand asks this only for the five commands named here, so -1 does not reach
    // openMagicList from there.
    switch (id) {
    case command::kWhiteMagic: return 0;
    case command::kBlackMagic: return 1;
    case command::kSummon: return 2;
    case command::kDarkMagic: return 3;
    case command::kDouble: return 4;
    default: return -1;
    }
}

// kDouble is left out, so getCursorAbilityId reports the command itself and not the spell while
// the first target of a double cast is chosen.
bool isMagicCommand(s32 c)
{
    return c == command::kWhiteMagic || c == command::kBlackMagic || c == command::kRecall || c == command::kSummon ||
           c == command::kSing || c == command::kDarkMagic;
}

// A player without a condition set counts as unhindered. begin and update share this test, so what
// bars a player from starting also ends a running choice.
bool allowsInput(BattlePlayer& p)
{
    common::ConditionSet* set = p.getConditionSet();
    return !set || set->isUnhindered();
}
}  // namespace

// Only one selector may exist at a time: a second construction panics until the first one has been
// destroyed. Both records are initialised here so that getRecord gives usable contents even before
// the first begin.
BattleCommandSelector::BattleCommandSelector(const CommandServices& services)
    : m_services(services), m_items(services), m_magic(services), m_subList(services)
{
    if (g_instance) OS_PanicHalt(kSrc, __LINE__, "BCM is created.");
    g_instance = this;
    m_records[0].init();
    m_records[1].init();
}

BattleCommandSelector::~BattleCommandSelector()
{
    if (g_instance == this) g_instance = nullptr;
}

// Scans the table for the type; a type without a row is a panic, not a default. Type 5 gives
// kRecall when the spell is used straight from a slot, but kBlackMagic when it is picked from a
// list.
s32 BattleCommandSelector::commandOfMagicType(s32 type, bool fromList)
{
    if (type == kMagicTypeNotMagic) OS_PanicHalt(kSrc, __LINE__, "this is not magic.");
    for (const MagicCommand& m : kMagicCommands) {
        if (m.type == type) return fromList ? m.fromList : m.direct;
    }
    OS_PanicHalt(kSrc, __LINE__, "invalid magic type.");
}

BattleAction& BattleCommandSelector::getRecord(s32 index)
{
    if (index < 0 || index > 1) OS_PanicHalt(kSrc, __LINE__, "index over.");
    return m_records[index];
}

// The result keys both the cursor memory and the status row. It is -1 while nobody is choosing, so
// a player must be set before it is used for either.
s32 BattleCommandSelector::position() const { return m_player ? m_player->getCharacterIndex() : -1; }

void BattleCommandSelector::sound(s32 n) { m_services.sounds->playSystem(n); }
void BattleCommandSelector::refuse() { sound(CommandSounds::kRefuse); }

// ---- begin, update, close

bool BattleCommandSelector::begin(BattlePlayer& player)
{
    // The mode, sub-state and flags are reset before the checks, so even a refused start leaves
    // none of them from the previous player. On a false return the selection is already finished
    // and has no player, and calling update would panic.
    CommandHud& hud = *m_services.hud;
    s32 x = 0, y = 0;
    m_services.body->screenPoint(player, &x, &y);
    hud.placeCurrentCursor(x, y, true);
    m_ready = false;
    m_player = &player;
    m_finished = false;
    m_playerState = kWarmUp0;
    m_mode = kCommandList;
    m_subState = 0;
    m_cancel = false;
    m_subWindowOpened = m_backToFirstTarget = m_secondSpellChosen = m_reopen = false;
    m_recordIndex = 0;
    m_firstSpell = 0;
    m_magic.reset();
    m_services.status->highlightRow(player);

    const auto fail = [this] {
        m_finished = true;
        m_player = nullptr;
        m_playerState = kNoPlayer;
        return false;
    };
    if (player.getCharacterId() < 0 || !m_services.battle->isAlive(player) || !allowsInput(player) ||
        player.isBattleFlag(kFlagJumping)) {
        return fail();
    }
    s32 slots[kCommandSlots];
    m_services.data->commandSlots(player, slots);
    // The cursor starts on the first filled slot among those scanned: with 0 in slot 0 and 7 in
    // slot 1 it starts on row 1. If none of them is filled, it stays on row 0.
    s32 startRow = 0;
    for (s32 i = 0; i < kStartRowSlots; ++i) {
        if (slots[i] > 0) {
            startRow = i;
            break;
        }
    }
    m_services.data->resetCursorMemory(position(), startRow);
    m_services.body->refreshRecord(player);
    // Asked again after the record refresh and before the turn sound and highlight start, so a
    // player found dead here gets neither.
    if (!m_services.battle->isAlive(player)) return fail();
    m_records[0].init();
    m_records[1].init();
    m_chosenCommand = -1;
    m_magic.forgetCursors();
    m_playerState = kWarmUp0;
    m_mode = kCommandList;
    m_services.sounds->playEffect(CommandSounds::kSeTurnStart);
    m_services.body->startTurnHighlight(player);
    // The stored enable flags may still be those of the previous player, so this first refresh
    // sends the table without comparing against them.
    refreshCommandList(true, true, true);
    return true;
}

// Needs a begin that returned true and no close since then. The end of a choice is only marked in
// m_finished; the highlight, lists and target choice are tidied up by close, which the owner has
// to call.
void BattleCommandSelector::update()
{
    if (m_playerState == kNoPlayer || !m_player) OS_PanicHalt(kSrc, __LINE__, "invalid player state.");
    BattlePlayer& player = *m_player;
    // Tested in each call, because a condition or flag can appear in the middle of a choice.
    // m_player stays set, so close can still take the highlight off the right player.
    if (!allowsInput(player) || player.isBattleFlag(kFlagExcluded)) {
        // The player can no longer choose: the selection ends without an action.
        m_services.hud->closeButtonsAndSubList();
        m_mode = kCommandList;
        m_finished = true;
        return;
    }
    s32 x = 0, y = 0;
    m_services.body->screenPoint(player, &x, &y);
    m_services.hud->placeCurrentCursor(x, y, true);
    // Input is first read in the third call: the first moves kWarmUp0 to kWarmUp1, the second sets
    // kSelecting, the third runs the mode. abandonTarget and returnToCommandList set kWarmUp0
    // again, so the same pause follows each return to the command list.
    switch (m_playerState) {
    case kWarmUp0: m_playerState = kWarmUp1; break;
    case kWarmUp1:
        m_playerState = kSelecting;
        m_ready = true;
        break;
    default:
        // A mode returns true when the first record is complete and false to keep the selection
        // open. The weapon test comes after runMode, so it sees the item drawer as this call left
        // it; while it reports an equipped weapon, nothing is committed.
        if (runMode() && !m_items.isWeaponEquipped()) {
            commitAction(player, m_records[0]);
            m_finished = true;
        }
        break;
    }
}

// The highlight and status row are undone while m_player is still set, since both need to know
// whose they are. Without a player, as after a refused begin, those steps are skipped and the rest
// still runs.
void BattleCommandSelector::close()
{
    CommandHud& hud = *m_services.hud;
    m_items.clearResults();
    hud.placeCurrentCursor(0, 0, false);
    hud.hideScrollArrows();
    if (m_player) {
        m_services.body->endTurnHighlight(*m_player);
        m_services.status->markRowInactive(*m_player);
    }
    m_services.status->normalLayout();
    m_items.close();
    m_subList.clear();
    m_magic.clear();
    hud.hideHandCursors();
    m_finished = true;
    m_player = nullptr;
    if (m_services.targets) m_services.targets->end();
    m_playerState = kNoPlayer;
    hud.clearSelectList();
}

// ---- the modes

bool BattleCommandSelector::runMode()
{
    // The paired modes share one handler, which reads m_mode itself to tell the first spell or
    // target from the second.
    switch (m_mode) {
    case kCommandList: return runCommandList();
    case kTarget:
    case kSecondTarget: return runTarget();
    case kMagicList:
    case kSecondMagicList: return runMagicList();
    case kItemList: return runItemList();
    case kSubList: return runSubList();
    default: OS_PanicHalt(kSrc, __LINE__, "invalid mode.");
    }
}

bool BattleCommandSelector::runCommandList()
{
    // Done in each call, so a command turns grey or usable again as soon as stock, conditions or
    // magic change while the list is open.
    refreshCommandList(false, true, true);
    s32 id = m_services.hud->pickCommand();
    // A tap counts only if the buttons picked nothing in the same call.
    if (id < 0) id = m_services.hud->tappedCommand();
    if (id < 0) return false;
    if (!isCommandUsableNow(id)) {
        refuse();
        return false;
    }
    m_subWindowOpened = false;
    m_secondSpellChosen = false;
    // Saved only for a command that passed the test, and before the pick, because abandonTarget
    // and returnToCommandList put the cursor back on this row.
    m_services.data->saveCursorRow(position(), m_services.hud->commandRow());
    return pickCommand(id, true);
}

// Items, spells and plain commands share one range of ids, so the kind of the id is settled first.
// A consumable item with a bag count of 0 is unusable, while one that is not consumable stays
// usable at 0.
bool BattleCommandSelector::isCommandUsableNow(s32 id) const
{
    const CommandData& data = *m_services.data;
    if (!data.canUseItem(*m_player, id)) return false;
    if (data.isItem(id)) return !data.isConsumable(id) || data.bagCount(id) > 0;
    const s32 type = data.magicType(id);
    if (type != CommandData::kNoMagic && type != kMagicTypeNone) return data.isMagicUsable(*m_player, id);
    return true;
}

// The record must already hold its command and its item or spell, because the target choice is
// started from it. Index and mode are set together, so record 0 goes with kTarget and record 1
// with kSecondTarget.
void BattleCommandSelector::beginTarget(s32 recordIndex, bool remember)
{
    m_recordIndex = recordIndex;
    m_mode = recordIndex == 0 ? kTarget : kSecondTarget;
    m_services.targets->begin(*m_player, m_records[recordIndex], remember);
}

// Sends an id one of three ways: commit at once (returns true), open a list, or start the target
// choice. An id of -1 means the command under the cursor. runTarget also calls this with the sound
// off and m_reopen set, to bring back the list from which the target choice was entered.
bool BattleCommandSelector::pickCommand(s32 id, bool withSound)
{
    CommandData& data = *m_services.data;
    BattlePlayer& player = *m_player;
    BattleAction& rec = m_records[0];
    if (id == -1) id = m_services.hud->cursorCommand();
    m_magic.setPlayer(&player);
    if (id == 0) return false;
    // Kept for later steps: runTarget reopens a list from this id, and both ways back to the
    // command list put the cursor on it.
    m_chosenCommand = id;
    m_subWindowOpened = false;
    const bool reopen = m_reopen;
    const auto confirm = [&] {
        if (withSound) sound(CommandSounds::kConfirm);
    };
    const auto denied = [&] {
        if (withSound) refuse();
    };
    bool commit = false;

    if (data.isItem(id)) {
        if (data.isBattleUsable(id) && (data.bagCount(id) > 0 || !data.isConsumable(id))) {
            m_services.hud->hideHandCursors();
            rec.command = command::kItem;
            rec.item = static_cast<u32>(id);
            confirm();
            beginTarget(0, true);
        } else {
            denied();
        }
    } else if (const s32 type = data.magicType(id); type != CommandData::kNoMagic && type != kMagicTypeNone) {
        if (data.isMagicUsable(player, id)) {
            rec.command = static_cast<u32>(commandOfMagicType(type, false));
            rec.ability = static_cast<u32>(id);
            rec.item = 0;
            m_services.hud->hideHandCursors();
            confirm();
            beginTarget(0, true);
        } else {
            denied();
        }
    } else {
        switch (id) {
        case command::kEscape:
        case command::kDefend:
        case 27:
        case 46:
            confirm();
            m_services.hud->hideHandCursors();
            rec.command = static_cast<u32>(id);
            // No target choice follows, so true travels back through runCommandList and update
            // commits the record in the same call.
            commit = true;
            break;
        case 52:
        case command::kPair:
            confirm();
            rec.command = static_cast<u32>(id);
            // abandonTarget does not clear the record itself, so targets of an earlier attempt are
            // removed before a commit that chooses none.
            rec.clearTargets();
            commit = true;
            break;
        case command::kItem:
            confirm();
            m_mode = kItemList;
            m_subState = 0;
            m_subWindowOpened = true;
            // The list is built only two update calls later, when m_reopen has long been cleared
            // at the end of this method, so the wish to reopen is kept separately.
            m_itemListReopen = reopen;
            break;
        case command::kWhiteMagic:
        case command::kBlackMagic:
        case command::kSummon:
        case command::kDouble:
        case command::kDarkMagic:
            confirm();
            openMagicList(magicListKind(id), 0, reopen);
            m_subWindowOpened = true;
            break;
        case command::kUnsettledMagic:
            // No list belongs to this command: it is refused and the command list stays.
            denied();
            break;
        case command::kSing:
            confirm();
            openSubList(BattleSubListDrawer::kSongs, reopen);
            break;
        case command::kThrow:
            confirm();
            openSubList(BattleSubListDrawer::kThrow, reopen);
            break;
        case command::kKind2Items:
            confirm();
            openSubList(BattleSubListDrawer::kKind2, reopen);
            break;
        case command::kPowerUp:
            confirm();
            openSubList(BattleSubListDrawer::kKind3, reopen);
            break;
        case command::kSteal:
        case command::kStopped:
            // The condition at this moment decides between the two commands, whichever of the two
            // ids was picked.
            rec.command = static_cast<u32>(player.hasCondition(kCondStop) ? command::kStopped : command::kSteal);
            beginTarget(0, true);
            confirm();
            break;
        case 31:
        case 37:
        case 47:
        case 64:
            confirm();
            rec.command = static_cast<u32>(id);
            beginTarget(0, true);
            break;
        case 45:
            rec.clearTargets();
            if (m_mode == kTarget || m_mode == kSecondTarget) m_services.targets->end();
            break;
        default: {
            s32 c = id;
            // The same swap as in refreshCommandList, so the target check below is asked about the
            // command that will really be carried out.
            if (c == command::kGuard && player.isBattleFlag(kFlagGuarding)) c = command::kGuardEnd;
            rec.command = static_cast<u32>(c);
            // A command without a case of its own depends on the target choice accepting it. If it
            // does not, the mode is unchanged and the command list stays open.
            if (m_services.targets->accepts(player, rec)) {
                confirm();
                beginTarget(0, true);
            } else {
                denied();
            }
            break;
        }
        }
    }
    if (m_mode != kCommandList) m_services.hud->clearStatusRowHighlight(false);
    // The wish to reopen lasts for one pick; the next pick from the command list opens its list
    // afresh.
    m_reopen = false;
    m_services.status->resetDescribedId();
    return commit;
}

void BattleCommandSelector::openMagicList(s32 listKind, s32 firstSpell, bool keep)
{
    // A first spell of 0 means that the first spell is still to be chosen. With a first spell of
    // 12 the mode becomes kSecondMagicList, and pollMagicList then writes the pick to record 1
    // instead of record 0.
    m_mode = firstSpell == 0 ? kMagicList : kSecondMagicList;
    m_subState = 0;
    m_listKind = listKind;
    m_magic.setPlayer(m_player);
    m_magic.open(listKind, firstSpell, true, keep);
}

void BattleCommandSelector::openSubList(s32 kind, bool keep)
{
    m_mode = kSubList;
    m_subState = 0;
    m_subWindowOpened = true;
    m_subList.init(m_player);
    // Songs are spells and have their own builder. The other kinds are items, which must be
    // collected before the list is built from them.
    if (kind == BattleSubListDrawer::kSongs) {
        m_subList.buildSongList(keep);
    } else {
        m_subList.collect(kind);
        m_subList.buildList(kind, keep);
    }
}

// runTarget asks this in each call, so a target choice ends as soon as the item behind it is no
// longer there. Commands without an item always pass.
bool BattleCommandSelector::isItemAvailableFor(s32 cmd, s32 item) const
{
    const CommandData& data = *m_services.data;
    switch (cmd) {
    case command::kItem: return !data.isConsumable(item) || data.bagCount(item) > 0;
    case command::kThrow:
    case command::kKind2Items: return data.bagCount(item) > 0;
    case command::kPowerUp: return data.bagCount(item) >= m_services.battle->partyCountInBattle();
    default: return true;
    }
}

// The way back when no list lies behind the target choice. The saved row is applied only after the
// list has been refreshed, so the cursor lands on the rows as they are now.
void BattleCommandSelector::abandonTarget()
{
    m_mode = kCommandList;
    const s32 row = m_services.data->restoreCursorMemory(position());
    m_playerState = kWarmUp0;
    m_services.targets->end();
    m_services.hud->highlightStatusRow(position());
    refreshCommandList(false, false, false);
    m_services.hud->selectCommand(m_chosenCommand, row);
    m_services.hud->closeButtonsAndSubList();
}

bool BattleCommandSelector::runTarget()
{
    BattleAction& rec0 = m_records[0];
    if (!isItemAvailableFor(static_cast<s32>(rec0.command), static_cast<s32>(rec0.item))) {
        abandonTarget();
        return false;
    }
    const CommandTargets::Result r = m_services.targets->update();
    if (r == CommandTargets::kRunning) return false;
    // Ended before anything else, because the steps below may open a list or start another target
    // choice.
    m_services.targets->end();
    if (r == CommandTargets::kSettled) {
        // The first target of a double cast commits nothing yet: the second list opens, and only a
        // target settled in kSecondTarget completes the action.
        if (m_mode == kTarget && rec0.command == static_cast<u32>(command::kDouble)) {
            openMagicList(kBothBooksList, m_firstSpell, false);
            return false;
        }
        return true;
    }
    // Backing out of a target reached through a list picks the same command again without sound,
    // which reopens that list. For a double cast this is the list of the first spell, even when
    // the second target was being chosen.
    if (m_subWindowOpened) {
        m_reopen = true;
        m_services.hud->closeButtonsAndSubList();
        pickCommand(m_chosenCommand, false);
        return false;
    }
    abandonTarget();
    return false;
}

// Sub-state 2 waits for input. A pick made in one call moves to 3, the next call to 4, and the one
// after that closes the list. The result is always false, since the close leads to a target choice
// or to the command list, never straight to a commit.
bool BattleCommandSelector::runMagicList()
{
    switch (m_subState) {
    case 0: m_subState = 2; break;
    case 2:
        if (pollMagicList()) m_subState = 3;
        break;
    case 3: m_subState = 4; break;
    default:
        if (closeMagicList()) m_subState = 0;
        break;
    }
    return false;
}

// True means that the list should close, not that a spell was chosen. closeMagicList tells the
// cases apart by m_cancel, m_backToFirstTarget and the mode.
bool BattleCommandSelector::pollMagicList()
{
    CommandData& data = *m_services.data;
    BattlePlayer& player = *m_player;
    m_magic.refreshColours();
    const s32 entry = m_services.hud->pickSubListEntry();
    if (entry >= 0) {
        const s32 spell = m_magic.selectAt(entry);
        if (spell > 0 && m_magic.isCursorSpellUsable() && data.isMagicUsable(player, spell)) {
            const s32 index = m_mode == kSecondMagicList ? 1 : 0;
            BattleAction& rec = m_records[index];
            // From the list of both books the command is kDouble, not the spell's own. runTarget
            // needs that to open the second list, and commitAction to copy the second record.
            rec.command = static_cast<u32>(m_listKind == kBothBooksList ? command::kDouble
                                                                          : commandOfMagicType(data.magicType(spell), true));
            rec.ability = static_cast<u32>(spell);
            rec.item = 0;
            if (m_services.targets->accepts(player, rec)) {
                if (index == 0) {
                    m_firstSpell = spell;
                } else {
                    m_secondSpellChosen = true;
                }
            }
            sound(CommandSounds::kConfirm);
            return true;
        }
        // A spell past the list or one that cannot be cast now is refused.
        refuse();
        return false;
    }
    if (m_services.hud->isButtonTriggered(CommandHud::kButtonBack)) {
        BattleAction& rec0 = m_records[0];
        // Back in the second list undoes only one step: record 0 gets its command and first spell
        // again, and the first target is chosen anew. m_cancel stays unset, as it would lead to
        // the command list.
        if (m_mode == kSecondMagicList && m_listKind == kBothBooksList) {
            rec0.command = static_cast<u32>(command::kDouble);
            rec0.ability = static_cast<u32>(m_firstSpell);
            if (m_services.targets->accepts(player, rec0)) m_backToFirstTarget = true;
        } else {
            m_cancel = true;
            rec0.command = command::kFight;
        }
        sound(CommandSounds::kBack);
        return true;
    }
    return false;
}

bool BattleCommandSelector::closeMagicList()
{
    CommandHud& hud = *m_services.hud;
    m_magic.clearTexts();
    hud.hideHandCursors();
    hud.hideScrollArrows();
    hud.closeSubList(kListCloseY, kListCloseHeight);
    m_services.status->normalLayout();
    // The cancel flag is tested first because it overrides the mode. After that the first list
    // leads to the first target, and the second list to the first target on a step back or else to
    // the second.
    if (m_cancel) {
        returnToCommandList();
    } else if (m_mode == kMagicList) {
        beginTarget(0, true);
    } else if (m_backToFirstTarget) {
        m_backToFirstTarget = false;
        beginTarget(0, false);
    } else {
        beginTarget(1, true);
    }
    return true;
}

// Unlike the other lists, this one uses sub-state 1, to build itself one call after it was
// entered. It returns true only after a weapon change; an item to be used goes on to the target
// choice.
bool BattleCommandSelector::runItemList()
{
    switch (m_subState) {
    case 0: m_subState = 1; break;
    case 1:
        m_items.setCharacter(m_player->getCharacterId(), m_player);
        // Both conditions are needed to return to the weapon page. The hand is restored before the
        // page opens, and the drawer's mark is cleared on either path so that it serves only once.
        if (m_itemListReopen && m_items.reopenOnWeaponPage()) {
            m_items.restoreWeaponHand();
            m_items.openWeaponPage();
            m_items.clearReopen();
        } else {
            m_items.clearReopen();
            m_items.buildItemList(m_itemListReopen);
        }
        m_subState = 2;
        break;
    case 2:
        if (pollItemList()) m_subState = 3;
        break;
    case 3:
        m_services.body->refreshRecord(*m_player);
        m_subState = 4;
        break;
    default:
        m_subState = 0;
        closeList();
        // closeList starts no target choice after a weapon change, so the way back to the command
        // list is made here.
        if (m_records[0].command == static_cast<u32>(command::kEquipChanged)) {
            m_services.hud->closeButtonsAndSubList();
            m_mode = kCommandList;
            return true;
        }
        break;
    }
    return false;
}

bool BattleCommandSelector::pollItemList()
{
    CommandData& data = *m_services.data;
    BattlePlayer& player = *m_player;
    BattleAction& rec0 = m_records[0];
    m_services.body->setWaitBase(player, 0);
    m_items.clearFrame();
    // Read before the update, which may change the page, so input in this call is judged by the
    // page that was open when it began.
    const bool onWeaponPage = m_items.page() == BattleItemDrawer::kWeaponPage;
    m_items.update();
    if (onWeaponPage) {
        if (m_items.hasReserved()) m_items.switchToReserved();
        if (m_items.isWeaponEquipped()) {
            rec0.command = command::kEquipChanged;
            sound(CommandSounds::kConfirm);
            return true;
        }
        if (m_items.isEquippedWeaponChosen()) {
            rec0.command = command::kItem;
            // The weapon is taken from the hand and not from the bag, so no bag count is asked
            // here.
            rec0.item = static_cast<u32>(data.handItem(player, m_items.chosenHand()));
            sound(CommandSounds::kConfirm);
            return true;
        }
        return false;
    }
    if (m_items.isEntryChosen()) {
        const s32 id = m_items.selectAt(m_services.lists->selectIndex());
        // An equipped weapon counts as held even with a bag count of 0, so either hand is enough.
        const bool held = data.bagCount(id) > 0 || data.handItem(player, 0) == id || data.handItem(player, 1) == id;
        if (id > 0 && data.isBattleUsable(id) && data.canUseItem(player, id) && held) {
            rec0.command = command::kItem;
            rec0.item = static_cast<u32>(id);
            // The record is filled before the question, since accepts judges the whole record. A
            // refusal leaves the list open for another pick.
            if (m_services.targets->accepts(player, rec0)) {
                sound(CommandSounds::kConfirm);
                return true;
            }
            refuse();
            return false;
        }
        refuse();
        rec0.item = 0;
        return false;
    }
    if (m_items.isBackRequested()) {
        m_cancel = true;
        sound(CommandSounds::kBack);
        rec0.item = 0;
        return true;
    }
    return false;
}

bool BattleCommandSelector::runSubList()
{
    switch (m_subState) {
    case 0: m_subState = 2; break;
    case 2:
        if (pollSubList()) m_subState = 3;
        break;
    case 3: m_subState = 4; break;
    default:
        m_subState = 0;
        closeList();
        break;
    }
    return false;
}

// The last kind needs one item for each party member in battle: with 4 members, 3 items are
// refused and 4 accepted. An unknown kind is refused too, which keeps pollSubList from using it as
// a table index.
bool BattleCommandSelector::acceptsItem(s32 kind, s32 id) const
{
    const CommandData& data = *m_services.data;
    switch (kind) {
    case BattleSubListDrawer::kSongs: return id > 0 && data.isMagicUsable(*m_player, id);
    case BattleSubListDrawer::kThrow:
    case BattleSubListDrawer::kKind2: return id > 0 && data.bagCount(id) >= 1;
    case BattleSubListDrawer::kKind3: return id > 0 && data.bagCount(id) >= m_services.battle->partyCountInBattle();
    default: return false;
    }
}

bool BattleCommandSelector::pollSubList()
{
    // Indexed by the list kind, so the order must match the kind values 0 to 3.
    static constexpr s32 kKindCommand[4] = {command::kSing, command::kThrow, command::kKind2Items, command::kPowerUp};
    BattleAction& rec0 = m_records[0];
    const s32 entry = m_services.hud->pickSubListEntry();
    if (entry >= 0) {
        const s32 kind = m_subList.kind();
        const s32 id = m_subList.selectAt(entry);
        bool accepted = acceptsItem(kind, id);
        if (accepted) {
            rec0.command = static_cast<u32>(kKindCommand[kind]);
            if (kind == BattleSubListDrawer::kSongs) {
                if (m_services.data->magicType(id) != kMagicTypeSong) {
                    OS_PanicHalt(kSrc, __LINE__, "\nMiss! It's Magic is not Song : Ability ID = %d\n", id);
                }
                rec0.ability = static_cast<u32>(id);
                rec0.item = 0;
                // Only songs are checked against the targets here; items go on to the target
                // choice on their count alone.
                accepted = m_services.targets->accepts(*m_player, rec0);
            } else {
                rec0.item = static_cast<u32>(id);
                rec0.ability = 0;
            }
        }
        if (accepted) {
            sound(CommandSounds::kConfirm);
            return true;
        }
        refuse();
        rec0.item = 0;
        return false;
    }
    if (m_services.hud->isButtonTriggered(CommandHud::kButtonBack)) {
        m_cancel = true;
        sound(CommandSounds::kBack);
        rec0.item = 0;
        rec0.command = command::kFight;
        return true;
    }
    return false;
}

bool BattleCommandSelector::closeList()
{
    CommandHud& hud = *m_services.hud;
    const bool itemList = m_mode == kItemList;
    hud.hideHandCursors();
    hud.hideScrollArrows();
    hud.closeSubList(kListCloseY, kListCloseHeight);
    m_services.status->normalLayout();
    if (itemList) {
        m_services.lists->hideSubListCursor();
        m_items.close();
        m_items.clearResults();
    }
    // After a weapon change without a cancel neither branch runs, and runItemList sets the mode
    // itself.
    if (m_cancel) {
        returnToCommandList();
    } else if (m_records[0].command != static_cast<u32>(command::kEquipChanged)) {
        beginTarget(0, true);
    }
    return true;
}

void BattleCommandSelector::returnToCommandList()
{
    const s32 row = m_services.data->restoreCursorMemory(position());
    m_records[0].clearTargets();
    m_playerState = kWarmUp0;
    m_mode = kCommandList;
    m_subState = 0;
    m_services.hud->highlightStatusRow(position());
    // Must be cleared once it has been acted on, or the next list would also end in the command
    // list after a valid pick.
    m_cancel = false;
    refreshCommandList(false, false, false);
    m_services.hud->selectCommand(m_chosenCommand, row);
    m_services.hud->closeButtonsAndSubList();
}

// ---- the command list

void BattleCommandSelector::refreshCommandList(bool fresh, bool rebuild, bool redraw)
{
    (void)rebuild;
    // Packs the filled slots to the front: slots holding 5, 0 and 9 give ids 5 and 9 with n = 2,
    // if both are listed. The row in the HUD can therefore differ from the slot number.
    const CommandData& data = *m_services.data;
    BattlePlayer& player = *m_player;
    s32 slots[kCommandSlots];
    data.commandSlots(player, slots);
    s32 ids[kCommandSlots] = {};
    s32 flags[kCommandSlots] = {};
    s32 n = 0;
    for (s32 i = 0; i < kCommandSlots; ++i) {
        s32 id = slots[i];
        if (id <= 0) continue;
        // Ids below 256 are shown only if their ability flags say so. The negative result is
        // tested separately, because a value such as -1 has all bits set and would pass the mask.
        // Ids from 256 up are not filtered.
        if (id < 256) {
            const s32 abilityFlags = data.abilityFlags(id);
            if (abilityFlags < 0 || (abilityFlags & kAbilityListed) == 0) continue;
        }
        s32 enabled = 1;
        if (id == command::kGuard && player.isBattleFlag(kFlagGuarding)) {
            id = command::kGuardEnd;
            // Ending the guard is offered only if the target choice accepts it, so a throwaway
            // record is built to ask. On a refusal the row stays visible but disabled.
            BattleAction probe;
            probe.init();
            probe.command = static_cast<u32>(id);
            if (!m_services.targets->accepts(player, probe)) enabled = 0;
        }
        if (id == command::kSteal && player.hasCondition(kCondStop)) id = command::kStopped;
        if (!isCommandUsableNow(id)) enabled = 0;
        ids[n] = id;
        flags[n] = enabled;
        ++n;
    }
    bool changed = false;
    // Only the enable flags are compared, not the ids. Stored 1, 1, 0 against new 1, 0, 0 counts
    // as a change; a list that differs in its ids alone is sent when redraw is set.
    for (s32 i = 0; i < kCommandSlots; ++i) changed = changed || flags[i] != m_enabled[i];
    if (fresh) {
        for (s32 i = 0; i < kCommandSlots; ++i) m_enabled[i] = flags[i];
        m_services.hud->setCommandTable(ids, flags, n, true, true);
    } else if (changed) {
        for (s32 i = 0; i < kCommandSlots; ++i) m_enabled[i] = flags[i];
        m_services.hud->setCommandTable(ids, flags, n, false, redraw);
    } else if (redraw) {
        m_services.hud->setCommandTable(ids, flags, n, false, true);
    }
}

// ---- committing

void BattleCommandSelector::commitAction(BattlePlayer& player, const BattleAction& record)
{
    CommandData& data = *m_services.data;
    const BattleAction chosen = record;  // the record may be the player's own
    const s32 cmd = static_cast<s32>(chosen.command);
    // A negative value means no flags. Left as it is, its set bits could pass the masks below.
    s32 abilityFlags = data.abilityFlags(cmd);
    if (abilityFlags < 0) abilityFlags = 0;
    // Cleared before the early return, so it also goes when the player ends up with no action.
    player.clearBattleFlag(kFlagEndure);
    if (cmd == command::kNone) {
        player.resetAction();
        return;
    }
    const s32 item = static_cast<s32>(chosen.item);
    // Reserved when the command is committed, not when it is carried out. An item takes 1 only if
    // it is consumable, a throw or a kind 2 item takes 1 in any case, and a power-up takes one per
    // party member in battle, so 4 for a party of 4.
    if (cmd == command::kItem && data.isConsumable(item)) data.reserveItems(player, item, 1);
    if (cmd == command::kThrow || cmd == command::kKind2Items) data.reserveItems(player, item, 1);
    if (cmd == command::kPowerUp) data.reserveItems(player, item, m_services.battle->partyCountInBattle());

    m_services.body->setWaitBase(player, (abilityFlags & kAbilityWaitBase) != 0 ? 1 : 0);
    // The defend flag lasts until a different command is committed.
    if (cmd != command::kDefend) player.clearBattleFlag(kFlagDefend);
    if (cmd == command::kDefend || cmd == command::kGuard || cmd == command::kGuardEnd) {
        if (cmd == command::kDefend) player.setBattleFlag(kFlagDefend);
        if (cmd == command::kGuard) {
            player.coverTargetId = static_cast<u16>(chosen.targets[0]);
            player.setBattleFlag(kFlagGuarding);
        }
        if (cmd == command::kGuardEnd) player.clearBattleFlag(kFlagGuarding);
        // These three commands take effect here through their flags, so the gauge starts again
        // from 0. The new state also keeps them out of commitCommand below, which is called only
        // while the player awaits a command.
        player.gauge = 0;
        player.waitProgress = 0;
        player.actionState = BaseBattleCharacter::kGaugeFilling;
    }
    *player.getAction(0) = chosen;
    // The second action is written only for a double cast; for other commands it keeps its old
    // contents.
    if (cmd == command::kDouble) *player.getAction(1) = m_records[1];
    if (player.actionState == BaseBattleCharacter::kAwaitingCommand) player.commitCommand();
    if (!player.isBattleFlag(kFlagShownApart)) {
        m_services.body->showWeapons(player, (abilityFlags & kAbilityWeaponsShown) != 0);
    }
    // Done last, when the pair command is already stored as this player's action.
    if (cmd == command::kPair) m_services.battle->linkPairedPlayers();
}

void BattleCommandSelector::applyAutoAction(BattlePlayer& player)
{
    BattleAction& rec = *player.getAction(0);
    rec.init();
    s32 c = m_services.data->autoAbility(player);
    // Both swaps come before resolveAbility, so the usability and target checks run on the command
    // that will really be carried out.
    if (c == command::kSteal && player.hasCondition(kCondStop)) c = command::kStopped;
    if (c == command::kGuard && player.isBattleFlag(kFlagGuarding)) c = command::kGuardEnd;
    rec.command = static_cast<u32>(c);
    resolveAbility(player, rec, true);
    commitAction(player, rec);
}

void BattleCommandSelector::applyRandomCommand(BattlePlayer& player)
{
    BattleAction& rec = *player.getAction(0);
    rec.init();
    // kFight stands if no slot is usable. resolveAbility still checks whether the player can fight
    // and falls back to kNone if not.
    s32 c = command::kFight;
    if (player.isBattleFlag(kFlagFixedAction)) {
        c = command::kStopped;
    } else {
        s32 slots[kCommandSlots];
        m_services.data->commandSlots(player, slots);
        s32 usable[kCommandSlots];
        s32 n = 0;
        for (s32 slot : slots) {
            if (m_services.data->canUseItem(player, slot)) usable[n++] = slot;
        }
        // The draw is among the packed usable entries, not the slots: if only slots 0 and 3 are
        // usable, n is 2 and each of them can come up.
        if (n > 0) c = usable[ds::rand16(static_cast<u16>(n))];
        if (c == command::kSteal && player.hasCondition(kCondStop)) c = command::kStopped;
    }
    rec.command = static_cast<u32>(c);
    resolveAbility(player, rec, false);
    commitAction(player, rec);
}

// Turns a bare id into a full record. A spell moves to ability and an item to item, with the
// matching command beside it; what cannot be used becomes kFight, and kFight becomes kNone if it
// is unusable too. The caller must have initialised the record, because ability and item are set
// only on success.
void BattleCommandSelector::resolveAbility(BattlePlayer& player, BattleAction& rec, bool automatic)
{
    const CommandData& data = *m_services.data;
    // These conditions override the choice before anything else is looked at, so the rest of the
    // method works on a plain fight.
    if (player.hasCondition(kCondConfusion) || player.hasCondition(kCondBerserk)) rec.command = command::kFight;
    rec.clearTargets();
    const s32 c = static_cast<s32>(rec.command);
    // These commands only open a list and name no spell or item, so there is nothing to carry out
    // automatically.
    if (c == command::kBlackMagic || c == command::kWhiteMagic || c == command::kSummon || c == command::kItem) {
        OS_PanicHalt(kUtilitySrc, __LINE__, "illegal auto ability.");
    }
    const s32 type = data.magicType(c);
    // For an automatic action, a type of kMagicTypeNotMagic is left as a plain command, because
    // commandOfMagicType panics on it.
    const bool isSpell = type != CommandData::kNoMagic && type != kMagicTypeNone && !(automatic && type == kMagicTypeNotMagic);
    if (!data.isItem(c) && isSpell) {
        if (data.isMagicUsable(player, c)) {
            rec.command = static_cast<u32>(commandOfMagicType(type, false));
            rec.ability = static_cast<u32>(c);
        } else {
            rec.command = command::kFight;
        }
    } else if (data.isItem(c)) {
        const bool equipped = !data.isWeapon(c) || data.isWeaponEquippedForUse(player, c);
        if (equipped && data.isBattleUsable(c) && (data.bagCount(c) > 0 || !data.isConsumable(c))) {
            rec.command = command::kItem;
            rec.item = static_cast<u32>(c);
        } else {
            rec.command = command::kFight;
        }
    }
    // Asks about the most specific id: the spell, else the item, else the command. The fallbacks
    // above leave ability and item unset, so kFight itself is asked about after them.
    const s32 probe = rec.ability != 0 ? static_cast<s32>(rec.ability)
                                       : rec.item != 0 ? static_cast<s32>(rec.item) : static_cast<s32>(rec.command);
    if (!data.canUseItem(player, probe)) rec.command = command::kFight;
    if (rec.command == static_cast<u32>(command::kFight) && !data.canUseItem(player, command::kFight)) {
        rec.command = command::kNone;
    }
    if (rec.command == command::kNone) return;
    const bool aimed = automatic ? m_services.targets->fillAutoTargets(player, rec)
                                 : m_services.targets->fillDefaultTargets(player, rec);
    // Without a target the command becomes kNone, which commitAction answers by resetting the
    // player's action.
    if (!aimed) rec.command = command::kNone;
}

// ---- what the status display asks

s32 BattleCommandSelector::getCursorAbilityId(bool force) const
{
    // 0 means that there is nothing to describe, as during the warm-up unless force is set.
    if (m_playerState != kSelecting && !force) return 0;
    const BattleAction& rec0 = m_records[0];
    s32 id = 0;
    switch (m_mode) {
    case kCommandList: id = m_services.hud->cursorCommand(); break;
    case kTarget: {
        const s32 c = static_cast<s32>(rec0.command);
        // Only these two commands report their item while a target is chosen; a throw or a kind 2
        // item reports the command itself.
        if (c == command::kItem || c == command::kPowerUp) {
            id = static_cast<s32>(rec0.item);
        } else if (isMagicCommand(c)) {
            id = static_cast<s32>(rec0.ability);
        } else {
            id = c;
        }
        break;
    }
    case kMagicList:
    case kSecondMagicList: id = m_magic.getCursorSpell() > 0 ? m_magic.getCursorSpell() : 0; break;
    case kItemList: id = m_items.getSelectedId() > 0 ? m_items.getSelectedId() : 0; break;
    case kSubList: id = m_subList.getSelectedId() > 0 ? m_subList.getSelectedId() : 0; break;
    // For a double cast this is the command kDouble, not the second spell.
    case kSecondTarget: id = static_cast<s32>(m_records[1].command); break;
    default: break;
    }
    // The same swaps as in the command list, so the description matches the row on screen.
    if (m_player && id == command::kGuard && m_player->isBattleFlag(kFlagGuarding)) id = command::kGuardEnd;
    if (m_player && id == command::kSteal && m_player->hasCondition(kCondStop)) id = command::kStopped;
    return id;
}

u16 BattleCommandSelector::getPendingSpellMpCost() const
{
    // Counts only while the second spell is being picked, when the first is chosen but not yet
    // paid for; in the other modes, the second target included, it is 0.
    return m_mode == kSecondMagicList ? m_magic.getFirstSpellMpCost() : 0;
}

}  // namespace btl
