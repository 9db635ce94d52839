// Recording doubles of everything the battle script engine reaches: fighters in the two
// sides of a real character manager, and every service the commands call, recorded as one
// line of text each.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "user/battle/script/battle_script_engine.h"
#include "user/battle/script/script_services.h"
#include "user/common/condition/condition_set.h"
#include "user/rules/battle/action/battle_action.h"
#include "user/rules/battle/behavior/behavior_services.h"
#include "user/rules/battle/character/battle_character_manager.h"
#include "user/rules/battle/character/party_sides.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace scripttest {

using btl::BaseBattleCharacter;
using btl::BattleAction;
using Log = std::vector<std::string>;

// Numbers follow the words, each after one space, in the order given: Line("phase", {3}) gives
// "phase 3". A bool in the list comes out as 0 or 1, so flags can sit among ids in a recorded
// line.
inline std::string Line(const std::string& what, std::initializer_list<s64> values = {})
{
    std::string s = what;
    for (s64 v : values) s += " " + std::to_string(v);
    return s;
}

// A fighter of the base class with the party character id or the master monster id the
// scripts look up, its own conditions and base values, and what it was asked to do.
class Fighter : public btl::BaseBattleCharacter {
public:
    // The id, side and active flag are set after initialize(), so they have the last word over any
    // values it gives. The fighter starts out taking part; a test clears active to leave it out of
    // commands that act on the whole side.
    Fighter(s32 fighterId, s32 fighterSide, s32 lookup) : lookupId(lookup)
    {
        initialize();
        setId(fighterId);
        side = fighterSide;
        active = 1;
    }
    bool fadeInStep(s32) override { return true; }
    // Counts questions, not frames: with loadingFrames at 2 the answers are true, true, then false
    // from there on. The count stops at 0, so a test can raise it again later.
    bool isModelLoading() const override { return loadingFrames > 0 ? (--loadingFrames, true) : false; }
    void hook9() override {}
    void onModelLoaded() override {}
    s32 getShownCondition() const override { return 0; }
    s32 getConditionColourIndex(s32) const override { return 0; }
    void onModelStateRequest() override {}
    // Hands out the fighter's own set, not a copy, so conditions the engine adds or removes show
    // up directly in the conditions field.
    common::ConditionSet* getConditionSet() override { return &conditions; }
    const btl::FighterStats* getBaseStats() const override { return &baseStats; }
    const btl::AttackBlock* getBaseAttackBlock() const override { return &baseAttack; }
    const btl::DefenceBlock* getBaseDefenceBlock() const override { return &baseDefence; }
    const btl::MagicBlock* getBaseMagicBlock() const override { return &baseMagic; }
    // lookupId serves both sides: a monster answers with it here, while a party member answers -1
    // and is looked up through Party::characterIdOf instead.
    s32 getMonsterId() const override { return isMonster() ? lookupId : -1; }
    bool playStandbyMotion(s32 kind) override
    {
        standby.push_back(kind);
        return true;
    }
    // Counts the request before running the real death, so a test can check both how often a
    // fighter was killed and what state that left it in.
    void die() override
    {
        ++deaths;
        BaseBattleCharacter::die();
    }

    s32 lookupId;
    mutable int loadingFrames = 0;
    common::ConditionSet conditions;
    btl::FighterStats baseStats;
    btl::AttackBlock baseAttack;
    btl::DefenceBlock baseDefence;
    btl::MagicBlock baseMagic;
    std::vector<s32> standby;
    int deaths = 0;
};

// The two sides of the character manager: slots the test fills.
class PlayerSlots : public btl::PlayerPartySide {
public:
    // A slot at or past kSlotCount reads as null, just like a slot nobody filled, so callers that
    // probe too far see an empty place. The pointers are plain ones and this class frees none of
    // them; whoever fills a slot keeps the fighter alive.
    BaseBattleCharacter* member(u32 slot) const override { return slot < kSlotCount ? members[slot] : nullptr; }
    void resetMembers() override {}
    void fill(btl::BattleCharacterManager&) override {}
    void buildAllModelsNow() override {}
    void placeAll() override {}
    void update() override {}
    void releaseModels() override {}
    void reinitializeMembers() override {}
    bool canTakeExperience(const BaseBattleCharacter&) const override { return true; }
    void removeStoneDisplay(BaseBattleCharacter&) override {}
    BaseBattleCharacter* members[kSlotCount] = {};
};

