/*
 * These script commands test, set and clear the conditions of party members and change their HP
 * and MP. Handlers read all operands and leave on a fault before touching the party. Some commands
 * name a member by character id, which goes through memberOf, and others by position in the party,
 * where 0 stands for the whole party. Script condition numbers are turned into bits of the
 * member's condition set by setBitOf. The fallen condition is tied to HP: setting HP to 0 sets it,
 * and recovering HP or reviving clears it.
 */
#include "user/event/cast/condition_commands.h"

#include "platform/base/panic.h"
#include "user/character/player/player_party.h"
#include "user/event/cast/cast_objects.h"
#include "user/event/cast/morvo_commands.h"
#include "user/script/script_machine.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/morvo_commands";
// The two clearing commands read exactly this many numbers, so a script has to supply all five.
constexpr u32 kConditionOperands = 5;
constexpr s32 kMaxSetHp = 9999;
constexpr s32 kMaxSetMp = 999;
constexpr u32 kRecoverHpMp = 0, kRecoverHp = 1, kRecoverMp = 2;

pl::PlayerParty& party() { return pl::PlayerParty::instance(); }

pl::Player* memberOf(u32 characterId)
{
    // The range test comes first so that isMember is asked only about valid ids. Both an unknown
    // id and a character outside the party give null, which the callers treat as nothing to do.
    if (characterId >= pl::kCharacterCount || !party().isMember(characterId)) return nullptr;
    return party().findMemberById(characterId);
}

// Condition numbers of the clearing commands must be 0..38 (script numbers); they clear the
// mapped bit.
void checkConditionNumber(s32 number)
{
    if (number < 0 || number > static_cast<s32>(kLastConditionNumber)) ORV_PANIC(kSrc, "invalid condition number");
}

// The set's bit of a script condition number: numbers without a bit name bit 0 (the
// condition set of the scripts' rules takes any bit number of 0 or below as bit 0; ours
// ignores negative numbers, so the command maps them itself).
s32 setBitOf(u32 number)
{
    const s32 bit = morvoConditionBit(number);
    return bit < 0 ? 0 : bit;
}

void clearIfSet(pl::Player& member, s32 number)
{
    const s32 bit = setBitOf(static_cast<u32>(number));
    common::ConditionSet& set = member.getConditions();
    // Leaving here avoids refreshing the look when nothing changes, for example when a number is
    // repeated among the operands.
    if (!set.test(bit)) return;
    set.clear(bit);
    morvoRefreshCharacterLook(&member);
}

void checkCharacterStatusJump(VMContext& c)
{
    const u32 character = c.readU32();
    const u32 condition = c.readU32();
    const u32 target = c.readU32();
    if (c.faulted()) return;
    pl::Player* member = memberOf(character);
    if (member != nullptr && member->getConditions().test(setBitOf(condition))) c.jump(target);
}

void setCharacterCondition(VMContext& c)
{
    const u32 character = c.readU32();
    const u32 condition = c.readU32();
    if (c.faulted()) return;
    const s32 bit = setBitOf(condition);
    for (u32 id = 0; id < pl::kCharacterCount; ++id) {
        // With kEveryMember no id is skipped here, and memberOf then drops the characters who are
        // not in the party.
        if (character != kEveryMember && id != character) continue;
        pl::Player* member = memberOf(id);
        if (member == nullptr) continue;
        member->getConditions().set(bit);
        morvoRefreshCharacterLook(member);
    }
}

void clearCharacterConditions(VMContext& c)
{
    const u32 character = c.readU32();
    s32 numbers[kConditionOperands];
    for (s32& n : numbers) n = c.readS32();
    if (c.faulted()) return;
    pl::Player* member = memberOf(character);
    if (member == nullptr) return;
    common::ConditionSet& set = member->getConditions();
    for (s32 n : numbers) {
        checkConditionNumber(n);
        const s32 bit = setBitOf(static_cast<u32>(n));
        if (set.test(bit)) set.clear(bit);
    }
    // One refresh after the loop covers all five numbers, and it runs even when none of them was
    // set.
    morvoRefreshCharacterLook(member);
}

void setConditionRecovery(VMContext& c)
{
    const u32 who = c.readU32();
    s32 numbers[kConditionOperands];
    for (s32& n : numbers) n = c.readS32();
    if (c.faulted()) return;
    auto clearSlot = [&](u8 order) {
        pl::Player* member = party().getMember(order);
        for (s32 n : numbers) {
            // Checked before the member's activity, so a bad number is fatal even if the slot is
            // inactive.
            checkConditionNumber(n);
            if (member->isActive()) clearIfSet(*member, n);
        }
    };
    if (who != 0) {
        // Positions count from 1, and only the low byte is used: 1 gives slot 0. A value such as
        // 256 has a low byte of 0, which wraps to 255 and fails the range test below.
        const u8 order = static_cast<u8>((who & 0xFF) - 1);
        if (order < pl::PlayerParty::kMemberCount && party().getMember(order)->isActive()) clearSlot(order);
        return;
    }
    for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) clearSlot(o);
}

