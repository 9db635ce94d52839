// Actions and targets: a script picks the acting fighter, the ability and the targets of its
// action, tests a target, and plays the action as an event action (or copies it into the
// subject's own turn or counter record). The many-legged boss's leg test sits here too.
#include "user/battle/script/battle_script_engine.h"
#include "user/rules/battle/behavior/behavior_services.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/character/party_sides.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/battle_flags.h"

namespace btl {

namespace {

// Commands here share one record, the engine's script action, and fill it in steps: an actor, an
// ability, then targets, after which a start or commit command uses the result. Order matters,
// since group and random targeting measure sides from the chosen actor or the subject, and random
// picking also reads the chosen ability. StartEventActionCommand and PairMagicCommand hand the
// record to the behavior service and keep the event waiting until it reports the end.
// AddActionCommands binds the handlers to their opcodes.
constexpr s32 kBrumholdId = 158;
enum TargetKind : s32 { kKindPlayer = 0, kKindMonster = 1 };

// Both tests must pass: a fighter with HP left but the death condition set does not count as
// alive.
bool alive(const BaseBattleCharacter& f) { return f.hp.current > 0 && !f.hasCondition(cond::kDeath); }

// Word 0 is the kind, word 1 the character or monster id. When nothing matches, the acting fighter
// set earlier stays in place. Players are taken without a living test, monsters only when active
// and alive.
void setEventActor(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const s32 kind = e.resolve(in.word(0));
    const s32 id = e.resolve(in.word(1));
    if (kind == kKindPlayer) {
        if (const BaseBattleCharacter* p = e.findPlayer(id)) e.setSelfId(p->getId());
    } else if (kind == kKindMonster) {
        for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
            const BaseBattleCharacter* m = e.monsterSlot(s);
            // Several slots can hold the same monster id. If slots 0 and 2 match and slot 0 has 0
            // HP, slot 2 becomes the actor.
            if (m && m->active && m->getMonsterId() == id && alive(*m)) {
                e.setSelfId(m->getId());
                return;
            }
        }
    }
}

// The word is stored as it stands, without resolve. It may be a spell or item id at this point;
// StartEventActionCommand later turns it into a real command number.
void setAction(BattleScriptEngine& e, const ScriptInstruction& in) { e.scriptAction().command = static_cast<u32>(in.word(0)); }

void setTarget(BattleScriptEngine& e, const ScriptInstruction& in)
{
    BattleAction& action = e.scriptAction();
    // Cleared before the lookup, so a kind other than 0 or 1, or an id nobody has, leaves the
    // action without a target instead of with the previous one.
    action.clearTargets();
    action.targetSide = BaseBattleCharacter::kSideNone;
    const s32 kind = e.resolve(in.word(0));
    const s32 id = e.resolve(in.word(1));
    const BaseBattleCharacter* f = kind == kKindPlayer ? e.findPlayer(id) : (kind == kKindMonster ? e.findMonster(id) : nullptr);
    if (!f || f->getId() < 0) return;
    // The kind doubles as the side value, so TargetKind has to keep the same numbers as the
    // fighters' sides.
    action.targetSide = kind;
    action.targets[0] = f->getId();
}

// The fighter the all-target commands measure sides by: the acting fighter, else the subject.
BaseBattleCharacter* referenceFighter(const BattleScriptEngine& e)
{
    if (BaseBattleCharacter* self = e.findFighter(e.selfId())) return self;
    return e.subject();
}

void setTargetRandomEnemy(BattleScriptEngine& e, const ScriptInstruction&)
{
    BattleAction& action = e.scriptAction();
    action.clearTargets();
    // The subject comes first here, the reverse of referenceFighter, which prefers the acting
    // fighter.
    BaseBattleCharacter* ref = e.subject() ? e.subject() : e.findFighter(e.selfId());
    TargetSelection* targets = e.services().targets;
    if (!ref || !targets) return;
    s32 picked = -1;
    const s32 ability = static_cast<s32>(action.command);
    const bool found = ref->isPartyMember() ? targets->pickOnMonsterSide(*ref, ability, action, &picked)
                                            : targets->pickOnPartySide(*ref, ability, action, &picked);
    // The range is checked while the id is still 32 bits wide, before it is narrowed to s16 below.
    if (!found || picked < 0 || picked > static_cast<s32>(kMaxFighterId)) return;
    action.targets[0] = static_cast<s16>(picked);
    // The side is worked out from the target list, so the target has to be stored first.
    if (e.services().characters) action.targetSide = action.firstTargetSide(*e.services().characters);
}

enum class Group { kEnemies, kFriends, kEveryone };

// Walks the fighter ids in rising order and packs the matches from target 0 on. With active
// players 0 and 1 and active monster 5, a player reference gets 5 for kEnemies, and 0 and 1,
// itself included, for kFriends. Only the active mark is tested, not HP.
void targetGroup(BattleScriptEngine& e, Group group)
{
    const BaseBattleCharacter* ref = referenceFighter(e);
    // An event begun through startEvent has no subject, so both lookups can fail. Returning before
    // the clear leaves the earlier targets as they were.
    if (!ref) return;
    BattleAction& action = e.scriptAction();
    action.clearTargets();
    const s32 ownKind = ref->getSide();
    s32 side = group == Group::kEnemies ? (ownKind == kKindPlayer ? kKindMonster : kKindPlayer)
                                        : (group == Group::kFriends ? ownKind : BaseBattleCharacter::kSideNone);
    u32 slot = 0;
    for (s32 id = 0; id <= static_cast<s32>(kMaxFighterId); ++id) {
        const BaseBattleCharacter* f = e.findFighter(id);
        if (!f || !f->active) continue;
        const bool sameKind = f->getSide() == ownKind;
        if ((group == Group::kEnemies && sameKind) || (group == Group::kFriends && !sameKind)) continue;
        action.targets[slot++] = static_cast<s16>(id);
        if (group == Group::kEveryone) side = f->getSide();
    }
    action.targetSide = side;
}

void enemyAllTarget(BattleScriptEngine& e, const ScriptInstruction&) { targetGroup(e, Group::kEnemies); }
void friendAllTarget(BattleScriptEngine& e, const ScriptInstruction&) { targetGroup(e, Group::kFriends); }
void allTarget(BattleScriptEngine& e, const ScriptInstruction&) { targetGroup(e, Group::kEveryone); }

// Writes 1 or 0 into the variable that word 0 names directly, judging only the first target. It
// has to run before the action is started, because the start replaces the ability id in `command`
// that canTarget is given here.
void eventActionTargetCheck(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const BaseBattleCharacter* self = e.findFighter(e.selfId());
    const BaseBattleCharacter* target = e.findFighter(e.scriptAction().targets[0]);
    const TargetSelection* targets = e.services().targets;
    const bool ok = self && target && targets && targets->canTarget(*self, *target, static_cast<s32>(e.scriptAction().command));
    e.setVariable(in.word(0), ok ? 1 : 0);
}

// Spell kinds to commands.
u32 commandOfSpellKind(s32 kind, u32 id)
{
    switch (kind) {
    case 0: return 6;
    case 1: return 5;
    case 2: return 13;
    case 3: return 18;
    case 5: return 9;
    case 6: return 83;
    case 7: return BattleAction::kCommandItem;
    // Kind 4 and anything outside 0 to 7 end here, where the id itself serves as the command.
    default: return id;
    }
}

class StartEventActionCommand : public BattleScriptCommandBase {
public:
    bool execute(BattleScriptEngine& e, s32&, const ScriptInstruction&) override
    {
        BaseBattleCharacter* actor = e.findFighter(e.selfId());
        BattleAction& action = e.scriptAction();
        // Until now `command` holds what setAction stored. Afterwards it may hold the converted
        // number, so another start needs a new setAction, or that number would be looked up as an
        // id.
        const s32 id = static_cast<s32>(action.command);
        s32 kind = 0;
        const ScriptMasterData* data = e.services().data;
        // Spells are looked up before items, so an id known to both counts as a spell. Id 40 of
        // kind 1 gives ability 40 and command 5. An id known to neither stays as a plain command
        // number.
        if (data && data->spellKind(id, &kind)) {
            action.ability = static_cast<u32>(id);
            action.command = commandOfSpellKind(kind, static_cast<u32>(id));
        } else if (data && data->itemExists(id)) {
            action.item = static_cast<u32>(id);
            action.command = BattleAction::kCommandItem;
        }
        // PairMagicCommand leaves its second caster in this same record, so a normal action has to
        // drop it.
        action.partner = nullptr;
        if (e.services().behavior) e.services().behavior->startEventAction(actor, action);
        return false;
    }
    bool update(BattleScriptEngine& e, s32&, const ScriptInstruction&) override
    {
        // Without a behavior service there is nothing to wait for, and the event goes on instead
        // of hanging.
        return !e.services().behavior || e.services().behavior->finishEventAction();
    }
};

class PairMagicCommand : public BattleScriptCommandBase {
public:
    bool execute(BattleScriptEngine& e, s32&, const ScriptInstruction& in) override
    {
        BaseBattleCharacter* a = e.findPlayer(e.resolve(in.word(0)));
        BaseBattleCharacter* b = e.findPlayer(e.resolve(in.word(1)));
        BattleAction& action = e.scriptAction();
        // The whole record is reset first, so targets and ids from an earlier action cannot leak
        // in; command, partner and targets must be set after it.
        action.init();
        action.command = BattleAction::kCommandPairMagic;
        action.partner = b;
        if (a && e.services().targets) e.services().targets->defaultTarget(*a, action, 0);
        if (e.services().behavior) e.services().behavior->startEventAction(a, action);
        return false;
    }
    bool update(BattleScriptEngine& e, s32&, const ScriptInstruction&) override
    {
        // Polls isBehaviorDone, whereas StartEventActionCommand ends through finishEventAction.
        return !e.services().behavior || e.services().behavior->isBehaviorDone();
    }
};

void decideTurnAction(BattleScriptEngine& e, const ScriptInstruction&) { e.commitTurnAction(); }
void decideCounterAction(BattleScriptEngine& e, const ScriptInstruction&) { e.commitCounterAction(); }

// Then-label when the boss has more legs than its HP share allows.
void cheakBrumholdEraseLeg(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const s32 thenLabel = e.resolve(in.word(0));
    const s32 elseLabel = e.resolve(in.word(1));
    s32 label = elseLabel;
    BaseBattleCharacter* actor = e.services().behavior ? e.services().behavior->actor() : nullptr;
    // The boss is the first target of the fighter whose behavior is running, not a target in the
    // script's own action.
    const BaseBattleCharacter* boss = actor ? e.findFighter(actor->getAction(0)->targets[0]) : nullptr;
    if (boss && boss->isMonster() && boss->getMonsterId() == kBrumholdId && boss->hp.maximum > 0 && e.services().party) {
        // Tenths of HP left, less one, and at least 1. With 3500 of 10000 HP this is 3 - 1 = 2, so
        // three remaining legs take the then-label and two do not. Below 30% the result stays 1.
        // The product is 64 bits wide so that large HP values cannot overflow.
        s32 n = static_cast<s32>(static_cast<s64>(boss->hp.current) * 10 / boss->hp.maximum) - 1;
        if (n < 1) n = 1;
        if (n < e.services().party->remainingLegs(*boss)) label = thenLabel;
    }
    // A label of -1 means no jump: the script carries on with the next instruction.
    if (label != -1) e.jumpToLabel(label);
}

}  // namespace

