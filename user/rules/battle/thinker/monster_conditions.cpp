// The condition kinds of the monster thinker's condition records: each names a test of the
// monster, of the action the battle is executing, or of the two parties.
#include "platform/base/panic.h"
#include "user/character/monster/data/monster_ai_records.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/rules/battle/action/battle_action.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/monster/battle_monster.h"
#include "user/rules/battle/thinker/monster_action_thinker.h"

namespace btl {

namespace {

constexpr const char* kSrc = "monster_action_thinker";
constexpr u32 kSpellKindNoAttribute = 4;  // an item spell of this kind names no spell
constexpr u32 kSpellFlagKind14 = 1u << 16;
constexpr u16 kAbilityPhysical = 1u << 8;  // bit 0 of the record's byte 37

// HP at or below maximum x factor, in single precision.
bool hpAtMost(const CurMaxValue& hp, float factor)
{
    // The limit itself passes: with a maximum of 1000 and a factor of 0.3, 300 HP passes and 301
    // does not. When both values are 0 it passes too.
    return static_cast<float>(hp.current) <= static_cast<float>(hp.maximum) * factor;
}

// The spell A's action names: the item's spell for an item, the spell id for the spell
// commands; null otherwise.
const MagicRecord* spellOfAction(const BattleAction& a)
{
    const common::AbilityData& data = common::AbilityData::instance();
    if (a.command == BattleAction::kCommandItem) {
        const ItemRecord* item = ItemManager::instance().findItem(static_cast<s16>(a.item));
        // A missing item or a negative spell id gives null, so callers must expect an item action
        // without a spell.
        if (!item || item->spellId < 0) return nullptr;
        const MagicRecord* spell = data.findMagic(item->spellId);
        return spell && spell->school != kSpellKindNoAttribute ? spell : nullptr;
    }
    // This set of commands differs from the one setAbility uses; a command outside it yields null
    // even if the action holds a spell id.
    switch (a.command) {
    case 5:
    case 6:
    case 17:
    case 65:
    case 52: return data.findMagic(static_cast<s32>(a.ability));
    default: return nullptr;
    }
}

bool isSpellAction(const BattleAction& a)
{
    // An item counts only when its spell is found, whereas the other commands count by number
    // alone, without a lookup.
    if (a.command == BattleAction::kCommandItem) return spellOfAction(a) != nullptr;
    return a.command == 5 || a.command == 6 || a.command == 17 || a.command == 65 || a.command == 52;
}

}  // namespace

bool MonsterActionThinker::checkConditions(s32 conditionId, BattleMonster& monster) const
{
    MonsterConditionRecord record;
    // An unknown record fails, but a record that asks for nothing passes.
    if (!FindMonsterConditionRecord(conditionId, &record)) return false;
    for (u32 k = 0; k < 64; ++k) {
        // Kinds are tested in rising order and the first failure ends the loop, so kind 63 reaches
        // the panic only when every lower kind asked for has passed.
        if (record.asks(k) && !checkKind(k, monster)) return false;
    }
    return true;
}

bool MonsterActionThinker::checkKind(u32 kind, BattleMonster& m) const
{
    // The actor is null while no action runs, so each test that reads it has to check it, or a
    // flag derived from it, first.
    BaseBattleCharacter* a = m_running.currentActor();
    const u32 cmd = m_running.executingCommand();
    const bool other = a && a != &m;
    const bool targets = a && a->actions[0].hasTarget(m.getId());
    // The action counts as direct when it targets this monster and was not reflected, or whenever
    // the monster carries the flag. The flag can make this true with no actor at all, so it does
    // not replace the null check.
    const bool direct = (targets && m.reflectedTo == -1) || m.isBattleFlag(kFlagTargetedAlways);
    const CurMaxValue hp = *m.getHp();
    const MagicRecord* spell = a ? spellOfAction(a->actions[0]) : nullptr;
    // Needs a spell cast by someone else that reaches this monster and has the given bit; an
    // item's spell counts too.
    auto attribute = [&](u16 bit) { return other && spell && (spell->fieldBits & bit) != 0 && direct; };
    // True as soon as one occupied slot passes the test and false when none does, so the negated
    // uses below also hold for an empty side.
    auto monsters = [this](auto test) {
        for (s32 i = 0; i < static_cast<s32>(MonsterPartySide::kSlotCount); ++i) {
            if (BaseBattleCharacter* f = m_characters.monsterSlot(i); f && test(*f)) return true;
        }
        return false;
    };
    auto players = [this](auto test) {
        for (s32 i = 0; i < static_cast<s32>(PlayerPartySide::kSlotCount); ++i) {
            if (BaseBattleCharacter* f = m_characters.partySlot(i); f && test(*f)) return true;
        }
        return false;
    };
    auto var = [&m](u32 n) { return m.getCharacterVariable(n); };
    switch (kind) {
    case 0: return m.hasCondition(9);
    case 1: return m.hasCondition(3);
    case 2: return m.hasCondition(4);
    case 3: return m.hasCondition(5);
    case 4:
    case 16:
    case 17:
    // These kinds add no restriction, so a record may ask for them without changing its outcome.
    case 27: return true;
    case 5: return m.hasCondition(7);
    case 6: return m.hasCondition(8);
    case 7: return m.hasCondition(10);
    case 8: return m.hasCondition(0);
    case 9: return m.hasCondition(1);
    case 10: return m.hasCondition(2);
    case 11: return m.hasCondition(11);
    case 12: {
        u32 alive = 0;
        for (s32 i = 0; i < static_cast<s32>(MonsterPartySide::kSlotCount); ++i) {
            if (BaseBattleCharacter* f = m_characters.monsterSlot(i); f && f->canAct()) ++alive;
        }
        // Counting one is not enough, since that one could be another monster; this monster must
        // itself be able to act.
        return m.canAct() && alive == 1;
    }
    case 13: return hpAtMost(hp, 0.3f);
    case 14: {
        if (!other || !direct) return false;
        // Looks the ability field up directly instead of using spellOfAction, so the action's
        // command does not matter here.
        const MagicRecord* s = common::AbilityData::instance().findMagic(static_cast<s32>(a->actions[0].ability));
        return s && (s->conditionLo & kSpellFlagKind14) != 0;
    }
    // Tests targets instead of direct, so an attack still counts after a reflection and the flag
    // has no effect.
    case 15: return cmd == 1 && targets;
    case 18: return other && a->actions[0].command == 13 && targets;
    case 19: return attribute(0x20);
    case 20: return attribute(0x10);
    case 21: return attribute(0x08);
    case 22: return attribute(0x200);
    case 23: return attribute(0x80);
    case 24: return attribute(0x100);
    case 25: return hpAtMost(hp, 0.6f);
    case 26: return other && spell && spell->fieldBits == 0 && direct;
    case 28: return cmd == 31 && targets;
    case 29: return hp.current <= 20000;
    case 30: {
        const s32 legs = static_cast<s32>(m.remainingLegs());
        if (m.getMonsterId() != 158 || hp.maximum == 0) return false;
        // Turns the remaining HP into tenths less one, with a floor of 1, and passes while more
        // legs than that remain. With 450 of 1000 HP this gives 4 - 1 = 3, so four legs pass and
        // three do not. The check for a maximum of 0 comes first because of the division.
        s32 v = hp.current * 10 / hp.maximum - 1;
        v = static_cast<s16>(v < 1 ? 1 : v);
        return v < legs;
    }
    case 31: return m.isBattleFlag(kFlagNoCounterCondition);
    case 32: return hp.current <= 10000;
    case 33: return var(0) == 1;
    case 34: {
        const s32 id = m.getMonsterId();
        // Holds when no active monster of another id has HP left; others of the same id do not
        // count against it.
        return !monsters([id](BaseBattleCharacter& f) { return f.hp.current > 0 && f.active && f.getMonsterId() != id; });
    }
    case 35: return other && direct && isSpellAction(a->actions[0]);
    case 36:
        // Either result is enough, provided its amount is not 0 and it is not a recovery.
        return (m.results[0].amount != 0 && m.results[0].isRecovery == 0) ||
               (m.results[1].amount != 0 && m.results[1].isRecovery == 0);
    case 37: return !monsters([](BaseBattleCharacter& f) { return f.active && f.canAct() && f.getMonsterId() == 165; });
    case 38: return var(0) == 2;
    case 39: return var(1) == 1;
    case 40: return hp.current <= 700;
    case 41: {
        if (!a || a->getId() == m.getId() || !targets) return false;
        // The executing command is used as the ability id, so a command without an ability record
        // fails.
        const AbilityRecord* r = common::AbilityData::instance().findAbility(cmd);
        return r && (r->flags & kAbilityPhysical) != 0;
    }
    case 42: return hp.current <= 100;
    case 43: return players([](BaseBattleCharacter& f) { return f.active && f.getHp()->current < 1; });
    case 44: return m.hasCondition(20);
    case 45: return hp.current <= 40000;
    case 46: return hp.current <= 1;
    case 47: return var(0) == 0;
    case 48: return cmd == 7 && targets;
    case 49: {
        const s32 id = m.getMonsterId();
        const s16 self = m.getId();
        return !monsters([id, self](BaseBattleCharacter& f) {
            // Excludes the monster by fighter id, so it asks whether another of its own kind has
            // HP left. Unlike kind 34, it does not look at active.
            return f.getId() != self && f.getMonsterId() == id && f.hp.current > 0;
        });
    }
    // Players who cannot act are ignored, so this also holds when none of them can.
    case 50: return !players([](BaseBattleCharacter& f) { return f.canAct() && !f.hasCondition(37); });
    case 51: {
        if (!direct || !a) return false;
        const u16 guard = m.getDefenceBlock()->absorbElements;
        const MagicRecord* s = common::AbilityData::instance().findMagic(static_cast<s32>(a->actions[0].ability));
        // A known spell supplies the elements, otherwise the actor's attack block does. One shared
        // bit is enough: absorbing 0x30 against 0x10 passes.
        const u16 elements = s ? s->fieldBits : a->getAttackBlock()->elements;
        return (guard & elements) != 0;
    }
    case 52: return !m.hasCondition(20);
    case 53: return a && targets && cmd == 3034;
    case 54: return hp.current <= 1000;
    case 55: return var(0) != 2;
    // Passes in two separate bands: with a maximum of 1000, at 200 or less and at 500 or more, but
    // not between them.
    case 56: return hpAtMost(hp, 0.2f) || static_cast<float>(hp.current) >= static_cast<float>(hp.maximum) * 0.5f;
    case 57: return hpAtMost(hp, 0.4f);
    case 58: return var(1) == 0;
    // The exact opposite of kind 62, so the two split the HP range without a gap or an overlap.
    case 59: return !hpAtMost(hp, 0.2f);
    case 60: return hpAtMost(hp, 0.8f);
    case 61: return monsters([](BaseBattleCharacter& f) { return f.active && f.hasCondition(3); });
    case 62: return hpAtMost(hp, 0.2f);
    default: ORV_PANIC(kSrc, "coming soon...");
    }
}

}  // namespace btl
