/*
 * Decides which fighters an action may target and fills its target slots with a default choice.
 * fillTargetsByType clears the old targets, maps a type byte to a kind of default, collects
 * fighters from the roster and takes the side word from the first filled slot. isValidTarget is
 * the basic test on flags, side and state; isTargetAllowed adds what the effect can do to fighters
 * under death or stone. Defaults rest mainly on the first test, random picks and the ForEffect
 * fills on the second. No state is kept between calls.
 */
#include "user/battle/target/target_rules.h"

#include "platform/base/panic.h"
#include "system/ds/utility/ds_random.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/formula/battle_calculation.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {

namespace {

constexpr const char* kSource = "user/battle/command_select/battle_target_selector";
constexpr s32 kRatioOne = 4096;
constexpr s32 kRowFront = 0;  // the placement word a placed-opponent pick passes over
constexpr s32 kRowBack = 1;   // the placement word an ordinary pick passes over

// Own and opponent are relative to the user, so one type serves both sides; fillTargetsByType
// turns them into party or monsters.
enum class Default { kNone, kOneOpponent, kOneOwn, kAllOpponents, kAllOwn, kProtected, kEveryone };

// Types that share a kind here still differ later: partyDefault and monsterDefault also receive
// the type and use it for the self, lowest and row rules.
Default defaultOfType(s32 type)
{
    switch (type) {
    case 0:
    case 1:
    case target::kTypePlacedOpponent: return Default::kOneOpponent;
    case target::kTypeSelf:
    case 3:
    case 4:
    case target::kTypeLowestHp:
    case target::kTypeLowestMp: return Default::kOneOwn;
    case target::kTypeAllOpponents: return Default::kAllOpponents;
    case target::kTypeAllOwn: return Default::kAllOwn;
    case target::kTypeProtected: return Default::kProtected;
    case target::kTypeEveryone: return Default::kEveryone;
    default: return Default::kNone;
    }
}

// A roster slot can be empty or hold an inactive fighter; both become null, so callers need a
// single test.
BaseBattleCharacter* presentAt(BaseBattleCharacter* f) { return f && f->active ? f : nullptr; }

bool underDeathOrStone(const BaseBattleCharacter& f) { return f.hasCondition(cond::kDeath) || f.hasCondition(cond::kStone); }

// Stores one default in target slot 0.
bool storeSingle(BattleAction& action, const BaseBattleCharacter* f)
{
    if (!f) return false;
    action.setTarget(0, f->getId());
    return true;
}

// The id doubles as the slot index, so fighter 7 lands in slot 7 and filling one side does not
// overwrite the other. The id must not be negative, since it is cast to unsigned.
void storeInOwnSlot(BattleAction& action, const BaseBattleCharacter& f)
{
    const s32 id = f.getId();
    action.setTarget(static_cast<u32>(id), id);
}

// Targets already in the action are kept, which lets fillAllFighters run this once for each side;
// a caller that wants a fresh set must clear first. Fighters that fail the test leave their slot
// untouched.
template <typename Pass>
bool fillSide(const FighterRoster& cm, bool monsters, BattleAction& action, Pass pass)
{
    bool any = false;
    const s32 slots = monsters ? target::kMonsterSlots : target::kPartySlots;
    for (s32 i = 0; i < slots; ++i) {
        BaseBattleCharacter* f = presentAt(monsters ? cm.monsterSlot(i) : cm.partySlot(i));
        if (!f || !pass(*f)) continue;
        storeInOwnSlot(action, *f);
        any = true;
    }
    return any;
}

// The ratio current x 4096 / maximum; false when the maximum gives none.
bool ratioOf(s32 current, s32 maximum, s64* out)
{
    // This guards the division, and findLowest then skips the fighter, so a maximum of 0 is not
    // taken for the lowest. Otherwise 50 of 200 gives 1024, a quarter of 4096.
    if (maximum <= 0) return false;
    *out = static_cast<s64>(current) * kRatioOne / maximum;
    return true;
}

// Compares shares, not points: 300 of 1000 gives 1228 and beats 200 of 400, which gives 2048. The
// comparison is strict, so on a tie the earlier slot wins.
template <typename Value>
BaseBattleCharacter* findLowest(const FighterRoster& cm, bool monsters, const BaseBattleCharacter& user,
                                const TargetRecords& records, Value value)
{
    BaseBattleCharacter* best = nullptr;
    s64 bestRatio = 0;
    const s32 slots = monsters ? target::kMonsterSlots : target::kPartySlots;
    for (s32 i = 0; i < slots; ++i) {
        BaseBattleCharacter* f = presentAt(monsters ? cm.monsterSlot(i) : cm.partySlot(i));
        // isValidTarget does not ask whether the fighter can act, so isAlive is tested as well.
        if (!f || !BattleTargetRules::isAlive(*f) || !BattleTargetRules::isValidTarget(user, *f, records, false)) continue;
        s32 current = 0, maximum = 0;
        value(*f, &current, &maximum);
        s64 ratio = 0;
        if (!ratioOf(current, maximum, &ratio)) continue;
        if (!best || ratio < bestRatio) best = f, bestRatio = ratio;
    }
    return best;
}

void hpOf(BaseBattleCharacter& f, s32* current, s32* maximum)
{
    *current = f.hp.current;
    *maximum = f.hp.maximum;
}

void mpOf(BaseBattleCharacter& f, s32* current, s32* maximum)
{
    *current = f.getCurrentMp();
    *maximum = f.getMaxMp();
}

template <typename Pass>
BaseBattleCharacter* firstOf(const FighterRoster& cm, bool monsters, Pass pass)
{
    const s32 slots = monsters ? target::kMonsterSlots : target::kPartySlots;
    for (s32 i = 0; i < slots; ++i) {
        BaseBattleCharacter* f = presentAt(monsters ? cm.monsterSlot(i) : cm.partySlot(i));
        if (f && pass(*f)) return f;
    }
    return nullptr;
}

bool anyMonsterAlive(const FighterRoster& cm)
{
    return firstOf(cm, true, [](BaseBattleCharacter& f) { return BattleTargetRules::isAlive(f); }) != nullptr;
}

// The single default on the party side.
BaseBattleCharacter* partyDefault(const FighterRoster& cm, BaseBattleCharacter& user, const TargetRecords& records,
                                  s32 type)
{
    // A party user needs a self or own-one flag for a single target on its own side. A monster
    // user skips this check, because for it the party is the opposing side.
    if (user.isPartyMember() && !(records.flags & (target::kSelf | target::kOwnOne))) return nullptr;
    if (type == target::kTypeLowestHp || type == target::kTypeLowestMp) {
        BaseBattleCharacter* f = type == target::kTypeLowestHp ? BattleTargetRules::findLowestHpPartyMember(cm, user, records)
                                                                : BattleTargetRules::findLowestMpPartyMember(cm, user, records);
        // When nobody qualifies the user stands in, so these two types yield a target once the
        // flag check above is passed.
        return f ? f : &user;
    }
    common::ConditionSet set;
    // A condition effect goes first to a member it would help: if only the member in slot 2 has a
    // condition of the set, slot 2 is chosen over slots 0 and 1. This search comes before the self
    // test, so such a member takes priority over the user.
    if (records.conditionEffect(&set)) {
        BaseBattleCharacter* f = firstOf(cm, false, [&set](BaseBattleCharacter& m) {
            return !m.isBattleFlag(flag::kJumping) && !m.hasCondition(cond::kStop) &&
                   BattleTargetRules::meetsConditionSet(m, set);
        });
        // Nobody meets the set: the ordinary default below.
        if (f) return f;
    }
    if (type == target::kTypeSelf) return &user;
    return firstOf(cm, false, [&](BaseBattleCharacter& m) { return BattleTargetRules::isValidTarget(user, m, records, false); });
}

// The single default on the monster side.
BaseBattleCharacter* monsterDefault(const FighterRoster& cm, BaseBattleCharacter& user, const TargetRecords& records,
                                    s32 type)
{
    // With no monster able to act there is no default, and the fallback at the end is not reached
    // either.
    if (!anyMonsterAlive(cm)) return nullptr;
    auto valid = [&](BaseBattleCharacter& m) { return BattleTargetRules::isValidTarget(user, m, records, false); };
    BaseBattleCharacter* f = nullptr;
    // With row word 1 in slot 0 and row word 0 in slot 1, the placed type takes slot 0, while the
    // ordinary pick below passes over it and takes slot 1.
    if (type == target::kTypePlacedOpponent) {
        f = firstOf(cm, true, [&](BaseBattleCharacter& m) { return valid(m) && m.getRow() != kRowFront; });
    } else if (user.isMonster() && type == target::kTypeLowestHp) {
        f = BattleTargetRules::findLowestHpMonster(cm, user, records);
    } else {
        f = firstOf(cm, true, [&](BaseBattleCharacter& m) { return valid(m) && m.getRow() != kRowBack; });
    }
    // The row is a preference, not a requirement: when no monster fits it, the first valid one is
    // taken. The same fallback covers a lowest HP search that found nobody.
    return f ? f : firstOf(cm, true, valid);
}

}  // namespace