void AddActionCommands(CommandSink& owned, BattleScriptCommandBase** table)
{
    PlaceFunction(owned, table, bsc::kSetEventActor, setEventActor);
    PlaceFunction(owned, table, bsc::kSetAction, setAction);
    PlaceFunction(owned, table, bsc::kSetTarget, setTarget);
    PlaceFunction(owned, table, bsc::kSetTargetRandomEnemy, setTargetRandomEnemy);
    PlaceFunction(owned, table, bsc::kEnemyAllTarget, enemyAllTarget);
    PlaceFunction(owned, table, bsc::kFriendAllTarget, friendAllTarget);
    PlaceFunction(owned, table, bsc::kAllTarget, allTarget);
    PlaceFunction(owned, table, bsc::kEventActionTargetCheck, eventActionTargetCheck);
    PlaceCommand(owned, table, std::make_unique<StartEventActionCommand>(), {bsc::kStartEventAction});
    PlaceCommand(owned, table, std::make_unique<PairMagicCommand>(), {bsc::kPairMagic});
    PlaceFunction(owned, table, bsc::kDecideTurnAction, decideTurnAction);
    PlaceFunction(owned, table, bsc::kDecideCounterAction, decideCounterAction);
    PlaceFunction(owned, table, bsc::kCheakBrumholdEraseLeg, cheakBrumholdEraseLeg);
}

}  // namespace btl