class MonsterSlots : public btl::MonsterPartySide {
public:
    BaseBattleCharacter* monster(u32 slot) const override { return slot < kSlotCount ? monsters[slot] : nullptr; }
    BaseBattleCharacter* defaultMonster() const override { return nullptr; }
    void reset() override {}
    void setup(btl::BattleCharacterManager&) override {}
    void reloadModels(bool) override {}
    void applyTransforms() override {}
    void applyModelStates() override {}
    void updateFrame() override {}
    // Fixed answer: a Fighter's loadingFrames does not feed into it. To make a command wait for a
    // single fighter's model, set the count on that fighter.
    bool isAnyModelLoading() const override { return false; }
    void releaseModels() override {}
    void deleteMonsters() override {}
    void resetAfterBattle() override {}
    u32 getExp() const override { return 0; }
    BaseBattleCharacter* monsters[kSlotCount] = {};
};

// Stands in for the running behaviour. The test sets who acts, the mode and the command; waiting
// questions are answered from one shared countdown.
class Behavior : public btl::ScriptBehavior {
public:
    BaseBattleCharacter* actor() const override { return actorFighter; }
    s32 mode() const override { return currentMode; }
    u32 executingCommand() const override { return command; }
    // The line holds actor id, command, item, ability, first target and partner id, with -1 for an
    // actor or partner that is null. Further targets are not in the line; they can be read from
    // the action kept in started, which holds the latest call only.
    void startEventAction(BaseBattleCharacter* a, const BattleAction& action) override
    {
        log.push_back(Line("event action", {a ? a->getId() : -1, action.command, action.item, action.ability,
                                            action.targets[0], action.partner ? action.partner->getId() : -1}));
        started = action;
    }
    bool finishEventAction() override { return poll("event action finished?"); }
    bool isBehaviorDone() override { return poll("behaviour done?"); }
    void clearBehaviorState() override { log.push_back("behaviour state 0"); }
    bool updateBehavior() override { return poll("behaviour step"); }
    void clearQueues() override { log.push_back("queues cleared"); }

    BaseBattleCharacter* actorFighter = nullptr;
    s32 currentMode = -1;
    u32 command = 0;
    // Shared by finishEventAction, isBehaviorDone and updateBehavior: a question of one kind uses
    // up a frame of the others too.
    int framesLeft = 0;
    BattleAction started;
    Log log;
    // Which question each waiting frame asked.
    Log polls;

private:
    // Answers false framesLeft times and then true: starting at 2 it goes to 1, 0, -1 and says
    // false, false, true. The count keeps falling, so the answer stays true until a test sets it
    // anew. The final, true answer is recorded in polls as well.
    bool poll(const char* question)
    {
        polls.push_back(question);
        return --framesLeft < 0;
    }
};

class Party : public btl::ScriptParty {
public:
    // The cast is unchecked, so what is passed in has to be a Fighter; a character of another
    // class has no lookupId to read.
    s32 characterIdOf(const BaseBattleCharacter& p) const override { return static_cast<const Fighter&>(p).lookupId; }
    bool anyAlive() const override { return alive; }
    // The request is recorded whether or not it succeeds. joining is what the caller gets, and it
    // is null unless the test supplied a fighter, which plays the case where nobody joins.
    BaseBattleCharacter* addPlayer(s32 characterId) override
    {
        log.push_back(Line("add player", {characterId}));
        return joining;
    }
    s32 remainingLegs(const BaseBattleCharacter&) const override { return legs; }
    void refreshStatus(BaseBattleCharacter& p) override { log.push_back(Line("status", {p.getId()})); }

    bool alive = true;
    BaseBattleCharacter* joining = nullptr;
    s32 legs = 0;
    Log log;
};

class MasterData : public btl::ScriptMasterData {
public:
    // An id missing from spells returns false and leaves *kind as it was, so callers must check
    // the result before they use the kind.
    bool spellKind(s32 id, s32* kind) const override
    {
        const auto it = spells.find(id);
        if (it == spells.end()) return false;
        *kind = it->second;
        return true;
    }
    bool itemExists(s32 id) const override { return items.count(id) != 0; }
    bool isPhysicalAbility(u32 command) const override { return physical.count(command) != 0; }
    // A condition without an entry has time 0; at() is reached only after count() has found the
    // key, so it cannot throw here.
    s32 conditionTime(s32 c) const override { return times.count(c) ? times.at(c) : 0; }
    // Only flag number 0 can be set, through stopsAction. Other values of k read as false for
    // every condition.
    bool conditionFlag(s32 c, s32 k) const override { return k == 0 && stopsAction.count(c) != 0; }
    // resistant holds fighter ids, not condition numbers: a fighter listed there refuses every
    // condition.
    bool canAddCondition(s32, BaseBattleCharacter& target) const override { return !resistant.count(target.getId()); }

    std::map<s32, s32> spells;
    std::set<s32> items;
    std::set<u32> physical;
    std::map<s32, s32> times;
    std::set<s32> stopsAction;
    std::set<s32> resistant;
};

