// Battle state and fighter changes: battle state flags, protection from death, gauges,
// taking fighters out of the queue, deaths, conditions on every monster, revival and healing
// of the party, a party member joining, the game-over test and the scripted end of a battle.
#include "platform/base/panic.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/battle_flags.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_outside_data.h"

namespace btl {

namespace {

constexpr const char* kSrc = kScriptCommandSource;
using SF = BattleParameter::StateFlag;

// Result and next phase that checkGameover hands to the battle flow when nobody in the party is
// alive.
constexpr s32 kLose = 1;
constexpr s32 kEndingPhase = 2;
constexpr s32 kEndBgmFade = 15;
constexpr s32 kMotionRevived = 2;
constexpr s32 kFlagDown = 48;
constexpr s32 kConditionReverse = 38;
constexpr s32 kConditionFlagStopsAction = 0;

BattleParameter& params() { return BattleParameter::instance(); }

void setBattleFlag(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const s32 bit = e.resolve(in.word(0));
    // Any nonzero second operand raises the flag; zero lowers it.
    if (e.resolve(in.word(1)) != 0) {
        params().setStateFlag(static_cast<u32>(bit));
        ScriptTrace("フラグ[ %d ]を立てました\n", bit);
    } else {
        params().clearStateFlag(static_cast<u32>(bit));
        ScriptTrace("フラグ[ %d ]を下ろしました\n", bit);
    }
}

// Flag and direction are fixed at compile time, so each opcode gets its own function and the
// instruction is never read.
template <u32 Bit, bool On>
void stateFlag(BattleScriptEngine&, const ScriptInstruction&)
{
    if (On) {
        params().setStateFlag(Bit);
    } else {
        params().clearStateFlag(Bit);
    }
}

void notDeathFlagOn(BattleScriptEngine& e, const ScriptInstruction& in)
{
    // An id without a fighter is skipped quietly, here and in the matching command that takes the
    // protection away.
    if (BaseBattleCharacter* f = e.findFighter(e.resolve(in.word(0)))) f->setBattleFlag(flag::kCannotDie);
}

void notDeathFlagOff(BattleScriptEngine& e, const ScriptInstruction& in)
{
    if (BaseBattleCharacter* f = e.findFighter(e.resolve(in.word(0)))) f->clearBattleFlag(flag::kCannotDie);
}

void setAtp(BattleScriptEngine& e, const ScriptInstruction& in)
{
    BaseBattleCharacter* f = e.findFighter(e.resolve(in.word(0)));
    // Only an active fighter's gauge is set, and the second operand is resolved only in that case.
    if (f && f->active) f->setGauge(e.resolve(in.word(1)));
}

void chargePlayerAtp(BattleScriptEngine& e, const ScriptInstruction& in)
{
    // Starts a fill with the given operand, in contrast to setAtp, which sets the gauge directly.
    if (BaseBattleCharacter* p = e.findPlayer(e.resolve(in.word(0)))) p->startGaugeFill(e.resolve(in.word(1)));
}

// Only writes a trace; no operand is read and no fighter changes.
void chargePlayerAtw(BattleScriptEngine&, const ScriptInstruction&) { ScriptTrace("このコマンドはボツりました（T-T）\n"); }

void resetAtg(BattleScriptEngine& e, const ScriptInstruction& in)
{
    if (BaseBattleCharacter* p = e.findPlayer(e.resolve(in.word(0)))) p->resetAction();
}

void resetMonsterAtg(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const s32 id = e.resolve(in.word(0));
    ScriptTrace("モンスター[ %d ]のATGをリセットします。\n", id);
    // The trace above is printed whether or not the monster exists; the reset needs one.
    if (BaseBattleCharacter* m = e.findMonster(id)) m->resetAction();
}

void deathMonster(BattleScriptEngine& e, const ScriptInstruction& in)
{
    if (BaseBattleCharacter* m = e.findMonster(e.resolve(in.word(0)))) m->die();
}

// Runs the behavior from a cleared state and holds the script until it reports that it is done.
class DeathCharacterCommand : public BattleScriptCommandBase {
public:
    bool execute(BattleScriptEngine& e, s32&, const ScriptInstruction&) override
    {
        // The clearing has to come before the first update, which would otherwise carry on from
        // the state left by earlier behavior. Returning false hands over to update.
        if (e.services().behavior) e.services().behavior->clearBehaviorState();
        return false;
    }
    bool update(BattleScriptEngine& e, s32&, const ScriptInstruction&) override
    {
        // Without a behavior there is nothing to wait for, so the command ends at once instead of
        // stalling the script.
        return !e.services().behavior || e.services().behavior->updateBehavior();
    }
};

void allPlayerReverse(BattleScriptEngine& e, const ScriptInstruction&)
{
    // Goes through every fighter id up to and including kMaxFighterId, so active monsters are
    // affected along with the players.
    for (s32 id = 0; id <= static_cast<s32>(kMaxFighterId); ++id) {
        BaseBattleCharacter* f = e.findFighter(id);
        common::ConditionSet* set = f && f->active ? f->getConditionSet() : nullptr;
        if (!set) continue;
        // Toggles the condition for each fighter separately. Fighters that start out different
        // stay different, and a second run puts everyone back as they were.
        if (set->test(kConditionReverse)) {
            set->clear(kConditionReverse);
        } else {
            set->set(kConditionReverse);
        }
    }
}

// Last step of a revival or full heal. It runs after conditions and HP are changed, so that the
// status refresh works from the new values.
void restore(BattleScriptEngine& e, BaseBattleCharacter& p)
{
    if (e.services().party) e.services().party->refreshStatus(p);
    p.playStandbyMotion(kMotionRevived);
}

void revivalParty(BattleScriptEngine& e, const ScriptInstruction&)
{
    for (u32 s = 0; s < PlayerPartySide::kSlotCount; ++s) {
        BaseBattleCharacter* p = e.playerSlot(s);
        common::ConditionSet* set = p && p->active ? p->getConditionSet() : nullptr;
        // Both signs of death are required, HP below 1 and the death condition; living members
        // keep their HP and conditions.
        if (!set || p->hp.current >= 1 || !set->test(cond::kDeath)) continue;
        ScriptTrace("プレイヤーID[%d]を復活\n", p->getId());
        set->clear(cond::kDeath);
        // The member comes back with a tenth of maximum HP, so near-death replaces death.
        set->set(cond::kNearDeath);
        // Integer division drops the remainder: a maximum of 1234 gives 123. The two checks below
        // keep the value between 0 and the maximum.
        s32 hp = p->hp.maximum / 10;
        if (hp < 0) hp = 0;
        if (hp > p->hp.maximum) hp = p->hp.maximum;
        p->hp.current = hp;
        restore(e, *p);
        p->clearBattleFlag(kFlagDown);
    }
}

void playerHpMax(BattleScriptEngine& e, const ScriptInstruction& in)
{
    BaseBattleCharacter* p = e.findPlayer(e.resolve(in.word(0)));
    // The member need not be dead: any active one is filled up, which sets this apart from
    // revivalParty.
    common::ConditionSet* set = p && p->active ? p->getConditionSet() : nullptr;
    if (!set) return;
    set->clear(cond::kDeath);
    // Near-death goes as well, since HP is about to be at its maximum.
    set->clear(cond::kNearDeath);
    p->hp.current = p->hp.maximum;
    restore(e, *p);
}

// Effect of a condition in the condition effect package; -1 for none.
s32 conditionEffect(s32 condition)
{
    // A condition without a case is still applied by the caller; it just starts no effect.
    switch (condition) {
    case 0: return 7;
    case 1: return 6;
    case 2: return 5;
    case 5: return 3;
    case 7: return 2;
    case 8: return 1;
    case 11: return 4;
    default: return -1;
    }
}

// Applies one condition to every monster that can take it, then waits for the effects to finish.
// Nothing is kept between execute and update; update reads the monsters' own state.
class SetConditionAllMonsterCommand : public BattleScriptCommandBase {
public:
    bool execute(BattleScriptEngine& e, s32&, const ScriptInstruction& in) override
    {
        const s32 c = e.resolve(in.word(0));
        const ScriptMasterData* data = e.services().data;
        // The condition also indexes conditionTimers below, so only 0 to kTimedCount - 1 is let
        // through. Anything else ends the command with no change.
        if (!data || c < 0 || c >= static_cast<s32>(cond::kTimedCount)) return true;
        bool started = false;
        for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
            BaseBattleCharacter* m = e.monsterSlot(s);
            common::ConditionSet* set = m && m->active ? m->getConditionSet() : nullptr;
            // Empty, inactive and dead slots are passed over before the master data is asked about
            // immunity.
            if (!set || set->test(cond::kDeath)) continue;
            if (!data->canAddCondition(c, *m)) continue;
            set->set(c);
            // Turns the whole number into fixed point with 12 fractional bits: a time of 3 becomes
            // 12288. The cast to unsigned comes first so that the shift is done on an unsigned
            // value.
            m->conditionTimers[c] = static_cast<Fixed32>(static_cast<u32>(data->conditionTime(c)) << 12);
            const s32 effect = conditionEffect(c);
            if (effect >= 0 && e.services().effects) {
                const s32 handle = e.services().effects->startAt(ScriptEffects::kConditionPackage, effect, *m);
                const s32 slot = m->findFreeReserve();
                // The handle is kept in a free reserve of the monster when there is one. An effect
                // that found no reserve still counts as started.
                if (handle >= 0 && slot >= 0) m->setReserve(static_cast<u32>(slot), handle);
                started = started || handle >= 0;
            }
            if (c == 16 || c == 3) m->actionBlocked = 1;
            // Conditions marked in the master data as stopping action also cancel what the monster
            // was about to do: its action is reset and its command is flagged to be dropped.
            if (data->conditionFlag(c, kConditionFlagStopsAction)) {
                m->resetAction();
                m->setBattleFlag(flag::kDropCommand);
            }
        }
        // If no effect started, the command is finished here and update is not needed; otherwise
        // false makes the script wait.
        return !started;
    }
    bool update(BattleScriptEngine& e, s32&, const ScriptInstruction&) override
    {
        for (u32 s = 0; s < MonsterPartySide::kSlotCount; ++s) {
            const BaseBattleCharacter* m = e.monsterSlot(s);
            // Asks every active monster, not just those that received the condition, so an effect
            // already running on another one prolongs the wait.
            if (m && m->active && !m->isEffectDone()) return false;
        }
        return true;
    }
};

// Adds the member in execute and then holds the script until its model has loaded.
class AddPlayerCommand : public BattleScriptCommandBase {
public:
    bool execute(BattleScriptEngine& e, s32&, const ScriptInstruction& in) override
    {
        m_player = e.services().party ? e.services().party->addPlayer(e.resolve(in.word(0))) : nullptr;
        // A missing party service and a refused member both end up here as null.
        if (!m_player) OS_PanicHalt(kSrc, __LINE__, "Can't add player.");
        return false;
    }
    bool update(BattleScriptEngine&, s32&, const ScriptInstruction&) override { return !m_player || !m_player->isModelLoading(); }

private:
    // Carries the new member from execute to update. The pointer is not owned, and each execute
    // overwrites it.
    BaseBattleCharacter* m_player = nullptr;
};

void checkGameover(BattleScriptEngine& e, const ScriptInstruction& in)
{
    const s32 over = e.resolve(in.word(0));
    const s32 otherwise = e.resolve(in.word(1));
    // Without a party service the party counts as alive, so a missing service cannot end the
    // battle.
    const bool anyAlive = !e.services().party || e.services().party->anyAlive();
    // Result and phase need the flow service, but the branch below follows the party's state
    // either way.
    if (!anyAlive && e.services().flow) {
        e.services().flow->setResult(kLose);
        e.services().flow->setNextPhase(kEndingPhase);
    }
    e.branch(!anyAlive, over, otherwise);
}

// Starts the closing transition once and then steps it each update until it has run out.
class EndBattleCommand : public BattleScriptCommandBase {
public:
    bool execute(BattleScriptEngine& e, s32&, const ScriptInstruction&) override
    {
        // The music is stopped only when the outside data asks for it; otherwise it plays on past
        // this command.
        if (BattleOutsideData::instance().isFlag(BattleOutsideData::kFlagStopBgm) && e.services().sound)
            e.services().sound->stopBgm(kEndBgmFade);
        if (e.services().flow) e.services().flow->startEndTransition();
        // Raised as soon as the end begins, not when the transition is over, and also when there
        // is no flow service.
        params().setStateFlag(SF::kEndedByScript);
        return false;
    }
    bool update(BattleScriptEngine& e, s32&, const ScriptInstruction&) override
    {
        ScriptBattleFlow* flow = e.services().flow;
        if (!flow) return true;
        // A true result means the transition is still running. Only after it has finished is it
        // closed and the battle halted, in that order, so the halt needs no fade of its own.
        if (flow->stepEndTransition()) return false;
        flow->endEndTransition();
        flow->haltWithoutFade();
        return true;
    }
};

}  // namespace

