// A battle for the monsters' actions' tests: the playback's test battle (recording HUD,
// battle, records and effects over a small roster) with the real monster holder and shared
// behaviours put in, monsters that carry a monster id, the party actions' model double, and a
// recording world whose records, loads, fades and party rebuild the tests set.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "tests/user/battle/player_action/player_action_fixture.h"
#include "tests/user/battle/playback/playback_fixture.h"
#include "user/battle/monster_action/install_monster_actions.h"
#include "user/battle/player_action/action_performance.h"

namespace macttest {

using playbacktest::Log;

// Tests assign `monsterId` between cases, and the next getMonsterId call answers with the new id
// without a new fighter being built.
class IdMonster : public playbacktest::TestMonster {
public:
    // The two ids are independent: the fixture's slot 0 is fighter 5 with monster id 100. Log
    // lines such as "attackMotion 5" carry the fighter id.
    IdMonster(s32 fighterId, s32 monster, Log& log) : TestMonster(fighterId, log), monsterId(monster) {}
    s32 getMonsterId() const override { return monsterId; }
    s32 monsterId;
};

// Calls that act on the battle mostly append a line to the log, while queries answer from the
// public maps and flags a test sets before or between updates. A few calls also change that state,
// so a later query sees their effect.
class RecordingWorld : public btl::MonsterActionWorld {
public:
    // The log is kept by reference and must outlive the world. Sharing it with the fighters puts
    // the lines of both in one sequence.
    explicit RecordingWorld(Log& log) : m_log(log) {}
    // attack and display behaviours: legs by slot, models by index, the barrier's words
    bool legLayout(s32 legs, s32 leg, btl::LegLayout* out) const override
    {
        // Leg 3 of a 5-leg layout has key 503. Keys stay distinct while `leg` is within 0 to 99.
        auto it = layouts.find(legs * 100 + leg);
        // An unknown key leaves `*out` untouched, so the caller may use it only after true.
        if (it == layouts.end()) return false;
        *out = it->second;
        return true;
    }
    s32 legModel(const btl::BaseBattleCharacter&, s32 slot) const override
    {
        // The range is tested before the array is indexed, so a slot outside 0 to 7 answers -1,
        // just like a released one.
        return slot >= 0 && slot < 8 ? legs[static_cast<size_t>(slot)] : -1;
    }
    void releaseLegsFrom(btl::BaseBattleCharacter& m, s32 keep) override
    {
        // The log gets `keep` as passed, before the loop raises it to at least 1.
        m_log.add("releaseLegs", m.getId(), keep);
        // Slot 0 is never released: `keep` 0 starts at slot 1, and `keep` 3 clears slots 3 to 7.
        for (s32 i = keep < 1 ? 1 : keep; i < 8; ++i) legs[static_cast<size_t>(i)] = -1;
    }
    // A model without an entry counts as 100 percent. Looking it up with count and at keeps the
    // query from inserting an entry.
    s32 modelAlpha(s32 model) const override { return alphas.count(model) ? alphas.at(model) : 100; }
    void setModelAlpha(s32 model, s32 percent) override { alphas[model] = percent; }
    FixedVec3 modelPosition(s32 model) const override
    {
        return modelPositions.count(model) ? modelPositions.at(model) : FixedVec3{};
    }
    void placeModel(s32 model, const FixedVec3& p) override { modelPositions[model] = p; }
    // Rotations are neither logged nor readable through a query here; a test looks into
    // `modelRotations` itself.
    void rotateModel(s32 model, const FixedVec3& r) override { modelRotations[model] = r; }
    // Writes through the pointer the fighter returns for its home; this call does not set the
    // fighter's current position.
    void moveHome(btl::BaseBattleCharacter& m, const FixedVec3& home) override
    {
        *const_cast<FixedVec3*>(m.getHomePosition()) = home;
    }
    void clearBestiaryBits(s32 id, u16 mask) override { m_log.add("bestiary", id, mask); }
    u16 weakElements(const btl::BaseBattleCharacter&) const override { return weak; }
    // Both words are logged, but only `w` is kept for weakElements to return. The kept word is one
    // for all monsters, whichever one the call names.
    void setBarrierElements(btl::BaseBattleCharacter& m, u16 w, u16 absorb) override
    {
        m_log.add("barrierWords", m.getId(), w, absorb);
        weak = w;
    }
    void toggleEyes(btl::BaseBattleCharacter& m) override { m_log.add("eyes", m.getId()); }
    std::map<s32, btl::LegLayout> layouts;  // by legs * 100 + leg
    std::array<s32, 8> legs{-1, -1, -1, -1, -1, -1, -1, -1};
    std::map<s32, s32> alphas;
    std::map<s32, FixedVec3> modelPositions, modelRotations;
    u16 weak = 0;

