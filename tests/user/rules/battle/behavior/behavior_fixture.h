// A small battle for the behaviour manager: fighters on both sides, the character manager over
// them, recording doubles of the behaviour player, the effects, the target rules, the battle
// script, the thinker, the directors, the members' rules and the battle flow, and master
// tables with the abilities, spells, items and pair records the turn rules read.
#pragma once

#include <cstring>
#include <deque>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/base/panic.h"
#include "tests/user/rules/battle/character/fake_sides.h"
#include "tools/battle/battle_param_writer.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/rules/battle/behavior/battle_behavior_manager.h"
#include "user/rules/battle/behavior/behavior_flags.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/state/flags/flag_manager.h"

namespace behaviortest {

using btl::BaseBattleCharacter;
using btl::BattleAction;
using btl::BattleBehaviorManager;
using btl::BehaviorPlayer;
using btl::BehaviorRequest;

// A fighter that can act unless dead or stoned, with its own MP and automatic ability.
class Fighter : public chartest::SideFighter {
public:
    Fighter(s32 id, s32 side, s32 position) : SideFighter(id, side, position)
    {
        // A maximum of 1400 keeps fractions whole: a heal of maximum HP / 14 gives exactly 100.
        hp = {1400, 1400};
        baseMaxHp = 1400;
        // Points into this same object, so a copied Fighter would still use the MP of the one it
        // was copied from. The fixture therefore builds fighters in place.
        mp = &mpValue;
        mpValue = {50, 50};
        baseStats = {20, 20, 20, 20, 20};
        level = 10;
    }
    // Only these two conditions stop a fighter; one that is merely stopped or poisoned still
    // counts as able to act.
    bool canAct() const override { return !hasCondition(btl::cond::kDeath) && !hasCondition(btl::cond::kStone); }
    s32 getAutoAbility() const override { return autoAbility; }
    s32 getActorTag() const override { return isMonster() ? 1 : 0; }
    // The cost is the same whatever spell record is passed, so a test sets it per fighter and not
    // per spell.
    s32 hook52(const MagicRecord*) const override { return spellCost; }
    s32 getMonsterId() const override { return monsterId; }
    s32 autoAbility = 0;
    s32 monsterId = -1;
    s32 spellCost = 0;
};

// Every start as "actor kind command", a playback that takes `frames` updates.
class FakePlayer : public BehaviorPlayer {
public:
    void start(BehaviorRequest* r) override
    {
        // A request without an action halts the run instead of being recorded, so a test cannot
        // pass over one unnoticed.
        if (r->actionId == -1) OS_PanicHalt("user/battle/battle_behavior", __LINE__, "invalid battle action.");
        // Cover and no-effect are set for the action about to play, so they survive the start; the
        // other bits belong to the previous playback and are dropped.
        word &= kCover | kNoEffect;
        finished = false;
        remaining = frames;
        // A request may have no actor, which is recorded as -1. A defend by member 0, kind 8 and
        // command 7, reads "0 8 7".
        const s32 actor = r->actor ? r->actor->getId() : -1;
        starts.push_back(std::to_string(actor) + " " + std::to_string(r->actionId) + " " + std::to_string(r->commandId));
        // Sampled at the moment of the start and pushed together with the entry in starts, so the
        // same index in both lists describes the same action.
        reactionFlag.push_back(evt::FlagManager::isOn(0, 442));
    }
    void update() override
    {
        if (finished) return;
        // With frames = 3 the count runs 2, 1, 0 and the third update finishes; 1 or less finishes
        // on the first update.
        if (--remaining <= 0) finished = true;
    }
    bool isFinished() const override { return finished; }
    void end() override { ++ends; }
    u32 stateWord() const override { return word; }
    void setStateWord(u32 w) override { word = w; }
    // Returns the bits passed in, not the resulting word; read stateWord() for that.
    u32 addFlags(u32 bits) override
    {
        word |= bits;
        return bits;
    }
    bool battleEndRequested() const override { return escaped; }
    bool isDefeatPending() override { return defeatPending; }
    // Completes in a single call. It leaves defeatPending as it is, so defeatRuns shows whether
    // the caller stops by looking at kDefeatDone.
    bool runDefeatSequence() override
    {
        ++defeatRuns;
        word |= kDefeatDone;
        return true;
    }
    void setManager(void* m) override { manager = m; }

