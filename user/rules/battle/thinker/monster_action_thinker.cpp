/*
 * Decides what a monster does on its turn and which counters it readies, writing both into the
 * monster's own action records. A turn takes an ability id and a target type from the self-reveal
 * flag, a forced condition or an action list, in that order. The id becomes a command, targets are
 * resolved, and the decision is committed as waiting or ready. Counters pass through the same id
 * and target steps into the reserve records. The command must be set before targets are resolved,
 * because the target checks read the ability id back from the record.
 */
#include "user/rules/battle/thinker/monster_action_thinker.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/character/monster/data/monster_ai_records.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/action/battle_action.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/state/battle/battle_debug_switches.h"

namespace btl {

namespace {

constexpr const char* kSrc = "monster_action_thinker";
constexpr s32 kFlagStance1 = 3, kFlagStance2 = 4;
constexpr u32 kCommandNone = 0, kCommandItem = 4, kCommandGuard = 3;
// Monster record flag: confusion and berserk make the monster attack.
constexpr u32 kMonsterFlagAttacksWhenForced = 2;

// These are the six commands that commandOfAbility returns for the spell schools it maps, so a
// school added there needs its command here too, or setAbility would store the id as a bare
// command.
bool isSpellCommand(u32 c) { return c == 5 || c == 6 || c == 9 || c == 13 || c == 18 || c == 83; }

}  // namespace

// ---- ability ids and commands

u32 MonsterActionThinker::commandOfAbility(s32 id)
{
    // Spells are looked up before items, so an id known to both tables counts as a spell. A spell
    // of an unmapped school keeps its id as the command.
    if (const MagicRecord* spell = common::AbilityData::instance().findMagic(id)) {
        switch (spell->school) {
        case 0: return 6;
        case 1: return 5;
        case 2: return 13;
        case 3: return 18;
        case 5: return 9;
        case 6: return 83;
        default: return static_cast<u32>(id);
        }
    }
    // Ids 0 and 1 return before the item lookup, so no item record can turn them into an item
    // command.
    if (id == 1 || id == 0) return static_cast<u32>(id);
    if (id > 0 && ItemManager::instance().findItem(static_cast<s16>(id))) return kCommandItem;
    return static_cast<u32>(id);
}

void MonsterActionThinker::setAbility(BattleAction& action, s32 abilityId)
{
    // All three fields are cleared first because each branch fills only what it needs; a spell or
    // item left from an earlier turn would otherwise remain. A spell of school 1, for example,
    // ends as command 5 with its id in ability and item 0.
    action.command = 0;
    action.item = 0;
    action.ability = 0;
    const u32 c = commandOfAbility(abilityId);
    if (c == kCommandItem) {
        action.command = kCommandItem;
        action.item = static_cast<u32>(abilityId);
    } else if (isSpellCommand(c)) {
        action.command = c;
        action.ability = static_cast<u32>(abilityId);
    } else {
        action.command = static_cast<u32>(abilityId);
    }
}

s32 MonsterActionThinker::abilityIdOf(const BattleAction& action)
{
    const u32 c = action.command;
    // Commands below 4 or above 83 are themselves the ability id, so only the range between needs
    // the item and spell fields.
    if (c < 4 || c > 83) return static_cast<s32>(c);
    if (c == kCommandItem) {
        const ItemRecord* item = ItemManager::instance().findItem(static_cast<s16>(action.item));
        // An item with a spell is judged by that spell's id, otherwise by its own. This makes the
        // function no exact inverse of setAbility: an item whose spellId is positive comes back as
        // the spell.
        return item && item->spellId > 0 ? item->spellId : static_cast<s32>(action.item);
    }
    if (isSpellCommand(c)) return static_cast<s32>(action.ability);
    return static_cast<s32>(c);
}

// ---- turn thinking

s32 MonsterActionThinker::findTurnCondition(BattleMonster& monster) const
{
    MonsterAiRecord ai;
    if (!FindMonsterAiRecord(monster.getMonsterId(), &ai)) return -1;
    // The first entry whose checks all pass wins, so the order in the record is the priority.
    // Negative entries are skipped, and -1 means that no condition applies.
    for (const s16 id : ai.turnConditions) {
        if (id >= 0 && checkConditions(id, monster)) return id;
    }
    return -1;
}

s32 MonsterActionThinker::findCounterCondition(BattleMonster& monster) const
{
    MonsterAiRecord ai;
    if (!FindMonsterAiRecord(monster.getMonsterId(), &ai)) return -1;
    for (const s16 id : ai.counterConditions) {
        if (id >= 0 && checkConditions(id, monster)) return id;
    }
    return -1;
}

// The combinations are tested before the single conditions, and the order matters: a berserk pig
// attacks even without the record's flag, while a monster that is only berserk needs it. Confusion
// alone forces nothing here. Ability 1 goes to target type 2, the monster side, when confused and
// to type 1, the party side, otherwise.
bool MonsterActionThinker::decideForcedAction(BattleMonster& m, s32* ability, s32* targetType) const
{
    const bool confused = m.hasCondition(2), frog = m.hasCondition(4), pig = m.hasCondition(12);
    const bool berserk = m.hasCondition(14);
    const bool attacks = m.record && m.record->testFlag(kMonsterFlagAttacksWhenForced);
    const s32 id = m.getMonsterId();
    auto decide = [&](s32 a, s32 t) {
        *ability = a;
        *targetType = t;
        return true;
    };
    if (confused && (frog || pig)) {
        std::printf("モンスター[ %d ]は訳も分からず見方攻撃した！\n", id);
        return decide(1, 2);
    }
    if (confused && berserk) {
        std::printf("モンスター[ %d ]は訳も分からず見方攻撃した！\n", id);
        // Without the record's flag the monster does nothing; type 0 resolves to no one.
        return attacks ? decide(1, 2) : decide(0, 0);
    }
    if (berserk && (frog || pig)) {
        std::printf("モンスター[ %d ]は狂戦士と化した！\n", id);
        return decide(1, 1);
    }
    if (berserk) {
        std::printf("モンスター[ %d ]は狂戦士と化した！\n", id);
        return attacks ? decide(1, 1) : decide(0, 0);
    }
    if (pig) {
        std::printf("モンスター[ %d ]は豚である\n", id);
        return decide(1, 1);
    }
    // The exemption covers the frog condition on its own; the same monster is still forced when it
    // is also confused or berserk.
    if (frog && id != kFrogExemptMonster) {
        std::printf("モンスター[ %d ]は蛙である\n", id);
        return decide(1, 1);
    }
    return false;
}

void MonsterActionThinker::commitDecision(BaseBattleCharacter& m) const
{
    // The pair magic is the decided action itself, so record 0 holds its command.
    if (m.actionState == BaseBattleCharacter::kAwaitingCommand &&
        m.actions[0].command == BattleAction::kCommandPairMagic) {
        // The pair wait starts at 150 in fixed point (150 * 4096 = 614400), and the early return
        // leaves waitProgress untouched.
        m.pairWaitTime = kPairWait;
        m.actionState = BaseBattleCharacter::kPairWait;
        m.actions[0].partner = nullptr;
        return;
    }
    m.waitProgress = 0;
    // A wait of zero skips the waiting state, so the monster is ready at once.
    m.actionState = m.calcActionWait() != 0 ? BaseBattleCharacter::kWaiting : BaseBattleCharacter::kReady;
}

bool MonsterActionThinker::think(BaseBattleCharacter& fighter)
{
    BattleMonster* m = fighter.asMonster();
    if (!m) return true;
    std::printf("========モンスター行動思考開始========\n");
    s32 ability = 0, targetType = 0;
    // Self-reveal is tested before the forced conditions, so it wins even over confusion; target
    // type 7 aims it at the monster itself.
    if (m->isBattleFlag(kFlagSelfReveal)) {
        ability = kSelfRevealAbility;
        targetType = 7;
    } else if (!decideForcedAction(*m, &ability, &targetType)) {
        const s32 condition = findTurnCondition(*m);
        // A change of condition, including to or from -1, restarts the list at its first entry;
        // while the condition stays the same, the monster continues where it left off.
        if (condition != m->lastTurnCondition) {
            m->lastTurnCondition = static_cast<s16>(condition);
            m->turnIndex = 0;
        }
        s32 listId = m->mbGetDefaultActionList();
        if (condition >= 0) {
            MonsterConditionRecord record;
            listId = FindMonsterConditionRecord(condition, &record) ? record.listId : -1;
        }
        MonsterActionList list;
        if (FindMonsterActionList(listId, &list)) {
            if (list.randomPick == 1) m->turnIndex = static_cast<s16>(ds::rand32(list.count()));
            // The index is checked after the random pick and after any change of list. With three
            // entries, indexes 0, 1 and 2 are played, then index 3 holds kEnd and play returns to
            // 0.
            if (m->turnIndex < 0 || m->turnIndex >= static_cast<s16>(MonsterActionList::kMaxEntries) ||
                list.entries[m->turnIndex].ability == MonsterActionList::kEnd) {
                m->turnIndex = 0;
            }
            ability = list.entries[m->turnIndex].ability;
            targetType = list.entries[m->turnIndex].targetType;
            std::printf("TURN_ACTION     %d\nCURRENT_TURN    %d\n", listId, m->turnIndex);
        }
        // A list the data lack leaves the monster without an action this turn.
    }
    std::printf("ABILITY_ID      %d\nTARGET_TYPE     %d\n", ability, targetType);
    BattleAction& action = m->actions[0];
    setAbility(action, ability);
    // A turn without a valid target becomes command 0, which the code below treats as doing
    // nothing.
    if (!resolveTarget(*m, targetType, action)) action.command = kCommandNone;
    if (FlagBits32::instance().isOn(FlagBits32::kMonsterStopAction)) action.command = kCommandNone;
    // Runs after the last change to the command, since it tests record 0 for the pair magic.
    commitDecision(*m);
    // Both stance flags are dropped on each turn and the first is set again only for the guard
    // command, so a guard lasts until the monster next thinks.
    m->clearBattleFlag(kFlagStance1);
    m->clearBattleFlag(kFlagStance2);
    bool result = false;
    if (action.command == kCommandNone) result = true;
    if (action.command == kCommandGuard) {
        m->setBattleFlag(kFlagStance1);
        result = true;
    }
    if (!m->isBattleFlag(kFlagPlayback)) m->playStandbyMotion(3);
    // The index moves on after forced and self-reveal turns too, not only after turns taken from a
    // list. The modulo keeps the stored value within 0 to 9.
    m->turnIndex = static_cast<s16>((m->turnIndex + 1) % kListWrap);
    std::printf("========モンスター行動思考終了========\n");
    return result;
}

// ---- counters

void MonsterActionThinker::thinkCounter(BaseBattleCharacter& fighter)
{
    BattleMonster* m = fighter.asMonster();
    if (!m) return;
    BattleAction* records = m->reserveActions;
    if (FlagBits32::instance().isOn(FlagBits32::kMonsterStopAction)) {
        records[0].command = kCommandNone;
        return;
    }
    // Any one of these conditions rules out a counter, among them frog (4) and pig (12), as does
    // an inactive monster.
    static constexpr s32 kNoCounter[] = {9, 3, 0, 1, 16, 4, 12};
    bool blocked = !m->active;
    for (const s32 c : kNoCounter) blocked = blocked || m->hasCondition(c);
    if (blocked) {
        records[0].command = kCommandNone;
        return;
    }
    std::printf("========モンスター反撃思考開始========\n");
    const s32 condition = findCounterCondition(*m);
    MonsterConditionRecord record;
    MonsterCounterList list;
    if (condition < 0 || !FindMonsterConditionRecord(condition, &record) || !FindMonsterCounterList(record.listId, &list)) {
        std::printf("========モンスター反撃思考終了========\n");
        return;
    }
    // Entries are tried in list order until both records are filled, so earlier entries have the
    // better chance of a place.
    for (const MonsterCounterList::Entry& e : list.entries) {
        const u32 id = static_cast<u32>(e.ability);
        bool taken = false;
        for (u32 r = 0; r < 2; ++r) {
            // The raw id is compared with all three fields because setAbility may have stored it
            // in any of them; this keeps one ability from being readied twice. An ability of 0
            // also matches any record setAbility has filled, since that leaves item or ability at
            // 0.
            taken = taken || records[r].command == id || records[r].item == id || records[r].ability == id;
        }
        if (taken) continue;
        BattleAction* free = records[0].command == kCommandNone ? &records[0]
                             : records[1].command == kCommandNone ? &records[1]
                                                                  : nullptr;
        if (!free) break;
        // The roll is below 100, so a chance of 30 succeeds on 0 to 29.
        if (ds::rand16(100) < e.chance) {
            setAbility(*free, e.ability);
            // Clearing the command frees the record again, so a later entry can use it.
            if (!resolveTarget(*m, e.targetType, *free)) free->command = kCommandNone;
        }
    }
    std::printf("========モンスター反撃思考終了========\n");
}

// ---- targets

bool MonsterActionThinker::valid(const BaseBattleCharacter& user, const BaseBattleCharacter& candidate,
                                 const BattleAction& action) const
{
    // The check depends on the ability held in the action, so the command, item and ability fields
    // must already be filled.
    return m_targets.canTarget(user, candidate, abilityIdOf(action));
}

BaseBattleCharacter* MonsterActionThinker::pickRandomMarkedPlayer(BaseBattleCharacter& user,
                                                                  const BattleAction& action) const
{
    BaseBattleCharacter* candidates[PlayerPartySide::kSlotCount] = {};
    u32 n = 0;
    for (s32 i = 0; i < static_cast<s32>(PlayerPartySide::kSlotCount); ++i) {
        BaseBattleCharacter* p = m_characters.partySlot(i);
        if (p && p->active && p->hasSetAbility(kMarkedAbility) && valid(user, *p, action)) candidates[n++] = p;
    }
    // Each candidate has the same weight, and null tells the caller to fall back to the ordinary
    // choice.
    return n == 0 ? nullptr : candidates[ds::rand16(static_cast<u16>(n))];
}

bool MonsterActionThinker::resolveTarget(BaseBattleCharacter& m, s32 type, BattleAction& action)
{
    const s32 marked = m.markedTargetId;
    // The mark is consumed by each call, even for target types that ignore it, so it influences
    // one resolution at most.
    m.markedTargetId = kNoFighter;
    action.clearTargets();
    auto append = [&action](const BaseBattleCharacter& f) {
        const s32 slot = action.firstFreeTarget();
        // Targets beyond the last free slot are dropped silently, while the caller still reports
        // success.
        if (slot >= 0) action.setTarget(static_cast<u32>(slot), f.getId());
    };
    auto monsterAt = [this](s32 i) { return m_characters.monsterSlot(i); };
    bool found = false;
    switch (type) {
    case 0: found = true; break;
    case 1: {
        BaseBattleCharacter* f = marked >= 0 ? m_characters.findCharacter(marked) : nullptr;
        // The marked fighter comes first, then a random valid player with the marked ability, and
        // only then the general party-side choice.
        if (!f || !valid(m, *f, action) || f->getId() == kNoFighter) f = pickRandomMarkedPlayer(m, action);
        if (f) {
            action.setTarget(0, f->getId());
            found = true;
            break;
        }
        s32 id = -1;
        found = m_targets.pickOnPartySide(m, abilityIdOf(action), action, &id) && id >= 0;
        if (found) action.setTarget(0, id);
        break;
    }
    case 2:
    case 3: {
        s32 id = -1;
        found = m_targets.pickOnMonsterSide(m, abilityIdOf(action), action, &id) && id >= 0;
        if (found) action.setTarget(0, id);
        break;
    }
    case 4:
        for (s32 i = 0; i < static_cast<s32>(PlayerPartySide::kSlotCount); ++i) {
            BaseBattleCharacter* p = m_characters.partySlot(i);
            if (p && p->active && valid(m, *p, action)) append(*p), found = true;
        }
        break;
    case 5: {
        // Aims at whoever is acting now, which lets a counter strike back at its cause; with no
        // action running it finds nobody.
        BaseBattleCharacter* actor = m_running.currentActor();
        if (actor && valid(m, *actor, action)) action.setTarget(0, actor->getId()), found = true;
        break;
    }
    case 6:
    case 11:
        for (s32 i = 0; i < static_cast<s32>(MonsterPartySide::kSlotCount); ++i) {
            BaseBattleCharacter* f = monsterAt(i);
            // Type 6 leaves out the monster itself, while type 11 includes it.
            if (!f || (type == 6 && f == &m) || !valid(m, *f, action)) continue;
            append(*f);
            found = true;
        }
        break;
    case 7:
        if (valid(m, m, action)) action.setTarget(0, m.getId()), found = true;
        break;
    case 8:
        for (s32 i = 0; i < static_cast<s32>(MonsterPartySide::kSlotCount); ++i) {
            BaseBattleCharacter* f = monsterAt(i);
            // Picks the monsters with no HP left and does not ask valid, unlike the neighbouring
            // group types.
            if (f && f->hp.current == 0) append(*f), found = true;
        }
        break;
    case 9:
    case 12:
        for (s32 i = 0; i < static_cast<s32>(MonsterPartySide::kSlotCount); ++i) {
            BaseBattleCharacter* f = monsterAt(i);
            // Type 9 gathers every active monster with id 174, as far as the slots reach; type 12
            // takes only the first active one with id 201.
            if (!f || !f->active || f->getMonsterId() != (type == 9 ? 174 : 201)) continue;
            append(*f);
            found = true;
            if (type == 12) break;
        }
        break;
    case 10:
        // Walks all fighter ids instead of one side's slots, so both sides can be hit.
        for (s32 id = 0; id <= static_cast<s32>(kMaxFighterId); ++id) {
            BaseBattleCharacter* f = m_characters.findCharacter(id);
            if (f && f->active && valid(m, *f, action)) append(*f), found = true;
        }
        break;
    default: ORV_PANIC(kSrc, "invalid monster target type.");
    }
    // Type 12 leaves the target side as it was.
    if (found && type != 12) action.targetSide = action.firstTargetSide(m_characters);
    return found;
}

}  // namespace btl