    bool attackRecord(s32 number, btl::AttackRecord* out) const override
    {
        auto it = attacks.find(number);
        if (it == attacks.end()) return false;
        *out = it->second;
        return true;
    }
    // The middle argument is ignored, so an ability has the same effects info whatever is passed
    // there.
    bool abilityEffects(u32 ability, s32, btl::AbilityEffects* out) const override
    {
        auto it = effects.find(ability);
        if (it == effects.end()) return false;
        *out = it->second;
        return true;
    }
    s32 castingMotion(const btl::BaseBattleCharacter&) const override { return casting; }
    Fixed32 effectScale(const btl::BaseBattleCharacter&) const override { return scale; }
    // Gives each ability a recognisable message number: ability 100 is named by 60100 and spell
    // 4000 by 64000, which the "top" lines show.
    s32 abilityNameMessage(u32 ability) const override { return 60000 + static_cast<s32>(ability); }
    s32 classType(const btl::BaseBattleCharacter&) const override { return monsterClass; }
    // The flag is the opposite of the answer, so with the defaults the loaders are idle and
    // nothing waits until a test sets a loading flag.
    bool isTextureLoaderEmpty() const override { return !texturesLoading; }
    bool isFileLoaderIdle() const override { return !filesLoading; }
    void loadSEGroup(s32 g) override { m_log.add("loadSE", g); }
    void startLoadSEGroup(s32 g) override { m_log.add("startSE", g); }
    bool isSEGroupLoading() const override { return seLoading; }
    void playSE(s32 g, s32 n, bool stopSame) override { m_log.add("wse", g, n, stopSame); }
    // Sound 7 of group 60 has key 60007; sound numbers must stay below 1000 to keep groups apart.
    bool isSEPlaying(s32 g, s32 n) const override { return playing.count(g * 1000 + n) != 0; }
    bool anyFighterBusy() const override { return busy; }
    bool hasMotion(const btl::BaseBattleCharacter&, s32 motion) const override { return motions.count(motion) != 0; }
    void startAttackMotion(btl::BaseBattleCharacter& m) override { m_log.add("attackMotion", m.getId()); }
    bool isAttackMotionOver(const btl::BaseBattleCharacter&) const override { return attackOver; }
    void returnToIdle(btl::BaseBattleCharacter& m, s32 blend) override { m_log.add("toIdle", m.getId(), blend); }
    void setIdleMotion(btl::BaseBattleCharacter& m, s16 motion) override { m_log.add("idleMotion", m.getId(), motion); }
    void startColourPlane() override { m_log.add("plane"); }
    void endColourPlane() override { m_log.add("planeOff"); }
    void fadeOutWhite(s32 frames) override { m_log.add("fadeOut", frames); }
    void fadeIn(s32 frames) override { m_log.add("fadeIn", frames); }
    bool isFadedOut() const override { return fadedOut; }
    bool isFadedIn() const override { return fadedIn; }
    void replaceFormation(s32 formation) override
    {
        m_log.add("formation", formation);
        // The callback runs after the "formation" line, so whatever it logs follows that line.
        // Calling an empty std::function would throw, hence the test.
        if (onReplace) onReplace();
    }
    void resolveTargets(btl::BaseBattleCharacter& m, s32 type) override { m_log.add("resolve", m.getId(), type); }
    void queueFirst(btl::BaseBattleCharacter& m) override { m_log.add("queueFirst", m.getId()); }
    void dropAction(btl::BaseBattleCharacter& m) override { m_log.add("drop", m.getId()); }
    void redrawParts(btl::BaseBattleCharacter& m) override { m_log.add("redraw", m.getId()); }
    void refreshMember(btl::BaseBattleCharacter& p) override { m_log.add("refresh", p.getId()); }
    void completeShapeChange(btl::BaseBattleCharacter& m) override { m_log.add("shapeChange", m.getId()); }
    void enterWaterForm(btl::BaseBattleCharacter& m) override { m_log.add("water", m.getId()); }
    void breakBarrier(btl::BaseBattleCharacter& m) override { m_log.add("barrier", m.getId()); }
    bool createBodyEffect(btl::BaseBattleCharacter& m) override
    {
        // The request is logged even when it is refused because an effect exists.
        // `bodyEffectExists` is not changed here; the test controls it.
        m_log.add("bodyEffect", m.getId());
        return !bodyEffectExists;
    }
    void destroyBodyEffect(btl::BaseBattleCharacter& m) override { m_log.add("noBodyEffect", m.getId()); }
    void changeModel(btl::BaseBattleCharacter& m, s32 id, bool guard) override { m_log.add("model", m.getId(), id, guard); }