    u32 word = 0;
    bool finished = true;
    int frames = 1;
    int remaining = 0;
    int ends = 0;
    int defeatRuns = 0;
    bool escaped = false;
    bool defeatPending = false;
    void* manager = nullptr;
    std::vector<std::string> starts;
    std::vector<bool> reactionFlag;
};

// The command (and its ability record) that may reach fallen fighters.
constexpr s32 kReachFallen = 63;

class FakeEffects : public btl::EffectsRunning {
public:
    bool anyRunning() const override { return running; }
    bool running = false;
};

// Present, not dead (unless allowed) and not refused; pickers take the first such fighter of
// the side by id.
class FakeTargets : public btl::TargetSelection {
public:
    explicit FakeTargets(btl::BattleCharacterManager& c) : characters(c) {}
    // Passes command 0, so the exemption of command 63 does not apply here; a fallen fighter
    // passes only with fallenReachable set.
    bool canTarget(const BaseBattleCharacter& user, const BaseBattleCharacter& candidate, s32 ability) const override
    {
        return canTargetByCommand(user, candidate, ability, 0);
    }
    // Command 63 reaches fallen fighters, as in the real rules.
    bool canTargetByCommand(const BaseBattleCharacter&, const BaseBattleCharacter& candidate, s32 ability,
                            u32 command) const override
    {
        // Tested before the rule for the fallen, so an absent or refused fighter stays out of
        // reach even for command 63.
        if (!candidate.active || refused.count(candidate.getId()) || refusedAbilities.count(ability)) return false;
        return command == static_cast<u32>(kReachFallen) || fallenReachable ||
               !candidate.hasCondition(btl::cond::kDeath);
    }
    // Walks the ids upwards, so the result is predictable: with monster 5 fallen, side 1 gives 6.
    // The user itself can be picked. When nobody qualifies, outId is left at -1 and the result is
    // false.
    bool pick(BaseBattleCharacter& user, s32 side, s32 ability, s32* outId)
    {
        *outId = -1;
        for (s32 id = 0; id <= 10; ++id) {
            BaseBattleCharacter* f = characters.findCharacter(id);
            if (f && f->getSide() == side && canTarget(user, *f, ability)) {
                *outId = id;
                return true;
            }
        }
        return false;
    }
    // The sides are absolute, 1 for monsters and 0 for the party, whichever side the user is on.
    bool pickOnMonsterSide(BaseBattleCharacter& u, s32 a, BattleAction&, s32* id) override { return pick(u, 1, a, id); }
    bool pickOnPartySide(BaseBattleCharacter& u, s32 a, BattleAction&, s32* id) override { return pick(u, 0, a, id); }
    // Each fighter goes into the slot of its own id, so monster 6 lands in slot 6. Slots of
    // fighters that do not qualify keep what they held, and the check runs with ability 0, not the
    // action's own.
    bool targetAll(BaseBattleCharacter& user, s32 side, BattleAction& action)
    {
        bool any = false;
        for (s32 id = 0; id <= 10; ++id) {
            BaseBattleCharacter* f = characters.findCharacter(id);
            if (f && f->getSide() == side && canTarget(user, *f, 0)) {
                action.setTarget(static_cast<u32>(id), id);
                any = true;
            }
        }
        return any;
    }
    bool targetAllMonsterSide(BaseBattleCharacter& u, BattleAction& a) override { return targetAll(u, 1, a); }
    bool targetAllPartySide(BaseBattleCharacter& u, BattleAction& a) override { return targetAll(u, 0, a); }
    // A refused ability leaves the action untouched. Otherwise the action is cleared and the
    // ability number becomes its command; no target is chosen here.
    bool setUpAction(BaseBattleCharacter&, BattleAction& action, s32 ability) override
    {
        if (unusable.count(ability)) return false;
        action.init();
        action.command = static_cast<u32>(ability);
        return true;
    }
    // Records the rule asked for and reports that no target was found, so the action stays as the
    // caller passed it.
    bool defaultTarget(BaseBattleCharacter&, BattleAction& action, s32 rule) override
    {
        defaults.push_back(rule);
        return false;
    }