namespace target {
// Reads the kinds from the party's point of view, so opponents are monsters. A single own target
// and an unknown type both give kModeOneParty.
s32 modeOfType(s32 type)
{
    switch (defaultOfType(type)) {
    case Default::kOneOpponent: return kModeOneMonster;
    case Default::kAllOpponents: return kModeAllMonsters;
    case Default::kAllOwn: return kModeAllParty;
    case Default::kProtected: return kModeProtected;
    case Default::kEveryone: return kModeEveryone;
    default: return kModeOneParty;
    }
}
}  // namespace target

bool BattleTargetRules::isAlive(const BaseBattleCharacter& f) { return f.active && f.canAct(); }

bool BattleTargetRules::meetsConditionSet(const BaseBattleCharacter& f, const common::ConditionSet& set)
{
    // Death and stone block the match unless the set itself holds them: a fighter under death and
    // a second condition does not meet a set that names only the second one.
    if (f.hasCondition(cond::kDeath) && !set.test(cond::kDeath)) return false;
    if (f.hasCondition(cond::kStone) && !set.test(cond::kStone)) return false;
    for (s32 c = 0; c < cond::kTimedCount; ++c) {
        if (set.test(c) && f.hasCondition(c)) return true;
    }
    return false;
}

bool BattleTargetRules::isValidTarget(const BaseBattleCharacter& user, const BaseBattleCharacter& t,
                                      const TargetRecords& records, bool anySide)
{
    const u16 flags = records.flags;
    if (!t.active || t.isBattleFlag(flag::kJumping) || t.isBattleFlag(flag::kTimeFrozen)) return false;
    if (t.hasCondition(cond::kStop) && !(flags & target::kStoppedToo)) return false;
    // The user is judged by the self flag alone, and before the side test, so neither the own-side
    // flags nor anySide admit it. Flags 0x0020 reach the user's companions only, 0x0030 the user
    // too.
    if (&t == &user) return (flags & target::kSelf) != 0;
    if (!anySide) {
        const bool sameSide = t.getSide() == user.getSide();
        // One matching bit is enough. kAnyFighter is in both masks, so flags 0x0100 pass whichever
        // side the target is on.
        const u16 needed = sameSide ? (target::kOwnOne | target::kOwnAll | target::kAnyFighter)
                                    : (target::kOtherOne | target::kOtherAll | target::kAnyFighter);
        if (!(flags & needed)) return false;
    }
    // Only monsters targeted by the party are ruled out here. A party member under death stays
    // valid, which leaves the decision to isTargetAllowed.
    if (t.isMonster() && user.isPartyMember() && underDeathOrStone(t)) return false;
    return true;
}