    // paging and equipment change
    // form and party behaviours: nothing here (the bosses' world records them)
    void stopMusic(s32) override {}
    // Music counts as stopped at once, so a wait on this query passes at its first check.
    bool isMusicStopped() const override { return true; }
    void startMusic(s32) override {}
    bool masterValues(s32, btl::MasterValues*) const override { return false; }
    void takeRecord(btl::BaseBattleCharacter&, s32) override {}
    void releaseModel(btl::BaseBattleCharacter&) override {}
    void createModel(btl::BaseBattleCharacter&) override {}
    void enterMist(btl::BaseBattleCharacter&) override {}
    void leaveMist(btl::BaseBattleCharacter&) override {}
    bool summonRecord(s32, btl::SummonRecord*) const override { return false; }
    bool formationEntry(u32, btl::MonsterPlacement*) const override { return false; }
    bool addMonster(const btl::MonsterPlacement&) override { return false; }
    void forgetMonsters() override {}
    void setPartyLayout(s32) override {}
    void showMonsterStatus(btl::BaseBattleCharacter&) override {}
    u32 fileSize(const char*) const override { return 0; }
    void replaceTexture(btl::BaseBattleCharacter&, const char*) override {}
    btl::ActionPerformance* namePresentation() override { return presentation; }
    btl::PresentedSymbol* visitorSymbol() override { return visitor; }
    void stepAside(bool party) override { m_log.add("stepAside", party); }
    void stepBack(bool party) override { m_log.add("stepBack", party); }
    s32 stanceId(const btl::BaseBattleCharacter& p) const override
    {
        // A member without an entry has stance 0.
        return stances.count(p.getId()) ? stances.at(p.getId()) : 0;
    }
    s32 handItem(const btl::BaseBattleCharacter& p, s32 hand) const override
    {
        // Hand 1 of member 2 has key 21, which stays unique while hand numbers are single digits.
        auto it = handItems.find(p.getId() * 10 + hand);
        return it == handItems.end() ? -1 : it->second;
    }
    // The hand holds the item; a member listed in `stanceAfterChange` takes that stance.
    void changeHandItem(btl::BaseBattleCharacter& p, s32 hand, s32 item) override
    {
        m_log.add("equip", p.getId(), hand, item);
        handItems[p.getId() * 10 + hand] = item;
        // The stance changes inside this call, so a caller asking stanceId straight afterwards
        // already gets the new one.
        if (stanceAfterChange.count(p.getId())) stances[p.getId()] = stanceAfterChange.at(p.getId());
    }
    void refreshHandModel(btl::BaseBattleCharacter& p, s32 hand) override { m_log.add("handModel", p.getId(), hand); }
    void dropHandModel(btl::BaseBattleCharacter& p, s32 hand) override { m_log.add("dropHand", p.getId(), hand); }
    bool isWeapon(s32 item) const override { return weaponItems.count(item) != 0; }
    void reloadWeaponMotions(btl::BaseBattleCharacter& p) override { m_log.add("reloadMotions", p.getId()); }
    void compactBag() override { m_log.add("compactBag"); }
    void clearIdleMotion(btl::BaseBattleCharacter& p) override { m_log.add("clearIdle", p.getId()); }
    s32 motionActionState(const btl::BaseBattleCharacter& p) const override { return actingMembers.count(p.getId()) ? 1 : 0; }
    bool areMotionsReady(const btl::BaseBattleCharacter& p) const override { return !loadingMembers.count(p.getId()); }
    bool isStanceMotionPlaying(const btl::BaseBattleCharacter& p, s32 stance) const override
    {
        // A member with no shown stance answers false even for stance 0, although stanceId gives 0
        // for it.
        return stanceShown.count(p.getId()) && stanceShown.at(p.getId()) == stance;
    }
    void startStanceMotion(btl::BaseBattleCharacter& p) override
    {
        m_log.add("stanceMotion", p.getId(), stanceId(p));
        // With `stanceMotionTakes` false the request is logged but the shown stance stays as it
        // was, which lets a test play a start that has no effect.
        if (stanceMotionTakes) stanceShown[p.getId()] = stanceId(p);
    }
    // Only logs: `stanceShown` keeps its entry, so isStanceMotionPlaying answers as before.
    void removeStanceMotion(btl::BaseBattleCharacter& p, s32 stance) override
    {
        m_log.add("removeStance", p.getId(), stance);
    }
    void cancelDecidedAction(btl::BaseBattleCharacter& p) override { m_log.add("cancelAction", p.getId()); }