    btl::BattleCharacterManager& characters;
    // Fighter ids that no action can target; refusedAbilities does the same by ability, while
    // unusable affects setUpAction alone.
    std::set<s32> refused;
    std::set<s32> refusedAbilities;
    std::set<s32> unusable;
    std::vector<s32> defaults;
    bool fallenReachable = false;  // every action may reach fallen fighters
};

// Each event id waits the given number of steps the first time it starts (ends at once later).
class FakeScript : public btl::EncounterScript {
public:
    // True means the event ended at once. With waits {7: 2}, starting 7 returns false, the first
    // step returns false and the second true; the entry is erased, so starting 7 again returns
    // true.
    bool startEvent(s32 id) override
    {
        calls.push_back("start " + std::to_string(id));
        auto it = waits.find(id);
        remaining = it == waits.end() ? 0 : it->second;
        if (it != waits.end()) waits.erase(it);
        return remaining == 0;
    }
    bool stepEvent() override
    {
        calls.push_back("step");
        return --remaining <= 0;
    }
    std::map<s32, int> waits;
    int remaining = 0;
    std::vector<std::string> calls;
};

// Monsters fight the party member `targetId`; with `counter` set every monster that an action
// hit answers with a fight at its actor.
class FakeThinker : public btl::MonsterThinker {
public:
    // Returns true for the guard and false for the fight. Only the guard path clears the action
    // first; the fight overwrites slot 0 and leaves the other slots alone.
    bool think(BaseBattleCharacter& m) override
    {
        BattleAction& a = m.actions[0];
        if (guardCommand != 0) {  // a guard listed without a target type: no target, and braced
            a.init();
            a.command = guardCommand;
            a.targetSide = -1;
            m.setBattleFlag(3);
            return true;
        }
        a.command = 1;
        a.targetSide = 0;
        a.setTarget(0, targetId);
        return false;
    }
    void thinkCounter(BaseBattleCharacter& m) override
    {
        BaseBattleCharacter* actor = manager ? manager->request().actor : nullptr;
        // Looks at the actor's current action, not the one it chose, because targets can change
        // when the action runs: a fight at fallen monster 5 that moved to 6 is answered by 6. A
        // monster does not answer its own action.
        if (!counter || !actor || actor == &m || !actor->currentAction.hasTarget(m.getId())) return;
        BattleAction& r = m.reserveActions[1];
        // An answer already waiting in this slot is kept, so repeated calls do not replace it.
        if (r.command != 0) return;
        r.command = 1;
        r.targetSide = 0;
        r.setTarget(0, actor->getId());
    }
    s32 targetId = 0;
    u32 guardCommand = 0;  // when set, monsters guard with this command instead
    bool counter = false;
    BattleBehaviorManager* manager = nullptr;
};

class FakePlayerDirector : public btl::PlayerDirector {
public:
    void start(BehaviorPlayer&, BaseBattleCharacter& reviver, BattleAction& action) override
    {
        started.push_back(reviver.getId());
        command = action.command;
        // The eleven target slots are copied, so a test can still compare them after the action
        // itself has changed.
        targets.assign(action.targets, action.targets + 11);
    }
    // The count is not reset by start(): with framesToFinish = 2 the first run takes two updates
    // and a later one finishes on its first, unless the test sets updates back to 0.
    bool update() override { return ++updates >= framesToFinish; }
    std::vector<s32> started;
    u32 command = 0;
    std::vector<s16> targets;
    int updates = 0;
    int framesToFinish = 1;
};

class FakeMonsterDirector : public btl::MonsterDirector {
public:
    // Stays true until the test lowers pending, unlike the weapon change below, which uses its
    // request up.
    bool check(btl::BattleCharacterManager&) override { return pending; }
    bool update() override { return true; }
    bool pending = false;
};

// A weapon change pending for `pending` idle frames' checks, settling after `framesToSettle`
// updates.
class FakeEquipmentChange : public btl::EquipmentChange {
public:
    bool start(btl::BattleCharacterManager&) override
    {
        // Counted even when nothing is pending, so a test can see how often the manager asked.
        ++checks;
        if (!pending) return false;
        // Used up by the first check, so one request starts one change.
        pending = false;
        return true;
    }
    bool update() override { return ++updates >= framesToSettle; }
    bool pending = false;
    int checks = 0;
    int updates = 0;
    int framesToSettle = 1;
};

class FakeMembers : public btl::PartyMemberRules {
public:
    void raiseGuestActionCount(BaseBattleCharacter& m) override { guestCounts[m.getId()]++; }
    // Members 0 and 1 become characters 10 and 11, the two named by the pair record in SetUp;
    // changing this offset would leave them without a pair spell.
    s32 characterId(const BaseBattleCharacter& m) const override { return 10 + m.getId(); }
    // The attacker is not considered. By default coverGuard is null, so nobody is guarded until a
    // test sets both fields.
    BaseBattleCharacter* findCoverGuard(BaseBattleCharacter&, s32 guardedId) override
    {
        return guardedId == coveredId ? coverGuard : nullptr;
    }
    bool canUseItemNow(const BaseBattleCharacter&, s32) const override { return itemsUsable; }
    bool canRun(const BaseBattleCharacter&) const override { return true; }
    bool holdsInHand(const BaseBattleCharacter&, s32) const override { return true; }
    void setWeaponShown(BaseBattleCharacter& m, s32 hand, bool shown) override
    {
        weapons.push_back(std::to_string(m.getId()) + " " + std::to_string(hand) + (shown ? " shown" : " hidden"));
    }
    std::map<s32, int> guestCounts;
    std::vector<std::string> weapons;
    BaseBattleCharacter* coverGuard = nullptr;  // guards the member `coveredId`
    s32 coveredId = -1;
    bool itemsUsable = true;
};

class FakeFlow : public btl::BattleFlow {
public:
    FakeFlow()
    {
        // Clearing alone would leave 0 as the three event ids, so they are set to -1 right after.
        record = {};
        setEvents(-1, -1, -1);
    }
    void setEvents(s32 idle, s32 pre, s32 post)
    {
        // The ids are written at their byte offsets with memcpy, which needs neither named fields
        // nor alignment. encounter() hands out this same record, so a test may change the ids in
        // mid-battle.
        u8* b = reinterpret_cast<u8*>(&record);
        std::memcpy(b + btl::rule::kIdleEventOffset, &idle, 4);
        std::memcpy(b + btl::rule::kPreEventOffset, &pre, 4);
        std::memcpy(b + btl::rule::kPostEventOffset, &post, 4);
    }
    const MonsterPartyRecord* encounter() const override { return &record; }
    void setNextPhase(s32 p) override { phases.push_back(p); }
    // Icon, map and escape calls share one log, so their relative order can be checked; phases and
    // members have lists of their own.
    void setAutoIconShown(bool shown) override { log.push_back(shown ? "icon on" : "icon off"); }
    void brightenMap() override { log.push_back("brighten"); }
    void dropMember(BaseBattleCharacter& m) override { dropped.push_back(m.getId()); }
    void refreshStatusLine(BaseBattleCharacter& m) override { refreshed.push_back(m.getId()); }
    void endForEscape() override { log.push_back("escape"); }