void AddStateCommands(CommandSink& owned, BattleScriptCommandBase** table)
{
    PlaceFunction(owned, table, bsc::kSetBattleFlag, setBattleFlag);
    PlaceFunction(owned, table, bsc::kOnForceMaxDamage, stateFlag<SF::kForcedMaxDamage, true>);
    PlaceFunction(owned, table, bsc::kOffForceMaxDamage, stateFlag<SF::kForcedMaxDamage, false>);
    // This pair is inverted: the flag means suppression, so the "on" opcode clears it and the
    // "off" opcode sets it.
    PlaceFunction(owned, table, bsc::kOnInvokeProdaction, stateFlag<SF::kStagingSuppressed, false>);
    PlaceFunction(owned, table, bsc::kOffInvokeProdaction, stateFlag<SF::kStagingSuppressed, true>);
    PlaceFunction(owned, table, bsc::kOnSurelyCondition, stateFlag<SF::kSureCondition, true>);
    PlaceFunction(owned, table, bsc::kOffSurelyCondition, stateFlag<SF::kSureCondition, false>);
    PlaceFunction(owned, table, bsc::kOnReflecThrough, stateFlag<SF::kReflectionPasses, true>);
    PlaceFunction(owned, table, bsc::kOffReflecThrough, stateFlag<SF::kReflectionPasses, false>);
    PlaceFunction(owned, table, bsc::kNotDeathFlagOn, notDeathFlagOn);
    PlaceFunction(owned, table, bsc::kNotDeathFlagOff, notDeathFlagOff);
    PlaceFunction(owned, table, bsc::kSetATP, setAtp);
    PlaceFunction(owned, table, bsc::kChargePlayerATP, chargePlayerAtp);
    PlaceFunction(owned, table, bsc::kChargePlayerATW, chargePlayerAtw);
    PlaceFunction(owned, table, bsc::kResetATG, resetAtg);
    PlaceFunction(owned, table, bsc::kResetMonsterATG, resetMonsterAtg);
    PlaceFunction(owned, table, bsc::kDeathMonster, deathMonster);
    // Commands that may last longer than one call are placed as objects with an execute and an
    // update; the rest are plain functions.
    PlaceCommand(owned, table, std::make_unique<DeathCharacterCommand>(), {bsc::kDeathCharacter});
    PlaceFunction(owned, table, bsc::kAllPlayerReverse, allPlayerReverse);
    PlaceFunction(owned, table, bsc::kRevivalParty, revivalParty);
    PlaceFunction(owned, table, bsc::kPlayerHpMax, playerHpMax);
    PlaceCommand(owned, table, std::make_unique<SetConditionAllMonsterCommand>(), {bsc::kSetConditionAllMonster});
    PlaceCommand(owned, table, std::make_unique<AddPlayerCommand>(), {bsc::kAddPlayer});
    PlaceFunction(owned, table, bsc::kCheckGameover, checkGameover);
    PlaceCommand(owned, table, std::make_unique<EndBattleCommand>(), {bsc::kEndBattle});
}

}  // namespace btl