    std::map<s32, btl::AttackRecord> attacks;
    std::map<u32, btl::AbilityEffects> effects;
    std::set<s32> motions;
    std::set<s32> playing;
    s32 casting = -1;
    // 4096 is 1.0 in Fixed32; a test's 8192 asks for double size.
    Fixed32 scale = 4096;
    s32 monsterClass = 0;
    bool texturesLoading = false, filesLoading = false, seLoading = false, busy = false, attackOver = false;
    bool fadedOut = false, fadedIn = false, bodyEffectExists = false;
    std::function<void()> onReplace;
    // Not owned, like `visitor` below: a test that sets it keeps the object alive for as long as
    // the playback may use it.
    btl::ActionPerformance* presentation = nullptr;
    btl::PresentedSymbol* visitor = nullptr;
    std::map<s32, s32> stances, stanceAfterChange, handItems, stanceShown;
    std::set<s32> weaponItems, actingMembers, loadingMembers;
    bool stanceMotionTakes = true;

private:
    Log& m_log;
};

// Owns the world and the installed behaviours, and builds the playback over them for each test.
class MonsterActionTest : public playbacktest::PlaybackTest {
protected:
    void SetUp() override
    {
        playbacktest::PlaybackTest::SetUp();
        btl::fighterServices().models = &models;
        // A layout without records: every member faces angle 0 at home.
        btl::BattleParameter::instance().setPartyLayoutId(0);
        // Slots 0 to 5 get monster ids 100 to 105, and from here on idMonster may cast them.
        for (s32 i = 0; i < 6; ++i) replaceMonster(i, 100 + i);
        actions = std::make_unique<btl::MonsterActions>(world);
        // The services are filled in before the playback is constructed from them, and the shared
        // behaviours go in last because they need both objects.
        btl::installMonsterActions(*actions, &services);
        playback = std::make_unique<btl::BattleBehavior>(services);
        btl::installSharedBehaviors(actions->shared, *playback);
    }
    void TearDown() override
    {
        // The playback goes before the actions whose behaviours were installed in it, and the base
        // fixture is torn down last.
        playback.reset();
        actions.reset();
        btl::BattleParameter::instance().setPartyLayoutId(-1);
        playbacktest::PlaybackTest::TearDown();
    }
    // Monster slot `slot` becomes a new fighter carrying monster id `monsterId`.
    template <typename T = IdMonster>
    T& replaceMonster(s32 slot, s32 monsterId)
    {
        // Monster fighter ids start at 5, so slot 2 becomes fighter 7. T needs a constructor
        // taking fighter id, monster id and log.
        auto m = std::make_unique<T>(5 + slot, monsterId, log);
        T& ref = *m;
        for (auto& f : roster.all) {
            // The entry is swapped in place, which keeps the roster's order. The old pointer must
            // still be in `monsters` for this comparison.
            if (f == monsters[static_cast<size_t>(slot)].get()) f = m.get();
        }
        roster.monsters[slot] = m.get();
        // This destroys the old monster, so it comes after the roster has let go of it. References
        // taken earlier to that monster end here, while `ref` stays valid because only the
        // ownership moves.
        monsters[static_cast<size_t>(slot)] = std::move(m);
        return ref;
    }
    // Party slot `slot` becomes a new member of type T.
    template <typename T>
    T& replacePlayer(s32 slot)
    {
        // A party member's fighter id equals its slot, without the offset monsters have.
        auto p = std::make_unique<T>(slot, log);
        T& ref = *p;
        for (auto& f : roster.all) {
            if (f == players[static_cast<size_t>(slot)].get()) f = p.get();
        }
        roster.party[slot] = p.get();
        players[static_cast<size_t>(slot)] = std::move(p);
        return ref;
    }
    // The cast is unchecked: a type given to replaceMonster must derive from IdMonster if this is
    // used on its slot.
    IdMonster& idMonster(s32 slot) { return static_cast<IdMonster&>(monster(slot)); }
    // A monster's action: its current action gets the command, parameter and targets.
    void act(s32 slot, s32 actionId, u32 command, std::initializer_list<s16> targets, u32 parameter = 0)
    {
        // The action is filled in before startAction, since behaviours already read it as they
        // start, for example to choose what to load.
        btl::BattleAction& a = monster(slot).currentAction;
        a.command = command;
        a.ability = parameter;
        s32 i = 0;
        // Only the listed entries are written; later ones keep what they held.
        for (s16 t : targets) a.targets[i++] = t;
        startAction(&monster(slot), actionId, command);
    }
    // Updates until a log line appears; the update number it appeared in (0 if never).
    s32 updatesUntil(const std::string& line, s32 limit)
    {
        // Counting begins with this call, not with the action. A line already in the log gives 1,
        // so tests that reuse a line clear the log first.
        for (s32 n = 1; n <= limit; ++n) {
            playback->update();
            if (log.has(line)) return n;
        }
        return 0;
    }
    // Updates until the playback has finished; the update number it finished in (0 if never).
    s32 updatesUntilFinished(s32 limit)
    {
        // An update runs before the first check, so an action that ends as it starts is tested
        // with isFinished directly.
        for (s32 n = 1; n <= limit; ++n) {
            playback->update();
            if (playback->isFinished()) return n;
        }
        return 0;
    }
    // Usable only between SetUp and TearDown, while `actions` exists.
    btl::BattleMonsterBehavior& holder() { return actions->holder; }

    pacttest::FakeModels models{log};
    RecordingWorld world{log};
    // Declared after `world`, which it was built over, so it would also be destroyed before it.
    std::unique_ptr<btl::MonsterActions> actions;
};

}  // namespace macttest