    MonsterPartyRecord record;
    std::vector<s32> phases;
    std::vector<std::string> log;
    std::vector<s32> dropped;
    std::vector<s32> refreshed;
};

// The battle: party members 0-2 in slots 0-2, monsters 5 and 6 in slots 0 and 1.
class BehaviorTest : public fightertest::FighterTest {
protected:
    static constexpr s32 kCounterAbility = 500;
    static constexpr s32 kPairSpell = 4100;
    static constexpr s32 kFire = 30;

    void SetUp() override;
    void TearDown() override;

    // Works for monsters too, despite its name. The id must be one that SetUp created (0 to 2, 5
    // or 6), as the result is dereferenced unchecked; the cast holds because every fighter there
    // is a Fighter.
    Fighter& member(s32 id) { return *static_cast<Fighter*>(characters.findCharacter(id)); }
    // A fight at the fighter of that id.
    static void chooseFight(BaseBattleCharacter& f, s32 targetId, s32 side)
    {
        // Clears the targets of an earlier choice. The side is not derived from the target, so the
        // caller must pass a matching one: 1 for monsters 5 and 6, 0 for members.
        f.actions[0].init();
        f.actions[0].command = 1;
        f.actions[0].targetSide = side;
        f.actions[0].setTarget(0, targetId);
        f.actionState = BaseBattleCharacter::kActing;
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) behaviors->update();
    }
    // Runs frames until the manager rests idle with nothing queued (at most n).
    void runToRest(int n = 60)
    {
        // At least one frame runs before the first check. Idle alone is not enough, since work may
        // still wait in a queue. Running out of frames is not reported, so the test must assert
        // the state it expects.
        for (int i = 0; i < n; ++i) {
            behaviors->update();
            if (behaviors->state() == BattleBehaviorManager::kStateIdle && behaviors->queues().actionQueue.empty() &&
                behaviors->queues().reactionList.empty() && behaviors->queues().entryQueue.empty()) {
                return;
            }
        }
    }

    // A deque keeps its elements in place as it grows at the end, so the pointers held by both
    // parties stay valid.
    std::deque<Fighter> fighters;
    chartest::FakePlayerParty party;
    chartest::FakeMonsterParty monsters;
    // Built over both parties, so it is declared after them; SetUp fills their slots later.
    btl::BattleCharacterManager characters{party, monsters};
    FakePlayer player;
    FakeEffects runningEffects;
    FakeTargets targets{characters};
    FakeScript script;
    FakeThinker thinker;
    FakePlayerDirector playerDirector;
    FakeMonsterDirector monsterDirector;
    FakeEquipmentChange equipment;
    FakeMembers members;
    FakeFlow flow;
    // Declared last and therefore destroyed before the doubles it points to, even if TearDown has
    // not reset it.
    std::unique_ptr<BattleBehaviorManager> behaviors;
};

}  // namespace behaviortest
