// Queries and tests on fighters: who acts and with what, kinds, ids and HP of fighters, and
// branches on battle flags, conditions, gauges, targeting and counters. Queries store into
// a script variable; tests follow the branch rule (a negative label does not jump).
#include "platform/base/panic.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

namespace {

constexpr const char* kSrc = kScriptCommandSource;
// The only monster id that getLegNumber accepts.
constexpr s32 kBrumholdId = 158;
// Battle flag that makes directlyTargeted answer yes without looking at the action's targets.
constexpr s32 kFlagDirectTarget = 23;
// Checked together with kConditionCatch in allPlayerCatch; either one is enough.
constexpr s32 kFlagCatch = 21;
constexpr s32 kConditionConfusion = 2;
constexpr s32 kConditionCatch = 25;
constexpr s32 kCounterMode = 1;

// Null both when there is no behavior service and when the behavior has no actor, so each caller
// has to test the result before using it.
BaseBattleCharacter* actorOf(const BattleScriptEngine& e)
{
    return e.services().behavior ? e.services().behavior->actor() : nullptr;
}

s32 kindOf(const BaseBattleCharacter& f) { return f.getSide(); }

// Commands whose meaning lies in the action's ability field. getAbility reports that field for
// them instead of the command number.
bool isSpellCommand(u32 c) { return c == 5 || c == 6 || c == 9 || c == 13 || c == 18; }

// ---- queries

void getAttacker(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* a = actorOf(e);
    // The destination word is handed to setVariable as it stands, while operands that are read as
    // input go through resolve first.
    e.setVariable(in.word(0), a ? a->getId() : -1);
}

void getAttackerBreed(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* a = actorOf(e);
    // Stores the side, not an id; -1 means that nobody is acting.
    e.setVariable(in.word(0), a ? kindOf(*a) : -1);
}

// Party members get their character id from the party service, or -1 without that service; all
// others get their monster id. The number alone does not tell which kind it is, so a script that
// must know also needs the side from getAttackerBreed.
s32 idOfKind(const BattleScriptEngine& e, const BaseBattleCharacter& f)
{
    if (f.isPartyMember()) return e.services().party ? e.services().party->characterIdOf(f) : -1;
    return f.getMonsterId();
}

void getAttackerId(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* a = actorOf(e);
    e.setVariable(in.word(0), a ? idOfKind(e, *a) : -1);
}

// Folds three kinds of number into one variable: an item id, an ability id or a plain command
// number. The script gets no hint which one it received.
void getAbility(BattleScriptEngine& e, const ScriptInstruction& in)
{
    BaseBattleCharacter* a = actorOf(e);
    s32 value = 0;
    if (!a) {
        // With no actor, the command the behavior is executing stands in for an action; -1 is left
        // for the case without a behavior.
        value = e.services().behavior ? static_cast<s32>(e.services().behavior->executingCommand()) : -1;
    } else {
        const BattleAction& act = *a->getAction(0);
        // Items are tested first, then the spell commands. A command in neither group reports its
        // own number.
        if (act.command == BattleAction::kCommandItem) {
            value = static_cast<s32>(act.item);
        } else if (isSpellCommand(act.command)) {
            value = static_cast<s32>(act.ability);
        } else {
            value = static_cast<s32>(act.command);
        }
    }
    e.setVariable(in.word(0), value);
}

void getBreed(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* f = e.findFighter(e.resolve(in.word(0)));
    // An unknown fighter yields -1 rather than leaving the variable at its old value.
    e.setVariable(in.word(1), f ? kindOf(*f) : -1);
}

void getPlayerId(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* f = e.findFighter(e.resolve(in.word(0)));
    // A monster also yields -1 here, so the result doubles as a test for a party member. The
    // isPartyMember check means idOfKind takes its party branch.
    e.setVariable(in.word(1), f && f->isPartyMember() ? idOfKind(e, *f) : -1);
}

void getMonsterId(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* f = e.findFighter(e.resolve(in.word(0)));
    // The mirror of getPlayerId: a party member yields -1.
    e.setVariable(in.word(1), f && f->isMonster() ? f->getMonsterId() : -1);
}

void getBattleCharacterId(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* m = e.findMonster(e.resolve(in.word(0)));
    // Turns the operand that findMonster understands into the fighter's own getId value, the form
    // that action target slots are compared with.
    e.setVariable(in.word(1), m ? m->getId() : -1);
}

void getPlayerHp(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* p = e.findPlayer(e.resolve(in.word(0)));
    // A missing player reads as 0 HP, the same as one whose HP has run out; a script cannot tell
    // the two apart from this value.
    e.setVariable(in.word(1), p ? p->hp.current : 0);
}

void getMonsterHp(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* m = e.findMonster(e.resolve(in.word(0)));
    // The same rule as for players: no monster reads as 0.
    e.setVariable(in.word(1), m ? m->hp.current : 0);
}

void getLegNumber(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* a = actorOf(e);
    // The order of the tests matters: the actor must exist before its kind and id are read. A
    // missing party service halts with the same message, since the leg count comes from there.
    if (!a || !a->isMonster() || a->getMonsterId() != kBrumholdId || !e.services().party)
        OS_PanicHalt(kSrc, __LINE__, "this monster is not brumhold.");
    e.setVariable(in.word(0), e.services().party->remainingLegs(*a));
}

// Without a subject (runs carry none) the id reads -1.
void getMyCharacterId(BattleScriptEngine& e, const ScriptInstruction& in)
{
    e.setVariable(in.word(0), e.subject() ? e.subject()->getId() : -1);
}

void getActor(BattleScriptEngine& e, const ScriptInstruction& in)
{
    // Reads the engine's event actor, which is a separate source from the behavior's actor used by
    // getAttacker.
    e.setVariable(in.word(0), e.eventActor() ? e.eventActor()->getId() : -1);
}

void getTiming(BattleScriptEngine& e, const ScriptInstruction& in)
{
    // The mode is reported only when an event actor is set as well; a behavior alone still gives
    // -1.
    const bool known = e.eventActor() && e.services().behavior;
    e.setVariable(in.word(0), known ? e.services().behavior->mode() : -1);
}

// The fighter is hit by the actor's action: its id, or the id of a fighter whose blow was
// turned onto it, in one of the first n target slots (n = fighters present).
bool isHitByActor(const BattleScriptEngine& e, BaseBattleCharacter& actor, s32 fighterId)
{
    // Without the character service n is 0, the loop does not run and the answer is no.
    const u32 n = e.services().characters ? e.services().characters->countFighters() : 0;
    const BattleAction& act = *actor.getAction(0);
    // Bounded twice: by the number of fighters present and by the size of the target array, so a
    // large fighter count cannot run past its end.
    for (u32 i = 0; i < n && i < BattleAction::kTargetCount; ++i) {
        const s16 t = act.targets[i];
        if (t == fighterId) return true;
        const BaseBattleCharacter* other = e.findFighter(t);
        // Example: slot 0 holds fighter 3, whose reflectedTo is 5. Asked about fighter 5, the
        // first comparison fails and this one answers yes. Asked about fighter 3, the comparison
        // above already says yes, even though the blow was turned away.
        if (other && other->reflectedTo == fighterId) return true;
    }
    return false;
}

void sufferDamage(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const s32 id = e.resolve(in.word(0));
    // Written before any test so that both early returns leave -1, which sets "no damage taken"
    // apart from a damage of 0.
    e.setVariable(in.word(1), -1);
    BaseBattleCharacter* f = e.findFighter(id);
    BaseBattleCharacter* a = actorOf(e);
    if (!f || !a || !isHitByActor(e, *a, id)) {
        ScriptTrace("狙われていない\n");
        return;
    }
    // Takes the first of the two results that is not a recovery. If results[0] is a recovery of 50
    // and results[1] a damage of 120, the script gets 120; if both are recoveries, there is no
    // damage to report.
    const ActionResult* taken = f->results[0].isRecovery == 0 ? &f->results[0]
                                : (f->results[1].isRecovery == 0 ? &f->results[1] : nullptr);
    if (!taken) {
        ScriptTrace("ダメージ無し\n");
        return;
    }
    ScriptTrace("ダメージ[%d]を変数[%d]に代入\n", taken->amount, e.resolve(in.word(1)));
    e.setVariable(in.word(1), taken->amount);
}

// ---- tests

bool directlyTargeted(const BattleScriptEngine& e, const BaseBattleCharacter* fighter)
{
    BaseBattleCharacter* a = actorOf(e);
    if (!a || !fighter) return false;
    // The flag settles the question before the target list is read, so a flagged fighter counts
    // even if the action does not name it.
    if (fighter->isBattleFlag(kFlagDirectTarget)) return true;
    // A reflectedTo of -1 means the blow was not turned onto someone else. A fighter that is named
    // but has passed the blow on does not count, which is stricter than isHitByActor.
    return a->getAction(0)->hasTarget(fighter->getId()) && fighter->reflectedTo == -1;
}

// A fighter id without a fighter answers "no".
void getPlayerFlag(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* f = e.findFighter(e.resolve(in.word(0)));
    const s32 bit = e.resolve(in.word(1));
    // Only bits 0 to 63 reach isBattleFlag; bit 64 or a negative one answers no. Word 2 is the
    // label for yes and word 3 for no, both resolved.
    e.branch(f && bit >= 0 && bit < 64 && f->isBattleFlag(bit), e.resolve(in.word(2)), e.resolve(in.word(3)));
}

void checkCondition(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const s32 id = e.resolve(in.word(0));
    const s32 condition = e.resolve(in.word(1));
    const BaseBattleCharacter* f = e.findFighter(id);
    // A missing fighter counts as not having the condition, and the trace below is printed for it
    // too.
    const bool has = f && f->hasCondition(condition);
    if (!has) ScriptTrace("キャラクター[ %d ]は状態以上[ %d ]に罹っていない\n", id, condition);
    // The labels are used as raw words here, unlike in getPlayerFlag, which resolves them.
    e.branch(has, in.word(2), in.word(3));
}

void isConfusionForMonster(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* m = e.findMonster(e.resolve(in.word(0)));
    // The monster must also be active; an inactive one takes the "no" label even if the condition
    // is still set on it.
    e.branch(m && m->active && m->hasCondition(kConditionConfusion), e.resolve(in.word(1)), e.resolve(in.word(2)));
}

void cheakPlayerAtp(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* p = e.findPlayer(e.resolve(in.word(0)));
    // A missing player takes the "no" label, just like one whose gauge is not yet full.
    e.branch(p && p->isGaugeFull(), in.word(1), in.word(2));
}

void cheakPlayerAtw(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* p = e.findPlayer(e.resolve(in.word(0)));
    // Same shape as the gauge test, but asks whether the wait is over.
    e.branch(p && p->isWaitOver(), in.word(1), in.word(2));
}

void cheakMonsterAtp(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* m = e.findMonster(e.resolve(in.word(0)));
    // The monster counterpart of cheakPlayerAtp, with the same operands and the same answer for a
    // missing fighter.
    e.branch(m && m->isGaugeFull(), in.word(1), in.word(2));
}

// Without a subject nobody is the one targeted.
void isTargeted(BattleScriptEngine& e, const ScriptInstruction& in)
{
    BaseBattleCharacter* a = actorOf(e);
    // Looks at the target list alone. Reflection and the direct-target flag play no part here, so
    // the answer can differ from that of isMonsterTargeted for the same fighter.
    const bool targeted = a && e.subject() && a->getAction(0)->hasTarget(e.subject()->getId());
    e.branch(targeted, e.resolve(in.word(0)), e.resolve(in.word(1)));
}

void isMonsterTargeted(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* m = e.findMonster(e.resolve(in.word(0)));
    // A null monster may be passed on, because directlyTargeted answers no for it.
    e.branch(directlyTargeted(e, m), e.resolve(in.word(1)), e.resolve(in.word(2)));
}

void sufferPhysical(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const s32 id = e.resolve(in.word(0));
    BaseBattleCharacter* a = actorOf(e);
    bool hit = false;
    if (a && e.services().data) {
        const BattleAction& act = *a->getAction(0);
        // Whether the attack is physical is decided by the action's command, not by its ability
        // field. The id is only compared with the targets, so no fighter has to be looked up, and
        // reflection is not considered.
        hit = e.services().data->isPhysicalAbility(act.command) && act.hasTarget(id);
    }
    e.branch(hit, e.resolve(in.word(1)), e.resolve(in.word(2)));
}

// The first operand is the label for "nobody found".
void allPlayerCatch(BattleScriptEngine& e, const ScriptInstruction& in)
{
    bool found = false;
    // Stops at the first match: one active member with either the flag or the condition is enough,
    // despite the command's name.
    for (u32 s = 0; s < PlayerPartySide::kSlotCount && !found; ++s) {
        const BaseBattleCharacter* p = e.playerSlot(s);
        found = p && p->active && (p->isBattleFlag(kFlagCatch) || p->hasCondition(kConditionCatch));
    }
    if (!found) ScriptTrace("卑怯者はいませんでした。\n");
    // The labels are swapped compared with the other tests: word 1 is for "found" and word 0 for
    // "not found".
    e.branch(found, e.resolve(in.word(1)), e.resolve(in.word(0)));
}

void isCounter(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const bool counter = e.services().behavior && e.services().behavior->mode() == kCounterMode;
    if (counter) ScriptTrace("カウンター！\n");
    // There is just one operand; the fixed -1 for "no" is a negative label, so the script runs on
    // with the next instruction.
    e.branch(counter, e.resolve(in.word(0)), -1);
}

}  // namespace

