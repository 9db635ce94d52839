// The status display's battle values: message tags 59-83, the values behind them, the
// success percentages and the help lines whose element tags become icon rows.
#include <cstdio>
#include <cstring>
#include <string>

#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "user/battle/hud/list/hud_roster.h"
#include "user/battle/hud/window/hud_text.h"
#include "user/battle/target/target_records.h"
#include "user/battle/target/target_rules.h"
#include "user/character/monster/data/monster_manager.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"
#include "user/item/data/item_record.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/fighter_services.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/formula/physical_formula.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/state/param/game_parameter.h"

namespace btl {

namespace {
// Tag values (index - 59).
namespace tag {
// getTagValue and calcSuccessPercent switch on these numbers, and targetPercent compares them with
// a help line's value kinds, so all three must agree on them.
constexpr s32 kAttackElement = 1;
constexpr s32 kHandWeapons = 2;
constexpr s32 kDefenceElement = 4;
constexpr s32 kHitPercent = 7;
constexpr s32 kStealPercent = 8;
constexpr s32 kSpreadPercent = 18;
constexpr s32 kEvaluation = 19;
constexpr s32 kSpellElement = 22;
constexpr s32 kEscape = 9;
constexpr s32 kSaveCounter = 16;  // the game's save (completion) counter
}  // namespace tag

constexpr u32 kCountedItem = 5001;
constexpr s32 kDamageLimit = 9999;
// In a list of target ids this entry stands for the whole list, not for a fighter.
constexpr s32 kAllEntry = 100;
constexpr u32 kCommandSureHit = 25;
constexpr s32 kFlagStealRefused = 17;

const char16_t kAttackElementTag[] = u"@atkelm@";
const char16_t kSpellElementTag[] = u"@mgcelm@";
const char16_t kDefenceElementTag[] = u"@defelm@";
// All three element tags are 8 units long; drawHelpLine relies on that to erase or replace
// whichever it found.
constexpr s32 kTagLength = 8;

// Cuts the text to maxLen - 1 units so that the terminator always fits: with maxLen 4, "12345"
// becomes "123".
void copyText(const std::u16string& text, char16_t* out, s32 maxLen)
{
    if (!out || maxLen <= 0) return;
    s32 n = 0;
    for (; n + 1 < maxLen && n < static_cast<s32>(text.size()); ++n) out[n] = text[static_cast<size_t>(n)];
    out[n] = 0;
}

std::u16string decimal(s32 value)
{
    // 16 bytes hold the longest value, -2147483648, with its terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    return std::u16string(buf, buf + std::strlen(buf));
}

// The u16 word `i` of a 36-byte magic record.
s32 magicWord(const MagicRecord& m, u32 i)
{
    // The record has 18 words, so i must be 0 to 17. Copying the bytes avoids reading the record
    // through a u16 pointer.
    u16 w = 0;
    std::memcpy(&w, reinterpret_cast<const u8*>(&m) + 2 * i, sizeof w);
    return w;
}

// For these commands targetPercent takes the ability chosen in the selector; the command number
// alone does not tell which one it is.
bool isChosenAbilityCommand(s32 c) { return c == 4 || c == 5 || c == 6 || c == 9 || c == 13 || c == 18 || c == 21 || c == 83; }

std::u16string messageText(HudText& text, u32 number)
{
    // Zeroed, so the result is an empty string if the expansion writes nothing.
    char16_t buf[BattleStatus2DMng::kHelpUnits * 2] = {};
    text.expandMessage(number, buf, BattleStatus2DMng::kHelpUnits * 2);
    return buf;
}
}  // namespace

// Turns a message tag into text by way of getTagValue, with plain decimal as the default. The
// three element tags are written back as their own names: they stay in the text as markers until
// drawHelpLine finds them and puts icons there. An index outside the range leaves the buffer
// untouched.
void BattleStatus2DMng::expandTag(s32 index, char16_t* out, s32 maxLen)
{
    if (index < kFirstTag || index > kLastTag) return;
    const s32 value = getTagValue(index - kFirstTag);
    HudText& text = *m_services.text;
    std::u16string s;
    switch (index) {
    case 60: s = kAttackElementTag; break;
    case 63: s = kDefenceElementTag; break;
    case 81: s = kSpellElementTag; break;
    case 61: {
        // Undoes the packing of getTagValue, low half first: 0x00090005 names item 5, then item 9.
        // A half that is 0 or has no item record is skipped, and the space is added only between
        // two names.
        for (s32 id : {value & 0xFFFF, (value >> 16) & 0xFFFF}) {
            const ItemRecord* item = id > 0 ? ItemManager::instance().findItem(static_cast<s16>(id)) : nullptr;
            if (!item) continue;
            if (!s.empty()) s += u" ";
            s += messageText(text, static_cast<u16>(item->param4));
        }
        break;
    }
    case 70: {
        if (value < 1) {
            s = messageText(text, kMsgNone);
            break;
        }
        // The value is tried as an ability first and as an item id only if no such ability exists.
        // The 0x7FFF bound keeps the cast to s16 from turning a large value into another item's
        // id, as 65541 would become 5.
        const HudRoster::Ability a = m_services.roster ? m_services.roster->ability(value) : HudRoster::Ability{};
        if (a.exists) {
            s = messageText(text, a.nameMessage);
        } else if (const ItemRecord* item = value <= 0x7FFF ? ItemManager::instance().findItem(static_cast<s16>(value)) : nullptr) {
            s = messageText(text, static_cast<u16>(item->param4));
        }
        break;
    }
    case 79: s = messageText(text, value == 0 ? kMsgNoTag79 : kMsgTag79); break;
    case 82:
        // Values 1 to 3 pick entries 0 to 2; any other value leaves the word empty.
        if (value >= 1 && value <= 3) s = messageText(text, kMsgTag82[value - 1]);
        break;
    default: s = decimal(value); break;
    }
    copyText(s, out, maxLen);
}

// Works out the value behind tag k + 59. Without a chosen ability or an acting player every value
// is 0, even those that depend on the actor alone, so 0 can also mean that there is nothing to
// tell.
s32 BattleStatus2DMng::getTagValue(s32 k) const
{
    if (!m_selector || m_selector->chosenAbility() <= 0) return 0;
    BaseBattleCharacter* a = actor();
    if (!a) return 0;
    const s32 ability = m_selector->chosenAbility();
    const BattleAction* action = m_selector->currentAction();
    const MagicRecord* spell = common::AbilityData::instance().findMagic(ability);
    s32 targets[BattleAction::kTargetCount];
    // Without an action record every slot is -1, which the fighter lookups below skip.
    for (u32 i = 0; i < BattleAction::kTargetCount; ++i) targets[i] = action ? action->targets[i] : -1;
    const s32 first[1] = {firstTargetId()};
    switch (k) {
    case 0: return a->getAttackBlock()->attack;
    case tag::kAttackElement: return a->getAttackBlock()->elements;
    case tag::kHandWeapons: {
        BattlePlayer* p = a->asPlayer();
        if (!p) return 0;
        u32 packed = 0, n = 0;
        // n counts the weapons found, not the hands, so a lone weapon in the second hand still
        // lands in the low half. The 0xFFFF mask keeps a negative id from spilling into the other
        // half.
        for (u32 hand = 0; hand < BattlePlayer::kHandCount && n < 2; ++hand) {
            if (!p->getHandWeaponRecord(hand)) continue;
            packed |= (static_cast<u32>(p->getEquippedItem(hand)) & 0xFFFF) << (16 * n++);
        }
        return static_cast<s32>(packed);
    }
    case 3: return a->getDefenceBlock()->defence;
    case tag::kDefenceElement: return a->getDefenceBlock()->resistElements;
    case 5: return a->getMagicBlock()->magicDefence;
    case 6: return a->getMagicBlock()->magicEvade;
    case tag::kHitPercent: return calcSuccessPercent(tag::kHitPercent, first, 1, ability);
    case tag::kStealPercent: return calcSuccessPercent(tag::kStealPercent, first, 1, ability);
    case tag::kEscape: {
        // The escape's standing: none without a monster party, sure under the debug switch,
        // else the ordinary roll.
        if (!MonsterPartyTable::instance().findCurrent()) return 0;
        return FlagBits32::instance().isOn(FlagBits32::kSurelyEscape) ? 100 : 50;
    }
    case 10: {
        ItemBag* bag = fighterServices().bag;
        const ItemBagEntry* e = bag ? bag->find(static_cast<u16>(kCountedItem)) : nullptr;
        return e ? e->count : 0;
    }
    case 11: return a->getAutoAbility();
    case 12: return a->getMaxMp();
    case 13: {
        // The sum stops at the limit: 9000 attack and 1500 defence give 9999.
        const s32 sum = a->getAttackBlock()->attack + a->getDefenceBlock()->defence;
        return sum > kDamageLimit ? kDamageLimit : sum;
    }
    case 14: {
        // Average level of the targets that can be found, rounded down: levels 10 and 13 give 11.
        // Empty slots count in neither the sum nor the divisor, and no target at all gives 0.
        s32 sum = 0, n = 0;
        for (s32 id : targets) {
            BaseBattleCharacter* t = id >= 0 && m_services.fighters ? m_services.fighters->findCharacter(id) : nullptr;
            if (!t) continue;
            sum += t->getLevel();
            ++n;
        }
        return n ? sum / n : 0;
    }
    case 15: return a->getLevel();
    case tag::kSaveCounter: {
        const GameParameter* gp = gpGetGameParameter();
        return gp ? gp->getSaveCounter() : 0;
    }
    case 17: return spell ? magicWord(*spell, 1) : 0;
    case tag::kSpreadPercent:
        return calcSuccessPercent(tag::kSpreadPercent, targets, static_cast<s32>(BattleAction::kTargetCount), ability);
    case tag::kEvaluation:
        return calcSuccessPercent(tag::kEvaluation, targets, static_cast<s32>(BattleAction::kTargetCount), ability);
    // The quarter is rounded down: with a maximum of 103 the limit is 25, so 25 HP gives 1 and 26
    // gives 0. Tag 79 chooses between its two messages by this.
    case 20: return a->hp.current <= a->hp.maximum / 4 ? 1 : 0;
    case 21: return spell ? magicWord(*spell, 5) : 0;
    case tag::kSpellElement: return spell ? magicWord(*spell, 11) : 0;
    case 23: {
        const AbilityRecord* r = common::AbilityData::instance().findAbility(static_cast<u32>(ability));
        return r ? r->flags : 0;
    }
    case 24: return a->chargeLevel;
    default: return 0;
    }
}

// Returns a percent, or -1 when there is none to show, so callers must keep -1 apart from a real
// 0. The hit and steal kinds read only the first id of the list, while the spread kind averages
// over the whole list; kinds without a case give 0.
s32 BattleStatus2DMng::calcSuccessPercent(s32 kind, const s32* targets, s32 count, s32 ability) const
{
    if (!m_selector || !targets || count < 1) return -1;
    BaseBattleCharacter* a = actor();
    const FighterRoster* fighters = m_services.fighters;
    auto fighterOf = [fighters](s32 id) { return id >= 0 && fighters ? fighters->findCharacter(id) : nullptr; };
    switch (kind) {
    case tag::kHitPercent: {
        BaseBattleCharacter* t = fighterOf(targets[0]);
        if (!t || !a) return -1;
        // An immune monster is settled here as 0, before any hit rate is worked out.
        if (t->isImmuneMonster()) return 0;
        return calcHitRate(*a, *t);
    }
    case tag::kStealPercent: {
        BaseBattleCharacter* t = fighterOf(targets[0]);
        if (!t) return -1;
        if (t->isBattleFlag(kFlagStealRefused)) return 0;
        const MonsterParameter* record = t->monsterRecord();
        if (!record || !a) return 0;
        // Adds up the B values of the pairs whose A value is not negative, then scales the sum by
        // agility, which counts up to 100. B values 30 and 20 with agility 60 give 50 * 60 / 100 =
        // 30.
        s32 chances = 0;
        for (u8 i = 0; i < MonsterParameter::kPairCount; ++i) {
            if (record->getPairA(i) >= 0) chances += record->getPairB(i);
        }
        const s32 agility = a->getStats()->agility;
        const s32 percent = chances * (agility < 100 ? agility : 100) / 100;
        // The summed chances can pass 100 or fall below 0, so the result is clamped.
        return percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    }
    case tag::kSpreadPercent: {
        if (!a) return 0;
        const TargetRecords records = recordsForAbility(ability);
        s32 sum = 0, n = 0;
        const u32 command = m_selector->currentAction() ? m_selector->currentAction()->command : 0;
        for (s32 i = 0; i < count; ++i) {
            BaseBattleCharacter* t = fighterOf(targets[i]);
            // Targets the ability may not be used on stay out of both sum and count, so they do
            // not lower the average: rates 80 and 45 beside one invalid target give 125 / 2 = 62.
            if (!t || !BattleTargetRules::isValidTarget(*a, *t, records, false)) continue;
            // This command counts 100 for each valid target instead of its hit rate.
            sum += command == kCommandSureHit ? 100 : calcHitRate(*a, *t);
            ++n;
        }
        return n ? sum / n : 0;
    }
    default: return 0;
    }
}

s32 BattleStatus2DMng::targetListCommand() const
{
    // The action's command counts only while targets are being chosen; a negative target mode
    // gives -1 even if an action record exists.
    if (!m_selector || m_selector->targetMode() < 0) return -1;
    const BattleAction* action = m_selector->currentAction();
    return action ? static_cast<s32>(action->command) : -1;
}

// Goes from the command to an ability, from the ability to its first help line, and from that line
// to the kind of percent to work out. An ability whose help line names no percent kind gives -1.
s32 BattleStatus2DMng::targetPercent(s32 command, s32 index, const s32* ids, s32 count) const
{
    if (!m_selector || !ids || index < 0 || index >= count || !m_services.rows) return -1;
    // Unless one of the cases below replaces it, the command number itself serves as the ability
    // id.
    s32 ability = command;
    if (isChosenAbilityCommand(command)) {
        ability = m_selector->chosenAbility();
    } else if (command == static_cast<s32>(BattleAction::kCommandDouble)) {
        const BattleAction* action = m_selector->currentAction();
        ability = action ? static_cast<s32>(action->ability) : 0;
    }
    const AbilityHelp help = m_services.rows->help(ability);
    if (!help.exists || !help.lines[0].exists) return -1;
    s32 kind = -1;
    // The first percent kind in the line wins: kinds -1, 7, 18, -1 give 7, the hit percent.
    for (s32 k : help.lines[0].kinds) {
        if (k == tag::kSpreadPercent || k == tag::kEvaluation || k == tag::kHitPercent || k == tag::kStealPercent) {
            kind = k;
            break;
        }
    }
    if (kind < 0) return -1;
    // The "all" entry asks for the percent over the whole list, with its own slot turned into -1
    // so that it is not looked up as a fighter: ids 3, 4, 100 become 3, 4, -1. The list is cut to
    // the size of the local array.
    if (ids[index] == kAllEntry) {
        s32 list[BattleAction::kTargetCount];
        const s32 n = count < static_cast<s32>(BattleAction::kTargetCount) ? count : static_cast<s32>(BattleAction::kTargetCount);
        for (s32 i = 0; i < n; ++i) list[i] = ids[i] == kAllEntry ? -1 : ids[i];
        return calcSuccessPercent(kind, list, n, ability);
    }
    const s32 one[1] = {ids[index]};
    return calcSuccessPercent(kind, one, 1, ability);
}

// Expands the message, replaces its element tags with icons and blanks, and only then draws the
// text, so the markers left by expandTag are gone by the time it reaches the canvas.
void BattleStatus2DMng::drawHelpLine(s32 line, s32 x, s32 y, u32 messageNo)
{
    std::u16string text = messageText(*m_services.text, messageNo);
    // Leaves one unit of kHelpUnits for a terminator. The expansion buffer is twice as long, so
    // the cut is made here and not during the expansion.
    if (text.size() >= static_cast<size_t>(kHelpUnits)) text.resize(kHelpUnits - 1);
    HelpLine& help = helpLine[line < 0 ? 0 : (line >= kHelpLines ? kHelpLines - 1 : line)];
    const std::pair<const char16_t*, s32> tags[] = {
        {kAttackElementTag, tag::kAttackElement}, {kSpellElementTag, tag::kSpellElement}, {kDefenceElementTag, tag::kDefenceElement}};
    // Each pass removes one tag, so the loop ends when none is left.
    for (;;) {
        size_t at = std::u16string::npos;
        s32 valueKind = 0;
        for (const auto& [name, kind] : tags) {
            const size_t p = text.find(name);
            // Picks the leftmost tag, whatever its place in the table. npos is the largest size_t,
            // so a tag that is not found never wins. Going left to right keeps tags out of the
            // text that is measured below.
            if (p < at) at = p, valueKind = kind;
        }
        if (at == std::u16string::npos) break;
        const u16 bits = static_cast<u16>(getTagValue(valueKind)) & ElementIconRow::kElementMask;
        // A help line has room for one icon row, so after the first one built any further tag is
        // just erased, as is a tag without element bits. Nothing here clears iconsBuilt: a line
        // drawn again gets new icons only if the flag was reset before.
        if (bits == 0 || help.iconsBuilt) {
            text.erase(at, kTagLength);
            continue;
        }
        const std::u16string before = text.substr(0, at);
        const s32 width = m_services.hud->textWidth(before.c_str());
        // The icons start one point right of the text before the tag: at x 100 with 40 points of
        // text, the first is at 141.
        help.icons.build(bits, x + width + 1, y);
        help.iconsBuilt = true;
        // The pointer difference gives the clamped line number, which can differ from the
        // argument.
        m_objects.showElementRow(static_cast<s32>(&help - helpLine), help.icons);
        // Two blanks per icon keep the following text clear of the row, so three icons leave six
        // blanks. This must come after build, which sets shownCount.
        text.replace(at, kTagLength, std::u16string(static_cast<size_t>(2 * help.icons.shownCount), u' '));
    }
    HudTextStyle style;
    style.canvas = BattleStatusFontManager::kCanvas;
    style.font = 0;
    style.colour = 1;
    style.origin = 10;
    m_services.text->drawString(style, x, y, text.c_str());
}

}  // namespace btl