void setRecovery2(VMContext& c)
{
    const u32 fallenToo = c.readU32();
    const u32 who = c.readU32();
    const u32 kind = c.readU32();
    const u16 amount = c.readU16();
    if (c.faulted()) return;
    if (kind != kRecoverHpMp && kind != kRecoverHp && kind != kRecoverMp) return;
    // The range starts as the whole party and narrows to one slot when who is given: 3 sets both
    // ends to 2. Values above the member count are ignored.
    u8 first = 0, last = pl::PlayerParty::kMemberCount - 1;
    if (who != 0) {
        if (who > pl::PlayerParty::kMemberCount) return;
        first = last = static_cast<u8>(who - 1);
    }
    for (u8 o = first; o <= last; ++o) {
        pl::Player* member = party().getMember(o);
        if (!member->isActive()) continue;
        common::ConditionSet& set = member->getConditions();
        // Fallen members are left out unless the script asks for them.
        if (fallenToo == 0 && set.test(kConditionFallen)) continue;
        // Written as "not MP only" so that it covers both the combined kind and HP only; the MP
        // block below mirrors it.
        if (kind != kRecoverMp) {
            CurMaxValue& hp = member->getHp();
            hp.current = morvoRecoveredValue(hp.current, hp.maximum, amount);
            // Only the HP branch lifts the fallen condition, so recovering MP alone leaves a
            // fallen member down.
            if (set.test(kConditionFallen)) set.clear(kConditionFallen);
        }
        if (kind != kRecoverHp) {
            CurMaxValue& mp = member->getMp();
            mp.current = morvoRecoveredValue(mp.current, mp.maximum, amount);
        }
    }
}

void setCharacterHp(VMContext& c)
{
    const u32 character = c.readU32();
    const u32 hp = c.readU32();
    c.readU32();
    if (c.faulted()) return;
    pl::Player* member = memberOf(character);
    if (member == nullptr) return;
    CurMaxValue& v = member->getHp();
    // The limit is applied while the value is still unsigned, so 0xFFFFFFFF becomes 9999 and not
    // -1. The member's own maximum comes second: 20000 with a maximum of 4500 goes to 9999 and
    // then to 4500.
    s64 value = hp > static_cast<u32>(kMaxSetHp) ? kMaxSetHp : static_cast<s64>(hp);
    if (value > v.maximum) value = v.maximum;
    v.current = static_cast<s32>(value);
    if (v.current == 0) member->getConditions().set(kConditionFallen);
}

void setCharacterMp(VMContext& c)
{
    const u32 character = c.readU32();
    const u32 mp = c.readU32();
    c.readU32();
    if (c.faulted()) return;
    pl::Player* member = memberOf(character);
    if (member == nullptr) return;
    CurMaxValue& v = member->getMp();
    // Limited in two steps like HP, but at 999, and reaching 0 sets no condition.
    s64 value = mp > static_cast<u32>(kMaxSetMp) ? kMaxSetMp : static_cast<s64>(mp);
    if (value > v.maximum) value = v.maximum;
    v.current = static_cast<s32>(value);
}

void reviveParty(VMContext& c)
{
    c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) {
        pl::Player* member = party().getMember(o);
        if (!member->isActive()) continue;
        common::ConditionSet& set = member->getConditions();
        if (set.test(kConditionFallen)) {
            CurMaxValue& hp = member->getHp();
            // A revived member gets 1 HP, or the maximum if that is below 1, so current never
            // exceeds maximum.
            hp.current = hp.maximum < 1 ? hp.maximum : 1;
            set.clear(kConditionFallen);
        } else if (set.test(kConditionStone)) {
            // Reached only by members who are not fallen; one who is both fallen and stone loses
            // just the fallen condition in this call.
            set.clear(kConditionStone);
        }
    }
}

void setEquipmentCondition(VMContext& c)
{
    const u32 mode = c.readU32();
    if (!c.faulted()) party().updateEquipmentCondition(mode != 0);
}

}  // namespace

// Adds amount to current without passing maximum; kRecoverFull skips the sum. The amount is first
// capped at maximum, and the test subtracts instead of adding, so a huge amount cannot overflow.
// With a maximum of 100 and an amount of 50, current 30 gives 80, while current 70 is above 100 -
// 50 and gives 100.
s32 morvoRecoveredValue(s32 current, s32 maximum, u32 amount)
{
    if (amount == kRecoverFull) return maximum;
    const s64 add = amount < static_cast<u32>(maximum) ? s64{amount} : s64{maximum};
    return maximum - add < current ? maximum : static_cast<s32>(current + add);
}

void registerConditionCommands(CommandTable& t)
{
    t.rows[kOpReviveParty] = reviveParty;
    t.rows[kOpClearCharacterConditions] = clearCharacterConditions;
    t.rows[kOpCheckCharacterStatusJump] = checkCharacterStatusJump;
    t.rows[kOpSetRecovery2] = setRecovery2;
    t.rows[kOpSetConditionRecovery] = setConditionRecovery;
    t.rows[kOpSetCharacterCondition] = setCharacterCondition;
    t.rows[kOpSetCharacterHp] = setCharacterHp;
    t.rows[kOpSetCharacterMp] = setCharacterMp;
    t.rows[kOpSetEquipmentCondition] = setEquipmentCondition;
}

}  // namespace evt