bool BattleTargetRules::isTargetAllowed(const BaseBattleCharacter& user, const BaseBattleCharacter& t,
                                        const TargetRecords& records, bool anySide)
{
    if (!isValidTarget(user, t, records, anySide)) return false;
    common::ConditionSet set;
    const bool conditionEffect = records.conditionEffect(&set);
    if (conditionEffect) {
        if (t.hasCondition(cond::kDeath) && !set.test(cond::kDeath)) return false;
        if (t.hasCondition(cond::kStone) && !set.test(cond::kStone)) return false;
        // Returning here matters for a target under death: the test below would refuse it for any
        // command but 63.
        if (set.test(cond::kDeath)) return true;
    }
    if (t.hasCondition(cond::kDeath) && records.command != target::kCommandReviveAny) return false;
    // A condition effect has already had its stone test above, so a set that holds stone still
    // reaches a fighter under it.
    if (!conditionEffect && t.hasCondition(cond::kStone)) return false;
    return true;
}

bool BattleTargetRules::hasAnyValidTarget(const FighterRoster& cm, const BaseBattleCharacter& user,
                                          const BattleAction& action, const TargetRecords& records)
{
    // Negative ids are empty slots. One target that is still allowed is enough, so the others may
    // have left or become unsuitable since they were stored.
    for (s16 id : action.targets) {
        const BaseBattleCharacter* f = id >= 0 ? presentAt(cm.findCharacter(id)) : nullptr;
        if (f && isTargetAllowed(user, *f, records, false)) return true;
    }
    return false;
}