class Flow : public btl::ScriptBattleFlow {
public:
    void setResult(s32 r) override { log.push_back(Line("result", {r})); }
    void setNextPhase(s32 p) override { log.push_back(Line("phase", {p})); }
    void haltWithoutFade() override { log.push_back("halt without fade"); }
    void resetCommandSelection() override { log.push_back("command selection reset"); }
    void startEndTransition() override { log.push_back("transition start"); }
    // Returns true transitionFrames times, then false: a count of 2 gives true, true, false. The
    // step that returns false is logged too, so the log holds one "transition step" more than the
    // count.
    bool stepEndTransition() override
    {
        log.push_back("transition step");
        return --transitionFrames >= 0;
    }
    void endEndTransition() override { log.push_back("transition end"); }

    int transitionFrames = 0;
    Log log;
};

class Sound : public btl::ScriptSound {
public:
    void stopBgm(s32 fade) override { log.push_back(Line("bgm stop", {fade})); }
    // Counts the other way round from the load questions below: with stopFrames at 2 the answers
    // are false, false, true. At the default 0 the music counts as stopped on the first question.
    bool isBgmStopped() const override { return --stopFrames < 0; }
    void freeBgm() override { log.push_back("bgm free"); }
    void loadBgm(s32 id) override { log.push_back(Line("bgm load", {id})); }
    // True for loadFrames questions, then false. As with the other waiting questions here, asking
    // leaves no line in the log, so the log shows only orders.
    bool isBgmLoadPending() const override { return --loadFrames >= 0; }
    void playBgm(s32 id) override { log.push_back(Line("bgm play", {id})); }
    void startLoadedBgm(s32 id) override { log.push_back(Line("bgm start loaded", {id})); }
    void startLoadSeGroup(s32 g) override { log.push_back(Line("se load", {g})); }
    bool isSeLoading() const override { return --seLoadFrames >= 0; }
    // stopSame lands in the line as 0 or 1 between the sound id and the volume: group 1, sound 2,
    // true, volume 100, pan 0 reads "se play 1 2 1 100 0".
    void playSe(s32 g, s32 id, bool stopSame, s32 volume, s32 pan) override
    {
        log.push_back(Line("se play", {g, id, stopSame, volume, pan}));
    }
    void releaseAllSe() override { log.push_back("se release"); }

    // These counts are mutable because the questions that lower them are const in the interface.
    mutable int stopFrames = 0;
    mutable int loadFrames = 0;
    mutable int seLoadFrames = 0;
    Log log;
};

class Messages : public btl::ScriptMessages {
public:
    // Looks up the current engine during the call itself, since it may be gone once the command
    // has returned. Entries in enginesSeen line up with the "show" lines of the log, without the
    // "hide" lines.
    void show(u32 no, bool keep) override
    {
        log.push_back(Line("show", {no, keep}));
        enginesSeen.push_back(btl::BattleScriptEngine::current());
    }
    void hide() override { log.push_back("hide"); }
    Log log;
    // The engine published while each message was shown.
    std::vector<const btl::BattleScriptEngine*> enginesSeen;
};