// Every entry is a function without a result, so none of these commands has an update step to wait
// in; each answers within the call.
void AddQueryCommands(CommandSink& owned, BattleScriptCommandBase** table)
{
    PlaceFunction(owned, table, bsc::kGetAttacker, getAttacker);
    PlaceFunction(owned, table, bsc::kGetAttackerBreed, getAttackerBreed);
    PlaceFunction(owned, table, bsc::kGetAttackerId, getAttackerId);
    PlaceFunction(owned, table, bsc::kGetAbility, getAbility);
    PlaceFunction(owned, table, bsc::kGetBreed, getBreed);
    PlaceFunction(owned, table, bsc::kGetPlayerId, getPlayerId);
    PlaceFunction(owned, table, bsc::kGetMonsterId, getMonsterId);
    PlaceFunction(owned, table, bsc::kGetBattleCharacterId, getBattleCharacterId);
    PlaceFunction(owned, table, bsc::kGetPlayerHP, getPlayerHp);
    PlaceFunction(owned, table, bsc::kGetMonsterHP, getMonsterHp);
    PlaceFunction(owned, table, bsc::kGetLegNumber, getLegNumber);
    PlaceFunction(owned, table, bsc::kGetMyCharacterId, getMyCharacterId);
    PlaceFunction(owned, table, bsc::kGetActor, getActor);
    PlaceFunction(owned, table, bsc::kGetTiming, getTiming);
    PlaceFunction(owned, table, bsc::kSufferDamage, sufferDamage);
    PlaceFunction(owned, table, bsc::kGetPlayerFlag, getPlayerFlag);
    PlaceFunction(owned, table, bsc::kCheckCondition, checkCondition);
    PlaceFunction(owned, table, bsc::kIsConfusionForMonster, isConfusionForMonster);
    PlaceFunction(owned, table, bsc::kCheakPlayerATP, cheakPlayerAtp);
    PlaceFunction(owned, table, bsc::kCheakPlayerATW, cheakPlayerAtw);
    PlaceFunction(owned, table, bsc::kCheakMonsterATP, cheakMonsterAtp);
    PlaceFunction(owned, table, bsc::kIsTargeted, isTargeted);
    PlaceFunction(owned, table, bsc::kIsMonsterTargeted, isMonsterTargeted);
    PlaceFunction(owned, table, bsc::kSufferPhysical, sufferPhysical);
    PlaceFunction(owned, table, bsc::kAllPlayerCatch, allPlayerCatch);
    PlaceFunction(owned, table, bsc::kIsCounter, isCounter);
}

}  // namespace btl