bool BattleTargetRules::fillDefaultTargets(const FighterRoster& cm, BaseBattleCharacter& user, BattleAction& action)
{
    const TargetRecords records = recordsForAction(action, false);
    return fillTargetsByType(cm, user, action, records, records.manualType);
}

bool BattleTargetRules::fillAutoTargets(const FighterRoster& cm, BaseBattleCharacter& user, BattleAction& action)
{
    const TargetRecords records = recordsForAction(action, false);
    // Without an ability record the type stays -1: a party user then gets an empty target list and
    // true, while a monster user runs into the panic in fillTargetsByType.
    s32 type = -1;
    if (records.ability) {
        const bool item = action.command == target::kCommandItem || action.command == target::kCommandAutoItem;
        // The variant depends on whether the user has ability 71 set and on whether an item is
        // used. Only the type changes; the flags tested later stay those of the records.
        type = static_cast<s8>(records.ability->selectVariant(user.hasSetAbility(target::kAbilityAllTogether), item));
    }
    return fillTargetsByType(cm, user, action, records, type);
}

bool BattleTargetRules::fillTargetsByType(const FighterRoster& cm, BaseBattleCharacter& user, BattleAction& action,
                                          const TargetRecords& records, s32 type)
{
    // The fills only add targets, so leftovers from an earlier choice would remain without this.
    action.clearTargets();
    const bool party = user.isPartyMember();
    // Types are bytes: a negative one counts as above 11.
    const u32 t = static_cast<u8>(type);
    // These types have no meaning for a monster user. A type of -1 has become 255 here and so
    // counts as above the last type.
    if (!party && (t == target::kTypeProtected || t == target::kTypeLowestMp || t > target::kTypeLast)) {
        ORV_PANIC(kSource, "invalid default target type.");
    }
    bool ok = false;
    switch (defaultOfType(static_cast<s32>(t))) {
    // True does not promise a target: this path leaves the list cleared and does not set the side
    // word.
    case Default::kNone: return true;
    case Default::kOneOpponent:
        // The side is swapped by the user: one opponent is a monster for a party user and a party
        // member for a monster user.
        ok = storeSingle(action, party ? monsterDefault(cm, user, records, static_cast<s32>(t))
                                       : partyDefault(cm, user, records, static_cast<s32>(t)));
        break;
    case Default::kOneOwn:
        ok = storeSingle(action, party ? partyDefault(cm, user, records, static_cast<s32>(t))
                                       : monsterDefault(cm, user, records, static_cast<s32>(t)));
        break;
    case Default::kAllOpponents:
        ok = party ? fillAllMonsters(cm, user, action, records) : fillAllParty(cm, user, action, records);
        break;
    case Default::kAllOwn:
        ok = party ? fillAllParty(cm, user, action, records) : fillAllMonsters(cm, user, action, records);
        break;
    case Default::kProtected: {
        // The fighter comes from the player's coverTargetId. A user that is no player, an id that
        // finds nobody, or a fighter failing the tests gives false, and nothing is stored because
        // storeSingle is last in the chain.
        const BattlePlayer* p = user.asPlayer();
        BaseBattleCharacter* f = p ? cm.findCharacter(p->coverTargetId) : nullptr;
        ok = f && f->isPartyMember() && isValidTarget(user, *f, records, false) && storeSingle(action, f);
        break;
    }
    case Default::kEveryone: ok = fillAllFighters(cm, user, action, records); break;
    }
    if (ok) {
        // Only the first filled slot decides. With targets -1, -1, 2, 7 the side is that of
        // fighter 2; it stays -1 when that fighter cannot be found.
        action.targetSide = -1;
        for (s16 id : action.targets) {
            if (id < 0) continue;
            const BaseBattleCharacter* f = cm.findCharacter(id);
            if (f) action.targetSide = f->getSide();
            break;
        }
    }
    return ok;
}

bool BattleTargetRules::fillAllMonsters(const FighterRoster& cm, const BaseBattleCharacter& user, BattleAction& action,
                                        const TargetRecords& records)
{
    return fillSide(cm, true, action, [&](BaseBattleCharacter& f) { return isValidTarget(user, f, records, false); });
}

bool BattleTargetRules::fillAllParty(const FighterRoster& cm, const BaseBattleCharacter& user, BattleAction& action,
                                     const TargetRecords& records)
{
    return fillSide(cm, false, action, [&](BaseBattleCharacter& f) { return isValidTarget(user, f, records, false); });
}