class Models : public btl::ScriptModels {
public:
    // Gives out 20, 21, 22 and so on, and never reuses an index after remove. The line carries the
    // name but not the index.
    s32 create(const char* name) override
    {
        log.push_back(std::string("create ") + name);
        return nextIndex++;
    }
    void remove(s32 i) override { log.push_back(Line("remove", {i})); }
    // Ready unless the test listed the index in loadingModel, the same set isLoading reads with
    // the opposite sense. Nothing here empties the sets, so a test ends a load by erasing the
    // index.
    bool isModelReady(s32 i) const override { return !loadingModel.count(i); }
    bool isMotionReady(s32 i) const override { return !loadingMotion.count(i); }
    bool isSubTextureReady(s32 i) const override { return !loadingTexture.count(i); }
    bool isLoading(s32 i) const override { return loadingModel.count(i) != 0; }
    void requestSubTexture(s32 i, const char* name) override { log.push_back(Line("subtexture", {i}) + " " + name); }
    void addMotion(s32 i, const char* name) override { log.push_back(Line("add motion", {i}) + " " + name); }
    void startMotion(s32 i, s32 m, bool loop, s32 blend) override { log.push_back(Line("motion", {i, m, loop, blend})); }
    void setPosition(s32 i, const FixedVec3& p) override { log.push_back(Line("position", {i, p.x, p.y, p.z})); }
    void setRotation(s32 i, u16 x, u16 y, u16 z) override { log.push_back(Line("rotation", {i, x, y, z})); }
    void setScale(s32 i, const FixedVec3& s) override { log.push_back(Line("scale", {i, s.x, s.y, s.z})); }
    // One value stands for all models, whatever the index. It returns what setAlpha last stored,
    // so a fade that reads, changes and writes back makes progress here.
    s32 alpha(s32) const override { return currentAlpha; }
    // Kept twice: alphas has the bare sequence of a fade, easy to compare step by step, and the
    // log has its place among the other calls.
    void setAlpha(s32 i, s32 a) override
    {
        currentAlpha = a;
        alphas.push_back(a);
        log.push_back(Line("alpha", {i, a}));
    }
    s32 shadowAlpha(s32) const override { return currentShadow; }
    void setShadowAlpha(s32 i, s32 a) override
    {
        currentShadow = a;
        shadows.push_back(a);
        log.push_back(Line("shadow alpha", {i, a}));
    }
    void setShadowShown(s32 i, bool on) override { log.push_back(Line("shadow shown", {i, on})); }
    void setShadowHeight(s32 i, Fixed32 h) override { log.push_back(Line("shadow height", {i, h})); }
    // A fixed answer with a different number on each axis, so a scale derived from it shows which
    // axis it came from. What setShadowScale receives is logged but not read back here.
    FixedVec3 shadowScale(s32) const override { return {1, 2, 3}; }
    void setShadowScale(s32 i, const FixedVec3& s) override { log.push_back(Line("shadow scale", {i, s.x, s.y, s.z})); }
    void setHidden(s32 i, bool hidden) override { log.push_back(Line("hidden", {i, hidden})); }
    void addPaletteColor(s32 i, u16 c) override { log.push_back(Line("palette", {i, c})); }

    s32 nextIndex = 20;
    s32 currentAlpha = 31;
    s32 currentShadow = 31;
    std::set<s32> loadingModel, loadingMotion, loadingTexture;
    std::vector<s32> alphas, shadows;
    Log log;
};

// One object serves both effect interfaces, so a single log and a single set of handles cover
// them.
class Effects : public btl::ScriptEffects, public btl::BattleEffects {
public:
    bool isAlive(s32 handle) const override { return alive.count(handle) != 0; }
    // Hands out 500, 501 and so on. A new handle is not put in alive, so the effect counts as
    // finished at once unless the test inserts the handle itself.
    s32 startAt(s32 package, s32 index, BaseBattleCharacter& f) override
    {
        log.push_back(Line("effect", {package, index, f.getId()}));
        return nextHandle++;
    }
    s32 nextHandle = 500;
    std::set<s32> alive;
    Log log;
};

class Targets : public btl::TargetSelection {
public:
    // Three independent refusals: the candidate's id, the user's id, or the ability. Any one is
    // enough, and with the default settings only ability -1000 is refused. These questions are not
    // logged.
    bool canTarget(const BaseBattleCharacter& u, const BaseBattleCharacter& c, s32 ability) const override
    {
        return !refused.count(c.getId()) && !refusedUsers.count(u.getId()) && ability != refusedAbility;
    }
    bool canTargetByCommand(const BaseBattleCharacter& u, const BaseBattleCharacter& c, s32 ability, u32) const override
    {
        return canTarget(u, c, ability);
    }
    // pick is written to *out even when it is negative, and the result is then false; 0 or more
    // counts as a pick. Both sides share the same pick, so the log line is what tells them apart.
    // The action is left unchanged.
    bool pickOnMonsterSide(BaseBattleCharacter& u, s32 ability, BattleAction&, s32* out) override
    {
        log.push_back(Line("pick monster side", {u.getId(), ability}));
        *out = pick;
        return pick >= 0;
    }
    bool pickOnPartySide(BaseBattleCharacter& u, s32 ability, BattleAction&, s32* out) override
    {
        log.push_back(Line("pick party side", {u.getId(), ability}));
        *out = pick;
        return pick >= 0;
    }
    bool targetAllMonsterSide(BaseBattleCharacter&, BattleAction&) override { return false; }
    bool targetAllPartySide(BaseBattleCharacter&, BattleAction&) override { return false; }
    bool setUpAction(BaseBattleCharacter&, BattleAction&, s32) override { return false; }
    // Writes just the first target and reports success. Other target slots keep what the caller
    // had in them.
    bool defaultTarget(BaseBattleCharacter& f, BattleAction& action, s32 rule) override
    {
        log.push_back(Line("default target", {f.getId(), rule}));
        action.targets[0] = defaultId;
        return true;
    }

    std::set<s32> refused;
    std::set<s32> refusedUsers;
    s32 refusedAbility = -1000;
    s32 pick = -1;
    s16 defaultId = 6;
    Log log;
};

}  // namespace scripttest