bool BattleTargetRules::fillAllFighters(const FighterRoster& cm, const BaseBattleCharacter& user, BattleAction& action,
                                        const TargetRecords& records)
{
    // Both results are taken before they are combined, because joining the two calls directly with
    // || would skip the monsters once a party member was stored.
    const bool party = fillAllParty(cm, user, action, records);
    const bool monsters = fillAllMonsters(cm, user, action, records);
    return party || monsters;
}

// Existing targets are not cleared here, and the stricter isTargetAllowed decides, so the fill can
// store fewer fighters than fillAllMonsters would.
bool BattleTargetRules::fillAllMonstersForEffect(const FighterRoster& cm, const BaseBattleCharacter& user,
                                                 BattleAction& action)
{
    const TargetRecords records = recordsForAction(action, false);
    return fillSide(cm, true, action, [&](BaseBattleCharacter& f) { return isTargetAllowed(user, f, records, false); });
}

// A member under death is stored only if the effect's condition set holds death or the command is
// 63.
bool BattleTargetRules::fillAllPartyForEffect(const FighterRoster& cm, const BaseBattleCharacter& user,
                                              BattleAction& action)
{
    const TargetRecords records = recordsForAction(action, false);
    return fillSide(cm, false, action, [&](BaseBattleCharacter& f) { return isTargetAllowed(user, f, records, false); });
}

namespace {
bool pickRandom(const FighterRoster& cm, bool monsters, const BaseBattleCharacter& user, const TargetRecords& records,
                s32* outId, bool anySide)
{
    // The array is sized for the monster side and used for both, so kPartySlots must not exceed
    // kMonsterSlots.
    s32 ids[target::kMonsterSlots] = {};
    u32 n = 0;
    const s32 slots = monsters ? target::kMonsterSlots : target::kPartySlots;
    for (s32 i = 0; i < slots; ++i) {
        BaseBattleCharacter* f = presentAt(monsters ? cm.monsterSlot(i) : cm.partySlot(i));
        // Allowed fighters are packed without gaps: with slots 0, 2 and 3 allowed, n is 3 and the
        // draw picks an index into those three ids, not a slot.
        if (f && BattleTargetRules::isTargetAllowed(user, *f, records, anySide)) ids[n++] = f->getId();
    }
    // With no candidate the random draw is skipped and the output id is left as it was.
    if (n == 0) return false;
    *outId = ids[ds::rand32(n)];
    return true;
}
}  // namespace

bool BattleTargetRules::pickRandomMonster(const FighterRoster& cm, const BaseBattleCharacter& user,
                                          const TargetRecords& records, s32* outId, bool anySide)
{
    return pickRandom(cm, true, user, records, outId, anySide);
}

bool BattleTargetRules::pickRandomPartyMember(const FighterRoster& cm, const BaseBattleCharacter& user,
                                              const TargetRecords& records, s32* outId, bool anySide)
{
    return pickRandom(cm, false, user, records, outId, anySide);
}

BaseBattleCharacter* BattleTargetRules::findLowestHpMonster(const FighterRoster& cm, const BaseBattleCharacter& user,
                                                            const TargetRecords& records)
{
    return findLowest(cm, true, user, records, hpOf);
}

BaseBattleCharacter* BattleTargetRules::findLowestHpPartyMember(const FighterRoster& cm,
                                                                const BaseBattleCharacter& user,
                                                                const TargetRecords& records)
{
    return findLowest(cm, false, user, records, hpOf);
}

// Members whose maximum MP is 0 are passed over, so the result can be null even with valid members
// present; partyDefault then falls back to the user.
BaseBattleCharacter* BattleTargetRules::findLowestMpPartyMember(const FighterRoster& cm,
                                                                const BaseBattleCharacter& user,
                                                                const TargetRecords& records)
{
    return findLowest(cm, false, user, records, mpOf);
}

// The count uses the basic test, so a member under death is included when the flags fit, even if
// isTargetAllowed would refuse it.
u8 BattleTargetRules::countValidPartyTargets(const FighterRoster& cm, const BaseBattleCharacter& user,
                                             const TargetRecords& records)
{
    u8 n = 0;
    for (s32 i = 0; i < target::kPartySlots; ++i) {
        BaseBattleCharacter* f = presentAt(cm.partySlot(i));
        if (f && isValidTarget(user, *f, records, false)) ++n;
    }
    return n;
}

}  // namespace btl
